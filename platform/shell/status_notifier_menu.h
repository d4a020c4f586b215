// An item's menu exported on the session bus (com.canonical.dbusmenu at
// /MenuBar), for the hosts that show the menus of their icons themselves.
// The menu is the program's own: the one it tracks on the icon's right
// click, fetched through shell::host_menu when the item appears and each
// time a host is about to show it. The backend's thread runs all of it.
#pragma once

#include "shell/status_notifier_item.h"

namespace layer::shell {

inline const char* const menu_interface = "com.canonical.dbusmenu";
inline const char* const menu_path = "/MenuBar";

// The object's table; its user data is the item.
const sd_bus_vtable* menu_table();

// Asks the program for its menu with the right click the platform's tray
// gives: for a host waiting to show it, with a choice already made on a
// menu the host kept (`preset`), or only to `look` at its rows.
void request_menu(StatusNotifier::Item& item, UINT preset, bool look = false);

// Ends the program's wait, without a choice, when the item leaves the bus.
void withdraw_menu(StatusNotifier::Item& item);

} // namespace layer::shell
