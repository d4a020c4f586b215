// The pixels of a font's glyphs as cairo draws them without antialiasing,
// kept per font instance: each glyph is drawn once into a mask of its own
// and kept as boxes, so text is then written straight into a surface.
// Glyphs land on whole pixels, so a glyph's pixels are the same wherever
// it is drawn.
#pragma once

#include "win32/types.h"

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace layer::gdi {

struct FontInstance;

struct GlyphMask {
    std::vector<RECT> boxes; // pixels, relative to the glyph's origin on the baseline
};

class GlyphMasks {
  public:
    GlyphMasks() = default;
    ~GlyphMasks();
    GlyphMasks(const GlyphMasks&) = delete;
    GlyphMasks& operator=(const GlyphMasks&) = delete;

    // The mask of a glyph of `font`, made at first use; null when the font
    // draws shades, which only cairo can blend. `slot` is the glyph's
    // Windows-1252 code, or -1 for a glyph outside it.
    const GlyphMask* get(const FontInstance& font, unsigned long glyph, int slot) const;

  private:
    const GlyphMask* make(const FontInstance& font, unsigned long glyph) const;

    mutable std::atomic<const GlyphMask*> masks_[256] = {};
    mutable std::map<unsigned long, const GlyphMask*> others_; // by glyph, under the lock
    mutable std::atomic<int> shaded_{-1}; // unknown until the first glyph
    mutable std::mutex mutex_;
};

} // namespace layer::gdi
