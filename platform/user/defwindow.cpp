// DefWindowProcA: the default answer to every message.
#include "user/window.h"

#include <algorithm>
#include <cstring>

using namespace layer;

namespace {

LRESULT on_set_text(const WindowPtr& w, LPCSTR text) {
    {
        std::lock_guard lock(window_lock());
        w->text = text != nullptr ? text : "";
        if ((w->style & WS_CAPTION) == WS_CAPTION) {
            w->needs_ncpaint = true;
            w->needs_paint = true;
        }
    }
    return TRUE;
}

LRESULT on_get_text(const WindowPtr& w, WPARAM size, LPSTR buffer) {
    if (buffer == nullptr || size == 0) return 0;
    std::lock_guard lock(window_lock());
    size_t n = std::min(w->text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, w->text.data(), n);
    buffer[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT on_erase_background(const WindowPtr& w, HDC dc) {
    HBRUSH brush = w->cls->background;
    if (brush == nullptr) return 0;
    RECT r = w->client_rect();
    FillRect(dc, &r, brush);
    return 1;
}

LRESULT on_paint(HWND hwnd) {
    PAINTSTRUCT ps;
    if (BeginPaint(hwnd, &ps) != nullptr) EndPaint(hwnd, &ps);
    return 0;
}

LRESULT on_window_pos_changed(HWND hwnd, const WINDOWPOS* pos) {
    if (pos == nullptr) return 0;
    WindowPtr w = find_window(hwnd);
    if (!w) return 0;
    if (!(pos->flags & SWP_NOMOVE))
        SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->insets.left, w->rect.top + w->insets.top));
    if (!(pos->flags & SWP_NOSIZE)) {
        RECT c = w->client_rect();
        SendMessageA(hwnd, WM_SIZE, IsIconic(hwnd) ? 1 : 0, MAKELPARAM(c.right, c.bottom));
    }
    return 0;
}

LRESULT on_ctl_color(HDC dc, UINT msg) {
    bool window_colours = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(window_colours ? COLOR_WINDOW : COLOR_3DFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(window_colours ? COLOR_WINDOW : COLOR_3DFACE));
}

LRESULT on_hit_test(const WindowPtr& w, LPARAM lp) {
    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    RECT r;
    GetWindowRect(w->handle, &r);
    if (!PtInRect(&r, p)) return HTNOWHERE;
    POINT c = p;
    ScreenToClient(w->handle, &c);
    RECT client = w->client_rect();
    if (PtInRect(&client, c)) return HTCLIENT;
    if ((w->style & WS_CAPTION) == WS_CAPTION && c.y < 0 && c.y >= -GetSystemMetrics(SM_CYCAPTION))
        return HTCAPTION;
    return HTBORDER;
}

LRESULT on_nc_activate(const WindowPtr& w) {
    std::lock_guard lock(window_lock());
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        w->needs_ncpaint = true;
        w->needs_paint = true;
    }
    return TRUE;
}

// Parents choose first; then the class cursor in the client area.
LRESULT on_set_cursor(const WindowPtr& w, HWND over, WORD hit) {
    if (w->is_child() && SendMessageA(w->parent, WM_SETCURSOR, reinterpret_cast<WPARAM>(over), MAKELPARAM(hit, 0)))
        return TRUE;
    if (hit == HTCLIENT && w->cls->cursor != nullptr) SetCursor(w->cls->cursor);
    return FALSE;
}

} // namespace

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = find_window(hWnd);
    if (!w) return 0;
    switch (Msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) on_set_text(w, cs->lpszName);
        return TRUE;
    }
    case WM_SETTEXT: return on_set_text(w, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT: return on_get_text(w, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH: {
        std::lock_guard lock(window_lock());
        return static_cast<LRESULT>(w->text.size());
    }
    case WM_PAINT: return on_paint(hWnd);
    case WM_NCPAINT: draw_nonclient(hWnd); return 0;
    case WM_ERASEBKGND: return on_erase_background(w, reinterpret_cast<HDC>(wParam));
    case WM_WINDOWPOSCHANGED: return on_window_pos_changed(hWnd, reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_NCHITTEST: return on_hit_test(w, lParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return on_ctl_color(reinterpret_cast<HDC>(wParam), Msg);
    case WM_MOUSEACTIVATE: return MA_ACTIVATE;
    case WM_NCACTIVATE: return on_nc_activate(w);
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hWnd)) SetFocus(hWnd);
        return 0;
    case WM_SETCURSOR: return on_set_cursor(w, reinterpret_cast<HWND>(wParam), LOWORD(lParam));
    }
    return 0;
}
