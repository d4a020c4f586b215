// Shapes, lines, pixels and filled rectangles, with the platform's pixel
// rules: a shape covers its box from left/top up to but excluding
// right/bottom; a 1-pixel pen outlines it inside that box with the brush
// within; with a null pen the brush fills one pixel less in width and
// height. Wider pens straddle the box, unless PS_INSIDEFRAME. Inside a
// path bracket the shapes and lines become figures of the path instead.
#include "gdi/device_context.h"
#include "win32.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace layer::gdi {
namespace {

// Turns shape, line and pixel calls into painter calls in the DC's coordinates, or into path
// figures while a path bracket is recording. Pen and brush are first resolved to a stroke and a
// paint, then the surface is locked, and the inside is painted before the outline. The three box
// shapes share prepare(), which fills in a ShapeDraw with colours and boxes for them to draw from;
// lines and polygons resolve their own. MoveToEx and LineTo work on the current position kept in
// the DC's attributes, which Polygon and Polyline leave alone.
struct ShapeDraw {
    DeviceContext* dc = nullptr;
    Stroke stroke;
    Paint fill;
    RECT outer{};    // what the shape covers
    RECT interior{}; // what the brush fills
};

// Colours are read before the surface is locked: a system colour may need
// the window manager.
void prepare(DeviceContext* dc, int left, int top, int right, int bottom, ShapeDraw& d) {
    d.dc = dc;
    d.stroke = pen_stroke(*d.dc->attributes.pen);
    d.fill = brush_paint(*d.dc->attributes.brush);
    // Corners may come in any order; the arithmetic below needs left and top to be the smaller
    // ones.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    int w = d.stroke.width;
    if (w == 0) {
        // With no pen, a box from 0 to 10 becomes 0 to 9, so pixels 0 to 8 are filled.
        d.outer = d.interior = RECT{left, top, right - 1, bottom - 1};
        return;
    }
    // Half the extra width goes outside the box, rounded down. A pen of 3 on a box from 0 to 10
    // gives an outer box of -1 to 11 and an interior of 2 to 8; a pen of 2 does not grow it at
    // all.
    int grow = w > 1 && !d.stroke.inside_frame ? (w - 1) / 2 : 0;
    d.outer = RECT{left - grow, top - grow, right + grow, bottom + grow};
    // A box narrower than the pen's two sides gives an interior whose edges meet or cross.
    d.interior = RECT{d.outer.left + w, d.outer.top + w, d.outer.right - w, d.outer.bottom - w};
}

// Used for path figures, which take the plain box: pen width plays no part until the path is
// stroked.
RECT ordered(int left, int top, int right, int bottom) {
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                std::max(top, bottom)};
}

std::vector<PointF> points_of(const POINT* apt, int cpt) {
    std::vector<PointF> points;
    for (int i = 0; i < cpt; ++i)
        points.push_back(PointF{double(apt[i].x), double(apt[i].y)});
    return points;
}

void draw_polyline(Painter& p, const POINT* apt, int cpt, bool closed, const Stroke& s) {
    // Each segment excludes its end point and the next one paints it, so an open line from 0 to 5
    // with a 1-pixel pen covers 0 to 4 and its last point stays unpainted.
    for (int i = 0; i + 1 < cpt; ++i)
        p.draw_line(apt[i], apt[i + 1], s.width, s.color);
    // Two points get no line back, as it would retrace the only segment.
    if (closed && cpt > 2) p.draw_line(apt[cpt - 1], apt[0], s.width, s.color);
}

} // namespace
} // namespace layer::gdi

using namespace layer::gdi;

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr) return FALSE;
    if (dc->recording_path()) {
        dc->path.add_rectangle(ordered(left, top, right, bottom));
        return TRUE;
    }
    ShapeDraw d;
    prepare(dc, left, top, right, bottom, d);
    Painter& p = *d.dc->painter;
    auto guard = p.lock();
    if (!d.fill.hollow) p.fill_rect(d.interior, d.fill.color);
    if (d.stroke.width > 0) p.frame_rect(d.outer, d.stroke.width, d.stroke.color);
    return TRUE;
}

BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr) return FALSE;
    if (dc->recording_path()) {
        dc->path.add_round_rect(ordered(left, top, right, bottom), SIZE{width, height});
        return TRUE;
    }
    ShapeDraw d;
    prepare(dc, left, top, right, bottom, d);
    // Negative corner sizes count by their magnitude.
    SIZE corner{std::abs(width), std::abs(height)};
    int w = d.stroke.width;
    Painter& p = *d.dc->painter;
    auto guard = p.lock();
    // The corner is the full width and height of its ellipse, so moving in by the pen on both
    // sides takes off twice the pen's width: a corner of 10 with a pen of 3 leaves 4. A corner of
    // 4 would go below zero and becomes square instead.
    if (!d.fill.hollow)
        p.fill_round_rect(
            d.interior,
            SIZE{std::max<LONG>(0, corner.cx - 2 * w), std::max<LONG>(0, corner.cy - 2 * w)},
            d.fill.color);
    if (w > 0) p.frame_round_rect(d.outer, corner, w, d.stroke.color);
    return TRUE;
}

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr) return FALSE;
    if (dc->recording_path()) {
        dc->path.add_ellipse(ordered(left, top, right, bottom));
        return TRUE;
    }
    ShapeDraw d;
    prepare(dc, left, top, right, bottom, d);
    Painter& p = *d.dc->painter;
    auto guard = p.lock();
    if (!d.fill.hollow) p.fill_ellipse(d.interior, d.fill.color);
    // Drawn after the fill, so where the two curves share a pixel the pen's colour is the one that
    // stays.
    if (d.stroke.width > 0) p.frame_ellipse(d.outer, d.stroke.width, d.stroke.color);
    return TRUE;
}

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr) return FALSE;
    // The old position has to be handed back before the next line overwrites it; a caller that
    // does not want it passes null.
    if (lppt != nullptr) *lppt = dc->attributes.position;
    dc->attributes.position = POINT{x, y};
    // A recording path keeps its own pen position, which must follow the DC's.
    if (dc->recording_path()) dc->path.move_to(x, y);
    return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr) return FALSE;
    if (dc->recording_path()) {
        dc->path.line_to(x, y);
        dc->attributes.position = POINT{x, y};
        return TRUE;
    }
    Stroke s = pen_stroke(*dc->attributes.pen);
    // The position moves on even if a null pen draws nothing, so a chain of LineTo calls keeps its
    // shape whatever the pen.
    POINT from = std::exchange(dc->attributes.position, POINT{x, y});
    if (s.width > 0) {
        auto guard = dc->painter->lock();
        dc->painter->draw_line(from, POINT{x, y}, s.width, s.color);
    }
    return TRUE;
}

BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt) {
    DeviceContext* dc = find_dc(hdc);
    // Two points are accepted and come out as a single line.
    if (dc == nullptr || apt == nullptr || cpt < 2) return FALSE;
    if (dc->recording_path()) {
        dc->path.add_polygon(points_of(apt, cpt));
        return TRUE;
    }
    Stroke s = pen_stroke(*dc->attributes.pen);
    Paint fill = brush_paint(*dc->attributes.brush);
    std::vector<RECT> inside;
    Painter& p = *dc->painter;
    // On a scaled surface the inside is found at device resolution.
    const bool device = p.scale() != 1.0;
    // The inside is worked out before the lock is taken, so the surface is held only for the
    // painting.
    if (!fill.hollow) {
        RECT reach = dc->effective_clip().bounds();
        if (device) {
            // Given the origin and a device-pixel reach, this yields boxes in the surface's device
            // pixels, which is why the painting below must choose the matching fill call.
            inside = fill_region_on_device({Figure{points_of(apt, cpt), true}},
                                           dc->attributes.poly_fill_mode, dc->origin, p.scale(),
                                           layer::device_rect(reach, p.scale()))
                         .rects();
        } else {
            // The figure is in the DC's coordinates here, so the clip's bounds are brought into
            // them; fill_boxes adds the origin again.
            OffsetRect(&reach, -dc->origin.x, -dc->origin.y);
            inside = fill_region({Figure{points_of(apt, cpt), true}}, dc->attributes.poly_fill_mode,
                                 POINT{0, 0}, reach)
                         .rects();
        }
    }
    auto guard = p.lock();
    if (!fill.hollow) {
        if (device)
            p.fill_device_boxes(inside, fill.color);
        else
            p.fill_boxes(inside, fill.color);
    }
    if (s.width > 0) draw_polyline(p, apt, cpt, true, s);
    return TRUE;
}

BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr || apt == nullptr || cpt < 2) return FALSE;
    if (dc->recording_path()) {
        dc->path.move_to(apt[0].x, apt[0].y);
        for (int i = 1; i < cpt; ++i)
            dc->path.line_to(apt[i].x, apt[i].y);
        // Drawing the points moved the path's pen, but Polyline does not change the current
        // position, so the pen is put back for a LineTo that follows.
        dc->path.set_pen(dc->attributes.position.x, dc->attributes.position.y);
        return TRUE;
    }
    Stroke s = pen_stroke(*dc->attributes.pen);
    // With a null pen there is nothing to draw, which still counts as success.
    if (s.width == 0) return TRUE;
    auto guard = dc->painter->lock();
    draw_polyline(*dc->painter, apt, cpt, false, s);
    return TRUE;
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr) return CLR_INVALID;
    Painter& p = *dc->painter;
    auto guard = p.lock();
    // CLR_INVALID tells the caller that the point was clipped away and nothing was written.
    if (!p.in_clip(x, y)) return CLR_INVALID;
    // The answer is the colour set, which a monochrome bitmap may change.
    p.set_pixel(x, y, color & 0xffffff);
    return p.device_color(color);
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr) return CLR_INVALID;
    auto guard = dc->painter->lock();
    // A point outside the clip or the surface gives CLR_INVALID, the same answer as for an unknown
    // DC.
    return dc->painter->get_pixel(x, y);
}

int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    DeviceContext* dc = find_dc(hDC);
    if (dc == nullptr || lprc == nullptr) return 0;
    // The brush comes from the argument, not from the DC, and its colour is resolved before the
    // surface is locked. No paint means failure, whereas a hollow brush succeeds without drawing.
    std::optional<Paint> paint = brush_paint(hbr);
    if (!paint) return 0;
    if (!paint->hollow) {
        auto guard = dc->painter->lock();
        dc->painter->fill_rect(*lprc, paint->color);
    }
    return 1;
}

int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    DeviceContext* dc = find_dc(hDC);
    if (dc == nullptr || lprc == nullptr) return 0;
    std::optional<Paint> paint = brush_paint(hbr);
    if (!paint) return 0;
    if (!paint->hollow) {
        auto guard = dc->painter->lock();
        // The frame is one pixel wide, lies inside the rectangle and takes the brush's colour; the
        // DC's pen has no say.
        dc->painter->frame_rect(*lprc, 1, paint->color);
    }
    return 1;
}
