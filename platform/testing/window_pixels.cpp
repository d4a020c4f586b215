/*
 * Copies the whole surface of a window's top-level window, so a child's handle gives the full
 * picture. The lock is held throughout, which keeps the size and the pixels in step.
 */
#include "window_pixels.h"

#include "gdi/surface.h"
#include "user/window.h"

namespace dawnrig::test {

WindowPixels window_pixels(HWND hwnd) {
    WindowPixels out;
    layer::WindowPtr w = layer::find_window(hwnd);
    layer::WindowPtr top = w ? layer::top_level_of(w) : nullptr;
    if (!top || !top->surface) return out;
    layer::Surface& s = *top->surface;
    std::lock_guard lock(s.mutex);
    out.width = s.width;
    out.height = s.height;
    out.pixels.reserve(static_cast<size_t>(s.width) * s.height);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) out.pixels.push_back(s.pixel(x, y));
    return out;
}

} // namespace dawnrig::test
