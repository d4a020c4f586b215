// The "static" class's images: SS_ICON and SS_BITMAP controls, their
// STM_* messages and painting. Kept beside static.cpp, which calls these
// from its window procedure; the image sits in the window's second extra
// slot.
#pragma once

#include "win32.h"

namespace layer::controls {

// WM_CREATE: loads the image the window text names (a resource ordinal as
// an integer resource, "#103", the template's 0xFF ordinal form, or a
// name) from the creating instance.
void create_static_image(HWND hwnd, const CREATESTRUCTA& cs);

// STM_SETICON, STM_GETICON, STM_SETIMAGE and STM_GETIMAGE.
LRESULT static_image_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

void paint_static_image(HWND hwnd, HDC dc, const RECT& client, DWORD style);

} // namespace layer::controls
