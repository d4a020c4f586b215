// The process's icons in the notification area, keyed by window and id,
// in the order they were added; the backend shows them.
#pragma once

#include "win32.h"

namespace layer::shell {

// A mouse event on an icon, from the backend or the test API, delivered as
// the platform's tray does: the cursor is put on the icon and the icon's
// callback message is posted to its window, with the id as wParam and the
// mouse message as lParam. False when there is no such icon; an icon whose
// window is gone is dropped instead, as the shell does when the mouse
// passes over such a ghost. A backend that knows where the pointer really
// is gives that point instead of the icon's place in the strip.
bool icon_mouse(HWND hwnd, UINT id, UINT message, const POINT* at = nullptr);

// Drops, without a trace, every icon whose window is gone.
void drop_ghost_icons();

} // namespace layer::shell
