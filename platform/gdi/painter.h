// The painter: every pixel the GDI puts on a surface goes through here, with
// one save/restore stack for the translation and the clip. Coordinates are
// the caller's (the surface translated by the origin); rectangles exclude
// their right and bottom edges. Shapes are rasterised here into whole-pixel
// spans, so nothing is antialiased, and solid spans are written straight
// into the image within the clip rectangles: cairo spends microseconds on a
// shape of a few boxes, the direct write a tenth of that. Crisp glyphs are
// written the same way from their masks (gdi/glyph_masks.h); shaded glyphs
// and blits go through the cairo context, which keeps the same clip. A clip
// is always a union of whole-pixel rectangles (a clip path arrives as the
// region of its pixels), so direct writes and cairo agree on every pixel;
// the cairo context is made only when something needs it, and then given
// the painter's translation and clip. A fill that the surface's memo shows
// to be there already writes nothing, and a text whose opaque cell the memo
// keeps the pixels of is copied back (gdi/fill_memo.h). A painter
// over a monochrome bitmap turns every colour into black or white. Callers
// hold the surface's mutex while drawing (see lock()).
//
// On a surface of a scale other than 1 (gdi/surface.h) the caller's
// coordinates stay the program's and the painter maps them: rectangle
// edges to device edges, shapes rasterised at device resolution, lines and
// frames a whole number of device pixels wide, text with a font of the
// scaled size placed glyph by glyph where the program's advances put it,
// so a layout measured at 96 DPI is drawn at the same places, larger.
#pragma once

#include "gdi/surface.h"
#include "win32/types.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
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
    std::unique_lock<QuickMutex> lock() { return std::unique_lock(surface_->mutex); }

    // State: the translation and the clip.
    void save();
    void restore();
    int depth() const { return depth_; }
    void translate(int dx, int dy);
    // Narrows the clip to the union of `rects`; none clips everything.
    void clip_to(std::span<const RECT> rects);
    // Narrows the clip to the union of disjoint rectangles in device pixels.
    void clip_to_device(std::span<const RECT> device_rects);
    // Replaces the clip with disjoint rectangles in surface pixels,
    // whatever the translation.
    void set_clip(std::span<const RECT> surface_rects);
    bool in_clip(int x, int y) const;
    POINT origin() const { return state_.offset; }

    // Monochrome surfaces hold black and white only.
    void set_monochrome(bool on) { monochrome_ = on; }
    bool monochrome() const { return monochrome_; }
    // What a colour becomes here: itself, or the nearer of black and white.
    COLORREF device_color(COLORREF color) const;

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
    // Text of the code page with its left end on the baseline point `origin`;
    // glyphs land on whole pixels, advancing by the font's hinted widths.
    // With `background`, that box is filled with `background_color` first.
    void draw_text(POINT origin, std::string_view text, const FontInstance& font, COLORREF color,
                   const RECT* background = nullptr, COLORREF background_color = 0);
    // The same through cairo, pixel for pixel: what draw_text falls back to
    // for fonts with shades, and what its glyph masks are checked against.
    void draw_text_by_cairo(POINT origin, std::string_view text, const FontInstance& font,
                            COLORREF color);
    // Copies `from` of `source` to `to`, pixels unchanged.
    void blit(const Surface& source, const RECT& from, POINT to);

    void set_pixel(int x, int y, COLORREF color);
    COLORREF get_pixel(int x, int y) const; // CLR_INVALID outside the clip or the surface

    // Solid boxes in the caller's coordinates, clipped.
    void fill_boxes(std::span<const RECT> boxes, COLORREF color);
    // Solid boxes in device pixels of the surface, clipped.
    void fill_device_boxes(std::span<const RECT> boxes, COLORREF color);
    double scale() const { return scale_; }

    // Rewrites the pixels of `area` (caller's coordinates) within the clip:
    // `op(x, y, pixel)` gets the caller's coordinates and the pixel as
    // 0x00RRGGBB to change in place. For raster operations and icons.
    template <class Op> void for_each_pixel(const RECT& area, Op&& op);
    // The same per device pixel: `op(x, y, pixel)` gets the centre of the
    // device pixel in the caller's coordinates, as doubles, for drawing
    // that samples its source there (smooth blits, icons).
    template <class Op> void for_each_device_pixel(const RECT& area, Op&& op);

  private:
    struct State {
        POINT offset{0, 0};
        std::vector<RECT> clip; // surface pixels, union
    };

    struct Raw {
        uint32_t* data;
        ptrdiff_t stride; // in pixels
    };
    struct DeviceRun;
    void fill(std::span<const RECT> boxes, COLORREF color, bool device);
    template <class Op> void each_device_pixel(const RECT& device_area, Op&& op);
    RECT to_device(const RECT& r) const { return device_rect(r, scale_); } // surface rects
    LONG device_centre(LONG v) const; // the device pixel at the centre of the program's `v`
    void draw_lines(POINT origin, int end, const FontInstance& font, COLORREF color);
    void draw_glyphs(POINT origin, std::string_view text, const FontInstance& font, COLORREF color);
    Raw raw_begin();
    void raw_end(const RECT& dirty); // surface pixels
    // The cairo context, made on first use, with the translation and the
    // clip of now; what it draws stays within clip_bounds().
    cairo_t* context();
    RECT clip_bounds() const;
    template <class Draw>
    void keyed(uint32_t kind, COLORREF color, std::span<const RECT> words, POINT anchor, Draw&& draw);
    // Pixels written other than by a remembered fill, in surface pixels.
    void wrote(const RECT& r);
    void drew_by_cairo(const RECT& r);

    SurfacePtr surface_;
    double scale_ = 1.0;
    bool scaled_ = false;
    cairo_t* cr_ = nullptr;
    State state_;
    std::vector<State> saved_;
    int depth_ = 0;
    bool monochrome_ = false;
    int keyed_ = 0;         // inside a keyed drawing, whose fills are not kept apart
    RECT written_{0, 0, 0, 0}; // what the keyed drawing wrote so far
    RECT whole_{0, 0, 0, 0};   // of which every pixel, by its key alone
    bool by_cairo_ = false;    // whose pixels may hang on what was there
};

template <class Op> void Painter::for_each_pixel(const RECT& area, Op&& op) {
    const POINT o = state_.offset;
    if (scaled_) {
        // Each device pixel takes the program's pixel it lies in, kept within
        // the area, whose edges are rounded to device pixels.
        each_device_pixel(
            to_device(RECT{area.left + o.x, area.top + o.y, area.right + o.x, area.bottom + o.y}),
            [&](LONG x, LONG y, uint32_t& v) {
                op(int(std::clamp<LONG>(program_pixel(x, scale_) - o.x, area.left, area.right - 1)),
                   int(std::clamp<LONG>(program_pixel(y, scale_) - o.y, area.top, area.bottom - 1)),
                   v);
            });
        return;
    }
    // Unscaled, device pixels are the program's.
    each_device_pixel(RECT{area.left + o.x, area.top + o.y, area.right + o.x, area.bottom + o.y},
                      [&](LONG x, LONG y, uint32_t& v) { op(int(x - o.x), int(y - o.y), v); });
}

template <class Op> void Painter::for_each_device_pixel(const RECT& area, Op&& op) {
    const POINT o = state_.offset;
    const double s = scale_;
    each_device_pixel(
        to_device(RECT{area.left + o.x, area.top + o.y, area.right + o.x, area.bottom + o.y}),
        [&](LONG x, LONG y, uint32_t& v) { op((x + 0.5) / s - o.x, (y + 0.5) / s - o.y, v); });
}

template <class Op> void Painter::each_device_pixel(const RECT& d, Op&& op) {
    if (d.left >= d.right || d.top >= d.bottom || state_.clip.empty()) return;
    Raw raw = raw_begin();
    RECT dirty{d.right, d.bottom, d.left, d.top};
    for (const RECT& c : state_.clip) {
        RECT r{std::max(d.left, c.left), std::max(d.top, c.top), std::min(d.right, c.right),
               std::min(d.bottom, c.bottom)};
        if (r.left >= r.right || r.top >= r.bottom) continue;
        for (LONG y = r.top; y < r.bottom; ++y) {
            uint32_t* row = raw.data + y * raw.stride;
            for (LONG x = r.left; x < r.right; ++x) {
                uint32_t v = row[x] & 0xffffff;
                op(x, y, v);
                row[x] = v | 0xff000000u;
            }
        }
        dirty = RECT{std::min(dirty.left, r.left), std::min(dirty.top, r.top),
                     std::max(dirty.right, r.right), std::max(dirty.bottom, r.bottom)};
    }
    raw_end(dirty);
}

} // namespace layer::gdi
