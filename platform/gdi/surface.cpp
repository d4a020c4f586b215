// Surfaces: cairo RGB24 images. Pixels are stored as native 0x00RRGGBB
// words and handed out as COLORREFs (red in the low byte). Callers hold the
// mutex while others may draw.
#include "gdi/surface.h"

#include "win32/gdi.h"

#include <algorithm>
#include <cairo.h>

namespace layer {

Surface::Surface(int w, int h, COLORREF fill) : width(std::max(0, w)), height(std::max(0, h)) {
    image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, GetRValue(fill) / 255.0, GetGValue(fill) / 255.0,
                         GetBValue(fill) / 255.0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
}

Surface::Surface(cairo_surface_t* adopted)
    : image(adopted), width(cairo_image_surface_get_width(adopted)),
      height(cairo_image_surface_get_height(adopted)) {}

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
    cairo_t* cr = cairo_create(image);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, other.image, 0, 0);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_destroy(cr);
}

} // namespace layer
