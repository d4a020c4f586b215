// Fonts: a LOGFONTA is matched by face name through fontconfig and drawn by
// cairo from a FreeType face. An instance holds everything a text call
// needs (glyphs, hinted advances, metrics), made once per distinct request
// and kept for the process, so drawing text never goes back to fontconfig.
#pragma once

#include "gdi/glyph_masks.h"
#include "win32/types.h"
#include "win32/gdi.h"

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

typedef struct _cairo_scaled_font cairo_scaled_font_t;

namespace layer::gdi {

struct FontInstance;

// One character's glyph as drawn: from the font itself or, for what its
// face lacks, from the face fontconfig finds for it. `slot` is the
// Windows-1252 code of characters that have one (their masks and advances
// are kept in arrays), else -1.
struct Glyph {
    const FontInstance* font;
    unsigned long index;
    int advance;
    int slot;
};

struct FontInstance {
    LOGFONTA request{}; // what it was made for: a fallback face or a device size is asked the same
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

    // The glyph of the character at `at` (in the layer's code page); `at`
    // moves past the character.
    Glyph glyph_at(std::string_view text, size_t& at) const;

    int extent(std::string_view text) const {
        int sum = 0;
        for (size_t i = 0; i < text.size();) {
            auto c = static_cast<unsigned char>(text[i]);
            if (c < 0x80) {
                sum += advances[c];
                ++i;
            } else {
                sum += glyph_at(text, i).advance;
            }
        }
        return sum;
    }

  private:
    Glyph glyph_of(char32_t code, bool fall_back) const;

    mutable std::mutex others_mutex_;
    mutable std::map<char32_t, Glyph> others_; // characters outside Windows-1252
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
