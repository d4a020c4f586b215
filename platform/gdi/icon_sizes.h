// An icon at the sizes a desktop asks for (its task bars, its tray): the
// icon's own image of that size where its group has one, else an area
// average of the nearest larger image, or of the largest one.
#pragma once

#include "gdi/icons.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace layer::gdi {

// Straight ARGB (0xAARRGGBB), top row first, size x size pixels.
std::optional<std::vector<uint32_t>> icon_pixels_at(HICON icon, int size);

// A box filter from one size to another: each new pixel is the mean of the
// source pixels it covers, weighted by how much of each it covers, taken
// with premultiplied alpha so that transparent pixels add no colour.
// Straight ARGB in and out.
std::vector<uint32_t> area_average(const std::vector<uint32_t>& argb, int width, int height, int to_width,
                                   int to_height);

} // namespace layer::gdi
