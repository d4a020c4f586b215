// Global hot keys as passive grabs of the root window: one combination is
// grabbed with and without Caps Lock and Num Lock, so that either lock
// does not hide it, on the key that gives the virtual key in the current
// layout, and again on another key when the layout changes.
#pragma once

#include "backend/x11/connection.h"
#include "win32/types.h"

#include <vector>

namespace layer::x11 {

class HotkeyGrabs {
public:
    explicit HotkeyGrabs(const Connection& c) : c_(c) {}

    // False when the key has no code here or another client holds the
    // combination (nothing stays grabbed then).
    bool grab(UINT modifiers, UINT vk);
    void release(UINT modifiers, UINT vk);
    // The keyboard's mapping changed: each grab moves to the key that now
    // gives its virtual key.
    void follow_layout();
    // A key press on the root window: the grabbed combination it is.
    bool match(const XKeyEvent& e, UINT* modifiers, UINT* vk) const;

private:
    struct Grab {
        UINT modifiers;
        UINT vk;
        KeyCode code;
        unsigned mask;
        std::vector<unsigned> variants; // the lock masks grabbed with it
    };
    KeyCode code_of(UINT vk) const;
    bool grab_key(KeyCode code, unsigned mask, const std::vector<unsigned>& variants);
    void ungrab(const Grab& g);
    unsigned num_lock_mask() const;
    std::vector<unsigned> lock_variants() const;
    const Connection& c_;
    std::vector<Grab> grabs_;
};

} // namespace layer::x11
