// A device context: a painter over a surface, the selected objects and the
// drawing attributes, and the stack SaveDC keeps. A window DC draws into
// its window's part of the top-level surface; a memory DC owns a painter
// over its selected bitmap's surface instead, replaced at each selection.
// What the painter may touch is the DC's visible region (from the window
// manager, or the whole bitmap) within the program's clip region, which
// SaveDC keeps and RestoreDC brings back. The path bracket lives here too.
#pragma once

#include "gdi/objects.h"
#include "gdi/outline.h"
#include "gdi/painter.h"
#include "gdi/region.h"

#include <memory>
#include <vector>

namespace layer::gdi {

struct Bitmap;

// What SaveDC saves.
struct DcAttributes {
    Pen* pen = nullptr;
    Brush* brush = nullptr;
    Font* font = nullptr;
    Bitmap* bitmap = nullptr; // memory DCs only
    COLORREF text_color = RGB(0, 0, 0);
    COLORREF bk_color = RGB(255, 255, 255);
    int bk_mode = OPAQUE;
    UINT text_align = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    POINT position{0, 0};
    int poly_fill_mode = ALTERNATE;
    int stretch_mode = BLACKONWHITE;
    // The program's clip region in surface pixels; none when null. Shared
    // between saved states, never changed once made.
    std::shared_ptr<const Region> clip;
    // On a scaled surface, the same clip found at device resolution where
    // a path made it (SelectClipPath), in device pixels: drawing is
    // clipped to it too, so a clip path's edges are as fine as the screen's.
    std::shared_ptr<const Region> device_clip;
};

enum class PathState { none, open, closed };

struct DeviceContext final : Object {
    // `clip` is in surface pixels; logical (0, 0) is `origin` on the surface.
    DeviceContext(DWORD type, SurfacePtr surface, POINT origin, const std::vector<RECT>& clip,
                  HWND window);
    ~DeviceContext() override;

    HWND window = nullptr;
    POINT origin{0, 0};
    Region visible; // surface pixels
    std::unique_ptr<Painter> painter;
    DcAttributes attributes;
    std::vector<DcAttributes> saved; // innermost last; each holds its selections
    PathState path_state = PathState::none;
    Outline path; // logical coordinates

    bool recording_path() const { return path_state == PathState::open; }
    bool monochrome() const { return painter->monochrome(); }
    // What drawing may reach: the visible region within the clip region.
    Region effective_clip() const;
    // Hands effective_clip() to the painter; after every change of either.
    void apply_clip();
    // A memory DC's new bitmap: a painter over it, the whole of it visible.
    void draw_into(SurfacePtr surface, bool monochrome);
};

// The DC behind a handle, or null. A DC is used by one thread at a time,
// as on the platform, so its state needs no lock of its own.
inline DeviceContext* find_dc(HDC hdc) {
    Object* o = find_object(hdc);
    if (o == nullptr || (o->type != OBJ_DC && o->type != OBJ_MEMDC)) return nullptr;
    return static_cast<DeviceContext*>(o);
}

} // namespace layer::gdi
