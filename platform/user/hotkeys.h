// Global hot keys: the table of RegisterHotKey, and the way a backend
// reports that a combination was pressed.
#pragma once

#include "win32.h"

#include <vector>

namespace layer::hotkeys {

// A grabbed combination was pressed (modifiers MOD_*, virtual key): posts
// WM_HOTKEY to the window that registered it. Any thread.
void pressed(UINT modifiers, UINT vk);

struct Registration {
    HWND hwnd;
    int id;
    UINT modifiers; // MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN
    UINT vk;
};
// The registrations of live windows, in the order they were made.
std::vector<Registration> registered();

// Combinations that another program holds: registering them fails. For
// tests of a taken combination.
void set_foreign(UINT modifiers, UINT vk, bool taken);
void clear_foreign();

} // namespace layer::hotkeys
