// Surfaces are cairo RGB24 images, which on a little-endian host are the
// 32-bit ZPixmap of the usual 24-bit TrueColor visual: such a surface goes
// to the server as it is. Other visuals get the pixels converted.
#include "backend/x11/pictures.h"

#include "gdi/icon_sizes.h"
#include "gdi/icons.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <vector>

namespace layer::x11 {
namespace {

// True when a pixel of the default visual has red, green and blue in the same bits as the
// surface's 32-bit words, so that put_surface need not convert.
bool native_layout(const Connection& c) {
    const Visual* v = c.visual;
    return std::endian::native == std::endian::little && c.depth == 24 && v->red_mask == 0xff0000 &&
           v->green_mask == 0xff00 && v->blue_mask == 0xff;
}

// Whether the server keeps depth-24 pixels in 32 bits, as the surface does;
// asked of the display once (its formats come with the connection).
bool depth_24_is_32_bits(Display* display) {
    // Only a positive answer is remembered, with the display it was given for; another display, or
    // one that said no, is asked again.
    static std::atomic<Display*> known{nullptr};
    if (known.load(std::memory_order_acquire) == display) return true;
    int n = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &n);
    bool wide = false;
    for (int i = 0; i < n; ++i)
        if (formats[i].depth == 24) wide = formats[i].bits_per_pixel == 32;
    if (formats != nullptr) XFree(formats);
    if (wide) known.store(display, std::memory_order_release);
    return wide;
}

// Scales 0..255 to the width of the mask, rounding to nearest. For 128 and the mask 0xf800, shift
// is 11 and max 31: (128 * 31 + 127) / 255 = 16, placed as 0x8000. An empty mask has no lowest bit
// to shift by, hence the early return.
unsigned long scale_to_mask(uint32_t value8, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    unsigned long max = mask >> shift;
    return ((value8 * max + 127) / 255) << shift;
}

// An image of the default visual in memory of its own, for converted pixels.
XImage* make_image(const Connection& c, int width, int height) {
    XImage* image = XCreateImage(c.display, c.visual, static_cast<unsigned>(c.depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image == nullptr) return nullptr;
    // Allocated only now because Xlib works out bytes_per_line when it creates the image. It must
    // come from the malloc family: XDestroyImage frees the data along with the image.
    image->data = static_cast<char*>(calloc(static_cast<size_t>(image->bytes_per_line) * height, 1));
    return image;
}

} // namespace

// The way back from scale_to_mask, rounding down: a five-bit level of 16 becomes 16 * 255 / 31 =
// 131, and 31 becomes 255. Eight-bit channels come back unchanged.
uint32_t rgb_of_pixel(const Connection& c, unsigned long pixel) {
    const Visual* v = c.visual;
    auto level = [&](unsigned long mask) -> uint32_t {
        if (mask == 0) return 0;
        int shift = std::countr_zero(mask);
        unsigned long max = mask >> shift;
        return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / max);
    };
    return level(v->red_mask) << 16 | level(v->green_mask) << 8 | level(v->blue_mask);
}

unsigned long pixel_of(const Connection& c, uint32_t rgb) {
    const Visual* v = c.visual;
    return scale_to_mask(rgb >> 16 & 0xff, v->red_mask) | scale_to_mask(rgb >> 8 & 0xff, v->green_mask) |
           scale_to_mask(rgb & 0xff, v->blue_mask);
}

// Half of Xlib's output buffer.
constexpr int put_band_bytes = 8192;

void put_surface(const Connection& c, XWindow w, GC gc, Surface& surface, RECT area) {
    area.left = std::max<LONG>(area.left, 0);
    area.top = std::max<LONG>(area.top, 0);
    area.right = std::min<LONG>(area.right, surface.width);
    area.bottom = std::min<LONG>(area.bottom, surface.height);
    int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return;
    cairo_surface_flush(surface.image);
    auto* data = reinterpret_cast<char*>(cairo_image_surface_get_data(surface.image));
    int stride = cairo_image_surface_get_stride(surface.image);
    if (native_layout(c) && depth_24_is_32_bits(c.display)) {
        // The surface's rows as they are, described on the stack: no image
        // made and freed for each rectangle shown.
        XImage image{};
        image.width = surface.width;
        image.height = surface.height;
        image.format = ZPixmap;
        image.data = data;
        image.byte_order = ImageByteOrder(c.display);
        image.bitmap_unit = BitmapUnit(c.display);
        image.bitmap_bit_order = BitmapBitOrder(c.display);
        image.bitmap_pad = 32;
        image.depth = 24;
        image.bytes_per_line = stride;
        image.bits_per_pixel = 32;
        image.red_mask = c.visual->red_mask;
        image.green_mask = c.visual->green_mask;
        image.blue_mask = c.visual->blue_mask;
        if (XInitImage(&image) != 0) {
            // Whole rows go from the surface as they are; rows cut short
            // are copied by Xlib, into its output buffer when they fit and
            // otherwise into a scratch buffer it keeps as large as the
            // largest request ever was: bands that fit the buffer keep that
            // small.
            int band = width == surface.width ? height : std::max(1, put_band_bytes / (width * 4));
            for (int y = 0; y < height; y += band)
                XPutImage(c.display, w, gc, &image, area.left, area.top + y, area.left, area.top + y,
                          static_cast<unsigned>(width), static_cast<unsigned>(std::min(band, height - y)));
            return;
        }
    }
    XImage* image = make_image(c, width, height);
    if (image == nullptr) return;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + (area.top + y) * stride) + area.left;
        for (int x = 0; x < width; ++x) XPutPixel(image, x, y, pixel_of(c, row[x] & 0xffffff));
    }
    XPutImage(c.display, w, gc, image, 0, 0, area.left, area.top, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    XDestroyImage(image);
}

void put_icon(const Connection& c, XWindow w, GC gc, HICON icon, int x, int y, int size, const Visual* argb_visual) {
    std::optional<std::vector<uint32_t>> pixels = size > 0 ? gdi::icon_pixels_at(icon, size) : std::nullopt;
    if (!pixels) return;
    auto at = [&](int px, int py) { return (*pixels)[static_cast<size_t>(py * size + px)]; };
    unsigned side = static_cast<unsigned>(size);
    if (argb_visual != nullptr) {
        // Premultiplied, as the panel's compositing takes them.
        XImage* image = XCreateImage(c.display, const_cast<Visual*>(argb_visual), 32, ZPixmap, 0, nullptr, side,
                                     side, 32, 0);
        if (image == nullptr) return;
        image->data = static_cast<char*>(calloc(static_cast<size_t>(image->bytes_per_line) * side, 1));
        for (int py = 0; py < size; ++py) {
            for (int px = 0; px < size; ++px) {
                uint32_t argb = at(px, py), a = argb >> 24;
                // Rounds to nearest: for 0x80ff0000, a is 128 and red becomes (255 * 128 + 127) /
                // 255 = 128, giving 0x80800000.
                auto pre = [&](int shift) { return ((argb >> shift & 0xff) * a + 127) / 255 << shift; };
                XPutPixel(image, px, py, a << 24 | pre(16) | pre(8) | pre(0));
            }
        }
        XPutImage(c.display, w, gc, image, 0, 0, x, y, side, side);
        XDestroyImage(image);
        return;
    }
    // Blended over what the window shows there (a tray's background comes
    // through ParentRelative); where that cannot be read, the half-covered
    // pixels are drawn or left whole.
    begin_trap(c.display);
    // XGetImage raises an error for a window that is not viewable or a square partly off the
    // screen, hence the trap; the loop below then works with under null.
    XImage* under = XGetImage(c.display, w, x, y, side, side, AllPlanes, ZPixmap);
    end_trap(c.display);
    XImage* image = make_image(c, size, size);
    if (image == nullptr) {
        if (under != nullptr) XDestroyImage(under);
        return;
    }
    // A bitmap has one bit a pixel, lowest bit leftmost, in rows of whole bytes: a size of 22
    // takes 3 bytes, and pixel 10 is bit 2 of byte 1.
    int row_bytes = (size + 7) / 8;
    std::vector<char> mask(static_cast<size_t>(row_bytes) * size, 0);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            uint32_t argb = at(px, py), a = argb >> 24;
            uint32_t rgb = argb & 0xffffff;
            // With a background to read, every pixel is painted and the mask ends up full. Without
            // one, pixels under half alpha keep their mask bit clear and the window shows there
            // untouched.
            if (under != nullptr && a < 255) {
                uint32_t back = rgb_of_pixel(c, XGetPixel(under, px, py));
                auto mix = [&](int shift) {
                    // The two weights add up to 255, so a channel cannot overflow into the next:
                    // 255 at alpha 128 over 0 gives 128.
                    return (((argb >> shift & 0xff) * a + (back >> shift & 0xff) * (255 - a) + 127) / 255) << shift;
                };
                rgb = mix(16) | mix(8) | mix(0);
            } else if (under == nullptr && a < 128) {
                continue;
            }
            XPutPixel(image, px, py, pixel_of(c, rgb));
            mask[static_cast<size_t>(py * row_bytes + px / 8)] |= static_cast<char>(1 << (px % 8));
        }
    }
    Pixmap clip = XCreateBitmapFromData(c.display, w, mask.data(), side, side);
    XSetClipMask(c.display, gc, clip);
    // The clip's origin is in window coordinates, so it is moved to the icon's corner to line the
    // mask up with the image.
    XSetClipOrigin(c.display, gc, x, y);
    XPutImage(c.display, w, gc, image, 0, 0, x, y, side, side);
    // The GC belongs to the caller; a clip left in it would cut off whatever is drawn with it
    // next.
    XSetClipMask(c.display, gc, None);
    XFreePixmap(c.display, clip);
    XDestroyImage(image);
    if (under != nullptr) XDestroyImage(under);
}

Cursor make_cursor(const Connection& c, HCURSOR cursor) {
    std::optional<gdi::IconPixels> pixels = gdi::icon_pixels(cursor);
    if (!pixels || pixels->width <= 0 || pixels->height <= 0) return 0;
    int width = pixels->width, height = pixels->height;
    int row_bytes = (width + 7) / 8;
    std::vector<char> source(static_cast<size_t>(row_bytes) * height, 0);
    std::vector<char> mask(source.size(), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t argb = pixels->argb[static_cast<size_t>(y * width + x)];
            // A core X cursor has no partial transparency: under half alpha both bits stay clear
            // and the pixel is not shown.
            if ((argb >> 24) < 128) continue;
            size_t at = static_cast<size_t>(y * row_bytes + x / 8);
            char bit = static_cast<char>(1 << (x % 8));
            mask[at] |= bit;
            uint32_t r = argb >> 16 & 0xff, g = argb >> 8 & 0xff, b = argb & 0xff;
            // The weights add up to 10, hence the threshold of 128 * 10. Pure red (765) counts as
            // dark, pure green (1530) as light.
            if (r * 3 + g * 6 + b < 128 * 10) source[at] |= bit; // dark: the foreground, black
        }
    }
    Pixmap src = XCreateBitmapFromData(c.display, c.root, source.data(), static_cast<unsigned>(width),
                                       static_cast<unsigned>(height));
    Pixmap msk = XCreateBitmapFromData(c.display, c.root, mask.data(), static_cast<unsigned>(width),
                                       static_cast<unsigned>(height));
    XColor black{}, white{};
    white.red = white.green = white.blue = 0xffff;
    black.flags = white.flags = DoRed | DoGreen | DoBlue;
    // The server rejects a hot spot outside the picture, so it is pulled to the nearest edge: 40
    // in a width of 32 becomes 31.
    unsigned hx = static_cast<unsigned>(std::clamp<LONG>(pixels->hot_spot.x, 0, width - 1));
    unsigned hy = static_cast<unsigned>(std::clamp<LONG>(pixels->hot_spot.y, 0, height - 1));
    Cursor made = XCreatePixmapCursor(c.display, src, msk, &black, &white, hx, hy);
    // The cursor does not need its pixmaps once it is made.
    XFreePixmap(c.display, src);
    XFreePixmap(c.display, msk);
    return made;
}

} // namespace layer::x11
