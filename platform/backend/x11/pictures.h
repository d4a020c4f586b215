// Pixels onto X windows: a part of a surface, an icon scaled into a
// square, and cursors made from the layer's cursor images.
#pragma once

#include "backend/x11/connection.h"
#include "gdi/surface.h"
#include "win32/types.h"

#include <cstdint>
#include <vector>

namespace layer::x11 {

// Copies `area` of the surface (held locked by the caller) to the same
// place of the window.
void put_surface(const Connection& c, XWindow w, GC gc, Surface& surface, RECT area);

// Draws an icon at size x size with its top left at (x, y): its own image
// of that size, else an area average, never single pixels picked out. On
// a window of a 32-bit visual with alpha (`argb_visual`) it goes as
// premultiplied ARGB, transparent where the icon is; otherwise it is
// blended over what the window shows there.
void put_icon(const Connection& c, XWindow w, GC gc, HICON icon, int x, int y, int size,
              const Visual* argb_visual = nullptr);

// An X cursor of the cursor's picture, two colours and a mask; 0 when the
// handle is no cursor or icon.
Cursor make_cursor(const Connection& c, HCURSOR cursor);

// A pixel value of the default visual for a 0x00RRGGBB colour, and back.
unsigned long pixel_of(const Connection& c, uint32_t rgb);
uint32_t rgb_of_pixel(const Connection& c, unsigned long pixel);

} // namespace layer::x11
