// Figures and their scan conversion. Glyph outlines come from cairo (the
// same scaled font the painter draws with), flattened finely enough that a
// 100-pixel letter keeps its curves. Scan conversion samples each row at
// its pixel centres: a crossing at x opens or closes the pixels whose
// centre lies at or right of x, so shared edges belong to one side only.
#include "gdi/outline.h"

#include "gdi/fonts.h"
#include "win32/gdi.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace layer::gdi {
namespace {

// A context only to turn glyphs into paths; never drawn on.
cairo_t* scratch_context() {
    // One context per thread, since a cairo context must not be used by two threads at once. It
    // keeps its path and font between calls, so a user has to begin with a new path.
    thread_local struct Scratch {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A1, 1, 1);
        cairo_t* cr = cairo_create(surface);
        ~Scratch() {
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
        }
    } scratch;
    return scratch.cr;
}

// Angles are in radians and y grows downwards, so a growing angle runs clockwise on the screen.
// Both ends are included: a full circle of radius 10 takes ceil(62.8) = 63 steps and gives 64
// points, the last on top of the first.
std::vector<PointF> ellipse_points(double cx, double cy, double rx, double ry, double from,
                                   double to) {
    // About one point per pixel of arc, enough for whole-pixel sampling.
    int steps = std::max(4, static_cast<int>(std::ceil((rx + ry) * std::abs(to - from) / 2)));
    std::vector<PointF> points;
    for (int i = 0; i <= steps; ++i) {
        double a = from + (to - from) * i / steps;
        points.push_back(PointF{cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return points;
}

} // namespace

// The figure starts at the pen only once a line needs it, so moves alone leave no empty figures
// behind. The reference points into figures_ and holds only until another figure is pushed.
Figure& Outline::open_figure() {
    if (!figure_open_) {
        figures_.push_back(Figure{{pen_}, false});
        figure_open_ = true;
    }
    return figures_.back();
}

void Outline::move_to(double x, double y) {
    figure_open_ = false;
    pen_ = PointF{x, y};
}

void Outline::line_to(double x, double y) {
    open_figure().points.push_back(PointF{x, y});
    pen_ = PointF{x, y};
}

// The pen goes back to the figure's start, so a line drawn next opens a new figure from there.
void Outline::close_figure() {
    if (!figure_open_) return;
    figures_.back().closed = true;
    figure_open_ = false;
    pen_ = figures_.back().points.front();
}

// Ends the figure being built, or a later line_to would append to this polygon. The pen stays
// where it was.
void Outline::add_polygon(const std::vector<PointF>& points) {
    if (points.size() < 2) return;
    figures_.push_back(Figure{points, true});
    figure_open_ = false;
}

void Outline::add_rectangle(const RECT& r) {
    add_polygon({{double(r.left), double(r.top)},
                 {double(r.right), double(r.top)},
                 {double(r.right), double(r.bottom)},
                 {double(r.left), double(r.bottom)}});
}

void Outline::add_ellipse(const RECT& box) {
    double rx = (box.right - box.left) / 2.0, ry = (box.bottom - box.top) / 2.0;
    std::vector<PointF> points =
        ellipse_points(box.left + rx, box.top + ry, rx, ry, 0, 2 * std::numbers::pi);
    points.pop_back(); // the first again
    add_polygon(points);
}

// The corner is the whole ellipse's width and height, hence the halving. It is capped by the box:
// a corner 20 wide in a box 12 wide gives rx = 6, and the top and bottom edges shrink to nothing.
void Outline::add_round_rect(const RECT& box, SIZE corner) {
    double rx = std::min<double>(std::abs(corner.cx), box.right - box.left) / 2.0;
    double ry = std::min<double>(std::abs(corner.cy), box.bottom - box.top) / 2.0;
    if (rx <= 0 || ry <= 0) {
        add_rectangle(box);
        return;
    }
    constexpr double pi = std::numbers::pi;
    std::vector<PointF> points;
    // Quarter turns, clockwise from the top right corner; the straight sides come from joining one
    // arc's end to the next one's start.
    auto arc = [&](double cx, double cy, double from) {
        for (PointF p : ellipse_points(cx, cy, rx, ry, from, from + pi / 2))
            points.push_back(p);
    };
    arc(box.right - rx, box.top + ry, -pi / 2);
    arc(box.right - rx, box.bottom - ry, 0);
    arc(box.left + rx, box.bottom - ry, pi / 2);
    arc(box.left + rx, box.top + ry, pi);
    add_polygon(points);
}

// The origin is the left end of the baseline. Glyphs are gathered into runs of one font, added to
// a single cairo path, then replayed as figures; the pen ends after the last advance.
void Outline::add_text(POINT origin, std::string_view text, const FontInstance& font) {
    if (text.empty() || font.scaled == nullptr) return;
    std::vector<cairo_glyph_t> glyphs;
    int x = origin.x;
    cairo_t* cr = scratch_context();
    cairo_new_path(cr);
    cairo_set_tolerance(cr, 0.05);
    const FontInstance* run = &font;
    auto add_run = [&] {
        cairo_set_scaled_font(cr, run->scaled);
        cairo_glyph_path(cr, glyphs.data(), static_cast<int>(glyphs.size()));
        glyphs.clear();
    };
    for (size_t i = 0; i < text.size();) {
        // The loop has no step of its own: glyph_at moves i past what it has read.
        Glyph g = font.glyph_at(text, i);
        // Flushed before run changes, because add_run draws with the font run points to.
        if (g.font != run && !glyphs.empty()) add_run();
        run = g.font;
        glyphs.push_back(cairo_glyph_t{g.index, double(x), double(origin.y)});
        x += g.advance;
    }
    if (!glyphs.empty()) add_run();
    cairo_path_t* path = cairo_copy_path_flat(cr);
    cairo_new_path(cr);
    // An element's length counts its header, so its points start at d[1]. A failed copy has no
    // data and skips the loop.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO: move_to(d[1].point.x, d[1].point.y); break;
        case CAIRO_PATH_LINE_TO: line_to(d[1].point.x, d[1].point.y); break;
        case CAIRO_PATH_CLOSE_PATH: close_figure(); break;
        case CAIRO_PATH_CURVE_TO: line_to(d[3].point.x, d[3].point.y); break; // not in a flat path
        }
    }
    cairo_path_destroy(path);
    figure_open_ = false;
    if (font.metrics.tmUnderlined)
        add_rectangle(RECT{origin.x, origin.y + font.underline_offset, x,
                           origin.y + font.underline_offset + font.underline_thickness});
    if (font.metrics.tmStruckOut)
        add_rectangle(RECT{origin.x, origin.y - font.strikeout_offset, x,
                           origin.y - font.strikeout_offset + font.strikeout_thickness});
    pen_ = PointF{double(x), double(origin.y)};
}

Region fill_region(const std::vector<Figure>& figures, int fill_mode, POINT offset,
                   const RECT& within) {
    struct Edge {
        double x0, y0, x1, y1; // y0 < y1
        // 1 for an edge going down, -1 for one going up, as the winding count needs it.
        int dir;
    };
    std::vector<Edge> edges;
    for (const Figure& f : figures) {
        size_t n = f.points.size();
        if (n < 2) continue;
        for (size_t i = 0; i < n; ++i) {
            PointF a = f.points[i], b = f.points[(i + 1) % n]; // filling closes every figure
            a.x += offset.x, a.y += offset.y, b.x += offset.x, b.y += offset.y;
            // A level edge crosses no row centre and would divide by zero below; values that are
            // not finite would upset the sort.
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) ||
                !std::isfinite(b.y) || a.y == b.y)
                continue;
            if (a.y < b.y)
                edges.push_back(Edge{a.x, a.y, b.x, b.y, 1});
            else
                edges.push_back(Edge{b.x, b.y, a.x, a.y, -1});
        }
    }
    if (edges.empty()) return Region();
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    double top = edges.front().y0, bottom = top;
    for (const Edge& e : edges)
        bottom = std::max(bottom, e.y1);
    // Only rows and columns within reach count; the rest could take forever.
    const double limit_top = within.top, limit_bottom = std::max(within.top, within.bottom);
    // The first row whose centre is at or below the edge: 2.5 gives row 2, 2.6 gives row 3.
    // Clamping comes before the cast, as a huge coordinate would not fit an int.
    int first_row = static_cast<int>(std::ceil(std::clamp(top, limit_top, limit_bottom) - 0.5));
    int end_row = static_cast<int>(std::ceil(std::clamp(bottom, limit_top, limit_bottom) - 0.5));
    first_row = std::max<int>(first_row, within.top);
    end_row = std::min<int>(end_row, within.bottom);
    // One column of slack each side, so a span may reach a pixel beyond `within`.
    const double left = within.left - 1.0, right = within.right + 1.0;

    std::vector<Region::Row> rows;
    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> crossings;
    size_t next = 0;
    for (int y = first_row; y < end_row; ++y) {
        double yc = y + 0.5;
        // An edge counts while y0 <= yc < y1. Where two edges meet at y = 2.5, row 2 takes only
        // the lower one, so the vertex is not crossed twice.
        while (next < edges.size() && edges[next].y0 <= yc)
            active.push_back(&edges[next++]);
        std::erase_if(active, [yc](const Edge* e) { return e->y1 <= yc; });
        crossings.clear();
        for (const Edge* e : active)
            crossings.emplace_back(e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0),
                                   e->dir);
        std::sort(crossings.begin(), crossings.end());
        Region::Row row{y, {}};
        // From 1.2 to 3.7 gives pixels 1 to 3; a span that covers no pixel centre is dropped.
        auto add = [&](double from, double to) {
            double l = std::ceil(std::clamp(from, left, right) - 0.5);
            double r = std::ceil(std::clamp(to, left, right) - 0.5);
            if (l < r) row.spans.emplace_back(static_cast<int>(l), static_cast<int>(r));
        };
        // With crossings at 0, 2, 8 and 10 from two nested squares of the same direction, WINDING
        // counts 1, 2, 1 and fills 0 to 10 as three touching spans; otherwise the parity fills 0
        // to 2 and 8 to 10.
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += fill_mode == WINDING ? crossings[i].second : 1;
            bool inside = fill_mode == WINDING ? winding != 0 : (winding & 1) != 0;
            if (inside) add(crossings[i].first, crossings[i + 1].first);
        }
        if (!row.spans.empty()) rows.push_back(std::move(row));
    }
    return Region::from_rows(rows);
}

// The offset is in the figures' units and is added before scaling, while `within` is in device
// pixels: x = 3 with offset 10 and scale 1.5 lands at 19.5. Scaling the points rather than a
// finished region lets edges be sampled at device resolution.
Region fill_region_on_device(const std::vector<Figure>& figures, int fill_mode, POINT offset,
                             double scale, const RECT& within) {
    std::vector<Figure> scaled = figures;
    for (Figure& f : scaled)
        for (PointF& p : f.points)
            p = PointF{(p.x + offset.x) * scale, (p.y + offset.y) * scale};
    return fill_region(scaled, fill_mode, POINT{0, 0}, within);
}

} // namespace layer::gdi
