// The headless tray: it records the icons it is given, in the order they
// were added, for tests to read. Its strip is the bottom 28 pixels of the
// screen.
#pragma once

#include "backend/backend.h"

#include <vector>

namespace layer::headless {

RECT tray_strip(SIZE screen);
bool tray_add(const TrayIcon& icon);
bool tray_modify(const TrayIcon& icon);
void tray_delete(HWND hwnd, UINT id);
std::vector<TrayIcon> tray_icons();

} // namespace layer::headless
