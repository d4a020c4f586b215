/*
 * Resamples icon images for sizes that an icon may not hold. icon_pixels_at picks a source image
 * from the icon's group and returns it unchanged on an exact match; otherwise it hands the image
 * to area_average. That function calls spans once per axis and multiplies the two sets of weights,
 * so each source pixel counts by the area the new pixel covers. The same arithmetic serves for
 * enlarging, where a new pixel may lie within a single source pixel.
 */
#include "gdi/icon_sizes.h"

#include <algorithm>
#include <cmath>

namespace layer::gdi {
namespace {

// For each new pixel along one axis, the source pixels it covers and how
// much of each (the weights of one pixel add up to 1).
struct Span {
    int first = 0;
    std::vector<double> weights;
};

// Going from 48 to 32 pixels the scale is 1.5: new pixel 0 covers source 0 whole and half of 1
// (weights 2/3 and 1/3), new pixel 1 the other half of 1 and all of 2.
std::vector<Span> spans(int from, int to) {
    std::vector<Span> out(static_cast<size_t>(to));
    double scale = double(from) / to;
    for (int i = 0; i < to; ++i) {
        double start = i * scale, end = (i + 1) * scale;
        Span& s = out[static_cast<size_t>(i)];
        s.first = static_cast<int>(std::floor(start));
        // The bound on `from` keeps the last span inside the source when rounding pushes `end`
        // slightly past it.
        for (int k = s.first; k < from && k < end; ++k) {
            double cover = std::min<double>(end, k + 1) - std::max<double>(start, k);
            if (cover > 0) s.weights.push_back(cover / scale);
            else if (s.weights.empty()) ++s.first;
        }
    }
    return out;
}

} // namespace

std::vector<uint32_t> area_average(const std::vector<uint32_t>& argb, int width, int height, int to_width,
                                   int to_height) {
    std::vector<uint32_t> out(static_cast<size_t>(to_width) * to_height);
    // An empty source gives a fully transparent image of the requested size.
    if (width <= 0 || height <= 0) return out;
    std::vector<Span> xs = spans(width, to_width), ys = spans(height, to_height);
    for (int y = 0; y < to_height; ++y) {
        const Span& sy = ys[static_cast<size_t>(y)];
        for (int x = 0; x < to_width; ++x) {
            const Span& sx = xs[static_cast<size_t>(x)];
            double a = 0, r = 0, g = 0, b = 0;
            for (size_t j = 0; j < sy.weights.size(); ++j) {
                const uint32_t* row = &argb[static_cast<size_t>(sy.first + static_cast<int>(j)) * width];
                for (size_t i = 0; i < sx.weights.size(); ++i) {
                    uint32_t p = row[sx.first + static_cast<int>(i)];
                    double w = sy.weights[j] * sx.weights[i];
                    // Colour is summed by alpha times cover and divided by the alpha sum later. An
                    // opaque red pixel averaged equally with a transparent one gives 0x80FF0000:
                    // half the alpha, the red undimmed.
                    double pa = (p >> 24) * w;
                    a += pa;
                    r += (p >> 16 & 0xff) * pa;
                    g += (p >> 8 & 0xff) * pa;
                    b += (p & 0xff) * pa;
                }
            }
            uint32_t pixel = 0;
            // With no alpha there is no colour to recover, and the division would be by zero.
            if (a > 0) {
                auto level = [](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
                pixel = level(a) << 24 | level(r / a) << 16 | level(g / a) << 8 | level(b / a);
            }
            out[static_cast<size_t>(y) * to_width + x] = pixel;
        }
    }
    return out;
}

std::optional<std::vector<uint32_t>> icon_pixels_at(HICON handle, int size) {
    Icon* icon = find_icon(handle);
    if (icon == nullptr || size <= 0) return std::nullopt;
    // The group's images as they were drawn; the icon's own image may be
    // a stretched copy of one of them.
    std::vector<const IconImage*> images;
    for (const IconImage& i : icon->group) images.push_back(&i);
    if (images.empty()) images.push_back(&icon->image);
    const IconImage* larger = nullptr; // the nearest larger one
    const IconImage* largest = images.front();
    for (const IconImage* i : images) {
        if (i->width == size && i->height == size) return argb_of(*i);
        // Both sides must exceed the size, and nearness goes by width alone. From images of 16, 32
        // and 48, a request for 24 takes the 32; a request for 64 finds none larger and enlarges
        // the 48.
        if (i->width > size && i->height > size && (larger == nullptr || i->width < larger->width)) larger = i;
        if (i->width * i->height > largest->width * largest->height) largest = i;
    }
    const IconImage& from = larger != nullptr ? *larger : *largest;
    return area_average(argb_of(from), from.width, from.height, size, size);
}

} // namespace layer::gdi
