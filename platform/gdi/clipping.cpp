// Clipping: the DC's clip region (SelectClipRgn, ExtSelectClipRgn,
// IntersectClipRect, ExcludeClipRect; SelectClipPath in paths.cpp), what it
// leaves visible (GetClipBox, PtVisible), and region objects. Logical and
// device units are the same here: there are no mapping modes.
#include "gdi/clipping.h"

#include "win32.h"

namespace layer::gdi {
namespace {

// What "no clip region" stands for when another region is combined with
// it: more than any surface holds.
const Region& everything() {
    // Limits of 2^28 rather than the extremes of int leave headroom: the width is 2^29, and adding
    // a DC origin to an edge still fits a 32-bit LONG.
    static const Region all(RECT{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28});
    return all;
}

RegionObject* find_region(HRGN h) {
    return find_object<RegionObject>(h, OBJ_REGION);
}

// Corners may come in either order and are sorted before the origin is added: left 30 and right 10
// with origin.x 5 give 15 to 35.
Region device_rect(const DeviceContext& dc, int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    return Region(
        RECT{left + dc.origin.x, top + dc.origin.y, right + dc.origin.x, bottom + dc.origin.y});
}

} // namespace

// `region` must already be in surface coordinates, with the DC's origin added by the caller. A
// mode out of range returns ERROR before anything changes.
int combine_clip(DeviceContext& dc, const Region& region, int mode) {
    if (mode < RGN_AND || mode > RGN_COPY) return ERROR;
    const Region& current = dc.attributes.clip ? *dc.attributes.clip : everything();
    Region combined = mode == RGN_COPY ? region : Region::combine(current, region, mode);
    // A new Region replaces the old one instead of being edited in place, so whoever else holds
    // the old pointer keeps the clip it had.
    dc.attributes.clip = std::make_shared<const Region>(std::move(combined));
    // A fine clip narrowed further stays fine; any other change leaves the
    // clip to the program's pixels.
    if (dc.attributes.device_clip && mode == RGN_AND) {
        // The rectangles are in the program's pixels while device_clip is in device pixels, so
        // each is scaled before the two are intersected.
        std::vector<RECT> mapped;
        for (const RECT& r : region.rects())
            mapped.push_back(layer::device_rect(r, dc.painter->scale()));
        dc.attributes.device_clip = std::make_shared<const Region>(
            Region::combine(*dc.attributes.device_clip, Region::from_rects(mapped), RGN_AND));
    } else {
        dc.attributes.device_clip.reset();
    }
    // Comes after both clips are set, so that the painter gets them as a pair. The result
    // describes the effective clip, which can differ from the region just stored.
    dc.apply_clip();
    return dc.effective_clip().complexity();
}

} // namespace layer::gdi

using namespace layer::gdi;

int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) {
    return ExtSelectClipRgn(hdc, hrgn, RGN_COPY);
}

int WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr) return ERROR;
    if (hrgn == nullptr) {
        // Only RGN_COPY may take the clip region away.
        if (mode != RGN_COPY) return ERROR;
        dc->attributes.clip.reset();
        dc->attributes.device_clip.reset();
        dc->apply_clip();
        return dc->effective_clip().complexity();
    }
    RegionObject* r = find_region(hrgn);
    if (r == nullptr) return ERROR;
    // The clip gets a shifted copy, so later changes to the caller's region do not reach it. With
    // origin (5, 5), a region from 0 to 10 clips from 5 to 15.
    return combine_clip(*dc, r->region.offset(dc->origin.x, dc->origin.y), mode);
}

// Answers -1 for a bad handle, 0 without a clip region (the caller's region is then left as it
// was) and 1 when it was filled in.
int WINAPI GetClipRgn(HDC hdc, HRGN hrgn) {
    DeviceContext* dc = find_dc(hdc);
    RegionObject* r = find_region(hrgn);
    if (dc == nullptr || r == nullptr) return -1;
    if (!dc->attributes.clip) return 0;
    // Takes off the origin that ExtSelectClipRgn added, so a region selected and read back has the
    // same coordinates.
    r->region = dc->attributes.clip->offset(-dc->origin.x, -dc->origin.y);
    return 1;
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr) return ERROR;
    return combine_clip(*dc, device_rect(*dc, left, top, right, bottom), RGN_AND);
}

int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr) return ERROR;
    // Without a clip region the rectangle is cut out of everything(), so all outside it stays
    // drawable.
    return combine_clip(*dc, device_rect(*dc, left, top, right, bottom), RGN_DIFF);
}

int WINAPI GetClipBox(HDC hdc, LPRECT lprect) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr || lprect == nullptr) return ERROR;
    Region clip = dc->effective_clip();
    *lprect = clip.bounds();
    // An empty clip has no position, so its box is not shifted by the origin.
    if (!clip.empty()) OffsetRect(lprect, -dc->origin.x, -dc->origin.y);
    return clip.complexity();
}

BOOL WINAPI PtVisible(HDC hdc, int x, int y) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr) return -1;
    return dc->effective_clip().contains(x + dc->origin.x, y + dc->origin.y);
}

HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    return static_cast<HRGN>(
        add_object(std::make_unique<RegionObject>(Region(RECT{x1, y1, x2, y2}))));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect) {
    if (lprect == nullptr) return nullptr;
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
    RegionObject* dst = find_region(hrgnDst);
    RegionObject* a = find_region(hrgnSrc1);
    // RGN_COPY reads only the first source; hrgnSrc2 may then be null.
    RegionObject* b = iMode == RGN_COPY ? a : find_region(hrgnSrc2);
    if (dst == nullptr || a == nullptr || b == nullptr || iMode < RGN_AND || iMode > RGN_COPY)
        return ERROR;
    // The result is complete before it is assigned, so the destination may also be one of the
    // sources.
    dst->region = Region::combine(a->region, b->region, iMode);
    return dst->region.complexity();
}

int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc) {
    RegionObject* r = find_region(hrgn);
    if (r == nullptr || lprc == nullptr) return ERROR;
    *lprc = r->region.bounds();
    return r->region.complexity();
}

BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y) {
    RegionObject* r = find_region(hrgn);
    return r != nullptr && r->region.contains(x, y);
}

int WINAPI OffsetRgn(HRGN hrgn, int x, int y) {
    RegionObject* r = find_region(hrgn);
    if (r == nullptr) return ERROR;
    r->region = r->region.offset(x, y);
    return r->region.complexity();
}

BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
    DeviceContext* dc = find_dc(hdc);
    RegionObject* r = find_region(hrgn);
    std::optional<Paint> paint = brush_paint(hbr);
    if (dc == nullptr || r == nullptr || !paint) return FALSE;
    if (paint->hollow) return TRUE;
    std::vector<RECT> rects = r->region.rects();
    // Held until the function returns, so the whole fill happens under one lock.
    auto guard = dc->painter->lock();
    dc->painter->fill_boxes(rects, paint->color);
    return TRUE;
}
