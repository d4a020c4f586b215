// Device-independent bitmaps as resources hold them: a BITMAPINFOHEADER (or
// BITMAPCOREHEADER, or a later header), its colour table, then the rows.
// Decoded into plain pixels for bitmaps, icons and cursors.
#pragma once

#include "win32/gdi.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace layer::gdi {

struct DibImage {
    int width = 0;
    int height = 0;
    int bit_count = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, top row first
    std::vector<uint8_t> alpha;   // per pixel, when 32-bit pixels carry any alpha
    bool black_and_white = false; // 1 bit per pixel over a black and white colour table
    bool bottom_up = true;
    size_t end = 0; // where the rows end in the data: an icon's mask follows
};

// Changes colours as they are read: each entry of a colour table, or each
// pixel of a bitmap without one. Takes and gives COLORREFs.
using ColourMap = std::function<COLORREF(COLORREF)>;

// Nothing for data that is not a DIB of 1, 4, 8, 16, 24 or 32 bits
// (BI_RGB or BI_BITFIELDS). `rows`, when given, is how many rows of
// colour there are: an icon's header counts its mask's rows too.
std::optional<DibImage> decode_dib(std::span<const BYTE> data, const ColourMap* map = nullptr,
                                   int rows = 0);

// A 1-bit mask of `width` x `height` at `offset`, rows from the bottom:
// one byte per pixel, 1 where the mask bit is set.
std::optional<std::vector<uint8_t>> decode_mask(std::span<const BYTE> data, size_t offset,
                                                int width, int height);

// A PNG file (as icons of the larger sizes hold them): straight alpha.
std::optional<DibImage> decode_png(std::span<const BYTE> data);
bool is_png(std::span<const BYTE> data);

} // namespace layer::gdi
