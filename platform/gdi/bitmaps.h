// Bitmaps: a surface and the format the program asked for. Every bitmap is
// an RGB24 surface whatever its format; a monochrome one holds only black
// and white, because everything drawn into it goes through a monochrome
// painter and every blit converts as the platform does. A bitmap is drawn
// into by at most one memory DC at a time.
#pragma once

#include "gdi/objects.h"
#include "gdi/surface.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace layer::gdi {

struct DeviceContext;

struct Bitmap final : Object {
    Bitmap(SurfacePtr surface, int bits_per_pixel)
        : Object(OBJ_BITMAP), surface(std::move(surface)), bits_per_pixel(bits_per_pixel) {}

    const SurfacePtr surface;
    const int bits_per_pixel; // 1 for monochrome
    void* dib_bits = nullptr; // a DIB section's pixels, shared with the program
    BITMAPINFOHEADER dib_header{};
    std::atomic<DeviceContext*> selected_in{nullptr}; // the memory DC drawing into it

    bool monochrome() const { return bits_per_pixel == 1; }
    int width() const { return surface->width; }
    int height() const { return surface->height; }
};

// The 1 x 1 monochrome bitmap a new memory DC holds; never freed.
Bitmap* stock_bitmap();

// A bitmap of w x h pixels from rows of 0x00RRGGBB words, top row first
// (all black without them). Monochrome ones get black and white only.
HBITMAP make_bitmap(int width, int height, int bits_per_pixel, const uint32_t* pixels);

// The pixels of a bitmap as 0x00RRGGBB rows, top row first.
std::vector<uint32_t> bitmap_pixels(const Bitmap& bitmap);

// GetObjectA of a bitmap: BITMAP, or DIBSECTION for a DIB section.
int bitmap_object(const Bitmap& bitmap, int size, LPVOID out);

// Memory DCs (memory_dc.cpp). select_bitmap takes over the selection
// count of `bitmap` that SelectObject acquired, and answers the bitmap it
// replaced or null; the others keep Bitmap::selected_in and the painter
// right when a DC goes or RestoreDC brings back another bitmap.
HGDIOBJ select_bitmap(DeviceContext& dc, Bitmap* bitmap);
void bitmap_deselected(Bitmap* bitmap, const DeviceContext* dc);
void bitmap_reselected(DeviceContext& dc, Bitmap* previous);

} // namespace layer::gdi
