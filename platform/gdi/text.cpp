// Text output and measurement, and the DC's text attributes. Strings are
// in the layer's code page (kernel/code_page.h): a count is of bytes, the
// glyphs are of characters. In opaque mode the text's cell (its extent by
// the font's height) is filled with the background colour first, so a
// shorter text drawn over a longer one leaves the longer one's tail.
// Inside a path bracket the glyphs' outlines join the path, placed as they
// would be drawn, and nothing is painted.
#include "gdi/device_context.h"
#include "gdi/fonts.h"
#include "win32.h"

#include <string_view>
#include <utility>

using namespace layer::gdi;

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr || c < 0 || (c > 0 && lpString == nullptr)) return FALSE;
    DcAttributes& a = dc->attributes;
    const FontInstance& font = *a.font->instance();
    std::string_view text(lpString != nullptr ? lpString : "", static_cast<size_t>(c));
    int width = font.extent(text);
    const TEXTMETRICA& tm = font.metrics;

    bool update = (a.text_align & TA_UPDATECP) != 0;
    POINT at = update ? a.position : POINT{x, y};
    int left = at.x;
    switch (a.text_align & TA_CENTER) {
    case TA_RIGHT: left = at.x - width; break;
    case TA_CENTER: left = at.x - width / 2; break;
    }
    int top = at.y;
    switch (a.text_align & TA_BASELINE) {
    case TA_BOTTOM: top = at.y - tm.tmHeight; break;
    case TA_BASELINE: top = at.y - tm.tmAscent; break;
    }
    if (update) {
        // The position moves past the text in the direction it was drawn.
        if ((a.text_align & TA_CENTER) == TA_LEFT)
            a.position.x = at.x + width;
        else if ((a.text_align & TA_CENTER) == TA_RIGHT)
            a.position.x = at.x - width;
    }

    if (dc->recording_path()) {
        dc->path.add_text(POINT{left, top + tm.tmAscent}, text, font);
        dc->path.set_pen(a.position.x, a.position.y);
        return TRUE;
    }
    Painter& p = *dc->painter;
    auto guard = p.lock();
    const RECT cell{left, top, left + width, top + tm.tmHeight};
    p.draw_text(POINT{left, top + tm.tmAscent}, text, font, a.text_color & 0xffffff,
                a.bk_mode == OPAQUE ? &cell : nullptr, a.bk_color & 0xffffff);
    return TRUE;
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr || c < 0 || psizl == nullptr || (c > 0 && lpString == nullptr)) return FALSE;
    const FontInstance& font = *dc->attributes.font->instance();
    psizl->cx = font.extent(std::string_view(lpString != nullptr ? lpString : "", size_t(c)));
    psizl->cy = font.metrics.tmHeight;
    return TRUE;
}

BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr || lptm == nullptr) return FALSE;
    *lptm = dc->attributes.font->instance()->metrics;
    return TRUE;
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr) return CLR_INVALID;
    return std::exchange(dc->attributes.text_color, color);
}

COLORREF WINAPI GetTextColor(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    return dc != nullptr ? dc->attributes.text_color : CLR_INVALID;
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr) return CLR_INVALID;
    return std::exchange(dc->attributes.bk_color, color);
}

COLORREF WINAPI GetBkColor(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    return dc != nullptr ? dc->attributes.bk_color : CLR_INVALID;
}

int WINAPI SetBkMode(HDC hdc, int mode) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(dc->attributes.bk_mode, mode);
}

int WINAPI GetBkMode(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    return dc != nullptr ? dc->attributes.bk_mode : 0;
}

UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr) return GDI_ERROR;
    return std::exchange(dc->attributes.text_align, align);
}

UINT WINAPI GetTextAlign(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    return dc != nullptr ? dc->attributes.text_align : GDI_ERROR;
}
