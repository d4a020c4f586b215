// The standard scroll bars of a window and the scroll-bar calls. A
// window's bars live inside its frame's borders and edges, the vertical
// one at the right, the horizontal one at the bottom, the square between
// them when both show. A bar shows while its style bit is set: setting a
// range that exceeds the page sets it, one that does not clears it (unless
// SIF_DISABLENOSCROLL, which keeps the bar, disabled), and either change
// moves the client area's edge as any change of the frame does, with
// WM_SIZE. Presses come through WM_NCLBUTTONDOWN and WM_SYSCOMMAND
// (SC_VSCROLL, SC_HSCROLL), and the bar reports to the window itself with
// WM_VSCROLL or WM_HSCROLL and a null lParam. For SB_CTL the calls become
// the "scrollbar" control's SBM_ messages.
#include "user/scroll_bars.h"

#include "comctl/abstract_scroll_bar.h"
#include "user/nonclient.h"
#include "user/window.h"

#include <mutex>
#include <optional>
#include <unordered_map>

namespace layer::scroll_bars {
namespace {

using controls::ScrollPart;
using controls::ScrollState;

// GetScrollInfo's last error when find_state has nothing to give: no call has made this bar's
// state yet and the window's style lacks its bit.
constexpr DWORD error_no_scrollbars = 1447;

// Each bar is optional so that one never made can be told from one made with an empty range:
// find_state answers nothing for the first and a state for the second. A state outlasts the hiding
// of its bar and goes with forget.
struct Bars {
    std::optional<ScrollState> vertical;
    std::optional<ScrollState> horizontal;
};

// The mutex is not recursive and guards the map and the states in it. entry reads the window's
// style while holding it, which takes window_lock, so the order is this mutex first: code that
// holds window_lock must not call find_state or change_state.
struct Table {
    std::mutex mutex;
    std::unordered_map<HWND, Bars> bars;
};

Table& table() {
    static Table t;
    return t;
}

// Whatever is not SB_VERT counts as horizontal, so SB_BOTH and SB_CTL must be sorted out by the
// caller.
DWORD style_bit(int bar) {
    return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
}

// Zero for a window that is gone, which reads as no bars.
DWORD style_of(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
}

// A window's bar, made on first use: a window created with the bar's style
// starts with the range 0 to 100, as on the platform; one without, empty.
ScrollState& entry(Table& t, HWND hwnd, int bar) {
    Bars& b = t.bars[hwnd];
    std::optional<ScrollState>& s = bar == SB_VERT ? b.vertical : b.horizontal;
    if (!s) {
        s.emplace();
        // The style counts at this moment and not later: a bar whose bit is set after its state
        // was made keeps the range it has.
        if (style_of(hwnd) & style_bit(bar)) s->values.max = 100;
    }
    return *s;
}

// A copy of the bar's state; none for a bar never made on a window whose
// style has none.
std::optional<ScrollState> find_state(HWND hwnd, int bar) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.bars.find(hwnd);
    // Looked up with find, since operator[] would leave an empty entry for a window merely asked
    // about.
    if (it != t.bars.end()) {
        const std::optional<ScrollState>& s =
            bar == SB_VERT ? it->second.vertical : it->second.horizontal;
        if (s) return s;
    }
    if (!(style_of(hwnd) & style_bit(bar))) return std::nullopt;
    return entry(t, hwnd, bar);
}

// Runs the change under the table's mutex, making the state first if there is none. The change
// must not send messages or come back to find_state or change_state, which would lock the mutex a
// second time; callers carry results out in captured variables and redraw afterwards.
template <class Change> void change_state(HWND hwnd, int bar, Change change) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    change(entry(t, hwnd, bar));
}

// Shows or hides bars by their style bits; the frame changes with them.
void show_bars(HWND hwnd, DWORD bits, bool show) {
    WindowPtr w = find_window(hwnd);
    if (!w) return;
    {
        std::lock_guard lock(window_lock());
        DWORD fresh = show ? w->style | bits : w->style & ~bits;
        // With no bit changed there is no SetWindowPos, and so none of the messages it sends.
        if (fresh == w->style) return;
        w->style = fresh;
    }
    // The new style must be in place by now, because SetWindowPos works out the insets from it
    // under SWP_FRAMECHANGED. window_lock is released first, since the call sends messages.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT window_origin_on_screen(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// One of a window's standard bars, made for a press.
class WindowBar final : public controls::AbstractScrollBar {
  public:
    // Made as a temporary for one press. The pressed part and the track position are not kept here
    // but in the table, where paint and GetScrollBarInfo read them.
    WindowBar(HWND hwnd, int bar) : hwnd_(hwnd), bar_(bar) {}

  protected:
    HWND window() const override { return hwnd_; }
    RECT bar_on_screen() const override {
        // rect_of counts from the window's corner: a bar at x 180 in a window at screen x 100 lies
        // at 280.
        RECT r = rect_of(hwnd_, bar_);
        RECT w = window_origin_on_screen(hwnd_);
        OffsetRect(&r, w.left, w.top);
        return r;
    }
    bool vertical() const override { return bar_ == SB_VERT; }
    bool enabled() const override { return IsWindowEnabled(hwnd_) != FALSE; }
    ScrollState state() const override { return find_state(hwnd_, bar_).value_or(ScrollState{}); }
    void show(ScrollPart pressed, std::optional<int> track) override {
        // Without this check a window destroyed during the press would get a new table entry after
        // forget had dropped its own.
        if (!IsWindow(hwnd_)) return;
        bool changed = false;
        change_state(hwnd_, bar_, [&](ScrollState& s) {
            changed = s.pressed != pressed || s.track != track;
            s.pressed = pressed;
            s.track = track;
        });
        if (changed) nonclient::invalidate_frame(hwnd_);
    }
    void notify(WORD code, int pos) override {
        if (!IsWindow(hwnd_)) return;
        // The position is cut to 16 bits, so 70000 arrives as 4464. The window's handler may
        // destroy the window or set new scroll values before this returns.
        SendMessageA(hwnd_, bar_ == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                     MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
    }

  private:
    HWND hwnd_;
    int bar_;
};

bool is_window_bar(int bar) {
    if (bar == SB_VERT || bar == SB_HORZ) return true;
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

} // namespace

RECT rect_of(HWND hwnd, int bar) {
    WindowPtr w = find_window(hwnd);
    if (!w) return RECT{};
    DWORD style, ex_style;
    int width, height;
    {
        // Style and size are copied in one hold of the lock so that they belong together; the
        // geometry below works on the copies.
        std::lock_guard lock(window_lock());
        style = w->style;
        ex_style = w->ex_style;
        width = w->width();
        height = w->height();
    }
    bool vertical = (style & WS_VSCROLL) != 0, horizontal = (style & WS_HSCROLL) != 0;
    RECT in = nonclient::frame_insets(style, ex_style);
    // The window less its frame. With a 200 by 100 window, insets of 4 and bars 16 thick it is (4,
    // 4, 196, 96); with both bars shown the vertical one is (180, 4, 196, 80), the horizontal one
    // (4, 80, 180, 96) and the square (180, 80, 196, 96).
    RECT inner{in.left, in.top, width - in.right, height - in.bottom};
    int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    RECT r{};
    if (bar == SB_VERT && vertical)
        r = RECT{inner.right - cx, inner.top, inner.right, inner.bottom - (horizontal ? cy : 0)};
    else if (bar == SB_HORZ && horizontal)
        r = RECT{inner.left, inner.bottom - cy, inner.right - (vertical ? cx : 0), inner.bottom};
    else if (bar == SB_BOTH && vertical && horizontal)
        r = RECT{inner.right - cx, inner.bottom - cy, inner.right, inner.bottom};
    // Cuts the bar to a window smaller than the bar is thick. A hidden bar is still all zeros here
    // and comes out empty.
    if (!IntersectRect(&r, &r, &inner)) SetRectEmpty(&r);
    return r;
}

void paint(HWND hwnd, HDC dc) {
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    for (int bar : {SB_VERT, SB_HORZ}) {
        RECT r = rect_of(hwnd, bar);
        if (IsRectEmpty(&r)) continue;
        // A copy, so that the table's mutex is not held while drawing.
        ScrollState s = find_state(hwnd, bar).value_or(ScrollState{});
        controls::paint_scroll_bar(dc, controls::layout_scroll_bar(r, bar == SB_VERT, s, enabled),
                                   s, enabled);
    }
    RECT corner = rect_of(hwnd, SB_BOTH);
    if (!IsRectEmpty(&corner)) FillRect(dc, &corner, GetSysColorBrush(COLOR_3DFACE));
}

LRESULT hit_test(HWND hwnd, POINT p) {
    RECT vertical = rect_of(hwnd, SB_VERT), horizontal = rect_of(hwnd, SB_HORZ);
    RECT corner = rect_of(hwnd, SB_BOTH);
    // A hidden bar's rectangle is empty and contains no point, so the style needs no test of its
    // own here.
    if (PtInRect(&vertical, p)) return HTVSCROLL;
    if (PtInRect(&horizontal, p)) return HTHSCROLL;
    if (PtInRect(&corner, p)) return (style_of(hwnd) & WS_THICKFRAME) ? HTSIZE : HTBORDER;
    return HTNOWHERE;
}

void press(HWND hwnd, int bar, POINT screen) {
    WindowBar(hwnd, bar).press(screen);
}

void forget(HWND hwnd) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    t.bars.erase(hwnd);
}

} // namespace layer::scroll_bars

using namespace layer;
using namespace layer::scroll_bars;

int WINAPI SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw) {
    if (nBar == SB_CTL)
        return static_cast<int>(SendMessageA(hwnd, SBM_SETSCROLLINFO, static_cast<WPARAM>(redraw),
                                             reinterpret_cast<LPARAM>(lpsi)));
    // The 0 for a failed check looks the same as position 0; the return value alone does not tell
    // them apart.
    if (!checked_window(hwnd) || !is_window_bar(nBar) || !controls::valid_scroll_info(lpsi))
        return 0;
    int pos = 0;
    // Stays empty when set_scroll_info asks for no change of visibility; otherwise it says whether
    // to show or hide the bar.
    std::optional<bool> shown;
    bool changed = false;
    change_state(hwnd, nBar, [&](ScrollState& s) {
        controls::ScrollValues before = s.values;
        shown = controls::set_scroll_info(s.values, *lpsi);
        pos = s.values.pos;
        const controls::ScrollValues& v = s.values;
        changed = v.min != before.min || v.max != before.max || v.page != before.page || v.pos != before.pos ||
                  v.disabled != before.disabled || v.no_scroll != before.no_scroll;
    });
    // Done after change_state has let go of the mutex: the messages SetWindowPos sends may reach
    // handlers that call the scroll functions again.
    if (shown) show_bars(hwnd, style_bit(nBar), *shown);
    // A list filled row by row sets its bars for each row: a bar that
    // stays as it was is not drawn again.
    if (redraw && (changed || shown)) nonclient::invalidate_frame(hwnd);
    return pos;
}

BOOL WINAPI GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
    if (nBar == SB_CTL)
        return static_cast<BOOL>(
            SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpsi)));
    if (!checked_window(hwnd) || !is_window_bar(nBar) || !controls::valid_scroll_info(lpsi))
        return FALSE;
    // A mask that asks for none of the values is an error, not an empty success.
    if ((lpsi->fMask & SIF_ALL) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::optional<ScrollState> s = find_state(hwnd, nBar);
    if (!s) {
        SetLastError(error_no_scrollbars);
        return FALSE;
    }
    controls::get_scroll_info(*s, *lpsi);
    return TRUE;
}

int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
    if (nBar == SB_CTL)
        return static_cast<int>(SendMessageA(hWnd, SBM_SETPOS, static_cast<WPARAM>(nPos), bRedraw));
    // Read before the change, because SetScrollInfo returns the new position and not the old one.
    int old = GetScrollPos(hWnd, nBar);
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, nPos, 0};
    SetScrollInfo(hWnd, nBar, &si, bRedraw);
    return old;
}

int WINAPI GetScrollPos(HWND hWnd, int nBar) {
    if (nBar == SB_CTL) return static_cast<int>(SendMessageA(hWnd, SBM_GETPOS, 0, 0));
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    // A failure gives 0 like a bar at position 0; GetScrollInfo's last error tells the two apart.
    return GetScrollInfo(hWnd, nBar, &si) ? si.nPos : 0;
}

BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
    if (nBar == SB_CTL) {
        SendMessageA(hWnd, bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE,
                     static_cast<WPARAM>(nMinPos), nMaxPos);
        return IsWindow(hWnd);
    }
    if (!checked_window(hWnd) || !is_window_bar(nBar)) return FALSE;
    SCROLLINFO si{sizeof si, SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
    // The result is the position, not success, so it is dropped; the window and the bar were
    // checked above.
    SetScrollInfo(hWnd, nBar, &si, bRedraw);
    return TRUE;
}

BOOL WINAPI GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
    if (lpMinPos == nullptr || lpMaxPos == nullptr) return FALSE;
    *lpMinPos = *lpMaxPos = 0;
    if (nBar == SB_CTL) {
        SendMessageA(hWnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos),
                     reinterpret_cast<LPARAM>(lpMaxPos));
        return IsWindow(hWnd);
    }
    // The outputs are already zero at this point, so a caller that ignores a failure reads the
    // range 0 to 0.
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hWnd, nBar, &si)) return FALSE;
    *lpMinPos = si.nMin;
    *lpMaxPos = si.nMax;
    return TRUE;
}

BOOL WINAPI ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
    if (wBar == SB_CTL) {
        if (!checked_window(hWnd)) return FALSE;
        ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    if (!checked_window(hWnd)) return FALSE;
    if (wBar != SB_VERT && wBar != SB_HORZ && wBar != SB_BOTH) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The bits are gathered first so that SB_BOTH changes the frame once and not once for each
    // bar.
    DWORD bits = 0;
    for (int bar : {SB_VERT, SB_HORZ}) {
        if (wBar != SB_BOTH && wBar != bar) continue;
        bits |= style_bit(bar);
        // The empty change only makes the state. It must come before show_bars sets the style bit:
        // a bar first shown by this call then starts empty, not with the range 0 to 100 of a
        // window created with the style.
        change_state(hWnd, bar, [](ScrollState&) {});
    }
    show_bars(hWnd, bits, bShow != FALSE);
    return TRUE;
}

BOOL WINAPI EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows) {
    if (wSBflags == SB_CTL)
        return static_cast<BOOL>(SendMessageA(hWnd, SBM_ENABLE_ARROWS, wArrows, 0));
    if (!checked_window(hWnd)) return FALSE;
    if (wSBflags != SB_VERT && wSBflags != SB_HORZ && wSBflags != SB_BOTH) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool changed = false;
    for (int bar : {SB_VERT, SB_HORZ}) {
        if (wSBflags != SB_BOTH && static_cast<int>(wSBflags) != bar) continue;
        change_state(hWnd, bar, [&](ScrollState& s) {
            // The earlier value of changed is kept, so with SB_BOTH a difference in either bar
            // counts. Bits outside ESB_DISABLE_BOTH are ignored.
            changed = changed || s.values.disabled != (wArrows & ESB_DISABLE_BOTH);
            s.values.disabled = wArrows & ESB_DISABLE_BOTH;
        });
    }
    if (changed) nonclient::invalidate_frame(hWnd);
    // FALSE also when the arrows were already as asked, not just on an error.
    return changed ? TRUE : FALSE;
}

BOOL WINAPI GetScrollBarInfo(HWND hwnd, LONG idObject, PSCROLLBARINFO psbi) {
    if (psbi == nullptr || psbi->cbSize != sizeof(SCROLLBARINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (idObject == OBJID_CLIENT)
        return static_cast<BOOL>(
            SendMessageA(hwnd, SBM_GETSCROLLBARINFO, 0, reinterpret_cast<LPARAM>(psbi)));
    if (!checked_window(hwnd)) return FALSE;
    if (idObject != OBJID_VSCROLL && idObject != OBJID_HSCROLL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int bar = idObject == OBJID_VSCROLL ? SB_VERT : SB_HORZ;
    RECT r = rect_of(hwnd, bar);
    RECT w{};
    GetWindowRect(hwnd, &w);
    OffsetRect(&r, w.left, w.top);
    ScrollState s = find_state(hwnd, bar).value_or(ScrollState{});
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    *psbi = SCROLLBARINFO{};
    // The reset above cleared the size too, so it is set again.
    psbi->cbSize = sizeof(SCROLLBARINFO);
    controls::describe_scroll_bar(controls::layout_scroll_bar(r, bar == SB_VERT, s, enabled), s,
                                  enabled, *psbi);
    // Added after describe_scroll_bar has filled the states, so that it joins them. The first
    // element stands for the bar as a whole.
    if (!(GetWindowLongA(hwnd, GWL_STYLE) & style_bit(bar)))
        psbi->rgstate[0] |= STATE_SYSTEM_INVISIBLE;
    return TRUE;
}
