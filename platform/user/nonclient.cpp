// The non-client area: its thickness for a style, and the classic frame
// the layer draws in it (edges here; the caption bar joins them with the
// dialogs and menus).
#include "user/window.h"

namespace layer {
namespace {

bool has_dialog_frame(DWORD style, DWORD ex_style) {
    return (ex_style & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_THICKFRAME));
}

// Two-pixel 3D edge: outer top-left, outer bottom-right, inner top-left,
// inner bottom-right colours.
void draw_edge(HDC dc, RECT& r, int outer_tl, int outer_br, int inner_tl, int inner_br) {
    auto line = [&](int color, const RECT& part) { FillRect(dc, &part, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(color + 1))); };
    int colours[2][2] = {{outer_tl, outer_br}, {inner_tl, inner_br}};
    for (auto& pair : colours) {
        if (pair[0] < 0) continue;
        line(pair[0], RECT{r.left, r.top, r.right - 1, r.top + 1});
        line(pair[0], RECT{r.left, r.top, r.left + 1, r.bottom - 1});
        line(pair[1], RECT{r.left, r.bottom - 1, r.right, r.bottom});
        line(pair[1], RECT{r.right - 1, r.top, r.right, r.bottom});
        InflateRect(&r, -1, -1);
    }
}

} // namespace

RECT nonclient_insets(DWORD style, DWORD ex_style) {
    int border = 0;
    if (has_dialog_frame(style, ex_style)) border = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_THICKFRAME) border = GetSystemMetrics(SM_CXFRAME);
    else if (style & WS_BORDER) border = GetSystemMetrics(SM_CXBORDER);
    if (ex_style & WS_EX_CLIENTEDGE) border += GetSystemMetrics(SM_CXEDGE);
    if (ex_style & WS_EX_STATICEDGE) border += GetSystemMetrics(SM_CXBORDER);
    RECT r{border, border, border, border};
    if ((style & WS_CAPTION) == WS_CAPTION)
        r.top += GetSystemMetrics((ex_style & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    return r;
}

void draw_nonclient(HWND hwnd) {
    WindowPtr w = find_window(hwnd);
    if (!w) return;
    DWORD style, ex_style;
    {
        std::lock_guard lock(window_lock());
        style = w->style;
        ex_style = w->ex_style;
    }
    HDC dc = GetWindowDC(hwnd);
    if (dc == nullptr) return;
    RECT r{0, 0, w->width(), w->height()};
    if (has_dialog_frame(style, ex_style)) {
        draw_edge(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DHILIGHT, COLOR_3DSHADOW);
        FrameRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1)));
        InflateRect(&r, -1, -1);
    } else if (style & WS_THICKFRAME) {
        draw_edge(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DHILIGHT, COLOR_3DSHADOW);
        for (int i = 0; i < 2; ++i) {
            FrameRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1)));
            InflateRect(&r, -1, -1);
        }
    } else if (style & WS_BORDER) {
        FrameRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOWFRAME + 1)));
        InflateRect(&r, -1, -1);
    }
    if (ex_style & WS_EX_CLIENTEDGE) draw_edge(dc, r, COLOR_3DSHADOW, COLOR_3DHILIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    if (ex_style & WS_EX_STATICEDGE) draw_edge(dc, r, COLOR_3DSHADOW, COLOR_3DHILIGHT, -1, -1);
    if ((style & WS_CAPTION) == WS_CAPTION) {
        int height = GetSystemMetrics((ex_style & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
        RECT bar{r.left, r.top, r.right, r.top + height - 1};
        FillRect(dc, &bar, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_ACTIVECAPTION + 1)));
        RECT under{r.left, r.top + height - 1, r.right, r.top + height};
        FillRect(dc, &under, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1)));
    }
    ReleaseDC(hwnd, dc);
}

} // namespace layer

BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
    if (lpRect == nullptr) return FALSE;
    RECT in = layer::nonclient_insets(dwStyle, dwExStyle);
    lpRect->left -= in.left;
    lpRect->top -= in.top + (bMenu ? GetSystemMetrics(SM_CYMENU) : 0);
    lpRect->right += in.right;
    lpRect->bottom += in.bottom;
    return TRUE;
}
