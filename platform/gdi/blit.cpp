// Block transfers: BitBlt, StretchBlt and PatBlt with any of the 256
// ternary raster operations, evaluated bitwise on whole pixels. Stretching
// takes the nearest source pixel. Between formats the platform's rules
// hold: a monochrome source becomes the destination's text colour (black
// bits) and background colour (white bits); a colour source becomes white
// in a monochrome destination where it has the source DC's background
// colour, black elsewhere. Source pixels outside the source surface leave
// their destination pixels alone; the destination's clip applies as to
// every drawing call.
#include "gdi/bitmaps.h"
#include "gdi/device_context.h"
#include "win32.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace layer::gdi {
namespace {

constexpr uint32_t white = 0xffffff;

uint32_t rgb_of(COLORREF c) {
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

// Bit 2 of a truth table's index is the pattern, bit 1 the source, bit 0
// the destination.
uint32_t rop3(uint8_t table, uint32_t p, uint32_t s, uint32_t d) {
    switch (table) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x33: return ~s & white;
    case 0x00: return 0;
    case 0xFF: return white;
    }
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (table >> i & 1) r |= (i & 4 ? p : ~p) & (i & 2 ? s : ~s) & (i & 1 ? d : ~d);
    return r & white;
}

bool uses_source(uint8_t table) {
    return ((table >> 2) ^ table) & 0x33;
}
bool uses_pattern(uint8_t table) {
    return ((table >> 4) ^ table) & 0x0F;
}

// The part of a source DC's surface a transfer reads, copied out first so
// that a DC may copy within its own surface.
struct Source {
    RECT area{}; // surface pixels
    std::vector<uint32_t> pixels;

    bool has(int x, int y) const {
        return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
    }
    uint32_t at(int x, int y) const {
        return pixels[size_t(y - area.top) * (area.right - area.left) + (x - area.left)];
    }
};

Source read_source(DeviceContext& dc, const RECT& logical) {
    Source src;
    Surface& surface = dc.painter->surface();
    POINT o = dc.painter->origin();
    RECT want{logical.left + o.x, logical.top + o.y, logical.right + o.x, logical.bottom + o.y};
    // A window's surface of another scale is read in the program's pixels,
    // each the device pixel at its centre, as GetPixel reads it.
    const double scale = surface.scale;
    auto device = [scale](LONG v) {
        return scale == 1.0 ? v : static_cast<LONG>(std::floor((v + 0.5) * scale));
    };
    RECT whole{0, 0, static_cast<LONG>(surface.width / scale),
               static_cast<LONG>(surface.height / scale)};
    if (!IntersectRect(&src.area, &want, &whole)) return src;
    int w = src.area.right - src.area.left;
    src.pixels.resize(size_t(w) * (src.area.bottom - src.area.top));
    auto guard = dc.painter->lock();
    cairo_surface_flush(surface.image);
    const unsigned char* data = cairo_image_surface_get_data(surface.image);
    int stride = cairo_image_surface_get_stride(surface.image);
    for (LONG y = src.area.top; y < src.area.bottom; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + ptrdiff_t(device(y)) * stride);
        for (LONG x = src.area.left; x < src.area.right; ++x)
            src.pixels[size_t(y - src.area.top) * w + (x - src.area.left)] = row[device(x)] & white;
    }
    return src;
}

// Which of `source_length` source pixels the destination pixel `i` of
// `dest_length` takes: the one under its centre.
struct Axis {
    int dest_start, dest_length, source_start, source_length;
    bool mirrored;

    Axis(int dest, int dest_len, int source, int source_len) {
        mirrored = false;
        if (dest_len < 0) {
            dest += dest_len;
            dest_len = -dest_len;
            mirrored = !mirrored;
        }
        if (source_len < 0) {
            source += source_len;
            source_len = -source_len;
            mirrored = !mirrored;
        }
        dest_start = dest, dest_length = dest_len, source_start = source,
        source_length = source_len;
    }
    int source_of(int dest) const {
        int64_t i = dest - dest_start;
        int64_t j = ((2 * i + 1) * source_length) / (2 * int64_t(dest_length));
        if (mirrored) j = source_length - 1 - j;
        return source_start + static_cast<int>(j);
    }
};

// A plain copy onto a scaled surface: each device pixel takes the source
// bilinearly at its centre, within the rectangle copied, so a picture
// enlarges smoothly and does not take colour from its neighbours.
void copy_smoothly(Painter& p, const Axis& ax, const Axis& ay, POINT so, const Source& source) {
    const double kx = double(ax.source_length) / ax.dest_length;
    const double ky = double(ay.source_length) / ay.dest_length;
    const double x_low = ax.source_start + so.x, x_high = x_low + ax.source_length - 1;
    const double y_low = ay.source_start + so.y, y_high = y_low + ay.source_length - 1;
    auto channel = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d, double fx, double fy,
                      int shift) {
        double top = (a >> shift & 0xff) * (1 - fx) + (b >> shift & 0xff) * fx;
        double bottom = (c >> shift & 0xff) * (1 - fx) + (d >> shift & 0xff) * fx;
        return uint32_t(std::lround(top * (1 - fy) + bottom * fy)) << shift;
    };
    p.for_each_device_pixel(
        RECT{ax.dest_start, ay.dest_start, ax.dest_start + ax.dest_length,
             ay.dest_start + ay.dest_length},
        [&](double x, double y, uint32_t& pixel) {
            double u = std::clamp(x_low + (x - ax.dest_start) * kx - 0.5, x_low, x_high);
            double v = std::clamp(y_low + (y - ay.dest_start) * ky - 0.5, y_low, y_high);
            int x0 = int(std::floor(u)), y0 = int(std::floor(v));
            int x1 = std::min(x0 + 1, int(x_high)), y1 = std::min(y0 + 1, int(y_high));
            if (!source.has(x0, y0) || !source.has(x1, y1)) return;
            double fx = u - x0, fy = v - y0;
            uint32_t a = source.at(x0, y0), b = source.at(x1, y0), c = source.at(x0, y1),
                     d = source.at(x1, y1);
            pixel = channel(a, b, c, d, fx, fy, 16) | channel(a, b, c, d, fx, fy, 8) |
                    channel(a, b, c, d, fx, fy, 0);
        });
}

BOOL transfer(HDC hdc_dest, int x, int y, int w, int h, HDC hdc_src, int xs, int ys, int ws, int hs,
              DWORD rop) {
    DeviceContext* dst = find_dc(hdc_dest);
    if (dst == nullptr) return FALSE;
    const auto table = static_cast<uint8_t>(rop >> 16);
    const bool need_source = uses_source(table), need_pattern = uses_pattern(table);
    DeviceContext* src = nullptr;
    if (need_source) {
        src = find_dc(hdc_src);
        if (src == nullptr || ws == 0 || hs == 0) return FALSE;
    }
    if (w == 0 || h == 0) return TRUE;
    Axis ax(x, w, xs, ws), ay(y, h, ys, hs);

    uint32_t pattern = 0;
    if (need_pattern) {
        Paint paint = brush_paint(*dst->attributes.brush);
        if (paint.hollow) return TRUE; // a null brush paints nothing
        pattern = rgb_of(dst->painter->device_color(paint.color));
    }

    Source source;
    uint32_t black_becomes = 0, white_becomes = white, source_background = 0;
    bool to_mono = false, from_mono = false;
    if (need_source) {
        source = read_source(*src, RECT{ax.source_start, ay.source_start,
                                        ax.source_start + ax.source_length,
                                        ay.source_start + ay.source_length});
        from_mono = src->monochrome() && !dst->monochrome();
        to_mono = !src->monochrome() && dst->monochrome();
        black_becomes = rgb_of(dst->attributes.text_color);
        white_becomes = rgb_of(dst->attributes.bk_color);
        source_background = rgb_of(src->attributes.bk_color);
    }
    POINT so = need_source ? src->painter->origin() : POINT{0, 0};

    Painter& p = *dst->painter;
    auto guard = p.lock();
    if (p.scale() != 1.0 && table == 0xCC && need_source && !from_mono && !to_mono &&
        !ax.mirrored && !ay.mirrored && src->painter->scale() == 1.0) {
        copy_smoothly(p, ax, ay, so, source);
        return TRUE;
    }
    p.for_each_pixel(RECT{ax.dest_start, ay.dest_start, ax.dest_start + ax.dest_length,
                          ay.dest_start + ay.dest_length},
                     [&](int px, int py, uint32_t& pixel) {
                         uint32_t s = 0;
                         if (need_source) {
                             int sx = ax.source_of(px) + so.x, sy = ay.source_of(py) + so.y;
                             if (!source.has(sx, sy)) return;
                             s = source.at(sx, sy);
                             if (from_mono)
                                 s = s == 0 ? black_becomes : white_becomes;
                             else if (to_mono)
                                 s = s == source_background ? white : 0;
                         }
                         pixel = rop3(table, pattern, s, pixel);
                     });
    return TRUE;
}

} // namespace
} // namespace layer::gdi

using namespace layer::gdi;

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    // Negative sizes name the same rectangle from its other corner.
    if (cx < 0) x += cx, x1 += cx, cx = -cx;
    if (cy < 0) y += cy, y1 += cy, cy = -cy;
    return transfer(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                       int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
    return transfer(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop);
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    if (uses_source(static_cast<uint8_t>(rop >> 16))) return FALSE;
    if (w < 0) x += w, w = -w;
    if (h < 0) y += h, h = -h;
    return transfer(hdc, x, y, w, h, nullptr, 0, 0, w, h, rop);
}

int WINAPI SetStretchBltMode(HDC hdc, int mode) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return std::exchange(dc->attributes.stretch_mode, mode);
}

int WINAPI GetStretchBltMode(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    return dc != nullptr ? dc->attributes.stretch_mode : 0;
}
