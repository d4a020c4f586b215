// The input method is opened in a UTF-8 locale (the desktop's, else
// C.UTF-8) and the program's own locale is put back at once: the method
// keeps its locale, and Xutf8LookupString speaks UTF-8 whatever the
// program's is. One input context per window that gets keys, made at its
// first key event.
#include "backend/x11/keyboard.h"

#include "backend/x11/keymap.h"
#include "user/input.h"
#include "win32.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

namespace layer::x11 {
namespace {

bool utf8_locale() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Runs `f` with LC_CTYPE a UTF-8 locale, then puts the program's back.
template <class F> void in_utf8_locale(F f) {
    std::string before = std::setlocale(LC_CTYPE, nullptr);
    const char* chosen = std::setlocale(LC_CTYPE, "");
    if (chosen == nullptr || !utf8_locale()) std::setlocale(LC_CTYPE, "C.UTF-8");
    f();
    std::setlocale(LC_CTYPE, before.c_str());
}

// The text of a key symbol, for lookups without an input method.
std::string text_of(KeySym symbol) {
    char buffer[16];
    int n = xkb_keysym_to_utf8(static_cast<xkb_keysym_t>(symbol), buffer, sizeof buffer);
    return n > 1 ? std::string(buffer, static_cast<size_t>(n - 1)) : std::string();
}

bool is_level3(KeySym s) { return s == XK_ISO_Level3_Shift; }

} // namespace

Keyboard::Keyboard(const Connection& c) : c_(c) {
    find_masks();
    int opcode, event, error, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (XkbQueryExtension(c_.display, &opcode, &event, &error, &major, &minor) &&
        XkbSelectEventDetails(c_.display, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask, XkbGroupStateMask))
        xkb_event_ = event;
    in_utf8_locale([&] {
        if (!XSupportsLocale()) return;
        // XMODIFIERS names an input method server; without one running, the
        // built-in method still does dead keys and Compose.
        if (XSetLocaleModifiers("") != nullptr) im_ = XOpenIM(c_.display, nullptr, nullptr, nullptr);
        if (im_ == nullptr && XSetLocaleModifiers("@im=none") != nullptr)
            im_ = XOpenIM(c_.display, nullptr, nullptr, nullptr);
    });
    if (im_ == nullptr) return;
    XIMStyles* styles = nullptr;
    bool plain = false;
    if (XGetIMValues(im_, XNQueryInputStyle, &styles, nullptr) == nullptr && styles != nullptr) {
        for (unsigned short i = 0; i < styles->count_styles; ++i)
            if (styles->supported_styles[i] == (XIMPreeditNothing | XIMStatusNothing)) plain = true;
        XFree(styles);
    }
    if (!plain) {
        XCloseIM(im_);
        im_ = nullptr;
        return;
    }
    XIMCallback gone{reinterpret_cast<XPointer>(this), &Keyboard::method_gone};
    XSetIMValues(im_, XNDestroyCallback, &gone, nullptr);
}

// An input method server that ends takes its contexts with it: the layout's
// own symbols give the characters from then on.
void Keyboard::method_gone(XIM, XPointer self, XPointer) {
    auto* k = reinterpret_cast<Keyboard*>(self);
    k->im_ = nullptr;
    k->contexts_.clear();
    k->focused_ = 0;
}

Keyboard::~Keyboard() {
    for (auto& [w, ic] : contexts_) XDestroyIC(ic);
    if (im_ != nullptr) XCloseIM(im_);
}

XIC Keyboard::context_of(XWindow w) {
    if (im_ == nullptr || w == 0 || w == c_.root) return nullptr;
    auto it = contexts_.find(w);
    if (it != contexts_.end()) return it->second;
    // The method keeps the locale it was opened in: the program's locale
    // is not switched again here, on the backend's thread, while the
    // program's own threads run.
    XIC ic = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, w, XNFocusWindow,
                       w, nullptr);
    if (ic != nullptr) {
        // The method may want more of the window's events than keys.
        unsigned long wanted = 0;
        XWindowAttributes a;
        if (XGetICValues(ic, XNFilterEvents, &wanted, nullptr) == nullptr && wanted != 0 &&
            XGetWindowAttributes(c_.display, w, &a))
            XSelectInput(c_.display, w, a.your_event_mask | static_cast<long>(wanted));
    }
    contexts_[w] = ic;
    return ic;
}

bool Keyboard::filter(XEvent& e) {
    if (im_ == nullptr) return false;
    if (e.type == KeyPress || e.type == KeyRelease) {
        XWindow w = e.xkey.window;
        if (w == c_.root) return false; // a hot key
        XIC ic = context_of(w);
        if (ic != nullptr && w != focused_) {
            XSetICFocus(ic);
            focused_ = w;
        }
    }
    return XFilterEvent(&e, None) == True;
}

void Keyboard::focus_came(XWindow w) {
    if (XIC ic = context_of(w); ic != nullptr && w != focused_) {
        XSetICFocus(ic);
        focused_ = w;
    }
}

void Keyboard::focus_left(XWindow w) {
    if (w != focused_) return;
    auto it = contexts_.find(w);
    if (it != contexts_.end() && it->second != nullptr) XUnsetICFocus(it->second);
    focused_ = 0;
}

void Keyboard::window_gone(XWindow w) {
    auto it = contexts_.find(w);
    if (it == contexts_.end()) return;
    if (it->second != nullptr) XDestroyIC(it->second);
    contexts_.erase(it);
    if (focused_ == w) focused_ = 0;
}

// The modifier bits that Num Lock and AltGr (ISO_Level3_Shift) set in an
// event's state: the layout chooses them.
void Keyboard::find_masks() {
    num_lock_mask_ = level3_mask_ = 0;
    XModifierKeymap* map = XGetModifierMapping(c_.display);
    if (map == nullptr) return;
    for (int m = 0; m < 8; ++m) {
        for (int k = 0; k < map->max_keypermod; ++k) {
            KeyCode code = map->modifiermap[m * map->max_keypermod + k];
            if (code == 0) continue;
            KeySym s = XkbKeycodeToKeysym(c_.display, code, 0, 0);
            if (s == XK_Num_Lock) num_lock_mask_ |= 1u << m;
            if (is_level3(s)) level3_mask_ |= 1u << m;
        }
    }
    XFreeModifiermap(map);
}

void Keyboard::mapping_changed(XMappingEvent& e) {
    XRefreshKeyboardMapping(&e);
    if (e.request == MappingModifier || e.request == MappingKeyboard) find_masks();
}

bool Keyboard::group_changed(const XEvent& e) const {
    if (xkb_event_ < 0 || e.type != xkb_event_) return false;
    const auto& x = reinterpret_cast<const XkbEvent&>(e);
    return x.any.xkb_type == XkbStateNotify && (x.state.changed & XkbGroupStateMask) != 0;
}

// AltGr holds Ctrl and Alt down, as on the platform.
void Keyboard::sync(unsigned state, bool locks) {
    bool level3 = (state & level3_mask_) != 0;
    input::KeyboardState k;
    k.shift = (state & ShiftMask) != 0;
    k.control = (state & ControlMask) != 0 || level3;
    k.alt = (state & Mod1Mask) != 0 || level3;
    k.win = (state & Mod4Mask) != 0;
    k.caps_lock = (state & LockMask) != 0;
    k.num_lock = num_lock_mask_ != 0 && (state & num_lock_mask_) != 0;
    input::keyboard_state(k, locks);
}

void Keyboard::keymap_notify() {
    XkbStateRec s{};
    if (XkbGetState(c_.display, XkbUseCoreKbd, &s) != Success) return;
    sync(s.mods, true);
}

void Keyboard::key(XKeyEvent& e) {
    bool down = e.type == KeyPress;
    UINT vk = e.keycode == 0 ? 0 : virtual_key(e);
    // The state is from before the event, the modifiers the desktop saw; a
    // lock key's own events leave the locks (one may come off at its release).
    sync(e.state, vk != VK_CAPITAL && vk != VK_NUMLOCK);
    if (is_level3(XLookupKeysym(&e, 0))) {
        if (down) {
            input::key_event(VK_CONTROL, true);
            input::key_event(VK_MENU, true);
        } else {
            input::key_event(VK_MENU, false);
            input::key_event(VK_CONTROL, false);
        }
        return;
    }
    if (!down) {
        if (vk != 0) input::key_event(vk, false);
        return;
    }
    std::string text;
    KeySym symbol = NoSymbol;
    if (XIC ic = context_of(e.window)) {
        std::vector<char> buffer(64);
        Status status = 0;
        int n = Xutf8LookupString(ic, &e, buffer.data(), static_cast<int>(buffer.size()), &symbol, &status);
        if (status == XBufferOverflow) {
            buffer.resize(static_cast<size_t>(n));
            n = Xutf8LookupString(ic, &e, buffer.data(), n, &symbol, &status);
        }
        if ((status == XLookupChars || status == XLookupBoth) && n > 0) text.assign(buffer.data(), static_cast<size_t>(n));
    } else {
        char buffer[32];
        XLookupString(&e, buffer, sizeof buffer, &symbol, nullptr);
        text = text_of(symbol);
    }
    // With Ctrl a letter types its control character and other keys none,
    // whatever the layout says, so that accelerators find what they expect.
    if (e.state & ControlMask) text = vk >= 'A' && vk <= 'Z' ? std::string(1, static_cast<char>(vk - 'A' + 1)) : "";
    if (text == "\x7f") text.clear(); // Delete types nothing
    if (vk == 0 && text.empty()) return;
    if (vk == 0) {
        // What an input method composed (keycode 0), or a key without a
        // virtual key of its own: the character alone.
        input::key_event(VK_PACKET, true, text);
        input::key_event(VK_PACKET, false);
        return;
    }
    input::key_event(vk, true, text);
}

} // namespace layer::x11
