// XGrabKey on the root window for each combination of the modifiers with
// the lock keys; BadAccess (another client holds one of them) is caught by
// the trap and undoes the others.
#include "backend/x11/hotkey_grabs.h"

#include "backend/x11/keymap.h"
#include "kernel/trace.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>

namespace layer::x11 {
namespace {

// The platform's RegisterHotKey modifiers.
constexpr UINT mod_alt = 0x1, mod_control = 0x2, mod_shift = 0x4, mod_win = 0x8;
// The state bits that match() compares. Caps Lock, Num Lock's modifier and the button bits are
// left out, so a press made with Caps Lock on still equals the stored mask.
constexpr unsigned relevant = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

unsigned x_mask(UINT modifiers) {
    unsigned m = 0;
    if (modifiers & mod_alt) m |= Mod1Mask;
    if (modifiers & mod_control) m |= ControlMask;
    if (modifiers & mod_shift) m |= ShiftMask;
    if (modifiers & mod_win) m |= Mod4Mask;
    return m;
}

} // namespace

// The modifier map is eight rows of max_keypermod key codes, and row m stands for the bit 1 << m:
// Num Lock found in row 4 gives 1u << 4, Mod2Mask. Unused slots hold 0, so a missing Num Lock key
// (code 0) must not be compared with them.
unsigned HotkeyGrabs::num_lock_mask() const {
    unsigned mask = 0;
    KeyCode num_lock = XKeysymToKeycode(c_.display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(c_.display);
    if (map == nullptr) return 0;
    for (int m = 0; m < 8; ++m)
        for (int k = 0; k < map->max_keypermod; ++k)
            if (num_lock != 0 && map->modifiermap[m * map->max_keypermod + k] == num_lock) mask = 1u << m;
    XFreeModifiermap(map);
    return mask;
}

// A passive grab fires only for its exact modifier state, so each state of the locks needs a grab
// of its own: four in all, or two when Num Lock has no modifier.
std::vector<unsigned> HotkeyGrabs::lock_variants() const {
    unsigned num = num_lock_mask();
    std::vector<unsigned> v{0, LockMask};
    if (num != 0 && num != LockMask) {
        v.push_back(num);
        v.push_back(num | LockMask);
    }
    return v;
}

// The key with the symbol first in the active group; else any key with it
// (a key of one group serves them all).
KeyCode HotkeyGrabs::code_of(UINT vk) const {
    KeySym symbol = key_symbol(vk);
    if (symbol == NoSymbol) return 0;
    XkbStateRec state{};
    if (XkbGetState(c_.display, XkbUseCoreKbd, &state) == Success && state.group != 0) {
        int low = 0, high = 0;
        XDisplayKeycodes(c_.display, &low, &high);
        for (int code = low; code <= high; ++code)
            if (XkbKeycodeToKeysym(c_.display, static_cast<KeyCode>(code), state.group, 0) == symbol)
                return static_cast<KeyCode>(code);
    }
    return XKeysymToKeycode(c_.display, symbol);
}

bool HotkeyGrabs::grab_key(KeyCode code, unsigned mask, const std::vector<unsigned>& variants) {
    begin_trap(c_.display);
    for (unsigned extra : variants) XGrabKey(c_.display, code, mask | extra, c_.root, False, GrabModeAsync, GrabModeAsync);
    if (end_trap(c_.display) == 0) return true;
    // Another client's grab of one variant; ours of the rest go too.
    begin_trap(c_.display);
    for (unsigned extra : variants) XUngrabKey(c_.display, code, mask | extra, c_.root);
    end_trap(c_.display);
    return false;
}

void HotkeyGrabs::ungrab(const Grab& g) {
    if (g.code == 0) return;
    begin_trap(c_.display);
    for (unsigned extra : g.variants) XUngrabKey(c_.display, g.code, g.mask | extra, c_.root);
    end_trap(c_.display);
}

bool HotkeyGrabs::grab(UINT modifiers, UINT vk) {
    KeyCode code = code_of(vk);
    if (code == 0) return false;
    unsigned mask = x_mask(modifiers);
    std::vector<unsigned> variants = lock_variants();
    if (!grab_key(code, mask, variants)) return false;
    grabs_.push_back(Grab{modifiers, vk, code, mask, variants});
    return true;
}

void HotkeyGrabs::release(UINT modifiers, UINT vk) {
    auto it = std::find_if(grabs_.begin(), grabs_.end(),
                           [&](const Grab& g) { return g.modifiers == modifiers && g.vk == vk; });
    if (it == grabs_.end()) return;
    ungrab(*it);
    grabs_.erase(it);
}

// A key the new layout lacks, or one another client holds, leaves the
// combination registered but without a key until the layout changes again.
void HotkeyGrabs::follow_layout() {
    std::vector<unsigned> variants = lock_variants();
    for (Grab& g : grabs_) {
        KeyCode code = code_of(g.vk);
        if (code == g.code && variants == g.variants) continue;
        ungrab(g);
        g.variants = variants;
        g.code = code != 0 && grab_key(code, g.mask, variants) ? code : 0;
        if (trace::enabled()) {
            char mods[16], key[16], keycode[16];
            std::snprintf(mods, sizeof mods, "0x%04X", g.modifiers);
            std::snprintf(key, sizeof key, "0x%02X", g.vk);
            std::snprintf(keycode, sizeof keycode, "%u", g.code);
            trace::emit("hotkey", {"layout", mods, key, keycode});
        }
    }
}

bool HotkeyGrabs::match(const XKeyEvent& e, UINT* modifiers, UINT* vk) const {
    for (const Grab& g : grabs_) {
        if (g.code != 0 && g.code == e.keycode && (e.state & relevant) == g.mask) {
            *modifiers = g.modifiers;
            *vk = g.vk;
            return true;
        }
    }
    return false;
}

} // namespace layer::x11
