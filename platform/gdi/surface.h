// A surface: the pixels that a top-level window (or a bitmap) draws into.
// Child windows draw into their top-level window's surface, clipped.
#pragma once

#include "win32/types.h"

#include <memory>
#include <mutex>

typedef struct _cairo_surface cairo_surface_t;

namespace layer {

struct Surface {
    cairo_surface_t* image = nullptr; // CAIRO_FORMAT_RGB24
    int width = 0;
    int height = 0;
    // Held while drawing and while a backend reads the pixels to show them;
    // the GDI takes it for each call, pixel() and copy_from() do not.
    std::mutex mutex;

    Surface(int w, int h, COLORREF fill);
    // Takes over an RGB24 image made elsewhere (over memory a DIB section shares).
    explicit Surface(cairo_surface_t* adopted);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    COLORREF pixel(int x, int y) const; // CLR_INVALID outside
    // Copies what fits of another surface to (0, 0).
    void copy_from(const Surface& other);
};

using SurfacePtr = std::shared_ptr<Surface>;

} // namespace layer
