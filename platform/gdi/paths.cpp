// The path bracket: between BeginPath and EndPath the line, shape and text
// calls add figures to the DC's path instead of drawing (shapes.cpp and
// text.cpp ask recording_path()); afterwards the path is filled, stroked,
// made a region or selected as the clip, and used up. The inside of a path
// follows the DC's polygon fill mode, ALTERNATE unless set otherwise.
#include "gdi/clipping.h"
#include "gdi/device_context.h"
#include "win32.h"

#include <cmath>
#include <utility>

namespace layer::gdi {
namespace {

// Takes a DC's path through its states: BeginPath opens it, EndPath closes it, and the calls that
// use it accept only a closed one, which closed_path checks. Filling and clipping turn the figures
// into whole-pixel regions under the DC's polygon fill mode, while stroking walks the points and
// draws line by line. The path and its state live in the device context, so the calls hand nothing
// to one another directly. A successful use ends in discard, after which a new BeginPath is
// needed.
constexpr DWORD error_can_not_complete = 1003; // ERROR_CAN_NOT_COMPLETE

// A closed path, or null (with the platform's error) when there is none.
DeviceContext* closed_path(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr) return nullptr;
    // A path still open is refused too and stays untouched, so EndPath can still close it.
    if (dc->path_state != PathState::closed) {
        SetLastError(error_can_not_complete);
        return nullptr;
    }
    return dc;
}

void discard(DeviceContext& dc) {
    dc.path.clear();
    dc.path_state = PathState::none;
}

// The path's pixels in logical coordinates, as far as the clip reaches.
Region path_pixels(const DeviceContext& dc) {
    // The clip's bounds are in surface coordinates and the figures in the DC's, hence the shift
    // back by the origin: with the origin at x 10, bounds of 10 to 110 become 0 to 100. The bounds
    // only limit the search; the painter does the exact clipping.
    RECT reach = dc.effective_clip().bounds();
    OffsetRect(&reach, -dc.origin.x, -dc.origin.y);
    return fill_region(dc.path.figures(), dc.attributes.poly_fill_mode, POINT{0, 0}, reach);
}

void fill(DeviceContext& dc) {
    Paint paint = brush_paint(*dc.attributes.brush);
    if (paint.hollow) return;
    const double scale = dc.painter->scale();
    // The origin goes into the region here, so its boxes are already the surface's device pixels
    // and must go to fill_device_boxes; the unscaled boxes below leave it to the painter's
    // translation.
    if (scale != 1.0) {
        // On a scaled surface the inside is found at device resolution.
        RECT reach = layer::device_rect(dc.effective_clip().bounds(), scale);
        std::vector<RECT> boxes =
            fill_region_on_device(dc.path.figures(), dc.attributes.poly_fill_mode, dc.origin, scale,
                                  reach)
                .rects();
        auto guard = dc.painter->lock();
        dc.painter->fill_device_boxes(boxes, paint.color);
        return;
    }
    std::vector<RECT> boxes = path_pixels(dc).rects();
    auto guard = dc.painter->lock();
    dc.painter->fill_boxes(boxes, paint.color);
}

void stroke(DeviceContext& dc) {
    Stroke s = pen_stroke(*dc.attributes.pen);
    if (s.width == 0) return;
    // Painter lines run between whole points, and lround takes halves away from zero: 2.5 becomes
    // 3 and -2.5 becomes -3.
    auto at = [](PointF p) { return POINT{LONG(std::lround(p.x)), LONG(std::lround(p.y))}; };
    auto guard = dc.painter->lock();
    for (const Figure& f : dc.path.figures()) {
        size_t n = f.points.size();
        // Written as i + 1 < n because n is unsigned: n - 1 would wrap around for a figure without
        // points.
        for (size_t i = 0; i + 1 < n; ++i)
            dc.painter->draw_line(at(f.points[i]), at(f.points[i + 1]), s.width, s.color);
        // A segment leaves out its end point, which the next one starts on, so this line also
        // paints the last point of a closed figure.
        if (f.closed && n > 2)
            dc.painter->draw_line(at(f.points[n - 1]), at(f.points[0]), s.width, s.color);
    }
}

} // namespace
} // namespace layer::gdi

using namespace layer::gdi;

BOOL WINAPI BeginPath(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr) return FALSE;
    // Whatever an earlier bracket left, open or closed, is dropped. The path is told the current
    // position because LineTo hands it only an end point.
    dc->path.clear();
    dc->path.set_pen(dc->attributes.position.x, dc->attributes.position.y);
    dc->path_state = PathState::open;
    return TRUE;
}

BOOL WINAPI EndPath(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr) return FALSE;
    if (dc->path_state != PathState::open) {
        SetLastError(error_can_not_complete);
        return FALSE;
    }
    dc->path_state = PathState::closed;
    return TRUE;
}

// Succeeds in any state, even when there is no path.
BOOL WINAPI AbortPath(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr) return FALSE;
    discard(*dc);
    return TRUE;
}

BOOL WINAPI CloseFigure(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr || !dc->recording_path()) return FALSE;
    dc->path.close_figure();
    return TRUE;
}

BOOL WINAPI SelectClipPath(HDC hdc, int mode) {
    DeviceContext* dc = closed_path(hdc);
    // A bad mode fails before the path is used up, so the caller can try again with another.
    if (dc == nullptr || mode < RGN_AND || mode > RGN_COPY) return FALSE;
    // Bounded by the visible region rather than the present clip, since RGN_COPY and RGN_OR may
    // reach outside that clip.
    RECT reach = dc->visible.bounds();
    Region inside =
        fill_region(dc->path.figures(), dc->attributes.poly_fill_mode, dc->origin, reach);
    const double scale = dc->painter->scale();
    std::shared_ptr<const Region> fine;
    if (scale != 1.0 && (mode == RGN_COPY || mode == RGN_AND)) {
        Region device = fill_region_on_device(dc->path.figures(), dc->attributes.poly_fill_mode,
                                              dc->origin, scale, layer::device_rect(reach, scale));
        if (mode == RGN_AND) {
            // Within what the clip was, at device resolution.
            std::vector<RECT> before;
            // An existing device clip is the finer record and is preferred; otherwise the edges of
            // the ordinary clip's rectangles are scaled, so at 1.5 a span of 2 to 4 becomes 3 to
            // 6.
            if (dc->attributes.device_clip)
                before = dc->attributes.device_clip->rects();
            else if (dc->attributes.clip)
                for (const RECT& r : dc->attributes.clip->rects())
                    before.push_back(layer::device_rect(r, scale));
            if (!before.empty())
                device = Region::combine(device, Region::from_rects(before), RGN_AND);
        }
        fine = std::make_shared<const Region>(std::move(device));
    }
    // Both regions have been made from the figures by now, and the old clip read, before
    // combine_clip changes it. The path is gone even if combining fails.
    discard(*dc);
    if (combine_clip(*dc, inside, mode) == ERROR) return FALSE;
    if (fine) {
        dc->attributes.device_clip = std::move(fine);
        dc->apply_clip();
    }
    return TRUE;
}

HRGN WINAPI PathToRegion(HDC hdc) {
    DeviceContext* dc = closed_path(hdc);
    if (dc == nullptr) return nullptr;
    constexpr LONG reach = 1 << 15; // the platform's 16-bit coordinate space
    // Neither the clip nor the origin takes part: the region is in the DC's own coordinates and
    // includes parts that are not visible.
    Region inside = fill_region(dc->path.figures(), dc->attributes.poly_fill_mode, POINT{0, 0},
                                RECT{-reach, -reach, reach, reach});
    discard(*dc);
    return static_cast<HRGN>(add_object(std::make_unique<RegionObject>(std::move(inside))));
}

BOOL WINAPI FillPath(HDC hdc) {
    DeviceContext* dc = closed_path(hdc);
    if (dc == nullptr) return FALSE;
    fill(*dc);
    discard(*dc);
    return TRUE;
}

BOOL WINAPI StrokePath(HDC hdc) {
    DeviceContext* dc = closed_path(hdc);
    if (dc == nullptr) return FALSE;
    stroke(*dc);
    discard(*dc);
    return TRUE;
}

BOOL WINAPI StrokeAndFillPath(HDC hdc) {
    DeviceContext* dc = closed_path(hdc);
    if (dc == nullptr) return FALSE;
    // The fill comes first so that the pen's line lies over its edge. Each step takes and releases
    // the surface lock itself.
    fill(*dc);
    stroke(*dc);
    discard(*dc);
    return TRUE;
}

int WINAPI SetPolyFillMode(HDC hdc, int mode) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr || (mode != ALTERNATE && mode != WINDING)) return 0;
    // The mode is read when a path is used, not when it is recorded, so a change between EndPath
    // and FillPath still counts. Zero can mean failure because neither mode has that value.
    return std::exchange(dc->attributes.poly_fill_mode, mode);
}

int WINAPI GetPolyFillMode(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    return dc != nullptr ? dc->attributes.poly_fill_mode : 0;
}
