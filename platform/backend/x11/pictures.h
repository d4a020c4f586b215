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

// Draws an icon scaled to size x size with its top left at (x, y); the
// pixels it leaves transparent keep what the window shows there.
void put_icon(const Connection& c, XWindow w, GC gc, HICON icon, int x, int y, int size);

// An X cursor of the cursor's picture, two colours and a mask; 0 when the
// handle is no cursor or icon.
Cursor make_cursor(const Connection& c, HCURSOR cursor);

// A pixel value of the default visual for a 0x00RRGGBB colour.
unsigned long pixel_of(const Connection& c, uint32_t rgb);

} // namespace layer::x11
