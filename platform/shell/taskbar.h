// The taskbar's windows: "Shell_TrayWnd", the strip the backend's tray host
// occupies, and its child "TrayNotifyWnd", the notification area at its
// right end. A thread of the layer makes them at first need, when the
// backend has a tray host, and then answers whatever is sent to them.
// They exist to be found and measured (the program animates its window
// towards the notification area); they stay hidden, so they are never
// painted, never hit by the mouse and never shown by a backend, and as the
// layer's thread owns them, nothing done to the program's threads (a
// modal loop, the test API's reset) reaches them.
#pragma once

#include "win32.h"

namespace layer::shell {

// Makes the windows if the backend has a tray host and they are not there
// yet; returns once they exist.
void ensure_taskbar();

bool is_taskbar_window(HWND hwnd);

// The backend's tray host moved, came or went: the windows follow its
// tray_rect(). Any thread; the taskbar's thread moves them.
void taskbar_moved();
// Places the windows where the tray is now, before they are looked up.
void follow_tray_now();

// The screen point at the middle of the index-th icon of the notification
// area; (0, 0) without a tray host.
POINT icon_point(int index);

} // namespace layer::shell
