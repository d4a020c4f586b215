// The monitors for the layer's own placements (dialogs, sheets, menus,
// dropped lists), and the change of display that the backend reports.
#pragma once

#include "win32.h"

namespace layer {

// The layer's surfaces are 32 bits a pixel, whatever the display's depth.
constexpr WPARAM display_bits_per_pixel = 32;

RECT work_area_of(HMONITOR monitor);
// The work area of the monitor a shown window is on, else the primary's.
RECT work_area_near(HWND hwnd);
// The whole monitor a point is on, or the one nearest to it.
RECT monitor_rect_at(POINT p);

// The monitors or their work areas changed: every top-level window is told
// on its own thread, and those left partly off the screen are moved back.
// Any thread; returns at once.
void display_changed(bool screen, bool work);

} // namespace layer
