// Menus inside the layer: the objects behind HMENU, the shortcut-menu loop
// that TrackPopupMenu and the system menu share, and the system menu of a
// window. The program sees only the calls of win32/menus.h.
#pragma once

#include "win32.h"

#include <functional>
#include <string>
#include <vector>

namespace layer::menus {

struct Item {
    UINT type = MFT_STRING; // MFT_* (MFT_SEPARATOR, MFT_RADIOCHECK, ...)
    UINT state = 0;         // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_HILITE, MF_DEFAULT
    UINT id = 0;
    HMENU submenu = nullptr; // owned: destroyed with the item
    std::string text;        // ANSI, with its '&' prefixes and '\t' accelerator part
    ULONG_PTR data = 0;

    bool separator() const { return (type & MFT_SEPARATOR) != 0; }
    bool disabled() const { return (state & (MF_GRAYED | MF_DISABLED)) != 0; }
};

// A copy of a menu's items, for drawing and for the loop. Empty when the
// handle names no menu.
std::vector<Item> items_of(HMENU menu);
bool is_system_menu(HMENU menu);
// Marks the copy of the system menu that a window owns.
void mark_system_menu(HMENU menu);

// The mnemonic of an item's text: the character after a single '&',
// lower-cased; 0 for none.
char mnemonic_of(const std::string& text);

// How a shortcut menu is run.
struct TrackRequest {
    HMENU menu = nullptr;
    UINT flags = 0; // TPM_*
    POINT at{0, 0}; // screen
    HWND owner = nullptr;
    RECT exclude{};            // kept clear when not empty (TrackPopupMenuEx)
    bool system = false;       // a window's system menu: MF_SYSMENU, WM_SYSCOMMAND
    bool select_first = false; // opened from the keyboard
    // Called for a button press outside every level of the menu; true when
    // the press ends the menu with that answer (the system-menu icon's
    // double click).
    std::function<bool(POINT screen, UINT message)> outside_press;
};

// The outcome of a shortcut menu.
struct TrackResult {
    bool shown = false;   // false when the menu could not be opened
    UINT command = 0;     // 0 when dismissed
    bool outside = false; // ended by outside_press
};

// Runs the menu's modal loop on the calling thread; nothing is posted.
TrackResult track(const TrackRequest& request);

// The window's own system menu, made on first use; null without WS_SYSMENU.
HMENU system_menu_of(HWND hwnd, bool create);
// Drops the window's copy (GetSystemMenu with bRevert, and destruction).
void forget_system_menu(HWND hwnd);
// Opens the system menu of `hwnd` at `at` (screen) and carries out what is
// chosen as a WM_SYSCOMMAND. `from_icon` marks a press on the system-menu
// icon, whose double click closes the window.
void open_system_menu(HWND hwnd, POINT at, bool from_keyboard, bool from_icon);

} // namespace layer::menus
