// The tray menu shown by a desktop's panel instead of on the screen: a
// StatusNotifierItem's host that shows only menus exported on the bus
// (com.canonical.dbusmenu) asks for the menu before it shows it. The icon's
// window is then given the right click the platform's tray gives, and the
// menu the program tracks for it goes to the host as rows; TrackPopupMenu
// answers with the item the host reports chosen, or none when it closes.
#pragma once

#include "win32.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace layer::shell::host_menu {

struct Row {
    UINT command = 0;
    std::string label; // with the platform's & mnemonics
    bool enabled = true;
    bool separator = false;
    bool checked = false;
    bool radio = false;
    std::vector<Row> children; // a submenu's
};

// From the backend's thread: a host is about to show the menu of the icon
// of `hwnd`. The next TrackPopupMenu owned by that window calls `show`
// (on the tracking thread) with the menu's rows instead of showing it; with
// a `preset` command (a host that shows a menu it kept from before and
// reports a choice on it) it returns that command at once, if the menu has
// it; to `look` only, it returns 0 at once, having shown the rows (a host
// that keeps the menu wants it before the first showing).
void expect(HWND hwnd, std::function<void(std::vector<Row>)> show, UINT preset = 0, bool look = false);
// True while a menu of the window's is expected for a host or with one,
// unanswered.
bool pending(HWND hwnd);
// The host chose `command`, or closed the menu (0).
void answer(HWND hwnd, UINT command);

// From TrackPopupMenuEx: nothing when no host waits for a menu of this
// owner; else the command chosen there, once the host has answered.
std::optional<UINT> track(HMENU menu, HWND owner);

} // namespace layer::shell::host_menu
