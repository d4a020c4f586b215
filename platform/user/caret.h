// The caret and painting: a window's paint must not meet the caret's
// inverted pixels, so BeginPaint takes the caret away and EndPaint puts it
// back.
#pragma once

#include "win32.h"

namespace layer::caret {

// `hwnd` is about to paint `update` (client coordinates).
void window_paints(HWND hwnd, const RECT& update);
// `hwnd` has painted.
void window_painted(HWND hwnd);

} // namespace layer::caret
