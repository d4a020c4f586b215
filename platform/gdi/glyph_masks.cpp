// Glyph masks: a glyph is drawn by cairo, as the painter would draw it, into
// an alpha-only image with room around its ink, and the covered pixels are
// read back as boxes (equal spans of consecutive rows merged).
#include "gdi/glyph_masks.h"

#include "gdi/fonts.h"

#include <cairo.h>

#include <cmath>

namespace layer::gdi {

GlyphMasks::~GlyphMasks() {
    for (auto& m : masks_)
        delete m.load(std::memory_order_relaxed);
    for (auto& [glyph, m] : others_)
        delete m;
}

const GlyphMask* GlyphMasks::get(const FontInstance& font, unsigned long glyph, int slot) const {
    if (slot >= 0)
        if (const GlyphMask* m = masks_[slot].load(std::memory_order_acquire)) return m;
    std::lock_guard lock(mutex_);
    if (shaded_.load(std::memory_order_relaxed) < 0) {
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_scaled_font_get_font_options(font.scaled, options);
        shaded_.store(cairo_font_options_get_antialias(options) != CAIRO_ANTIALIAS_NONE);
        cairo_font_options_destroy(options);
    }
    if (shaded_.load(std::memory_order_relaxed) != 0) return nullptr;
    if (slot < 0) {
        auto it = others_.find(glyph);
        if (it != others_.end()) return it->second;
    } else if (const GlyphMask* m = masks_[slot].load(std::memory_order_relaxed)) {
        return m;
    }
    const GlyphMask* m = make(font, glyph);
    if (m == nullptr) {
        shaded_.store(1, std::memory_order_relaxed);
        return nullptr;
    }
    if (slot < 0)
        others_.emplace(glyph, m);
    else
        masks_[slot].store(m, std::memory_order_release);
    return m;
}

const GlyphMask* GlyphMasks::make(const FontInstance& font, unsigned long glyph) const {
    cairo_glyph_t g{glyph, 0, 0};
    cairo_text_extents_t e;
    cairo_scaled_font_glyph_extents(font.scaled, &g, 1, &e);
    // The ink's extents with two pixels to spare on every side.
    int left = static_cast<int>(std::floor(e.x_bearing)) - 2;
    int top = static_cast<int>(std::floor(e.y_bearing)) - 2;
    int width = static_cast<int>(std::ceil(e.width)) + 5;
    int height = static_cast<int>(std::ceil(e.height)) + 5;
    auto* mask = new GlyphMask;
    if (e.width <= 0 || e.height <= 0) return mask; // a space
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(image);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_scaled_font(cr, font.scaled);
    g.x = -left;
    g.y = -top;
    cairo_show_glyphs(cr, &g, 1);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    bool exact = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS;
    std::vector<RECT>& boxes = mask->boxes;
    for (int y = 0; y < height && exact; ++y) {
        const unsigned char* row = data + ptrdiff_t(y) * stride;
        size_t row_start = boxes.size();
        for (int x = 0; x < width; ++x) {
            if (row[x] != 0 && row[x] != 255) exact = false;
            if (row[x] != 255) continue;
            // Ink on the margin: the extents did not hold the glyph.
            if (y == 0 || y == height - 1 || x == 0) exact = false;
            int x0 = x;
            while (x < width && row[x] == 255)
                ++x;
            if (x == width) exact = false;
            RECT span{x0 + left, y + top, x + left, y + top + 1};
            // Extends the same span of the row above, if there is one.
            bool merged = false;
            for (size_t i = row_start; i-- > 0 && !merged;) {
                RECT& b = boxes[i];
                if (b.bottom < span.top) continue;
                if (b.bottom == span.top && b.left == span.left && b.right == span.right) {
                    b.bottom = span.bottom;
                    merged = true;
                }
            }
            if (!merged) boxes.push_back(span);
            --x;
        }
    }
    cairo_surface_destroy(image);
    // A glyph with shades, or one that did not fit, leaves the font to cairo.
    if (!exact) {
        delete mask;
        return nullptr;
    }
    return mask;
}

} // namespace layer::gdi
