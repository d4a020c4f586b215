// Icon and cursor objects: made from resource images, from bitmaps
// (CreateIconIndirect) and back (GetIconInfo), drawn with DrawIcon and
// DrawIconEx, destroyed unless shared. Drawing follows the platform's two
// passes, the mask ANDed and the image XORed in, evaluated per pixel; a
// 32-bit image with alpha is blended instead. Stretching takes the nearest
// pixel of the image.
#include "gdi/icons.h"

#include "gdi/bitmaps.h"
#include "gdi/device_context.h"
#include "gdi/dib.h"
#include "gdi/icon_sizes.h"
#include "win32.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace layer::gdi {
namespace {

// Doubles as the mask that strips the top byte from an ARGB value in DrawIconEx. Pixels here are
// 0xRRGGBB with that byte zero.
constexpr uint32_t white = 0xffffff;

// Mixes each channel by `a` from 0 to 255, with 127 added so the division rounds to nearest. At
// 255 the result is exactly `over`, at 0 exactly `under`; 200 over 100 at 128 gives 38427 / 255 =
// 150. `over` must be straight colour, not premultiplied, and the top byte of the result is zero.
uint32_t blend(uint32_t over, uint32_t under, uint32_t a) {
    auto mix = [&](int shift) {
        uint32_t o = over >> shift & 0xff, u = under >> shift & 0xff;
        return ((o * a + u * (255 - a) + 127) / 255) << shift;
    };
    return mix(16) | mix(8) | mix(0);
}

// A COLORREF keeps red in its low byte, pixels keep it in the third: 0x563412 becomes 0x123456.
uint32_t rgb_of(COLORREF c) {
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

// Where the image has alpha its stored mask is ignored: only fully transparent pixels let the
// screen through, so a half-transparent edge counts as covered.
HBITMAP mask_bitmap(const IconImage& image) {
    std::vector<uint32_t> px(image.colour.size());
    for (size_t i = 0; i < px.size(); ++i) {
        bool through = image.alpha.empty() ? image.mask[i] != 0 : image.alpha[i] == 0;
        px[i] = through ? white : 0;
    }
    return make_bitmap(image.width, image.height, 1, px.data());
}

HBITMAP colour_bitmap(const IconImage& image) {
    if (image.alpha.empty()) return make_bitmap(image.width, image.height, 32, image.colour.data());
    // Alpha stays with the pixels, as in the platform's 32-bit sections.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.width;
    // Negative height makes the section top-down, so its rows run in the same order as `colour`
    // and one index serves both. Rows of 32-bit pixels need no padding.
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP h = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (h == nullptr) return nullptr;
    auto* out = static_cast<uint32_t*>(bits);
    for (size_t i = 0; i < image.colour.size(); ++i)
        out[i] = uint32_t(image.alpha[i]) << 24 | image.colour[i];
    return h;
}

} // namespace

Icon* find_icon(HICON icon) {
    return find_object<Icon>(icon, obj_icon);
}

// `shared` is stored in the icon as well as handed to add_object; the stored copy is what
// DestroyIcon reads.
HICON make_icon(IconImage image, bool is_icon, POINT hot_spot, bool shared, std::vector<IconImage> group) {
    return static_cast<HICON>(add_object(
        std::make_unique<Icon>(std::move(image), is_icon, hot_spot, shared, std::move(group)), shared));
}

// Accepts a PNG file or a DIB with its mask behind it. A failed decode gives nullopt, never a
// partial image.
std::optional<IconImage> decode_icon_image(std::span<const BYTE> data) {
    IconImage image;
    if (is_png(data)) {
        std::optional<DibImage> png = decode_png(data);
        if (!png) return std::nullopt;
        image.width = png->width;
        image.height = png->height;
        image.colour = std::move(png->pixels);
        image.alpha = std::move(png->alpha);
        // Zero in the mask means covered, so transparency comes from the alpha alone.
        image.mask.assign(image.colour.size(), 0);
        return image;
    }
    if (data.size() < 16) return std::nullopt;
    // The little-endian height field of the bitmap header, at offset 8. In an icon it counts the
    // colour rows and the mask rows together: 64 for an icon 32 pixels high, hence the halving
    // below.
    int32_t both = static_cast<int32_t>(data[8] | data[9] << 8 | data[10] << 16 | data[11] << 24);
    // Rejects zero and negative heights, and 1, which would halve to no rows at all.
    if (both <= 1) return std::nullopt;
    std::optional<DibImage> dib = decode_dib(data, nullptr, both / 2);
    if (!dib) return std::nullopt;
    image.width = dib->width;
    image.height = dib->height;
    // The mask starts where the colour data ended, at `dib->end`.
    std::optional<std::vector<uint8_t>> mask = decode_mask(data, dib->end, dib->width, dib->height);
    // 32-bit images with alpha may leave their mask out.
    if (!mask && dib->alpha.empty()) return std::nullopt;
    // Must run before the pixels are moved out on the next line, as the fallback takes its size
    // from them.
    image.mask = mask ? std::move(*mask) : std::vector<uint8_t>(dib->pixels.size(), 0);
    image.colour = std::move(dib->pixels);
    image.alpha = std::move(dib->alpha);
    return image;
}

// Nearest-pixel scaling that samples at the centre of each new pixel. From 32 to 16 pixels, column
// 0 reads 1 and column 15 reads 31. The index stays below the source size because 2x + 1 is less
// than twice the new width; the 64-bit products cannot overflow.
IconImage scaled(const IconImage& image, int width, int height) {
    if (width == image.width && height == image.height) return image;
    IconImage out;
    out.width = width;
    out.height = height;
    size_t n = size_t(width) * height;
    out.colour.resize(n);
    out.mask.resize(n);
    if (!image.alpha.empty()) out.alpha.resize(n);
    for (int y = 0; y < height; ++y) {
        int sy = int((2 * int64_t(y) + 1) * image.height / (2 * int64_t(height)));
        for (int x = 0; x < width; ++x) {
            int sx = int((2 * int64_t(x) + 1) * image.width / (2 * int64_t(width)));
            size_t from = size_t(sy) * image.width + sx, to = size_t(y) * width + x;
            out.colour[to] = image.colour[from];
            out.mask[to] = image.mask[from];
            if (!image.alpha.empty()) out.alpha[to] = image.alpha[from];
        }
    }
    return out;
}

// Folds mask and colour into straight ARGB for images without alpha. Mask 0 is opaque; mask set
// over black is transparent; mask set over another colour would XOR the screen, which ARGB cannot
// express, so it becomes opaque black.
std::vector<uint32_t> argb_of(const IconImage& image) {
    std::vector<uint32_t> argb(image.colour.size());
    for (size_t i = 0; i < image.colour.size(); ++i) {
        uint32_t a;
        uint32_t c = image.colour[i];
        if (!image.alpha.empty())
            a = image.alpha[i];
        else if (image.mask[i] == 0)
            a = 255;
        else if (c != 0)
            a = 255, c = 0; // would invert the screen
        else
            a = 0;
        argb[i] = a << 24 | c;
    }
    return argb;
}

// Gives the icon's main image at its own size; the other images of its group are not consulted.
std::optional<IconPixels> icon_pixels(HICON handle) {
    Icon* icon = find_icon(handle);
    if (icon == nullptr) return std::nullopt;
    const IconImage& image = icon->image;
    IconPixels out;
    out.width = image.width;
    out.height = image.height;
    out.is_icon = icon->is_icon;
    out.hot_spot = icon->hot_spot;
    out.argb = argb_of(image);
    return out;
}

std::optional<SIZE> icon_size(HICON handle) {
    Icon* icon = find_icon(handle);
    if (icon == nullptr) return std::nullopt;
    return SIZE{icon->image.width, icon->image.height};
}

} // namespace layer::gdi

using namespace layer::gdi;

// The pixels are copied out of the bitmaps, so the caller keeps both and may delete them
// afterwards.
HICON WINAPI CreateIconIndirect(PICONINFO piconinfo) {
    if (piconinfo == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* mask = find_object<Bitmap>(piconinfo->hbmMask, OBJ_BITMAP);
    auto* colour = find_object<Bitmap>(piconinfo->hbmColor, OBJ_BITMAP);
    // A null colour bitmap is valid and means a monochrome icon; only a non-null handle that is no
    // bitmap is refused.
    if (mask == nullptr || (piconinfo->hbmColor != nullptr && colour == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    IconImage image;
    std::vector<uint32_t> mask_px = bitmap_pixels(*mask);
    if (colour != nullptr) {
        image.width = colour->width();
        image.height = colour->height();
        image.colour = bitmap_pixels(*colour);
        image.mask.assign(image.colour.size(), 0);
        // Only the overlap is copied. Where the mask is smaller than the colour bitmap, the rest
        // stays 0 and so opaque. Each side is indexed by its own width.
        for (int y = 0; y < std::min(image.height, mask->height()); ++y)
            for (int x = 0; x < std::min(image.width, mask->width()); ++x)
                image.mask[size_t(y) * image.width + x] =
                    mask_px[size_t(y) * mask->width() + x] != 0;
        // A 32-bit section with any alpha is blended by it.
        if (colour->dib_bits != nullptr) {
            const auto* bits = static_cast<const uint32_t*>(colour->dib_bits);
            bool bottom_up = colour->dib_header.biHeight > 0;
            std::vector<uint8_t> alpha(image.colour.size());
            bool any = false;
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x) {
                    // Section memory may start with the bottom row, while the image is top row
                    // first: at height 32, row 0 then comes from row 31.
                    int row = bottom_up ? image.height - 1 - y : y;
                    uint8_t a = static_cast<uint8_t>(bits[size_t(row) * image.width + x] >> 24);
                    alpha[size_t(y) * image.width + x] = a;
                    any |= a != 0;
                }
            // Alpha that is zero throughout is taken as unused; keeping it would make the whole
            // icon transparent.
            if (any) image.alpha = std::move(alpha);
        }
    } else {
        // Monochrome: the AND mask above the XOR image in one bitmap.
        image.width = mask->width();
        // A 32 x 64 mask makes a 32 x 32 icon. With an odd height the last row is left unread.
        image.height = mask->height() / 2;
        if (image.height == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        size_t n = size_t(image.width) * image.height;
        image.mask.resize(n);
        image.colour.resize(n);
        // The first n pixels are the AND mask, the next n the XOR image. Mask and image bits 0,0
        // draw black, 0,1 white, 1,0 leaves the screen and 1,1 inverts it.
        for (size_t i = 0; i < n; ++i) {
            image.mask[i] = mask_px[i] != 0;
            image.colour[i] = mask_px[n + i] != 0 ? white : 0;
        }
    }
    // An icon's hot spot is its centre, whatever the caller passed; only a cursor uses the given
    // one.
    POINT hot = piconinfo->fIcon ? POINT{image.width / 2, image.height / 2}
                                 : POINT{LONG(piconinfo->xHotspot), LONG(piconinfo->yHotspot)};
    return make_icon(std::move(image), piconinfo->fIcon != FALSE, hot, false);
}

// Both bitmaps are made anew on each call and belong to the caller, who has to delete them.
BOOL WINAPI GetIconInfo(HICON hIcon, PICONINFO piconinfo) {
    Icon* icon = find_icon(hIcon);
    if (icon == nullptr || piconinfo == nullptr) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    piconinfo->fIcon = icon->is_icon ? TRUE : FALSE;
    piconinfo->xHotspot = DWORD(icon->hot_spot.x);
    piconinfo->yHotspot = DWORD(icon->hot_spot.y);
    piconinfo->hbmMask = mask_bitmap(icon->image);
    piconinfo->hbmColor = colour_bitmap(icon->image);
    return piconinfo->hbmMask != nullptr && piconinfo->hbmColor != nullptr;
}

// The copy is never shared, even when its source is, so DestroyIcon frees it. Only the main image
// is carried over, not the group.
HICON WINAPI CopyIcon(HICON hIcon) {
    Icon* icon = find_icon(hIcon);
    if (icon == nullptr) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return nullptr;
    }
    return make_icon(icon->image, icon->is_icon, icon->hot_spot, false);
}

// Settles the size, fills the background if asked, then draws by one of two routes: from an image
// of the device size on a scaled surface, or pixel by pixel from the main image. At least one of
// DI_MASK and DI_IMAGE must be set.
BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth,
                       UINT istepIfAniCur, HBRUSH hbrFlickerFreeDraw, UINT diFlags) {
    (void)istepIfAniCur;
    DeviceContext* dc = find_dc(hdc);
    Icon* icon = find_icon(hIcon);
    if (dc == nullptr || icon == nullptr || (diFlags & DI_NORMAL) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const IconImage& image = icon->image;
    // Zero asks for a default: the system's icon or cursor size with DI_DEFAULTSIZE, else the
    // image's own. Width and height are settled separately.
    if (cxWidth == 0)
        cxWidth = diFlags & DI_DEFAULTSIZE
                      ? GetSystemMetrics(icon->is_icon ? SM_CXICON : SM_CXCURSOR)
                      : image.width;
    if (cyWidth == 0)
        cyWidth = diFlags & DI_DEFAULTSIZE
                      ? GetSystemMetrics(icon->is_icon ? SM_CYICON : SM_CYCURSOR)
                      : image.height;
    if (cxWidth <= 0 || cyWidth <= 0) return FALSE;
    RECT area{xLeft, yTop, xLeft + cxWidth, yTop + cyWidth};
    // Has to come before the icon is drawn, because masking and blending both combine with the
    // pixels already there.
    if (hbrFlickerFreeDraw != nullptr) FillRect(hdc, &area, hbrFlickerFreeDraw);

    const bool with_mask = diFlags & DI_MASK, with_image = diFlags & DI_IMAGE;
    Painter& p = *dc->painter;
    const bool mono = p.monochrome();
    // On a monochrome surface a colour is first mapped to the one the painter would show, then
    // turned back to 0xRRGGBB.
    auto device = [&](uint32_t c) {
        return mono ? rgb_of(p.device_color(RGB(c >> 16 & 0xff, c >> 8 & 0xff, c & 0xff))) : c;
    };
    // Only for a square drawn with both passes, since icon_pixels_at takes a single size and
    // returns mask and image already combined.
    if (p.scale() != 1.0 && with_image && with_mask && cxWidth == cyWidth && !icon->group.empty()) {
        // On a scaled surface the icon's image of the device size, where it
        // has one, else an average of a larger one (gdi/icon_sizes.h).
        const int size = std::max(1, static_cast<int>(std::lround(cxWidth * p.scale())));
        // Without a result, drawing falls through to the route below.
        if (auto argb = icon_pixels_at(hIcon, size)) {
            auto guard = p.lock();
            p.for_each_device_pixel(area, [&](double x, double y, uint32_t& pixel) {
                // Coordinates here are fractions of logical pixels: 10.5 from the left, at width
                // 32 and size 48, reads column 15. The clamp keeps positions on the edge inside
                // the image.
                int sx = std::clamp(int((x - xLeft) * size / cxWidth), 0, size - 1);
                int sy = std::clamp(int((y - yTop) * size / cyWidth), 0, size - 1);
                uint32_t v = (*argb)[size_t(sy) * size + sx];
                pixel = blend(device(v & white), pixel, v >> 24);
            });
            return TRUE;
        }
    }
    auto guard = p.lock();
    p.for_each_pixel(area, [&](int x, int y, uint32_t& pixel) {
        // The same centre sampling as in `scaled`, counted from the icon's corner.
        int sx = int((2 * int64_t(x - xLeft) + 1) * image.width / (2 * int64_t(cxWidth)));
        int sy = int((2 * int64_t(y - yTop) + 1) * image.height / (2 * int64_t(cyWidth)));
        size_t i = size_t(sy) * image.width + sx;
        uint32_t colour = device(image.colour[i]);
        if (!image.alpha.empty()) {
            if (with_image && with_mask)
                pixel = blend(colour, pixel, image.alpha[i]);
            else if (with_image)
                pixel = colour;
            else
                pixel = image.alpha[i] == 0 ? white : 0;
            return;
        }
        // The platform's passes: the mask with SRCAND, then the image with
        // SRCINVERT; either one alone is copied.
        uint32_t and_mask = image.mask[i] ? white : 0;
        // Mask 0 clears the pixel and leaves the colour; mask white with black keeps the pixel;
        // white on white inverts it, 0x123456 to 0xedcba9.
        if (with_image && with_mask)
            pixel = (pixel & and_mask) ^ colour;
        else if (with_image)
            pixel = colour;
        else
            pixel = and_mask;
    });
    return TRUE;
}

// Zero sizes with DI_DEFAULTSIZE stretch the image to the system size rather than drawing it at
// its own.
BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
    return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

// For a shared icon this succeeds without destroying anything, and the handle stays valid.
BOOL WINAPI DestroyIcon(HICON hIcon) {
    Icon* icon = find_icon(hIcon);
    if (icon == nullptr) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    // Shared icons live as long as the module they came from: the process.
    if (!icon->shared) destroy_object(hIcon);
    return TRUE;
}

// Cursors and icons are one kind of object, told apart by `is_icon`, so either handle works in
// either call.
BOOL WINAPI DestroyCursor(HCURSOR hCursor) {
    return DestroyIcon(hCursor);
}
