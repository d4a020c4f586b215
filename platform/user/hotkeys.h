// Global hot keys: the table of RegisterHotKey, and the way a backend
// reports that a combination was pressed.
#pragma once

#include "win32.h"

namespace layer::hotkeys {

// A grabbed combination was pressed (modifiers MOD_*, virtual key): posts
// WM_HOTKEY to the window that registered it. Any thread.
void pressed(UINT modifiers, UINT vk);

} // namespace layer::hotkeys
