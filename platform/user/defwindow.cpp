// DefWindowProcA: the default answer to every message.
#include "backend/backend.h"
#include "kernel/code_page.h"
#include "user/menus.h"
#include "user/nonclient.h"
#include "user/scroll_bars.h"
#include "user/window.h"

#include <algorithm>
#include <cstring>

using namespace layer;

namespace {

// Null text is stored as an empty string. The text changes under the window lock, the same one
// that WM_GETTEXT and WM_GETTEXTLENGTH read it under.
LRESULT on_set_text(const WindowPtr& w, LPCSTR text) {
    {
        std::lock_guard lock(window_lock());
        w->text = text != nullptr ? text : "";
        // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be set. A plain non-zero
        // test would also take a window that has only a border. The repaint is only flagged here,
        // not done under the lock.
        if ((w->style & WS_CAPTION) == WS_CAPTION) {
            w->needs_ncpaint = true;
            w->needs_paint = true;
        }
    }
    return TRUE;
}

// Returns the bytes copied, without the terminator. A size of 0 must leave early, since size - 1
// would wrap round to a huge length. A size of 5 leaves room for 4 bytes and the zero; a size of 1
// writes just the zero and returns 0.
LRESULT on_get_text(const WindowPtr& w, WPARAM size, LPSTR buffer) {
    if (buffer == nullptr || size == 0) return 0;
    std::lock_guard lock(window_lock());
    size_t n = layer::code_page::fit(w->text, static_cast<size_t>(size) - 1);
    std::memcpy(buffer, w->text.data(), n);
    buffer[n] = 0;
    return static_cast<LRESULT>(n);
}

// A class without a background brush gets 0, which tells the sender that the background has not
// been erased.
LRESULT on_erase_background(const WindowPtr& w, HDC dc) {
    HBRUSH brush = w->cls->background;
    if (brush == nullptr) return 0;
    RECT r = w->client_rect();
    FillRect(dc, &r, brush);
    return 1;
}

// The empty BeginPaint and EndPaint pair validates the update region. Without it the window would
// stay invalid and WM_PAINT would keep coming.
LRESULT on_paint(HWND hwnd) {
    PAINTSTRUCT ps;
    if (BeginPaint(hwnd, &ps) != nullptr) EndPaint(hwnd, &ps);
    return 0;
}

// WM_MOVE and WM_SIZE are sent from here, move first. A window procedure that keeps
// WM_WINDOWPOSCHANGED to itself gets neither from this path.
LRESULT on_window_pos_changed(HWND hwnd, const WINDOWPOS* pos) {
    if (pos == nullptr) return 0;
    WindowPtr w = find_window(hwnd);
    if (!w) return 0;
    if (!(pos->flags & SWP_NOMOVE))
        SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->insets.left, w->rect.top + w->insets.top));
    if (!(pos->flags & swp_no_client_size)) {
        RECT c = w->client_rect();
        SendMessageA(hwnd, WM_SIZE, IsIconic(hwnd) ? 1 : 0, MAKELPARAM(c.right, c.bottom));
    }
    return 0;
}

// The text background and the returned brush use the same system colour, so the text blends into
// the control. The brush belongs to the system, and the caller must not delete it.
LRESULT on_ctl_color(HDC dc, UINT msg) {
    bool window_colours = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(window_colours ? COLOR_WINDOW : COLOR_3DFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(window_colours ? COLOR_WINDOW : COLOR_3DFACE));
}

// The non-client area. Presses on the frame start the platform's modal
// loops through WM_SYSCOMMAND, as the system does, so a program that
// handles WM_SYSCOMMAND sees every command first.

POINT point_of(LPARAM lp) { return POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

HWND top_level_window(const WindowPtr& w) {
    WindowPtr top = top_level_of(w);
    return top ? top->handle : w->handle;
}

// System commands leave their low four bits free, and the hit code travels there: SC_MOVE (0xF010)
// with HTCAPTION (2) is sent as 0xF012. on_system_command takes the two apart again and so knows a
// mouse press from a menu or keyboard command.
LRESULT on_nc_left_button_down(HWND hwnd, WPARAM hit, LPARAM lp) {
    switch (hit) {
    case HTCAPTION: SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lp); break;
    case HTSYSMENU: SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lp); break;
    case HTVSCROLL: SendMessageA(hwnd, WM_SYSCOMMAND, SC_VSCROLL | HTVSCROLL, lp); break;
    case HTHSCROLL: SendMessageA(hwnd, WM_SYSCOMMAND, SC_HSCROLL | HTHSCROLL, lp); break;
    case HTCLOSE:
    case HTMINBUTTON:
    case HTMAXBUTTON: {
        // A false result from tracking ends the press with no command sent.
        if (!nonclient::track_button(hwnd, static_cast<LRESULT>(hit))) break;
        WPARAM command = hit == HTCLOSE ? SC_CLOSE : hit == HTMINBUTTON ? SC_MINIMIZE : SC_MAXIMIZE;
        // The same button restores a window that is already maximized.
        if (hit == HTMAXBUTTON && (GetWindowLongA(hwnd, GWL_STYLE) & WS_MAXIMIZE)) command = SC_RESTORE;
        SendMessageA(hwnd, WM_SYSCOMMAND, command, lp);
        break;
    }
    }
    return 0;
}

LRESULT on_nc_left_button_double_click(HWND hwnd, WPARAM hit, LPARAM lp) {
    // Quick presses on a caption button or a scroll bar each count as a press.
    if (hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTVSCROLL ||
        hit == HTHSCROLL)
        return on_nc_left_button_down(hwnd, hit, lp);
    // Of the remaining hits, the system menu icon closes the window, and the caption switches
    // between maximized and restored, but only where the style has a maximize box.
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    if (hit == HTSYSMENU) SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, lp);
    else if (hit == HTCAPTION && (style & WS_MAXIMIZEBOX))
        SendMessageA(hwnd, WM_SYSCOMMAND, (style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lp);
    return 0;
}

// Up the parents, still naming the window that was clicked.
LRESULT on_context_menu(const WindowPtr& w, WPARAM clicked, LPARAM lp) {
    if (w->is_child()) return SendMessageA(w->parent, WM_CONTEXTMENU, clicked, lp);
    // The message has reached a window that is not a child. Its point is in screen coordinates,
    // and the system menu opens only over the caption or the icon; elsewhere nothing happens.
    POINT at = point_of(lp);
    LRESULT hit = nonclient::hit_test(w->handle, at);
    if (hit == HTCAPTION || hit == HTSYSMENU) menus::open_system_menu(w->handle, at, false, false);
    return 0;
}

// The commands of the system menu and the frame; other ids (a program's
// own items) are left alone.
LRESULT on_system_command(HWND hwnd, WPARAM wp, LPARAM lp) {
    // SC_SIZE (0xF000) is the lowest system command, so smaller ids are a program's own.
    if (wp < SC_SIZE) return 0;
    // The mask removes the hit code: 0xF012 becomes 0xF010, SC_MOVE.
    switch (wp & 0xFFF0) {
    case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_MOVE: {
        bool by_mouse = (wp & 0x000F) == HTCAPTION;
        POINT start = point_of(lp);
        // Without the caption's hit code the move did not start from a press, so lp is not relied
        // on and the loop starts at the cursor.
        if (!by_mouse) GetCursorPos(&start);
        nonclient::move_loop(hwnd, start, by_mouse);
        break;
    }
    case SC_VSCROLL: scroll_bars::press(hwnd, SB_VERT, point_of(lp)); break;
    case SC_HSCROLL: scroll_bars::press(hwnd, SB_HORZ, point_of(lp)); break;
    case SC_MOUSEMENU:
        menus::open_system_menu(hwnd, nonclient::system_menu_point(hwnd), false, (wp & 0x000F) == HTSYSMENU);
        break;
    case SC_KEYMENU:
        // Without a menu bar, only Alt+Space has something to open.
        if (lp == ' ') menus::open_system_menu(hwnd, nonclient::system_menu_point(hwnd), true, false);
        break;
    }
    return 0;
}

LRESULT on_system_character(const WindowPtr& w, WPARAM ch) {
    // The space goes along in lParam because SC_KEYMENU opens the menu only for that character.
    if (ch == ' ') SendMessageA(top_level_window(w), WM_SYSCOMMAND, SC_KEYMENU, ' ');
    return 0;
}

// The context menu asked for from the keyboard: its point is (-1, -1).
constexpr LPARAM keyboard_point = static_cast<LPARAM>(0xFFFFFFFF);

// Bit 29 of lParam is set while Alt is held. It has to be tested because F10 arrives as a system
// key even without Alt. Alt+F4 is posted, not sent, so the window closes after this key message
// has been handled.
LRESULT on_system_key_down(const WindowPtr& w, WPARAM vk, LPARAM lp) {
    bool alt = (lp & (1L << 29)) != 0;
    if (vk == VK_F4 && alt) PostMessageA(top_level_window(w), WM_SYSCOMMAND, SC_CLOSE, 0);
    if (vk == VK_F10 && !alt && GetKeyState(VK_SHIFT) < 0)
        SendMessageA(w->handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w->handle), keyboard_point);
    return 0;
}

// The Applications key asks for the context menu as it comes up.
LRESULT on_key_up(const WindowPtr& w, WPARAM vk) {
    if (vk == VK_APPS)
        SendMessageA(w->handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w->handle), keyboard_point);
    return 0;
}

// A right click in the client area asks for the context menu at the
// mouse, in screen coordinates.
LRESULT on_right_button_up(HWND hwnd, LPARAM lp) {
    POINT at = point_of(lp);
    ClientToScreen(hwnd, &at);
    SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(at.x, at.y));
    return 0;
}

// Returns the icon that was replaced. Only the small and big kinds can be set; ICON_SMALL2 is a
// kind for asking only, and gets 0 here.
LRESULT on_set_icon(HWND hwnd, WPARAM kind, LPARAM icon) {
    if (kind != ICON_SMALL && kind != ICON_BIG) return 0;
    HICON old = nullptr;
    nonclient::set_icon(hwnd, kind == ICON_BIG, reinterpret_cast<HICON>(icon), &old);
    // The desktop shows a top-level window's icons, its class's where it was given none.
    WindowPtr w = find_window(hwnd);
    if (w && !w->is_child()) {
        // Both icons are handed over whichever one changed, each with its own fallback to the
        // class.
        HICON big = nonclient::icon(hwnd, true), small = nonclient::icon(hwnd, false);
        backend().window_icon(hwnd, big != nullptr ? big : w->cls->icon, small != nullptr ? small : w->cls->icon_small);
    }
    return reinterpret_cast<LRESULT>(old);
}

// ICON_SMALL and ICON_BIG give the window's own icon, or null. Only ICON_SMALL2 falls back, first
// to the class's small icon and then to the window's big one.
LRESULT on_get_icon(const WindowPtr& w, WPARAM kind) {
    HICON small = nonclient::icon(w->handle, false);
    HICON big = nonclient::icon(w->handle, true);
    switch (kind) {
    case ICON_SMALL: return reinterpret_cast<LRESULT>(small);
    case ICON_BIG: return reinterpret_cast<LRESULT>(big);
    case ICON_SMALL2:
        return reinterpret_cast<LRESULT>(small != nullptr ? small : w->cls->icon_small != nullptr ? w->cls->icon_small : big);
    }
    return 0;
}

// Parents choose first; then the class cursor in the client area. The
// frame, and the layer's own classes (which have none), show the arrow.
LRESULT on_set_cursor(const WindowPtr& w, HWND over, WORD hit) {
    // A parent that also ends up in DefWindowProcA asks its own parent first, so the outermost
    // window has the first say. A non-zero answer stops the search.
    if (w->is_child() && SendMessageA(w->parent, WM_SETCURSOR, reinterpret_cast<WPARAM>(over), MAKELPARAM(hit, 0)))
        return TRUE;
    HCURSOR cursor = hit == HTCLIENT ? w->cls->cursor : nullptr;
    // In the client area, a program's class without a cursor leaves the current one alone, so a
    // cursor the program set itself survives.
    if (cursor == nullptr && (hit != HTCLIENT || w->cls->system)) cursor = LoadCursorA(nullptr, IDC_ARROW);
    if (cursor != nullptr) SetCursor(cursor);
    // FALSE even when a cursor was set: a child that asked this window then goes on to its own
    // class cursor. TRUE would stop it there.
    return FALSE;
}

} // namespace

// Messages without a case, and those for a handle that names no window, get 0. Many cases send
// further messages to the window itself instead of acting directly, so its procedure can step in
// at each stage.
LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = find_window(hWnd);
    if (!w) return 0;
    switch (Msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // A name given as a resource ordinal is a small number in a pointer's place and must not
        // be read as a string.
        if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) on_set_text(w, cs->lpszName);
        // FALSE here would make the window's creation fail.
        return TRUE;
    }
    case WM_SETTEXT: return on_set_text(w, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT: return on_get_text(w, wParam, reinterpret_cast<LPSTR>(lParam));
    // The length in bytes, without the terminator, so a caller needs a buffer one byte larger.
    case WM_GETTEXTLENGTH: {
        std::lock_guard lock(window_lock());
        return static_cast<LRESULT>(w->text.size());
    }
    case WM_PAINT: return on_paint(hWnd);
    case WM_NCPAINT: draw_nonclient(hWnd); return 0;
    case WM_ERASEBKGND: return on_erase_background(w, reinterpret_cast<HDC>(wParam));
    case WM_WINDOWPOSCHANGED: return on_window_pos_changed(hWnd, reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_NCHITTEST: return nonclient::hit_test(hWnd, point_of(lParam));
    case WM_NCLBUTTONDOWN: return on_nc_left_button_down(hWnd, wParam, lParam);
    case WM_NCLBUTTONDBLCLK: return on_nc_left_button_double_click(hWnd, wParam, lParam);
    case WM_NCRBUTTONUP:
        // The point of a non-client message is already in screen coordinates and passes on
        // unchanged, unlike that of WM_RBUTTONUP.
        SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), lParam);
        return 0;
    case WM_CONTEXTMENU: return on_context_menu(w, wParam, lParam);
    case WM_RBUTTONUP: return on_right_button_up(hWnd, lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP: return on_key_up(w, wParam);
    case WM_SYSCOMMAND: return on_system_command(hWnd, wParam, lParam);
    case WM_SYSCHAR: return on_system_character(w, wParam);
    case WM_SYSKEYDOWN: return on_system_key_down(w, wParam, lParam);
    case WM_SETICON: return on_set_icon(hWnd, wParam, lParam);
    case WM_GETICON: return on_get_icon(w, wParam);
    // This is the last message a window gets, so what these modules hold under its handle is
    // dropped here. A procedure that handles it must still pass it on.
    case WM_NCDESTROY:
        menus::forget_system_menu(hWnd);
        nonclient::forget(hWnd);
        scroll_bars::forget(hWnd);
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return on_ctl_color(reinterpret_cast<HDC>(wParam), Msg);
    case WM_MOUSEACTIVATE: return MA_ACTIVATE;
    case WM_NCACTIVATE:
        nonclient::set_active(hWnd, wParam != FALSE);
        // TRUE lets the change of activation go ahead.
        return TRUE;
    case WM_ACTIVATE:
        // The low word holds the activation state, the high word whether the window is minimized.
        // A minimized window is not given the focus.
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hWnd)) SetFocus(hWnd);
        return 0;
    case WM_SETCURSOR: return on_set_cursor(w, reinterpret_cast<HWND>(wParam), LOWORD(lParam));
    // A wheel turned over a window that has no use for it moves its parent.
    case WM_MOUSEWHEEL: return w->is_child() ? SendMessageA(w->parent, Msg, wParam, lParam) : 0;
    }
    return 0;
}
