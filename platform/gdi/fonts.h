// Fonts: a LOGFONTA is matched by face name through fontconfig and drawn by
// cairo from a FreeType face. An instance holds everything a text call
// needs (glyphs, hinted advances, metrics), made once per distinct request
// and kept for the process, so drawing text never goes back to fontconfig.
#pragma once

#include "gdi/glyph_masks.h"
#include "win32/types.h"
#include "win32/gdi.h"

#include <array>
#include <string>
#include <string_view>

typedef struct _cairo_scaled_font cairo_scaled_font_t;

namespace layer::gdi {

struct FontInstance {
    LOGFONTA request{}; // what it was made for
    cairo_scaled_font_t* scaled = nullptr;
    std::string family; // what is drawn with, e.g. "Liberation Sans"
    int em = 0;         // pixels to the em
    TEXTMETRICA metrics{};
    // By Windows-1252 code: glyph index and hinted advance in whole pixels.
    std::array<unsigned long, 256> glyphs{};
    std::array<int, 256> advances{};
    int underline_offset = 1; // top of the line, below the baseline
    int underline_thickness = 1;
    int strikeout_offset = 3; // top of the line, above the baseline
    int strikeout_thickness = 1;
    GlyphMasks masks; // what the glyphs cover, as drawn

    int extent(std::string_view text) const {
        int sum = 0;
        for (char c : text)
            sum += advances[static_cast<unsigned char>(c)];
        return sum;
    }
};

// The instance for a request: made at first use, then kept.
const FontInstance& font_instance(const LOGFONTA& request);

// The same font at `scale` times its size, whose glyphs are rasterised at
// that size: what a surface of that scale draws with (gdi/surface.h).
const FontInstance& device_font(const FontInstance& font, double scale);

// The instance behind a font handle; SYSTEM_FONT's for a null or unknown one.
const FontInstance& font_instance(HFONT font);

// A font's dialog base units as the dialog manager measures them: the
// average width of the 52 Latin letters, rounded as the platform rounds
// it, and the cell height. 8-point MS Sans Serif gives 6 x 13.
SIZE dialog_base_units(HFONT font);

} // namespace layer::gdi
