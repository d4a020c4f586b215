// What the window manager needs of the GDI: device contexts that draw into
// a window's part of a surface.
#pragma once

#include "gdi/surface.h"
#include "win32/types.h"

#include <vector>

namespace layer::gdi {

// A DC whose logical (0, 0) is `origin` on the surface, clipped to the
// union of `clip` (surface pixels). `window` is what WindowFromDC answers.
HDC create_window_dc(SurfacePtr surface, POINT origin, const std::vector<RECT>& clip, HWND window);

// Frees a DC made by create_window_dc; false when hdc is not one.
bool release_window_dc(HDC hdc);

HWND window_of_dc(HDC hdc);

// The GDI's handle for a system-colour brush; its colour is read at each use.
HBRUSH sys_color_brush(int index);

} // namespace layer::gdi
