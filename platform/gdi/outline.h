// Outlines: what a path bracket collects. Figures are polygons of straight
// segments in logical coordinates (curves and glyphs are flattened as they
// are added), and their inside is found by scan conversion at pixel
// centres, the same rule the painter's shapes follow, so a clip from an
// outline and a fill of it cover the same whole pixels.
#pragma once

#include "gdi/region.h"
#include "win32/types.h"

#include <string_view>
#include <vector>

namespace layer::gdi {

struct FontInstance;

struct PointF {
    double x = 0, y = 0;
};

struct Figure {
    std::vector<PointF> points;
    bool closed = false;
};

class Outline {
  public:
    bool empty() const { return figures_.empty(); }
    const std::vector<Figure>& figures() const { return figures_; }
    void clear() { figures_.clear(); }

    void move_to(double x, double y);
    void line_to(double x, double y); // starts a figure at the pen when there is none
    void close_figure();
    // Closed figures of their own; the pen is left where it was.
    void add_polygon(const std::vector<PointF>& points);
    void add_rectangle(const RECT& r);
    void add_ellipse(const RECT& box);
    void add_round_rect(const RECT& box, SIZE corner);
    // The outlines of `text`'s glyphs, laid out as Painter::draw_text lays
    // them out from the baseline point `origin`.
    void add_text(POINT origin, std::string_view text, const FontInstance& font);

    void set_pen(double x, double y) { pen_ = PointF{x, y}; }

  private:
    Figure& open_figure();
    std::vector<Figure> figures_;
    PointF pen_;
    bool figure_open_ = false;
};

// The pixels whose centres are inside the closed figures, by ALTERNATE
// (even-odd) or WINDING, moved by `offset`; only those within `within`
// (after the move), which keeps a huge figure from taking forever.
Region fill_region(const std::vector<Figure>& figures, int fill_mode, POINT offset,
                   const RECT& within);

// The same on a surface of another scale (gdi/surface.h): the figures
// moved by `offset`, then scaled, and found at the centres of device
// pixels, within `within` (device pixels).
Region fill_region_on_device(const std::vector<Figure>& figures, int fill_mode, POINT offset,
                             double scale, const RECT& within);

} // namespace layer::gdi
