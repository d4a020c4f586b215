// Icons and cursors. An image is a colour picture with either an AND mask
// (1 where the screen shows through, and is inverted where the colour is
// not black, as the platform's XOR image does) or straight alpha for
// 32-bit images. Icons loaded from resources with LoadIconA and LoadCursorA,
// or with LR_SHARED, and the layer's standard ones are shared: one handle
// per image, never destroyed. Backends (the X11 pointer, the tray) take
// the pixels through icon_pixels().
#pragma once

#include "gdi/objects.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace layer::gdi {

struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> colour; // 0x00RRGGBB, top row first
    std::vector<uint8_t> mask;    // per pixel: 1 shows the screen through
    std::vector<uint8_t> alpha;   // per pixel, straight; empty without alpha
};

struct Icon final : Object {
    Icon(IconImage image, bool is_icon, POINT hot_spot, bool shared, std::vector<IconImage> group)
        : Object(obj_icon), image(std::move(image)), is_icon(is_icon), hot_spot(hot_spot),
          shared(shared), group(std::move(group)) {}
    const IconImage image;
    const bool is_icon; // false for a cursor
    const POINT hot_spot;
    const bool shared;
    // Every image of the resource group it was loaded from, at their own
    // sizes, for a desktop that shows the icon at several sizes; empty for
    // icons made otherwise.
    const std::vector<IconImage> group;
};

Icon* find_icon(HICON icon);
HICON make_icon(IconImage image, bool is_icon, POINT hot_spot, bool shared, std::vector<IconImage> group = {});

// An RT_ICON or RT_CURSOR image (a cursor's without its hot spot): a DIB
// whose height counts colour and mask, or a PNG.
std::optional<IconImage> decode_icon_image(std::span<const BYTE> data);

// The nearest-pixel copy of an image at another size.
IconImage scaled(const IconImage& image, int width, int height);

// The layer's standard icons (IDI_*) and cursors (IDC_*) by their ids,
// drawn at `size` (icons) or 32 (cursors); nothing for an unknown id.
struct StandardImage {
    IconImage image;
    POINT hot_spot{0, 0};
};
std::optional<StandardImage> standard_icon(WORD id, int size);
std::optional<StandardImage> standard_cursor(WORD id);

// What a backend shows: straight ARGB (0xAARRGGBB), top row first. Pixels
// that would invert the screen, which no backend can show, are opaque black.
struct IconPixels {
    int width = 0;
    int height = 0;
    POINT hot_spot{0, 0}; // an icon's is its centre
    bool is_icon = true;
    std::vector<uint32_t> argb;
};
std::optional<IconPixels> icon_pixels(HICON icon);
// An image's pixels as icon_pixels() gives them.
std::vector<uint32_t> argb_of(const IconImage& image);

// An icon's own size; nothing for a handle that is no icon.
std::optional<SIZE> icon_size(HICON icon);

} // namespace layer::gdi
