// The standard scroll bars of a window, for the non-client frame: where
// they lie, their pixels, hit-testing and a press on them. A bar shows
// while its style bit (WS_VSCROLL, WS_HSCROLL) is set; the frame's
// thickness includes it (nonclient_insets).
#pragma once

#include "win32.h"

namespace layer::scroll_bars {

// The rectangle of a window's bar (SB_VERT or SB_HORZ), or of the square
// between the two (SB_BOTH), in window coordinates; empty when not shown.
RECT rect_of(HWND hwnd, int bar);

// Paints the shown bars and the square into a DC of the whole window.
void paint(HWND hwnd, HDC window_dc);

// HTVSCROLL, HTHSCROLL, or for the square HTSIZE (sizable windows) or
// HTBORDER, at a point in window coordinates; HTNOWHERE elsewhere.
LRESULT hit_test(HWND hwnd, POINT window_point);

// SC_VSCROLL and SC_HSCROLL: a press of the left button at a screen point.
void press(HWND hwnd, int bar, POINT screen);

// Dropped at WM_NCDESTROY.
void forget(HWND hwnd);

} // namespace layer::scroll_bars
