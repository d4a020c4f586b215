// The non-client frame in the classic style: its thickness for a style,
// its painting (edges, the caption bar with its title, the system-menu
// icon and the caption buttons), hit-testing, and the modal loops of
// moving a window and pressing a caption button. Every backend shows the
// frame the layer draws, so it behaves the same everywhere.
#include "user/nonclient.h"

#include "backend/backend.h"
#include "user/caption_animations.h"
#include "comctl/frame_painter.h"
#include "kernel/trace.h"
#include "user/menus.h"
#include "user/modal_loop.h"
#include "user/queue.h"
#include "user/scroll_bars.h"
#include "user/window.h"

#include <cstdio>
#include <string>
#include <unordered_map>

namespace layer {
namespace {

// Lays out, paints and hit-tests window frames, and runs the loops that follow a held caption
// button or a moving window. Thickness comes from frame_insets, and geometry_of builds the
// caption's rectangles on it; painting, hit-testing and button tracking all use those rectangles,
// so what is drawn and what responds agree. Active state, pressed button and icons are kept per
// window in a map with its own mutex, and changes there lead to invalidate_frame. Both loops hold
// the mouse capture, fetch through modal::next_message and end when the window or the capture is
// lost.
bool has_dialog_frame(DWORD style, DWORD ex_style) {
    return (ex_style & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_THICKFRAME));
}

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; testing for non-zero
// would give a plain bordered window a caption.
bool has_caption(DWORD style) {
    return (style & WS_CAPTION) == WS_CAPTION;
}

// What the frame remembers of a window between paints.
struct FrameState {
    bool active = false;
    LRESULT pressed = HTNOWHERE; // the caption button held down
    HICON icon_small = nullptr;
    HICON icon_big = nullptr;
};

struct FrameStates {
    std::mutex mutex;
    std::unordered_map<HWND, FrameState> states;
};

// Created at the first call, so it does not depend on the order in which static objects are
// initialised.
FrameStates& frame_states() {
    static FrameStates s;
    return s;
}

// Returns a copy, so the caller can draw from it without holding the mutex. A window not in the
// map gets the defaults, and no entry is added.
FrameState state_of(HWND hwnd) {
    FrameStates& s = frame_states();
    std::lock_guard lock(s.mutex);
    auto it = s.states.find(hwnd);
    return it == s.states.end() ? FrameState{} : it->second;
}

// Adds the entry if there is none. `change` runs with the mutex held, so it must not call state_of
// or change_state; callers carry a flag out and invalidate afterwards.
template <typename Change> void change_state(HWND hwnd, Change change) {
    FrameStates& s = frame_states();
    std::lock_guard lock(s.mutex);
    change(s.states[hwnd]);
}

// The frame's border inside the window rectangle, before the caption.
RECT inside_border(DWORD style, DWORD ex_style, int width, int height) {
    // The top inset already includes the caption, which is taken off again below: with WS_CAPTION
    // and WS_THICKFRAME it is 4 + 19 = 23, leaving 4.
    RECT in = nonclient::frame_insets(style, ex_style);
    int caption = 0;
    if (has_caption(style))
        caption = GetSystemMetrics((ex_style & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    return RECT{in.left, in.top - caption, width - in.right, height - in.bottom};
}

bool close_allowed(HWND hwnd, const WindowPtr& w) {
    if (w->cls->style & CS_NOCLOSE) return false;
    HMENU menu = menus::system_menu_of(hwnd, false);
    if (menu == nullptr) return true;
    UINT state = GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND);
    // -1 means the menu has no SC_CLOSE item, and the button stays enabled. It must be tested
    // first, since -1 has every bit set and would read as greyed.
    return state == static_cast<UINT>(-1) || !(state & (MF_GRAYED | MF_DISABLED));
}

// The small icon of WM_SETICON, else the class's; a big one shrinks.
HICON caption_icon(const FrameState& st, const WindowPtr& w) {
    if (st.icon_small != nullptr) return st.icon_small;
    if (w->cls->icon_small != nullptr) return w->cls->icon_small;
    if (st.icon_big != nullptr) return st.icon_big;
    // May be null too; draw_caption then draws no icon.
    return w->cls->icon;
}

void draw_caption(HDC dc, HWND hwnd, const WindowPtr& w, const nonclient::Geometry& g) {
    std::string title;
    {
        // The title is copied under the lock, so the drawing can go on without it while another
        // thread changes the text.
        std::lock_guard lock(window_lock());
        title = w->text;
    }
    FrameState st = state_of(hwnd);
    // With the bar starting at 4, the title starts at 6, or at 23 after an icon that ends at 21.
    int title_left = g.bar.left + 2;
    if (!IsRectEmpty(&g.icon)) title_left = g.icon.right + 2;
    int title_right = g.bar.right - 2;
    // The title ends 2 pixels before the leftmost button shown; buttons with empty rectangles do
    // not count.
    for (const RECT* b : {&g.close, &g.maximize, &g.minimize})
        if (!IsRectEmpty(b)) title_right = std::min<int>(title_right, b->left - 2);
    frame::draw_caption_bar(dc, g.bar, st.active, title, title_left, title_right);
    if (!IsRectEmpty(&g.icon)) {
        if (HICON icon = caption_icon(st, w))
            DrawIconEx(dc, g.icon.left, g.icon.top, icon, g.icon.right - g.icon.left,
                       g.icon.bottom - g.icon.top, 0, nullptr, DI_NORMAL);
    }
    if (!IsRectEmpty(&g.close))
        frame::draw_caption_button(dc, g.close, frame::CaptionGlyph::close, st.pressed == HTCLOSE,
                                   !g.close_enabled);
    if (!IsRectEmpty(&g.maximize)) {
        bool zoomed = (w->style & WS_MAXIMIZE) != 0;
        frame::draw_caption_button(
            dc, g.maximize, zoomed ? frame::CaptionGlyph::restore : frame::CaptionGlyph::maximize,
            st.pressed == HTMAXBUTTON, !g.maximize_enabled);
    }
    if (!IsRectEmpty(&g.minimize))
        frame::draw_caption_button(dc, g.minimize, frame::CaptionGlyph::minimize,
                                   st.pressed == HTMINBUTTON, !g.minimize_enabled);
}

RECT screen_rect_of(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

RECT to_screen(HWND hwnd, RECT r) {
    RECT wr = screen_rect_of(hwnd);
    OffsetRect(&r, wr.left, wr.top);
    return r;
}

} // namespace

// The three borders exclude one another, while the edges add to whichever applies. WS_BORDER comes
// last because WS_CAPTION contains it. WS_CAPTION with WS_EX_CLIENTEDGE gives 3 + 2 = 5 on each
// side, and 5 + 19 = 24 at the top.
RECT nonclient::frame_insets(DWORD style, DWORD ex_style) {
    int border = 0;
    if (has_dialog_frame(style, ex_style))
        border = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_THICKFRAME)
        border = GetSystemMetrics(SM_CXFRAME);
    else if (style & WS_BORDER)
        border = GetSystemMetrics(SM_CXBORDER);
    if (ex_style & WS_EX_CLIENTEDGE) border += GetSystemMetrics(SM_CXEDGE);
    if (ex_style & WS_EX_STATICEDGE) border += GetSystemMetrics(SM_CXBORDER);
    RECT r{border, border, border, border};
    if (has_caption(style))
        r.top += GetSystemMetrics((ex_style & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    return r;
}

// The bars take space only at the right and the bottom, 16 pixels each, so the client area's
// origin is the same with or without them.
RECT nonclient_insets(DWORD style, DWORD ex_style) {
    RECT r = nonclient::frame_insets(style, ex_style);
    if (style & WS_VSCROLL) r.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) r.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return r;
}

void draw_nonclient(HWND hwnd) {
    WindowPtr w = find_window(hwnd);
    if (!w) return;
    DWORD style, ex_style;
    {
        // Held only for the copy: draw_caption and geometry_of take the window lock themselves
        // further down.
        std::lock_guard lock(window_lock());
        style = w->style;
        ex_style = w->ex_style;
    }
    HDC dc = GetWindowDC(hwnd);
    if (dc == nullptr) return;
    // The device context covers the whole window, so coordinates start at the window's corner, as
    // they do in Geometry.
    RECT r{0, 0, w->width(), w->height()};
    if (has_dialog_frame(style, ex_style)) {
        frame::draw_raised_edge(dc, r);
        FrameRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
        InflateRect(&r, -1, -1);
    } else if (style & WS_THICKFRAME) {
        frame::draw_raised_edge(dc, r);
        // Two face-coloured lines here against one for the dialog frame: that is the pixel by
        // which SM_CXFRAME (4) exceeds SM_CXDLGFRAME (3). Painting and frame_insets must keep the
        // same thickness.
        for (int i = 0; i < 2; ++i) {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
            InflateRect(&r, -1, -1);
        }
    } else if (style & WS_BORDER) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    if (ex_style & WS_EX_CLIENTEDGE) frame::draw_sunken_edge(dc, r);
    if (ex_style & WS_EX_STATICEDGE) frame::draw_thin_sunken_edge(dc, r);
    if (style & (WS_VSCROLL | WS_HSCROLL)) scroll_bars::paint(hwnd, dc);
    if (has_caption(style)) {
        nonclient::Geometry g = nonclient::geometry_of(hwnd);
        draw_caption(dc, hwnd, w, g);
        // The bar is one pixel lower than the caption metric; this row fills the gap between it
        // and what lies below.
        frame::fill(dc, RECT{g.bar.left, g.bar.bottom, g.bar.right, g.bar.bottom + 1},
                    COLOR_3DFACE);
    }
    ReleaseDC(hwnd, dc);
}

} // namespace layer

namespace layer::nonclient {

void invalidate_frame(HWND hwnd) {
    WindowPtr w = find_window(hwnd);
    if (!w) return;
    std::lock_guard lock(window_lock());
    w->needs_ncpaint = true;
    w->needs_paint = true;
    // The window's own thread may be asleep waiting for messages, so it is woken to notice the
    // flags. When the caller is that thread, it is already running.
    if (w->thread_id != current_thread_id()) wake_queue(w->queue);
}

Geometry geometry_of(HWND hwnd) {
    Geometry g;
    WindowPtr w = find_window(hwnd);
    // No window, or no caption further down, leaves all rectangles empty; callers test for that
    // with IsRectEmpty.
    if (!w) return g;
    DWORD style, ex_style;
    int width, height;
    {
        std::lock_guard lock(window_lock());
        style = w->style;
        ex_style = w->ex_style;
        width = w->width();
        height = w->height();
    }
    if (!has_caption(style)) return g;
    g.tool_window = (ex_style & WS_EX_TOOLWINDOW) != 0;
    RECT inner = inside_border(style, ex_style, width, height);
    int caption = GetSystemMetrics(g.tool_window ? SM_CYSMCAPTION : SM_CYCAPTION);
    // A window 200 wide with WS_CAPTION and WS_THICKFRAME gets a bar from 4 to 196 across and from
    // 4 to 22 down, which is 18 of the caption's 19 pixels.
    g.bar = RECT{inner.left, inner.top, inner.right, inner.top + caption - 1};
    // Without a system menu there is no icon and no button, whatever boxes the style asks for.
    if (!(style & WS_SYSMENU)) return g;
    // Ordinary buttons come out as 16 by 14, those of tool windows as 10 by 8.
    int button_w = GetSystemMetrics(g.tool_window ? SM_CXSMSIZE : SM_CXSIZE) - 2;
    int button_h = GetSystemMetrics(g.tool_window ? SM_CYSMSIZE : SM_CYSIZE) - 4;
    // Centred in the bar: with the bar from 4 to 22, the top is 4 + (18 - 14) / 2 = 6, and the
    // close button spans 178 to 194.
    int top = g.bar.top + (g.bar.bottom - g.bar.top - button_h) / 2;
    g.close = RECT{g.bar.right - 2 - button_w, top, g.bar.right - 2, top + button_h};
    g.close_enabled = close_allowed(hwnd, w);
    // A tool window has only the close button; its other rectangles stay empty, so they are
    // neither drawn nor hit.
    if (!g.tool_window) {
        int icon = GetSystemMetrics(SM_CXSMICON);
        int icon_top = g.bar.top + (g.bar.bottom - g.bar.top - icon) / 2;
        g.icon = RECT{g.bar.left + 1, icon_top, g.bar.left + 1 + icon, icon_top + icon};
        // A dialog box shows an icon only when one was given; without it
        // the title starts at the margin instead of after a gap.
        if (w->cls->name == "#32770" && has_dialog_frame(style, ex_style) &&
            caption_icon(state_of(hwnd), w) == nullptr)
            g.icon = RECT{};
        if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
            // Both boxes show when either is asked for; the missing one greyed.
            g.maximize = RECT{g.close.left - 2 - button_w, top, g.close.left - 2, top + button_h};
            // Minimize touches maximize, while a 2-pixel gap sets close apart. In the window 200
            // wide, maximize spans 160 to 176 and minimize 144 to 160.
            g.minimize = RECT{g.maximize.left - button_w, top, g.maximize.left, top + button_h};
            g.maximize_enabled = (style & WS_MAXIMIZEBOX) != 0;
            g.minimize_enabled = (style & WS_MINIMIZEBOX) != 0;
        }
    }
    return g;
}

// Tests from the inside out: client area, scroll bars, caption parts, and the border for what is
// left.
LRESULT hit_test(HWND hwnd, POINT screen) {
    WindowPtr w = find_window(hwnd);
    if (!w) return HTNOWHERE;
    RECT wr = screen_rect_of(hwnd);
    if (!PtInRect(&wr, screen)) return HTNOWHERE;
    POINT client = screen;
    ScreenToClient(hwnd, &client);
    RECT c = w->client_rect();
    if (PtInRect(&c, client)) return HTCLIENT;
    // The scroll bars and Geometry work in window coordinates, so the point is shifted by the
    // window's corner.
    POINT p{screen.x - wr.left, screen.y - wr.top};
    if (LRESULT bar = scroll_bars::hit_test(hwnd, p); bar != HTNOWHERE) return bar;
    Geometry g = geometry_of(hwnd);
    // One row taller than the bar, so that the line below it counts as caption and not as border.
    RECT caption{g.bar.left, g.bar.top, g.bar.right, g.bar.bottom + 1};
    if (!IsRectEmpty(&g.bar) && PtInRect(&caption, p)) {
        if (PtInRect(&g.icon, p)) return HTSYSMENU;
        if (PtInRect(&g.close, p)) return HTCLOSE;
        if (PtInRect(&g.maximize, p)) return HTMAXBUTTON;
        if (PtInRect(&g.minimize, p)) return HTMINBUTTON;
        return HTCAPTION;
    }
    // The sizing frame answers this too; no separate codes for its sides and corners are given.
    return HTBORDER;
}

// A rectangle without size carries the point through to_screen. With the window at 100,50 and a
// bar from 4 down to 22, the menu opens at 104,73.
POINT system_menu_point(HWND hwnd) {
    Geometry g = geometry_of(hwnd);
    RECT at = to_screen(hwnd, RECT{g.bar.left, g.bar.bottom + 1, g.bar.left, g.bar.bottom + 1});
    return POINT{at.left, at.top};
}

void set_active(HWND hwnd, bool active) {
    bool changed = false;
    change_state(hwnd, [&](FrameState& s) {
        changed = s.active != active;
        s.active = active;
    });
    // Repaints only on a real change, and only after change_state has let go of its mutex.
    if (changed) invalidate_frame(hwnd);
}

// `old` is written without a check, so it must not be null. The previous icon is handed back
// through it and not destroyed here. A null `icon` empties the slot, and caption_icon falls
// through to the next choice.
void set_icon(HWND hwnd, bool big, HICON icon, HICON* old) {
    change_state(hwnd, [&](FrameState& s) {
        HICON& slot = big ? s.icon_big : s.icon_small;
        *old = slot;
        slot = icon;
    });
    invalidate_frame(hwnd);
}

// Gives only what set_icon stored; the class's icon is not considered.
HICON icon(HWND hwnd, bool big) {
    FrameState s = state_of(hwnd);
    return big ? s.icon_big : s.icon_small;
}

// Without this the entry would outlive the window, and a new window given the same handle value
// would start with the old icons.
void forget(HWND hwnd) {
    FrameStates& s = frame_states();
    std::lock_guard lock(s.mutex);
    s.states.erase(hwnd);
}

namespace {

constexpr int keyboard_step = 8; // pixels per arrow key while moving

// As the thread's queue has it: the press being handled, not the mouse
// now, whose release may be queued behind it already.
bool left_button_down() {
    // The high bit says the button is down; the low bit is only the toggle state.
    return (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
}

} // namespace

void move_loop(HWND hwnd, POINT start, bool by_mouse) {
    // If the button is already up, the release that would end the loop may never come.
    if (by_mouse && !left_button_down()) return;
    // Kept unchanged through the loop: mouse moves are measured from it and Esc goes back to it.
    RECT origin = screen_rect_of(hwnd);
    POINT pos{origin.left, origin.top};
    auto move_to = [&](POINT p) {
        // Mouse messages without movement, such as the release itself, cause no SetWindowPos.
        if (p.x == pos.x && p.y == pos.y) return;
        pos = p;
        SetWindowPos(hwnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    // Brings the mouse messages here even when the pointer leaves the window, and is the capture
    // that `running` checks for.
    SetCapture(hwnd);
    bool cancelled = false, done = false;
    // Losing the window or the capture ends the move where it is.
    auto running = [&] { return !done && IsWindow(hwnd) && GetCapture() == hwnd; };
    while (running()) {
        MSG msg;
        if (!modal::next_message(msg, hwnd, nullptr, 0, running)) break;
        // With the window at 100,50 and a press at 120,60, the mouse at 150,65 puts it at 130,55.
        // This is reckoned from the origin, so any arrow steps made before are dropped at the next
        // mouse message.
        if (modal::is_mouse_message(msg.message)) {
            // The window follows the mouse by the distance from the press.
            move_to(POINT{origin.left + msg.pt.x - start.x, origin.top + msg.pt.y - start.y});
            // A mouse move ends with the release; a keyboard move has no button held, so a press
            // ends it.
            if (by_mouse ? msg.message == WM_LBUTTONUP
                         : msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN)
                done = true;
        } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            switch (msg.wParam) {
            case VK_LEFT: move_to(POINT{pos.x - keyboard_step, pos.y}); break;
            case VK_RIGHT: move_to(POINT{pos.x + keyboard_step, pos.y}); break;
            case VK_UP: move_to(POINT{pos.x, pos.y - keyboard_step}); break;
            case VK_DOWN: move_to(POINT{pos.x, pos.y + keyboard_step}); break;
            case VK_RETURN: done = true; break;
            case VK_ESCAPE:
                cancelled = true;
                done = true;
                break;
            }
        } else if (!modal::is_key_message(msg.message)) {
            // Other messages are dispatched so that timers and painting go on; remaining key
            // messages are swallowed and do not reach the window.
            DispatchMessageA(&msg);
        }
    }
    // A window destroyed during the move gets no further calls and no WM_EXITSIZEMOVE.
    if (!IsWindow(hwnd)) return;
    if (cancelled) move_to(POINT{origin.left, origin.top});
    // The capture may have passed to another window, which must keep it.
    if (GetCapture() == hwnd) ReleaseCapture();
    SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

bool track_button(HWND hwnd, LRESULT hit) {
    Geometry g = geometry_of(hwnd);
    // Any hit other than HTCLOSE and HTMAXBUTTON is taken as the minimize button, so callers must
    // pass only the three button codes.
    const RECT* box = hit == HTCLOSE ? &g.close : hit == HTMAXBUTTON ? &g.maximize : &g.minimize;
    bool enabled = hit == HTCLOSE       ? g.close_enabled
                   : hit == HTMAXBUTTON ? g.maximize_enabled
                                        : g.minimize_enabled;
    if (IsRectEmpty(box) || !enabled || !left_button_down()) return false;
    // Repaints only when the look changes, so moving about inside the button does not repaint the
    // frame each time.
    auto show_pressed = [&](bool pressed) {
        LRESULT want = pressed ? hit : HTNOWHERE;
        bool changed = false;
        change_state(hwnd, [&](FrameState& s) {
            changed = s.pressed != want;
            s.pressed = want;
        });
        if (changed) invalidate_frame(hwnd);
    };
    // Worked out once, in screen coordinates like msg.pt; it does not follow the window if that
    // moves meanwhile.
    RECT on_screen = to_screen(hwnd, *box);
    show_pressed(true);
    SetCapture(hwnd);
    bool over = true, released = false;
    auto running = [&] { return !released && IsWindow(hwnd) && GetCapture() == hwnd; };
    while (running()) {
        MSG msg;
        if (!modal::next_message(msg, hwnd, nullptr, 0, running)) break;
        if (modal::is_mouse_message(msg.message)) {
            // Updated for the release as well and before `released` is set, so the place of the
            // release decides the result.
            over = PtInRect(&on_screen, msg.pt) != FALSE;
            show_pressed(over);
            if (msg.message == WM_LBUTTONUP) released = true;
        } else if (!modal::is_key_message(msg.message)) {
            DispatchMessageA(&msg);
        }
    }
    // Without the release (capture taken away, WM_QUIT) nothing happens.
    if (!released) over = false;
    // Must come before show_pressed, which would add a new entry to the map for a window already
    // gone.
    if (!IsWindow(hwnd)) return false;
    // The button is shown raised again before the caller acts on the result.
    show_pressed(false);
    if (GetCapture() == hwnd) ReleaseCapture();
    return over;
}

} // namespace layer::nonclient

// Grows a client rectangle to the window around it. 0,0,300,200 with WS_CAPTION and a menu has
// insets of 3 and 22 at the top, and becomes -3,-41,303,203. The menu is counted as one row.
BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
    if (lpRect == nullptr) return FALSE;
    // As on the platform, the scroll bars are not counted.
    RECT in = layer::nonclient::frame_insets(dwStyle, dwExStyle);
    lpRect->left -= in.left;
    lpRect->top -= in.top + (bMenu ? GetSystemMetrics(SM_CYMENU) : 0);
    lpRect->right += in.right;
    lpRect->bottom += in.bottom;
    return TRUE;
}

namespace {

// Four 32-bit values take at most 11 characters each, 47 with the commas, so the buffer holds
// them. The casts make the arguments fit %ld whatever type LONG is.
std::string rect_text(const RECT& r) {
    char text[64];
    std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", static_cast<long>(r.left),
                  static_cast<long>(r.top), static_cast<long>(r.right),
                  static_cast<long>(r.bottom));
    return text;
}

} // namespace

BOOL WINAPI DrawAnimatedRects(HWND hwnd, int idAni, const RECT* lprcFrom, const RECT* lprcTo) {
    if (idAni != IDANI_CAPTION || lprcFrom == nullptr || lprcTo == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Traced and recorded before the backend is called, so neither depends on whether it shows
    // anything.
    layer::trace::emit("animate", {rect_text(*lprcFrom), rect_text(*lprcTo)});
    layer::caption_animations::record(*lprcFrom, *lprcTo);
    layer::backend().animate_caption(hwnd, *lprcFrom, *lprcTo);
    return TRUE;
}
