// The pixels of a whole top-level window's surface, frame included, for
// tests that compare renderings as a whole.
#pragma once

#include "win32.h"

#include <vector>

namespace dawnrig::test {

struct WindowPixels {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels; // row by row, from the top left
};

// The surface of `hwnd`'s top-level window; empty when it has none.
WindowPixels window_pixels(HWND hwnd);

} // namespace dawnrig::test
