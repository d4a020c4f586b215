// DIB decoding. Rows are padded to 32 bits; they run from the bottom
// unless the height is negative. Colour-table entries past the table give
// black, as indices past the end do on the platform. 16-bit pixels without
// masks are 5-5-5; masks of any width are scaled to 8 bits.
#include "gdi/dib.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace layer::gdi {
namespace {

// At 32 bits per pixel a side this long makes rows of 131068 bytes, and 32767 such rows come to
// just under 2^32, so the size sums in decode_dib stay within size_t.
constexpr int max_side = 32767;

// Little-endian, put together byte by byte, so `at` needs no alignment. There is no bounds check
// here: the caller must already know that four bytes exist at `at`.
uint32_t u32(std::span<const BYTE> d, size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
           uint32_t(d[at + 3]) << 24;
}
uint16_t u16(std::span<const BYTE> d, size_t at) {
    return static_cast<uint16_t>(d[at] | d[at + 1] << 8);
}

uint32_t rgb(BYTE r, BYTE g, BYTE b) {
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

// Pixels hold red in the high byte and COLORREFs in the low one, so the colour is turned round on
// the way in and back again: pure red, 0xff0000, reaches the map as 0x0000ff.
uint32_t mapped(const ColourMap* map, uint32_t pixel) {
    if (map == nullptr) return pixel;
    COLORREF c = (*map)(RGB(pixel >> 16 & 0xff, pixel >> 8 & 0xff, pixel & 0xff));
    return rgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A channel under `mask`, scaled to 0-255.
BYTE channel(uint32_t value, uint32_t mask) {
    // A zero mask has no lowest bit to shift down to, and the division below would be by zero.
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    uint32_t max = mask >> shift;
    // With mask 0x7c00 the shift is 10 and max is 31: a field of 16 gives 16 * 255 / 31 = 131, a
    // full 31 gives 255.
    return static_cast<BYTE>(((value & mask) >> shift) * 255 / max);
}

} // namespace

std::optional<DibImage> decode_dib(std::span<const BYTE> data, const ColourMap* map, int rows) {
    // Twelve bytes hold the whole of the smallest header, so the 12-byte branch can read its
    // fields unchecked; the other branch first makes sure its header lies within the data.
    if (data.size() < 12) return std::nullopt;
    const uint32_t header = u32(data, 0);
    int width, height, bits, planes;
    uint32_t compression = BI_RGB, colours_used = 0;
    size_t entry_size = 4;
    if (header == 12) {
        width = u16(data, 4);
        // Read as signed, so that a negative height survives the widening to int.
        height = static_cast<int16_t>(u16(data, 6));
        planes = u16(data, 8);
        bits = u16(data, 10);
        entry_size = 3;
    } else if (header >= 40 && header <= data.size()) {
        width = static_cast<int32_t>(u32(data, 4));
        height = static_cast<int32_t>(u32(data, 8));
        planes = u16(data, 12);
        bits = u16(data, 14);
        compression = u32(data, 16);
        colours_used = u32(data, 32);
    } else {
        return std::nullopt;
    }
    DibImage image;
    // Taken while height still has its sign, which the next line drops.
    image.bottom_up = height > 0;
    height = std::abs(height);
    // An icon of 32 rows whose header says 64 is cut to 32 here, before the range checks and
    // before any size is worked out from height.
    if (rows > 0) height = std::min(height, rows);
    if (planes != 1 || width <= 0 || height <= 0 || width > max_side || height > max_side)
        return std::nullopt;
    if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bits == 16 || bits == 32)))
        return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return std::nullopt;

    size_t at = header;
    uint32_t masks[3] = {0x7c00, 0x03e0, 0x001f};
    if (bits == 32) masks[0] = 0xff0000, masks[1] = 0xff00, masks[2] = 0xff;
    if (compression == BI_BITFIELDS) {
        // After a plain header the masks follow it; later headers hold them.
        size_t from = header == 40 ? at : 40;
        if (from + 12 > data.size()) return std::nullopt;
        for (int i = 0; i < 3; ++i)
            masks[i] = u32(data, from + 4 * i);
        // After a 40-byte header the masks fill bytes 40 to 51 and the rest starts at 52. A
        // 108-byte header has them at 40 too, but inside itself, so `at` stays 108.
        if (header == 40) at += 12;
    }

    std::vector<uint32_t> table;
    if (bits <= 8) {
        // A count of zero means a full table, 16 entries at 4 bits; a larger count than 256 is cut
        // to what 8 bits can index.
        size_t count = colours_used != 0 ? std::min<size_t>(colours_used, 256) : size_t(1) << bits;
        if (at + count * entry_size > data.size()) return std::nullopt;
        for (size_t i = 0; i < count; ++i) {
            const BYTE* e = data.data() + at + i * entry_size;
            // Entries run blue, green, red in both the 3-byte and the 4-byte form; entry_size
            // steps over the fourth byte.
            table.push_back(mapped(map, rgb(e[2], e[1], e[0])));
        }
        at += count * entry_size;
        // Judged on the mapped colours and in this order: a table with white first, or whose black
        // the map changes, does not count.
        image.black_and_white =
            bits == 1 && table.size() == 2 && table[0] == 0 && table[1] == 0xffffff;
    } else if (colours_used != 0) {
        at += std::min<size_t>(colours_used, 256) * entry_size; // an optimisation hint only
    }

    // Five pixels of 24 bits are 120 bits, rounded up to four 32-bit words: 16 bytes a row.
    const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
    // `at` is tested first so that the subtraction cannot wrap. Past this check the row reads
    // below stay within the data.
    if (at > data.size() || stride * height > data.size() - at) return std::nullopt;
    image.width = width;
    image.height = height;
    image.bit_count = bits;
    image.end = at + stride * height;
    image.pixels.resize(size_t(width) * height);
    std::vector<uint8_t> alpha;
    bool any_alpha = false;
    if (bits == 32) alpha.resize(image.pixels.size());
    for (int r = 0; r < height; ++r) {
        const BYTE* row = data.data() + at + stride * r;
        // In a bottom-up image of 32 rows, stored row 0 lands in row 31.
        int y = image.bottom_up ? height - 1 - r : r;
        uint32_t* out = image.pixels.data() + size_t(y) * width;
        for (int x = 0; x < width; ++x) {
            uint32_t v = 0;
            switch (bits) {
            case 1:
            case 4:
            case 8: {
                size_t bit = size_t(x) * bits;
                // The leftmost pixel sits in a byte's high bits. At 4 bits, x = 2 starts at bit 8
                // and takes byte 1 shifted by 4; x = 3 starts at bit 12 and takes the same byte
                // unshifted.
                unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                v = index < table.size() ? table[index] : 0;
                break;
            }
            case 16: {
                uint32_t p = u16({row, 2 * size_t(width)}, 2 * size_t(x));
                v = mapped(map,
                           rgb(channel(p, masks[0]), channel(p, masks[1]), channel(p, masks[2])));
                break;
            }
            case 24: v = mapped(map, rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x])); break;
            case 32: {
                uint32_t p = u32({row, 4 * size_t(width)}, 4 * size_t(x));
                v = mapped(map,
                           rgb(channel(p, masks[0]), channel(p, masks[1]), channel(p, masks[2])));
                if (compression == BI_RGB) {
                    alpha[size_t(y) * width + x] = static_cast<uint8_t>(p >> 24);
                    any_alpha |= (p >> 24) != 0;
                }
                break;
            }
            }
            out[x] = v;
        }
    }
    // Top bytes that are zero throughout mean the image carries no alpha; kept as alpha they would
    // make every pixel transparent, so the vector is left empty.
    if (any_alpha) image.alpha = std::move(alpha);
    return image;
}

std::optional<std::vector<uint8_t>> decode_mask(std::span<const BYTE> data, size_t offset,
                                                int width, int height) {
    const size_t stride = (size_t(width) + 31) / 32 * 4;
    if (offset > data.size() || stride * height > data.size() - offset) return std::nullopt;
    std::vector<uint8_t> mask(size_t(width) * height);
    for (int r = 0; r < height; ++r) {
        const BYTE* row = data.data() + offset + stride * r;
        int y = height - 1 - r;
        // The leftmost pixel is the byte's top bit: x = 9 reads byte 1 shifted by 6.
        for (int x = 0; x < width; ++x)
            mask[size_t(y) * width + x] = (row[x / 8] >> (7 - x % 8)) & 1;
    }
    return mask;
}

bool is_png(std::span<const BYTE> data) {
    static const BYTE signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return data.size() >= 8 && std::memcmp(data.data(), signature, 8) == 0;
}

std::optional<DibImage> decode_png(std::span<const BYTE> data) {
    if (!is_png(data)) return std::nullopt;
    struct Reader {
        std::span<const BYTE> data;
        size_t at = 0;
    } reader{data};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* out, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            // Cairo expects exactly `length` bytes, so running short is an error, and a truncated
            // file ends as nullopt.
            if (length > r->data.size() - r->at) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(out, r->data.data() + r->at, length);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    // Cairo hands back a surface object even on failure, so its status tells the outcome and it
    // still has to be destroyed.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return std::nullopt;
    }
    DibImage image;
    image.width = cairo_image_surface_get_width(s);
    image.height = cairo_image_surface_get_height(s);
    image.bit_count = 32;
    image.end = data.size();
    image.pixels.resize(size_t(image.width) * image.height);
    image.alpha.resize(image.pixels.size());
    cairo_surface_flush(s);
    const unsigned char* px = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    // Without an alpha channel the top byte of a cairo pixel is undefined, so such pixels are
    // taken as opaque.
    bool has_alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(px + ptrdiff_t(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            uint32_t v = row[x];
            uint32_t a = has_alpha ? v >> 24 : 255;
            // Cairo's ARGB32 colours are premultiplied; this divides the alpha out, rounding to
            // nearest: 64 under alpha 128 gives (64 * 255 + 64) / 128 = 128. Alpha 0 leaves no
            // colour to recover and would divide by zero.
            auto un = [a](uint32_t c) {
                return a == 0 ? 0u : std::min<uint32_t>(255, (c * 255 + a / 2) / a);
            };
            size_t i = size_t(y) * image.width + x;
            image.pixels[i] = un(v >> 16 & 0xff) << 16 | un(v >> 8 & 0xff) << 8 | un(v & 0xff);
            image.alpha[i] = static_cast<uint8_t>(a);
        }
    }
    // px points into the surface's own memory, so it is let go after the last pixel is copied.
    cairo_surface_destroy(s);
    return image;
}

} // namespace layer::gdi
