// A device context: a painter over a surface, the selected objects and the
// drawing attributes, and the stack SaveDC keeps. A window DC draws into
// its window's part of the top-level surface; a memory DC will own a
// painter over its selected bitmap's surface instead, which is why the
// painter is replaceable. Paths (BeginPath ... SelectClipPath) will live
// here too and clip through the painter, so RestoreDC takes them back.
#pragma once

#include "gdi/objects.h"
#include "gdi/painter.h"

#include <memory>
#include <vector>

namespace layer::gdi {

// What SaveDC saves besides the painter's clip.
struct DcAttributes {
    Pen* pen = nullptr;
    Brush* brush = nullptr;
    Font* font = nullptr;
    COLORREF text_color = RGB(0, 0, 0);
    COLORREF bk_color = RGB(255, 255, 255);
    int bk_mode = OPAQUE;
    UINT text_align = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    POINT position{0, 0};
};

struct DeviceContext final : Object {
    // `clip` is in surface pixels; logical (0, 0) is `origin` on the surface.
    DeviceContext(DWORD type, SurfacePtr surface, POINT origin, const std::vector<RECT>& clip,
                  HWND window);
    ~DeviceContext() override;

    HWND window = nullptr;
    std::unique_ptr<Painter> painter;
    DcAttributes attributes;
    std::vector<DcAttributes> saved; // innermost last; each holds its selections
};

// The DC behind a handle, or null. A DC is used by one thread at a time,
// as on the platform, so its state needs no lock of its own.
DeviceContext* find_dc(HDC hdc);

} // namespace layer::gdi
