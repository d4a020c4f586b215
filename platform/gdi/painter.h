// The painter: every pixel the GDI puts on a surface goes through here, with
// one save/restore stack for the translation and the clip. Coordinates are
// the caller's (the surface translated by the origin); rectangles exclude
// their right and bottom edges. Shapes are rasterised here into whole-pixel
// spans, so nothing is antialiased, and solid spans are written straight
// into the image within the clip rectangles: cairo spends microseconds on a
// shape of a few boxes, the direct write a tenth of that. Glyphs and blits
// go through the cairo context, which keeps the same clip; a clip that is
// not a union of rectangles (a clip path) will have to send spans that way
// too. Callers hold the surface's mutex while drawing (see lock()).
#pragma once

#include "gdi/surface.h"
#include "win32/types.h"

#include <mutex>
#include <span>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;

namespace layer::gdi {

struct FontInstance;

class Painter {
  public:
    explicit Painter(SurfacePtr surface);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    Surface& surface() { return *surface_; }
    std::unique_lock<std::mutex> lock() { return std::unique_lock(surface_->mutex); }

    // State: the translation and the clip.
    void save();
    void restore();
    int depth() const { return depth_; }
    void translate(int dx, int dy);
    // Narrows the clip to the union of `rects`; none clips everything.
    void clip_to(std::span<const RECT> rects);
    bool in_clip(int x, int y) const;

    void fill_rect(const RECT& r, COLORREF color);
    // Corner ellipse `corner` (clamped to the box); zero is square.
    void fill_round_rect(const RECT& box, SIZE corner, COLORREF color);
    void fill_ellipse(const RECT& box, COLORREF color);
    // Outlines `thickness` pixels wide, inside the box.
    void frame_rect(const RECT& box, int thickness, COLORREF color);
    void frame_round_rect(const RECT& box, SIZE corner, int thickness, COLORREF color);
    void frame_ellipse(const RECT& box, int thickness, COLORREF color);
    // From `from` up to but excluding `to`, squares `width` wide per step.
    void draw_line(POINT from, POINT to, int width, COLORREF color);
    // Single-byte text with its left end on the baseline point `origin`;
    // glyphs land on whole pixels, advancing by the font's hinted widths.
    void draw_text(POINT origin, std::string_view text, const FontInstance& font, COLORREF color);
    // Copies `from` of `source` to `to`, pixels unchanged.
    void blit(const Surface& source, const RECT& from, POINT to);

    void set_pixel(int x, int y, COLORREF color);
    COLORREF get_pixel(int x, int y) const; // CLR_INVALID outside the clip or the surface

    // For what is drawn along cairo paths (clip paths, outlines).
    cairo_t* cairo() { return cr_; }

    // Solid boxes in the caller's coordinates, clipped.
    void fill_boxes(std::span<const RECT> boxes, COLORREF color);

  private:
    struct State {
        POINT offset{0, 0};
        std::vector<RECT> clip; // surface pixels, union
    };

    SurfacePtr surface_;
    cairo_t* cr_ = nullptr;
    State state_;
    std::vector<State> saved_;
    int depth_ = 0;
};

} // namespace layer::gdi
