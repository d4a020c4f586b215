// The test API's hot keys, over the layer's table.
#include "hotkeys.h"

#include "dawnrig_test.h"
#include "user/hotkeys.h"

namespace dawnrig::test {

std::vector<HotKeyRecord> hotkeys() {
    std::vector<HotKeyRecord> out;
    for (const auto& r : layer::hotkeys::registered()) out.push_back({r.hwnd, r.id, r.modifiers, r.vk});
    return out;
}

bool press_hotkey(UINT modifiers, UINT vk) {
    // Only these four modifier bits take part in the comparison; the layer gets `modifiers`
    // unchanged.
    UINT mods = modifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN);
    bool held = false;
    // The holder is looked up before the press, because pump() may run a handler that registers or
    // unregisters hot keys and so changes the answer.
    for (const auto& r : layer::hotkeys::registered()) held = held || (r.modifiers == mods && r.vk == vk);
    layer::hotkeys::pressed(modifiers, vk);
    pump();
    return held;
}

void hold_hotkey_elsewhere(UINT modifiers, UINT vk, bool held) { layer::hotkeys::set_foreign(modifiers, vk, held); }

} // namespace dawnrig::test
