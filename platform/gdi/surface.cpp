// Surfaces: cairo RGB24 images. Pixels are stored as native 0x00RRGGBB
// words and handed out as COLORREFs (red in the low byte). Callers hold the
// mutex while others may draw.
#include "gdi/surface.h"

#include "gdi/fill_memo.h"
#include "gdi/rect_ops.h"
#include "win32/gdi.h"

#include <algorithm>
#include <cairo.h>

namespace layer {
namespace {

// The backend takes the changes at each showing; more rectangles than this
// between two showings become their bounding box.
constexpr size_t most_changes = 16;

} // namespace

Surface::Surface(int w, int h, COLORREF fill) : width(std::max(0, w)), height(std::max(0, h)) {
    image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    stride_ = cairo_image_surface_get_stride(image) / 4;
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, GetRValue(fill) / 255.0, GetGValue(fill) / 255.0,
                         GetBValue(fill) / 255.0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    fills = std::make_unique<gdi::FillMemo>(width, height);
    drew_all();
}

Surface::Surface(cairo_surface_t* adopted)
    : image(adopted), width(cairo_image_surface_get_width(adopted)),
      height(cairo_image_surface_get_height(adopted)),
      stride_(cairo_image_surface_get_stride(adopted) / 4) {
    drew_all();
}

Surface::~Surface() {
    cairo_surface_destroy(image);
}

COLORREF Surface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    uint32_t v = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    return RGB((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
}

void Surface::copy_from(const Surface& other) {
    int w = std::min(width, other.width), h = std::min(height, other.height);
    if (w <= 0 || h <= 0) return;
    cairo_surface_flush(other.image);
    cairo_t* cr = cairo_create(for_cairo());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, other.image, 0, 0);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_destroy(cr);
    drew_by_cairo(RECT{0, 0, w, h});
}

uint32_t* Surface::raw() {
    // Cairo draws into an image at once; the flush is for what it keeps
    // about the image besides.
    if (cairo_drew_) {
        cairo_surface_flush(image);
        cairo_drew_ = false;
    }
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image));
}

void Surface::wrote_fill(const RECT& r) {
    cover(unmarked_, r);
    changed(r);
}

void Surface::wrote(const RECT& r) {
    if (fills) fills->forget(r);
    wrote_fill(r);
}

cairo_surface_t* Surface::for_cairo() {
    mark_unmarked();
    return image;
}

void Surface::drew_by_cairo(const RECT& r) {
    if (fills) fills->forget(r);
    cairo_drew_ = true;
    changed(r);
}

void Surface::drew_all() {
    RECT whole{0, 0, width, height};
    if (fills) fills->forget_all();
    changes_.clear();
    changed(whole);
    cairo_drew_ = true;
}

void Surface::mark_unmarked() {
    if (is_empty(unmarked_)) return;
    cairo_surface_mark_dirty_rectangle(image, unmarked_.left, unmarked_.top, unmarked_.right - unmarked_.left,
                                       unmarked_.bottom - unmarked_.top);
    unmarked_ = RECT{0, 0, 0, 0};
}

void Surface::changed(const RECT& r) {
    if (is_empty(r)) return;
    // A digit's segments touch one another: they become one rectangle.
    for (RECT& c : changes_) {
        if (touch_or_overlap(c, r)) {
            c = unite(c, r);
            return;
        }
    }
    if (changes_.size() < most_changes) {
        changes_.push_back(r);
        return;
    }
    RECT all = r;
    for (const RECT& c : changes_) all = unite(all, c);
    changes_.assign(1, all);
}

void Surface::take_changes(std::vector<RECT>& out) {
    out.assign(changes_.begin(), changes_.end());
    changes_.clear();
}

} // namespace layer
