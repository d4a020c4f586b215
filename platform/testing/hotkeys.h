// The test API's global hot keys: what is registered, a combination
// pressed on the desktop, and combinations that another program holds.
#pragma once

#include "win32.h"

#include <vector>

namespace dawnrig::test {

struct HotKeyRecord {
    HWND hwnd = nullptr;
    int id = 0;
    UINT modifiers = 0; // MOD_*
    UINT vk = 0;
};
// The registrations of live windows, in the order they were made.
std::vector<HotKeyRecord> hotkeys();

// The combination is pressed: WM_HOTKEY is posted to the window that holds
// it, and the calling thread's queue is pumped. False when nobody does.
bool press_hotkey(UINT modifiers, UINT vk);

// Another program holds the combination (or lets it go): RegisterHotKey
// of it fails. reset() lets every such combination go.
void hold_hotkey_elsewhere(UINT modifiers, UINT vk, bool held = true);

} // namespace dawnrig::test
