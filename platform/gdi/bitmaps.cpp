// Making bitmaps and reading them back: CreateBitmap with the platform's
// word-aligned top-down rows, bitmaps compatible with a DC (the screen's
// 32 bits, or monochrome when the DC holds a monochrome bitmap), and DIB
// sections, whose pixels the program and the GDI share: the surface is
// made over the section's own memory, upside down for bottom-up rows.
#include "gdi/bitmaps.h"

#include "gdi/device_context.h"
#include "win32.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace layer::gdi {
namespace {

// Cairo's own limit on image sides.
constexpr int max_side = 32767;

// Both sides must lie in 1 to 32767. The upper limit also keeps int sums in range further on:
// 32767 * 32 bits + 15 is 1048559.
bool valid_size(int width, int height) {
    return width > 0 && height > 0 && width <= max_side && height <= max_side;
}

// The weights add up to 100, so luma runs from 0 to 25500 and the limit of 12800 stands for grey
// level 128. Pure green gives 255 * 59 = 15045 and turns white; pure red gives 7650 and turns
// black.
uint32_t mono(uint32_t rgb) {
    int luma = ((rgb >> 16) & 0xff) * 30 + ((rgb >> 8) & 0xff) * 59 + (rgb & 0xff) * 11;
    return luma >= 128 * 100 ? 0xffffff : 0;
}

// `pixels` must hold width * height words with no gap between rows; the surface's rows may be
// longer, so the two are indexed separately.
void write_pixels(Surface& surface, const uint32_t* pixels, bool monochrome) {
    cairo_surface_flush(surface.image);
    unsigned char* data = cairo_image_surface_get_data(surface.image);
    int stride = cairo_image_surface_get_stride(surface.image);
    for (int y = 0; y < surface.height; ++y) {
        // The offset is worked out in ptrdiff_t because a surface of the largest size spans about
        // 4 GB, more than an int can count.
        auto* row = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
        for (int x = 0; x < surface.width; ++x) {
            uint32_t v = pixels[size_t(y) * surface.width + x] & 0xffffff;
            row[x] = 0xff000000u | (monochrome ? mono(v) : v);
        }
    }
    // Cairo must be told that its memory was written directly, just as it had to be flushed
    // before; otherwise it may go on using what it knew of the old pixels.
    cairo_surface_mark_dirty(surface.image);
    surface.drew_all();
}

// Rows are rounded up to whole 16-bit words. 17 monochrome pixels take (17 + 15) / 16 * 2 = 4
// bytes, and 3 pixels of 24 bits take 87 / 16 * 2 = 10.
int width_bytes(int width, int bits) {
    return (width * bits + 15) / 16 * 2;
}

} // namespace

// The lambda runs once, on the first call, even if several threads arrive together; later calls
// get the same object.
Bitmap* stock_bitmap() {
    static Bitmap* const stock = [] {
        auto surface = std::make_shared<Surface>(1, 1, RGB(0, 0, 0));
        HGDIOBJ h = add_object(std::make_unique<Bitmap>(std::move(surface), 1), true);
        return static_cast<Bitmap*>(find_object(h));
    }();
    return stock;
}

// Sets no last error on failure. The depth is only recorded in the Bitmap, except that 1 makes
// write_pixels reduce the colours.
HBITMAP make_bitmap(int width, int height, int bits_per_pixel, const uint32_t* pixels) {
    if (!valid_size(width, height)) return nullptr;
    auto surface = std::make_shared<Surface>(width, height, RGB(0, 0, 0));
    if (surface->image == nullptr || cairo_surface_status(surface->image) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    if (pixels != nullptr) write_pixels(*surface, pixels, bits_per_pixel == 1);
    return static_cast<HBITMAP>(
        add_object(std::make_unique<Bitmap>(std::move(surface), bits_per_pixel)));
}

std::vector<uint32_t> bitmap_pixels(const Bitmap& bitmap) {
    Surface& s = *bitmap.surface;
    std::lock_guard lock(s.mutex); // a DC on another thread may be drawing into it
    std::vector<uint32_t> out(size_t(s.width) * s.height);
    cairo_surface_flush(s.image);
    const unsigned char* data = cairo_image_surface_get_data(s.image);
    int stride = cairo_image_surface_get_stride(s.image);
    for (int y = 0; y < s.height; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + ptrdiff_t(y) * stride);
        // The top byte of an RGB24 pixel means nothing, so it is masked off to let callers compare
        // and combine the words as plain colours.
        for (int x = 0; x < s.width; ++x)
            out[size_t(y) * s.width + x] = row[x] & 0xffffff;
    }
    return out;
}

int bitmap_object(const Bitmap& bitmap, int size, LPVOID out) {
    BITMAP bm{};
    bm.bmWidth = bitmap.width();
    bm.bmHeight = bitmap.height();
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(bitmap.bits_per_pixel);
    // For a DIB section this is the real row length of the shared memory; for others it is the
    // length CreateBitmap would expect, not the surface's stride.
    bm.bmWidthBytes = bitmap.dib_bits != nullptr
                          ? bitmap.width() * 4
                          : width_bytes(bitmap.width(), bitmap.bits_per_pixel);
    bm.bmBits = bitmap.dib_bits;
    // A null `out` asks for the size needed. A DIB section whose buffer is too small for
    // DIBSECTION falls through and is described by a plain BITMAP.
    if (bitmap.dib_bits != nullptr && (out == nullptr || size >= int(sizeof(DIBSECTION)))) {
        if (out == nullptr) return sizeof(DIBSECTION);
        DIBSECTION ds{};
        ds.dsBm = bm;
        ds.dsBmih = bitmap.dib_header;
        std::memcpy(out, &ds, sizeof ds);
        return sizeof ds;
    }
    if (out == nullptr) return sizeof(BITMAP);
    // Must come before the copy: a negative size would become a huge count in memcpy.
    if (size <= 0) return 0;
    // A short buffer gets just the first `size` bytes of the structure, and the answer says how
    // many.
    int n = std::min<int>(size, sizeof(BITMAP));
    std::memcpy(out, &bm, n);
    return n;
}

} // namespace layer::gdi

using namespace layer::gdi;

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount,
                            const void* lpBits) {
    if (nWidth < 0 || nHeight < 0 || nPlanes != 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // An empty size answers the shared stock bitmap, and does so before the depth is checked, so
    // any nBitCount passes here.
    if (nWidth == 0 || nHeight == 0) return static_cast<HBITMAP>(stock_bitmap()->handle);
    if (nBitCount != 1 && nBitCount != 24 && nBitCount != 32) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!valid_size(nWidth, nHeight)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (lpBits == nullptr) return make_bitmap(nWidth, nHeight, int(nBitCount), nullptr);
    const auto* bits = static_cast<const BYTE*>(lpBits);
    // The caller's buffer must hold stride * nHeight bytes; its length is not known here.
    const int stride = width_bytes(nWidth, int(nBitCount));
    std::vector<uint32_t> pixels(size_t(nWidth) * nHeight);
    for (int y = 0; y < nHeight; ++y) {
        const BYTE* row = bits + ptrdiff_t(y) * stride;
        for (int x = 0; x < nWidth; ++x) {
            uint32_t v;
            switch (nBitCount) {
            // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1 and shifts by
            // 7 - 2 = 5.
            case 1: v = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xffffff : 0; break;
            // Bytes lie in memory as blue, green, red; at 32 bits the fourth byte is ignored.
            case 24: v = row[3 * x + 2] << 16 | row[3 * x + 1] << 8 | row[3 * x]; break;
            default: v = row[4 * x + 2] << 16 | row[4 * x + 1] << 8 | row[4 * x]; break;
            }
            pixels[size_t(y) * nWidth + x] = v;
        }
    }
    return make_bitmap(nWidth, nHeight, int(nBitCount), pixels.data());
}

HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* pbm) {
    if (pbm == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // bmWidthBytes is not passed on: CreateBitmap works out the row length from width and depth.
    return CreateBitmap(pbm->bmWidth, pbm->bmHeight, pbm->bmPlanes, pbm->bmBitsPixel, pbm->bmBits);
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr || cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (cx == 0 || cy == 0) return static_cast<HBITMAP>(stock_bitmap()->handle);
    // A memory DC makes bitmaps like the one it holds; others like the screen.
    bool monochrome = dc->attributes.bitmap != nullptr && dc->attributes.bitmap->monochrome();
    // A window DC holds no bitmap and so gets 32 bits, but a new memory DC holds the monochrome
    // stock bitmap and gets a monochrome one.
    HBITMAP made = make_bitmap(cx, cy, monochrome ? 1 : 32, nullptr);
    if (made == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return made;
}

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                                HANDLE hSection, DWORD offset) {
    (void)hdc;
    (void)offset;
    // Cleared first, so that every failure below leaves the program a null pointer.
    if (ppvBits != nullptr) *ppvBits = nullptr;
    if (pbmi == nullptr || usage != DIB_RGB_COLORS || hSection != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    // A negative height means rows stored top first; the sign is kept in h.biHeight for later.
    int width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biBitCount != 32 || h.biPlanes != 1 ||
        (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) ||
        !valid_size(width, height)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const int stride = width * 4;
    // calloc makes the section start out black.
    auto* memory = static_cast<unsigned char*>(std::calloc(size_t(stride), size_t(height)));
    if (memory == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    bool bottom_up = h.biHeight > 0;
    // Cairo's row 0 is the top one. For a bottom-up section it starts at the last row in memory
    // and steps backwards: with 2 x 3 pixels the stride is 8, and rows 0, 1, 2 lie at offsets 16,
    // 8, 0.
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        bottom_up ? memory + ptrdiff_t(height - 1) * stride : memory, CAIRO_FORMAT_RGB24, width,
        height, bottom_up ? -stride : stride);
    // Cairo tells user data apart by the key's address, so the key must outlive the call.
    static cairo_user_data_key_t owner;
    // Once attached, the memory belongs to the surface and is freed with it. If either step fails
    // it is still ours, so it is freed by hand, after the surface that points to it.
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(image, &owner, memory, std::free) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        std::free(memory);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto bitmap = std::make_unique<Bitmap>(std::make_shared<layer::Surface>(image), 32);
    // This is the lowest address, as the program sees it, which in a bottom-up section is the
    // bottom row rather than cairo's row 0.
    bitmap->dib_bits = memory;
    bitmap->dib_header = h;
    // The program may have passed a longer header, but only this much was copied.
    bitmap->dib_header.biSize = sizeof(BITMAPINFOHEADER);
    // The largest section, 131068 * 32767 = 4294705156 bytes, still fits a DWORD.
    bitmap->dib_header.biSizeImage = DWORD(stride) * DWORD(height);
    HBITMAP handle = static_cast<HBITMAP>(add_object(std::move(bitmap)));
    if (handle != nullptr && ppvBits != nullptr) *ppvBits = memory;
    return handle;
}
