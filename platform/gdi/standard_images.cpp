// The layer's standard icons and cursors, drawn in code at first use. Each
// is sketched on a 32-unit grid with the same outlines and scan conversion
// as paths (polygons, ellipses, glyphs), so an icon can be drawn at any
// size: 32 pixels for the big one, 16 for captions and the tray. The looks
// follow the platform's classic ones: a white pointer outlined in black, a
// red stop sign, a yellow warning triangle, white balloons with blue marks.
#include "gdi/fonts.h"
#include "gdi/icons.h"
#include "gdi/outline.h"
#include "win32.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <numbers>

namespace layer::gdi {
namespace {

// Draws icons and cursors by building regions from grid shapes and painting them one over another
// into a Sketch, so later paint hides earlier paint. standard_icon scales the grid to the size
// asked for, while standard_cursor works at 32 pixels, where one grid unit is one pixel. Both hand
// the finished image out with a hot spot, or nothing for an unknown id. Colours here are 0xRRGGBB
// words, with red in the high byte, unlike a COLORREF.
constexpr uint32_t black = 0x000000, white = 0xffffff, red = 0xff0000, dark_red = 0x800000,
                   yellow = 0xffff00, blue = 0x0000ff, navy = 0x000080;

// Shapes are given in grid units, but the regions made from them are in pixels. The image starts
// with its mask at 1 everywhere, and painting a pixel sets its colour and clears its mask to 0, so
// what is never painted stays transparent.
class Sketch {
  public:
    explicit Sketch(int size) : size_(size) {
        image_.width = image_.height = size;
        image_.colour.assign(size_t(size) * size, 0);
        image_.mask.assign(size_t(size) * size, 1);
    }

    // At size 16 a grid value of 9 becomes 4.5; the fraction is kept, and each shape decides how
    // to settle it.
    double u(double grid) const { return grid * size_ / 32.0; }

    Region polygon(std::initializer_list<PointF> grid_points) const {
        // Naming the vector type selects the overload below; passing the list on as it is would
        // call this one again.
        return polygon(std::vector<PointF>(grid_points));
    }
    // Taken by value, so scaling in place leaves shared outlines such as arrow unchanged.
    Region polygon(std::vector<PointF> points) const {
        for (PointF& p : points)
            p = PointF{u(p.x), u(p.y)};
        Outline o;
        o.add_polygon(points);
        return fill(o);
    }
    Region rect(double l, double t, double r, double b) const {
        return polygon({{l, t}, {r, t}, {r, b}, {l, b}});
    }
    Region ellipse(double l, double t, double r, double b) const {
        Outline o;
        // The box must be in whole pixels, so its edges are rounded, halves away from zero: at
        // size 16, edges 1 and 31 become 0.5 and 15.5, then 1 and 16.
        o.add_ellipse(RECT{LONG(std::lround(u(l))), LONG(std::lround(u(t))),
                           LONG(std::lround(u(r))), LONG(std::lround(u(b)))});
        return fill(o);
    }
    // A glyph or two of a bold face, centred on (cx, cy), `height` units to the em.
    Region text(const char* s, const char* face, double height, double cx, double cy) const {
        LOGFONTA lf{};
        // A negative height asks for the em height rather than the height of the whole cell.
        lf.lfHeight = -LONG(std::lround(u(height)));
        lf.lfWeight = FW_BOLD;
        // The structure was zeroed and the last byte is not copied to, so the name stays
        // terminated however long it is.
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
        const FontInstance& font = font_instance(lf);
        Outline o;
        o.add_text(POINT{0, font.metrics.tmAscent}, s, font);
        // The glyphs are first laid out from the origin and moved later. The bounds reach one
        // image size past each side so that nothing is cut off before centring.
        RECT wide{-size_, -size_, 2 * size_, 2 * size_};
        Region glyphs = fill_region(o.figures(), WINDING, POINT{0, 0}, wide);
        // Centring goes by the inked pixels, not the font's advance widths: ink from 3 to 9 has
        // its middle at 6, so a centre of 16 moves it by 10.
        RECT b = glyphs.bounds();
        return glyphs.offset(int(std::lround(u(cx) - (b.left + b.right) / 2.0)),
                             int(std::lround(u(cy) - (b.top + b.bottom) / 2.0)));
    }

    void paint(const Region& r, uint32_t colour) {
        for_each(r, [&](int x, int y) { set(x, y, colour); });
    }
    // Filled with `fill`, its outermost pixels `edge`.
    void paint_outlined(const Region& r, uint32_t fill, uint32_t edge) {
        for_each(r, [&](int x, int y) {
            // A pixel is edge if any of its four side neighbours lies outside the region;
            // diagonals do not count. The edge is one pixel at every size, and a shape two pixels
            // wide is all edge. Parts joined into one region beforehand get a single contour with
            // no lines between them.
            bool inner = r.contains(x - 1, y) && r.contains(x + 1, y) && r.contains(x, y - 1) &&
                         r.contains(x, y + 1);
            set(x, y, inner ? fill : edge);
        });
    }

    // Moves the image out, so this is the last call on a sketch.
    IconImage take() { return std::move(image_); }

  private:
    Region fill(const Outline& o) const {
        return fill_region(o.figures(), WINDING, POINT{0, 0}, RECT{0, 0, size_, size_});
    }
    // Limits every band and span to the image. Moved glyphs or shifted regions can hang over its
    // sides, and set() does no checking of its own.
    template <class F> void for_each(const Region& r, F f) {
        for (const Region::Band& b : r.bands())
            for (int y = std::max(0, b.top); y < std::min(size_, b.bottom); ++y)
                for (auto [l, rt] : b.spans)
                    for (int x = std::max(0, l); x < std::min(size_, rt); ++x)
                        f(x, y);
    }
    void set(int x, int y, uint32_t colour) {
        size_t i = size_t(y) * size_ + x;
        image_.colour[i] = colour;
        image_.mask[i] = 0;
    }

    int size_;
    IconImage image_;
};

Region operator|(const Region& a, const Region& b) {
    return Region::combine(a, b, RGN_OR);
}
Region operator-(const Region& a, const Region& b) {
    return Region::combine(a, b, RGN_DIFF);
}

// Turns and scales points about a centre, in grid units. As y runs downwards, a positive angle
// turns clockwise on screen: a quarter turn takes the left tip (0, 16) to the top, (16, 0).
std::vector<PointF> transformed(std::vector<PointF> points, double angle, double scale,
                                PointF about = {16, 16}) {
    double c = std::cos(angle) * scale, s = std::sin(angle) * scale;
    for (PointF& p : points) {
        double x = p.x - about.x, y = p.y - about.y;
        p = PointF{about.x + x * c - y * s, about.y + x * s + y * c};
    }
    return points;
}

const std::vector<PointF> arrow = {{0, 0}, {0, 17}, {4, 13}, {7, 20}, {10, 19}, {7, 12}, {12, 12}};
// Symmetric about (16, 16), the default centre of transformed(), so turned copies stay centred on
// the hot spot.
const std::vector<PointF> double_arrow = {{0, 16},  {7, 9},   {7, 13},  {25, 13}, {25, 9},
                                          {32, 16}, {25, 23}, {25, 19}, {7, 19},  {7, 23}};
const std::vector<PointF> hourglass = {{7, 2},   {25, 2}, {25, 4}, {17, 15}, {17, 17}, {25, 28},
                                       {25, 30}, {7, 30}, {7, 28}, {15, 17}, {15, 15}, {7, 4}};

void balloon(Sketch& s, const char* mark, double mark_height) {
    // The tail is joined to the ellipse before outlining, so no black line crosses where they
    // meet. The mark is centred on the ellipse, whose middle is (16, 13).
    s.paint_outlined(s.ellipse(2, 1, 30, 25) | s.polygon({{8, 19}, {15, 23}, {5, 30}}), white,
                     black);
    s.paint(s.text(mark, "Times New Roman", mark_height, 16, 13), blue);
}

// Offset and scale apply in grid units, before the sketch's own scaling. With an offset of 14 and
// a scale of 0.55, x from 7 to 25 lands at 17.85 to 27.75, clear of the arrow's right end at 12.
void hourglass_at(Sketch& s, double dx, double dy, double scale) {
    auto place = [&](std::vector<PointF> points) {
        for (PointF& p : points)
            p = PointF{dx + p.x * scale, dy + p.y * scale};
        return s.polygon(points);
    };
    s.paint_outlined(place(hourglass), white, black);
    s.paint(place({{10, 5}, {22, 5}, {16, 13}}) | place({{16, 20}, {22, 27}, {10, 27}}), black);
}

} // namespace

std::optional<StandardImage> standard_icon(WORD id, int size) {
    if (size <= 0 || size > 256) return std::nullopt;
    Sketch s(size);
    switch (id) {
    case 32512: // IDI_APPLICATION
    case 32517: // IDI_WINLOGO
        s.paint_outlined(s.rect(1, 3, 31, 29), white, black);
        s.paint(s.rect(2, 4, 30, 9), navy);
        break;
    case 32513: // IDI_HAND
        s.paint_outlined(s.ellipse(1, 1, 31, 31), red, dark_red);
        s.paint(s.polygon({{9, 11.5}, {11.5, 9}, {23, 20.5}, {20.5, 23}}) |
                    s.polygon({{20.5, 9}, {23, 11.5}, {11.5, 23}, {9, 20.5}}),
                white);
        break;
    case 32514: balloon(s, "?", 22); break; // IDI_QUESTION
    case 32515:                             // IDI_EXCLAMATION
        s.paint_outlined(s.polygon({{16, 1}, {31, 29}, {1, 29}}), yellow, black);
        s.paint(s.text("!", "Arial", 20, 16, 18), black);
        break;
    case 32516: balloon(s, "i", 22); break; // IDI_ASTERISK
    default: return std::nullopt;
    }
    return StandardImage{s.take(), POINT{size / 2, size / 2}};
}

// Cursor ids overlap the icon ids but name other pictures: 32512 is the arrow here and the
// application icon above.
std::optional<StandardImage> standard_cursor(WORD id) {
    Sketch s(32);
    POINT hot{16, 16};
    switch (id) {
    case 32512: // IDC_ARROW
        s.paint_outlined(s.polygon(arrow), white, black);
        hot = {0, 0};
        break;
    case 32513: { // IDC_IBEAM, with a white rim to show on dark ground
        Region beam = s.rect(15, 4, 16, 28) | s.rect(12, 3, 15, 4) | s.rect(16, 3, 19, 4) |
                      s.rect(12, 28, 15, 29) | s.rect(16, 28, 19, 29);
        // Four copies shifted by one pixel make the rim. They also cover the beam itself, so the
        // black must be painted after the white.
        s.paint(beam.offset(-1, 0) | beam.offset(1, 0) | beam.offset(0, -1) | beam.offset(0, 1),
                white);
        s.paint(beam, black);
        hot = {15, 16};
        break;
    }
    case 32514: hourglass_at(s, 0, 0, 1); break; // IDC_WAIT
    case 32515:                                  // IDC_CROSS
        s.paint(s.rect(0, 14, 31, 17) | s.rect(14, 0, 17, 31), white);
        s.paint(s.rect(1, 15, 30, 16) | s.rect(15, 1, 16, 30), black);
        hot = {15, 15};
        break;
    case 32516: // IDC_UPARROW
        s.paint_outlined(
            s.polygon({{15.5, 0}, {24, 9}, {19, 9}, {19, 31}, {12, 31}, {12, 9}, {7, 9}}), white,
            black);
        hot = {15, 0};
        break;
    case 32640: // IDC_SIZE
    case 32646: // IDC_SIZEALL
        s.paint_outlined(s.polygon(double_arrow) |
                             s.polygon(transformed(double_arrow, std::numbers::pi / 2, 1)),
                         white, black);
        break;
    case 32642: // IDC_SIZENWSE
        // The eighth turn brings the left tip to about (6.4, 6.4), at the upper left; the negative
        // angle in the next case puts it at the lower left.
        s.paint_outlined(s.polygon(transformed(double_arrow, std::numbers::pi / 4, 0.85)), white,
                         black);
        break;
    case 32643: // IDC_SIZENESW
        s.paint_outlined(s.polygon(transformed(double_arrow, -std::numbers::pi / 4, 0.85)), white,
                         black);
        break;
    case 32644: s.paint_outlined(s.polygon(double_arrow), white, black); break; // IDC_SIZEWE
    case 32645:                                                                 // IDC_SIZENS
        s.paint_outlined(s.polygon(transformed(double_arrow, std::numbers::pi / 2, 1)), white,
                         black);
        break;
    case 32648: // IDC_NO
        // The colours are swapped against the other cursors: a black body with a white edge. The
        // ring is one ellipse less a smaller one, and the bar joins it before outlining.
        s.paint_outlined((s.ellipse(4, 4, 28, 28) - s.ellipse(9, 9, 23, 23)) |
                             s.polygon({{9.5, 11.5}, {11.5, 9.5}, {22.5, 20.5}, {20.5, 22.5}}),
                         black, white);
        break;
    case 32649: // IDC_HAND
        s.paint_outlined(s.ellipse(9, 0, 15, 5) | s.rect(9, 2, 15, 16) | s.ellipse(14, 10, 19, 16) |
                             s.ellipse(18, 11, 23, 17) | s.rect(6, 13, 23, 26) |
                             s.ellipse(6, 20, 23, 30) |
                             s.polygon({{6, 16}, {2, 12}, {0, 14}, {6, 24}}),
                         white, black);
        // The top of the raised finger, whose ellipse spans 9 to 15 and starts at row 0.
        hot = {11, 0};
        break;
    case 32650: // IDC_APPSTARTING
        s.paint_outlined(s.polygon(arrow), white, black);
        hourglass_at(s, 14, 12, 0.55);
        hot = {0, 0};
        break;
    case 32651: // IDC_HELP
        s.paint_outlined(s.polygon(arrow), white, black);
        s.paint(s.text("?", "Arial", 16, 21, 12), black);
        hot = {0, 0};
        break;
    default: return std::nullopt;
    }
    return StandardImage{s.take(), hot};
}

} // namespace layer::gdi
