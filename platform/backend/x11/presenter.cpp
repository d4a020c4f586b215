#include "backend/x11/presenter.h"

#include "backend/x11/pictures.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace layer::x11 {
namespace {

// Larger changes are sent whole: they seldom repeat, and their copies
// would cost more memory than the rows they save.
constexpr long kept_pixels = 4096;
constexpr size_t kept_areas = 16;

RECT clipped(const RECT& r, const Surface& surface) {
    return RECT{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, surface.width),
                std::min<LONG>(r.bottom, surface.height)};
}

bool same_rect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The surface's rows, from the left of an area.
struct Rows {
    const unsigned char* data;
    ptrdiff_t stride;
    LONG left;
    explicit Rows(const Surface& surface, const RECT& area)
        : data(cairo_image_surface_get_data(surface.image)), stride(cairo_image_surface_get_stride(surface.image)),
          left(area.left) {}
    const uint32_t* operator[](LONG y) const { return reinterpret_cast<const uint32_t*>(data + y * stride) + left; }
};

} // namespace

bool Presenter::show_changes(const Connection& c, XWindow w, GC gc, Surface& surface) {
    surface.take_changes(changes_);
    for (const RECT& r : changes_) show_rows_changed(c, w, gc, surface, clipped(r, surface));
    return !changes_.empty();
}

void Presenter::show_area(const Connection& c, XWindow w, GC gc, Surface& surface, const RECT& area) {
    forget_over(w, area);
    put_surface(c, w, gc, surface, area);
}

void Presenter::forget(XWindow w) {
    std::erase_if(sent_, [&](const Sent& s) { return s.window == w; });
}

// A rectangle sent before goes by its runs of rows that differ from what
// was sent; any other goes whole, and is kept when small.
void Presenter::show_rows_changed(const Connection& c, XWindow w, GC gc, Surface& surface, const RECT& area) {
    long width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return;
    auto same = std::find_if(sent_.begin(), sent_.end(), [&](const Sent& s) {
        return s.window == w && same_rect(s.area, area);
    });
    if (same == sent_.end()) {
        forget_over(w, area);
        put_surface(c, w, gc, surface, area);
        if (width * height <= kept_pixels) keep(w, surface, area);
        return;
    }
    // Kept rectangles never overlap (keep() drops those under a new one):
    // rows put inside this one leave the others' copies true.
    cairo_surface_flush(surface.image);
    Rows rows(surface, area);
    size_t bytes = static_cast<size_t>(width) * sizeof(uint32_t);
    LONG run = -1; // the first row of a run that differs
    for (LONG y = area.top; y <= area.bottom; ++y) {
        bool differs = false;
        if (y < area.bottom) {
            uint32_t* kept = same->pixels.data() + static_cast<size_t>((y - area.top) * width);
            const uint32_t* now = rows[y];
            differs = std::memcmp(kept, now, bytes) != 0;
            if (differs) std::memcpy(kept, now, bytes);
        }
        if (differs && run < 0) run = y;
        if (!differs && run >= 0) {
            put_surface(c, w, gc, surface, RECT{area.left, run, area.right, y});
            run = -1;
        }
    }
}

// Rectangles sent whole over kept ones leave those copies behind the server.
void Presenter::forget_over(XWindow w, const RECT& area) {
    std::erase_if(sent_, [&](const Sent& s) { return s.window == w && overlap(s.area, area); });
}

void Presenter::keep(XWindow w, const Surface& surface, const RECT& area) {
    if (sent_.size() >= kept_areas) sent_.erase(sent_.begin());
    Sent s{w, area, {}};
    long width = area.right - area.left;
    s.pixels.resize(static_cast<size_t>(width * (area.bottom - area.top)));
    Rows rows(surface, area);
    for (LONG y = area.top; y < area.bottom; ++y)
        std::memcpy(s.pixels.data() + static_cast<size_t>((y - area.top) * width), rows[y],
                    static_cast<size_t>(width) * sizeof(uint32_t));
    sent_.push_back(std::move(s));
}

} // namespace layer::x11
