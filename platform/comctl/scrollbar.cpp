// The "scrollbar" class: a bar standing on its own (SBS_VERT or SBS_HORZ),
// which reports to its parent with WM_VSCROLL or WM_HSCROLL and itself as
// lParam. Its range starts empty. The mouse works as on the standard bars
// (AbstractScrollBar); with the focus, the arrow keys scroll a line,
// PageUp and PageDown a page, Home and End to the ends, each followed by
// SB_ENDSCROLL when the key comes up, and the thumb blinks as the caret
// does. SBS_TOPALIGN and the other alignments fit the bar to the standard
// thickness at creation. SBS_SIZEBOX and SBS_SIZEGRIP only draw the size
// box (the face, or the grip): the layer sizes no windows by the mouse.
#include "comctl/abstract_scroll_bar.h"
#include "comctl/controls.h"
#include "comctl/style_painter.h"
#include "user/window.h"

namespace layer::controls {
namespace {

// Byte offset in the window's extra memory where scrollbar_proc keeps the object pointer;
// cbWndExtra in register_scrollbar_class reserves the room for it.
constexpr int object_slot = 0;
constexpr UINT_PTR blink_timer = 1;
constexpr UINT blink_period = 530; // the caret's

// Supplies AbstractScrollBar with the bar's rectangle, direction and state, and takes back display
// changes through show() and requests through notify(). Scroll values live only in state_, while
// style and enabled state are read from the window at each use, so they cannot go stale.
class ScrollBarControl final : public AbstractScrollBar {
  public:
    explicit ScrollBarControl(HWND hwnd) : hwnd_(hwnd) {}
    LRESULT message(UINT msg, WPARAM wp, LPARAM lp);

  protected:
    HWND window() const override { return hwnd_; }
    RECT bar_on_screen() const override;
    bool vertical() const override { return (style() & SBS_VERT) != 0; }
    bool enabled() const override { return IsWindowEnabled(hwnd_) != FALSE; }
    ScrollState state() const override { return state_; }
    void show(ScrollPart pressed, std::optional<int> track) override;
    void notify(WORD code, int pos) override;

  private:
    DWORD style() const { return static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)); }
    bool is_size_box() const { return (style() & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0; }
    // Nothing is drawn directly: changes only invalidate, and paint() rebuilds the bar from
    // state_. FALSE asks for no background erase.
    void redraw() { InvalidateRect(hwnd_, nullptr, FALSE); }
    void align(const CREATESTRUCTA& cs);
    int set_info(const SCROLLINFO& si, bool repaint);
    LRESULT enable_arrows(UINT arrows);
    void paint();
    bool key_down(UINT vk);
    void focus_changed(bool gained);
    void blink();

    HWND hwnd_;
    ScrollState state_;
    bool focused_ = false;
    // Counts only while focused_ is set; blink() flips it and paint() applies it.
    bool thumb_inverted_ = false;
    UINT key_scrolling_ = 0; // the key whose release ends its scrolling
};

// The client rectangle starts at 0,0, so shifting it by the origin's screen position is enough: a
// 17 by 200 bar at 300,100 gives 300,100,317,300.
RECT ScrollBarControl::bar_on_screen() const {
    RECT r{};
    GetClientRect(hwnd_, &r);
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    OffsetRect(&r, origin.x, origin.y);
    return r;
}

void ScrollBarControl::show(ScrollPart pressed, std::optional<int> track) {
    // Repeated calls with the same part and track position cause no repaint.
    if (state_.pressed == pressed && state_.track == track) return;
    state_.pressed = pressed;
    state_.track = track;
    redraw();
}

// Only asks the parent to scroll; state_.values.pos stays put until someone sets it by message.
// The position travels in the high word and keeps just 16 bits, so 70000 arrives as 4464.
void ScrollBarControl::notify(WORD code, int pos) {
    HWND parent = GetParent(hwnd_);
    if (parent == nullptr) return;
    SendMessageA(parent, vertical() ? WM_VSCROLL : WM_HSCROLL,
                 MAKEWPARAM(code, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hwnd_));
}

// The alignment styles keep one side of the given rectangle and give the
// bar the system's thickness.
void ScrollBarControl::align(const CREATESTRUCTA& cs) {
    DWORD s = style();
    int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    // SBS_LEFTALIGN and SBS_RIGHTALIGN share these two bits, so the same test serves vertical
    // bars. With both set, the far side wins below.
    bool near_side = (s & SBS_TOPALIGN) != 0, far_side = (s & SBS_BOTTOMALIGN) != 0;
    if (!near_side && !far_side) return;
    RECT r{cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy};
    // A vertical bar changes only its width, a horizontal one only its height, a size box both.
    // For a vertical bar at x 10, 100 wide, with a thickness of 17, near gives 10 to 27 and far
    // gives 93 to 110.
    bool sizes_across = is_size_box() || vertical();
    bool sizes_along = is_size_box() || !vertical();
    if (sizes_across) {
        if (far_side)
            r.left = r.right - cx;
        else
            r.right = r.left + cx;
    }
    if (sizes_along) {
        if (far_side)
            r.top = r.bottom - cy;
        else
            r.bottom = r.top + cy;
    }
    SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Merges the fields chosen by si's mask and returns the position that results. The copy taken
// first shows whether anything changed; without repaint the new values are stored, but the screen
// keeps the old picture until the next paint.
int ScrollBarControl::set_info(const SCROLLINFO& si, bool repaint) {
    ScrollValues before = state_.values;
    set_scroll_info(state_.values, si);
    const ScrollValues& v = state_.values;
    bool changed = v.min != before.min || v.max != before.max || v.page != before.page ||
                   v.pos != before.pos || v.no_scroll != before.no_scroll;
    if (changed && repaint) redraw();
    return v.pos;
}

// Returns TRUE only when the arrow state really changes, as the parent may rely on the result;
// bits outside ESB_DISABLE_BOTH are dropped before comparing.
LRESULT ScrollBarControl::enable_arrows(UINT arrows) {
    arrows &= ESB_DISABLE_BOTH;
    if (state_.values.disabled == arrows) return FALSE;
    state_.values.disabled = arrows;
    redraw();
    return TRUE;
}

void ScrollBarControl::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    if (dc == nullptr) return;
    RECT client;
    GetClientRect(hwnd_, &client);
    if (is_size_box()) {
        if (style() & SBS_SIZEGRIP)
            style_painter::paint_size_grip(dc, client, false);
        else
            FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    } else {
        // Read once, so that layout and drawing agree on the enabled state.
        bool on = enabled();
        ScrollLayout l = layout_scroll_bar(client, vertical(), state_, on);
        paint_scroll_bar(dc, l, state_, on);
        // The thumb has just been drawn plain, so a single inversion is right at each paint and
        // never adds up. An empty thumb is skipped.
        if (focused_ && thumb_inverted_ && !IsRectEmpty(&l.thumb))
            PatBlt(dc, l.thumb.left, l.thumb.top, l.thumb.right - l.thumb.left,
                   l.thumb.bottom - l.thumb.top, DSTINVERT);
    }
    EndPaint(hwnd_, &ps);
}

// True when the key is one of the bar's.
bool ScrollBarControl::key_down(UINT vk) {
    WORD request;
    switch (vk) {
    case VK_UP:
    case VK_LEFT: request = SB_LINEUP; break;
    case VK_DOWN:
    case VK_RIGHT: request = SB_LINEDOWN; break;
    case VK_PRIOR: request = SB_PAGEUP; break;
    case VK_NEXT: request = SB_PAGEDOWN; break;
    case VK_HOME: request = SB_TOP; break;
    case VK_END: request = SB_BOTTOM; break;
    default: return false;
    }
    if (is_size_box() || !enabled()) return true;
    // A disabled arrow blocks its whole direction: ESB_DISABLE_UP stops Up, Left, PageUp and Home,
    // while Down, Right, PageDown and End still work.
    bool towards_top = request == SB_LINEUP || request == SB_PAGEUP || request == SB_TOP;
    UINT off = state_.values.disabled_arrows();
    if (off & (towards_top ? ESB_DISABLE_UP : ESB_DISABLE_DOWN)) return true;
    // Stored before the parent is called, because its handler may run a message loop in which the
    // key comes up. Auto-repeat sends further requests but leaves one key to release.
    key_scrolling_ = vk;
    notify(request, 0);
    return true;
}

void ScrollBarControl::focus_changed(bool gained) {
    focused_ = gained;
    // Each gain of focus starts with a plain thumb, and a loss removes any inversion at the redraw
    // below.
    thumb_inverted_ = false;
    if (gained)
        SetTimer(hwnd_, blink_timer, blink_period, nullptr);
    else
        KillTimer(hwnd_, blink_timer);
    redraw();
}

// One timer tick flips the thumb, so a full blink takes two ticks, 1060 ms.
void ScrollBarControl::blink() {
    thumb_inverted_ = !thumb_inverted_;
    redraw();
}

LRESULT ScrollBarControl::message(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: align(*reinterpret_cast<const CREATESTRUCTA*>(lp)); return 0;
    case WM_PAINT: paint(); return 0;
    // Claims the erase as done and leaves the background to paint(), which avoids flicker.
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: redraw(); return 0;
    // Without this a dialog would use the arrow keys to move between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second of two quick presses arrives as a double click; handling it as a
    // press keeps fast clicking from losing steps.
    case WM_LBUTTONDBLCLK: {
        if (is_size_box()) return 0;
        if ((style() & WS_TABSTOP) && GetFocus() != hwnd_) SetFocus(hwnd_);
        // The macros keep the sign of the coordinates; the point is then converted to the screen
        // coordinates bar_on_screen() uses.
        POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        ClientToScreen(hwnd_, &at);
        press(at);
        return 0;
    }
    case WM_KEYDOWN:
        if (key_down(static_cast<UINT>(wp))) return 0;
        break;
    case WM_KEYUP:
        if (key_scrolling_ != 0 && wp == key_scrolling_) {
            key_scrolling_ = 0;
            notify(SB_ENDSCROLL, 0);
            return 0;
        }
        break;
    case WM_SETFOCUS: focus_changed(true); return 0;
    case WM_KILLFOCUS: focus_changed(false); return 0;
    case WM_TIMER:
        if (wp == blink_timer) {
            blink();
            return 0;
        }
        break;
    case SBM_SETPOS: {
        SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, static_cast<int>(wp), 0};
        // Read before set_info overwrites it, since the message returns the previous position.
        int old = state_.values.pos;
        set_info(si, lp != 0);
        return old;
    }
    case SBM_GETPOS: return state_.values.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        SCROLLINFO si{sizeof si, SIF_RANGE, static_cast<int>(wp), static_cast<int>(lp), 0, 0, 0};
        int old = state_.values.pos;
        int now = set_info(si, msg == SBM_SETRANGEREDRAW);
        // Reports the old position only if the new range moved it: going from 80 to 50 returns 80,
        // staying at 80 returns 0.
        return now != old ? old : 0;
    }
    case SBM_GETRANGE:
        if (wp != 0) *reinterpret_cast<LPINT>(wp) = state_.values.min;
        if (lp != 0) *reinterpret_cast<LPINT>(lp) = state_.values.max;
        return 0;
    case SBM_ENABLE_ARROWS: return enable_arrows(static_cast<UINT>(wp));
    case SBM_SETSCROLLINFO: {
        auto* si = reinterpret_cast<LPCSCROLLINFO>(lp);
        if (!valid_scroll_info(si)) return 0;
        return set_info(*si, wp != 0);
    }
    case SBM_GETSCROLLINFO: {
        auto* si = reinterpret_cast<LPSCROLLINFO>(lp);
        // At least one SIF_ALL flag must be asked for; SIF_DISABLENOSCROLL alone fails.
        if (!valid_scroll_info(si) || (si->fMask & SIF_ALL) == 0) return FALSE;
        get_scroll_info(state_, *si);
        return TRUE;
    }
    case SBM_GETSCROLLBARINFO: {
        auto* info = reinterpret_cast<PSCROLLBARINFO>(lp);
        if (info == nullptr || info->cbSize != sizeof(SCROLLBARINFO)) return FALSE;
        *info = SCROLLBARINFO{};
        // Clearing the structure also wiped the size the caller had filled in, so it is put back.
        info->cbSize = sizeof(SCROLLBARINFO);
        // Laid out in screen coordinates, unlike in paint(), because SCROLLBARINFO reports the
        // bar's rectangle that way.
        describe_scroll_bar(layout_scroll_bar(bar_on_screen(), vertical(), state_, enabled()),
                            state_, enabled(), *info);
        return TRUE;
    }
    }
    return DefWindowProcA(hwnd_, msg, wp, lp);
}

// The object lives from WM_NCCREATE to WM_NCDESTROY. Messages outside that span, such as an early
// WM_GETMINMAXINFO, find a null slot and get default handling.
LRESULT CALLBACK scrollbar_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* bar = reinterpret_cast<ScrollBarControl*>(GetWindowLongPtrA(hwnd, object_slot));
    if (msg == WM_NCCREATE && bar == nullptr) {
        SetWindowLongPtrA(hwnd, object_slot,
                          reinterpret_cast<LONG_PTR>(new ScrollBarControl(hwnd)));
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    if (bar == nullptr) return DefWindowProcA(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        // Emptied before the delete, so a later message cannot reach the freed object.
        SetWindowLongPtrA(hwnd, object_slot, 0);
        delete bar;
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    return bar->message(msg, wp, lp);
}

} // namespace

void register_scrollbar_class() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // The redraw styles repaint the whole bar on a resize, as its layout depends on the full size.
    // CS_GLOBALCLASS makes the class usable from every module in the process.
    wc.style = CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
    wc.lpfnWndProc = scrollbar_proc;
    // Windows zeroes these bytes for a new window, which is what the null test in scrollbar_proc
    // relies on.
    wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
    wc.lpszClassName = "scrollbar";
    register_system_class(wc);
}

} // namespace layer::controls
