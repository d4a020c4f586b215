// A surface: the pixels that a top-level window (or a bitmap) draws into.
// Child windows draw into their top-level window's surface, clipped.
// Pixels are written two ways: straight into the rows (the painter's fills)
// and by cairo (shaded text, blits); raw() and for_cairo() keep the two in
// step. The surface also keeps what changed since its backend last showed
// it, and the solid fills last made in it (gdi/fill_memo.h).
#pragma once

#include "kernel/quick_mutex.h"
#include "win32/types.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace layer {

namespace gdi {
class FillMemo;
}

struct Surface {
    cairo_surface_t* image = nullptr; // CAIRO_FORMAT_RGB24
    int width = 0;                    // device pixels
    int height = 0;
    // Device pixels to each of the program's: a window's is the desktop's
    // (backend/scale.h), a bitmap's 1. The painter maps onto it.
    double scale = 1.0;
    // Held while drawing and while a backend reads the pixels to show them;
    // the GDI takes it for each call, pixel() and copy_from() do not.
    QuickMutex mutex;
    // Null over memory that the program writes itself (a DIB section's).
    std::unique_ptr<gdi::FillMemo> fills;

    Surface(int w, int h, COLORREF fill);
    // Takes over an RGB24 image made elsewhere (over memory a DIB section shares).
    explicit Surface(cairo_surface_t* adopted);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    COLORREF pixel(int x, int y) const; // CLR_INVALID outside
    // Copies what fits of another surface to (0, 0).
    void copy_from(const Surface& other);

    // The first row, for writing straight into the pixels; `stride` is in
    // pixels. Call wrote() afterwards with what was written.
    uint32_t* raw();
    ptrdiff_t stride() const { return stride_; }
    // Pixels in `r` (surface pixels) were written through raw(): by a fill
    // the memo has taken (wrote_fill) or otherwise (wrote).
    void wrote(const RECT& r);
    void wrote_fill(const RECT& r);
    // The image for drawing with cairo or reading through it: raw writes
    // are made known to cairo first. Call drew_by_cairo() after drawing
    // with what it may have covered.
    cairo_surface_t* for_cairo();
    void drew_by_cairo(const RECT& r);
    // Every pixel may have changed.
    void drew_all();

    // What changed since the last call, a few rectangles that may overlap,
    // into `out`; for the backend, under the mutex.
    void take_changes(std::vector<RECT>& out);

  private:
    void mark_unmarked();
    void changed(const RECT& r);
    ptrdiff_t stride_ = 0;
    RECT unmarked_{0, 0, 0, 0}; // raw writes cairo has not been told of
    bool cairo_drew_ = false;    // a flush is due before raw access
    std::vector<RECT> changes_;
};

using SurfacePtr = std::shared_ptr<Surface>;

// Where the edge at the program's `v` falls in device pixels. Edges, not
// pixels, are mapped, so rectangles that meet stay meeting.
inline LONG device_edge(LONG v, double scale) {
    if (scale == 1.0) return v;
    // Far edges (a clip of "everything") stay far without overflowing.
    constexpr double far = 1 << 30;
    double d = v * scale + 0.5;
    if (d > far) return static_cast<LONG>(far);
    if (d < -far) return static_cast<LONG>(-far);
    LONG i = static_cast<LONG>(d);
    return i > d ? i - 1 : i; // floor
}
inline RECT device_rect(const RECT& r, double scale) {
    return RECT{device_edge(r.left, scale), device_edge(r.top, scale), device_edge(r.right, scale),
                device_edge(r.bottom, scale)};
}
// Which of the program's pixels the device pixel `d` lies in.
inline LONG program_pixel(LONG d, double scale) {
    if (scale == 1.0) return d;
    double v = (d + 0.5) / scale;
    LONG i = static_cast<LONG>(v);
    return i > v ? i - 1 : i;
}

} // namespace layer
