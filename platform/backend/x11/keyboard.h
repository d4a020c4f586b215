// The desktop's keyboard for the layer: a key event becomes the virtual
// keys the program expects and the text it typed in the desktop's layout
// and state, through the X input method (dead keys, Compose, input
// methods that speak XIM) or, when none opens, the layout's own symbols.
// The layer's table of keys down is brought back to the keyboard's state
// whenever it may have changed behind the program's back: with each key
// event's modifiers, and when the focus comes back.
#pragma once

#include "backend/x11/connection.h"

#include <unordered_map>

namespace layer::x11 {

class Keyboard {
public:
    explicit Keyboard(const Connection& c);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // Before any other handling of an event: true when the input method
    // took it (a dead key, a key of a sequence it composes).
    bool filter(XEvent& e);
    // A key event of one of the program's windows, auto-repeat sorted out.
    void key(XKeyEvent& e);
    // The focus came to one of the program's windows (KeymapNotify follows
    // it) or left it.
    void focus_came(XWindow w);
    void focus_left(XWindow w);
    void keymap_notify();
    // The keyboard's mapping changed (another layout).
    void mapping_changed(XMappingEvent& e);
    // An XKB event that tells the active layout group changed (a layout
    // switcher's doing): the keys that give each symbol are others now.
    bool group_changed(const XEvent& e) const;
    void window_gone(XWindow w);

private:
    XIC context_of(XWindow w);
    void find_masks();
    void sync(unsigned state, bool locks);
    static void method_gone(XIM im, XPointer self, XPointer);

    const Connection& c_;
    XIM im_ = nullptr;
    std::unordered_map<XWindow, XIC> contexts_;
    XWindow focused_ = 0;
    unsigned num_lock_mask_ = 0, level3_mask_ = 0;
    int xkb_event_ = -1; // the extension's event type; -1 without it
};

} // namespace layer::x11
