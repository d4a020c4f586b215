// The scroll bars' values, layout, look and press. Repeats run on a timer
// of the calling thread, so the virtual clock drives them in tests.
#include "comctl/abstract_scroll_bar.h"

#include "comctl/style_painter.h"
#include "user/modal_loop.h"

#include <algorithm>
#include <cstdint>

namespace layer::controls {
namespace {

// A held arrow or trough repeats after this long, then at every interval.
constexpr UINT first_repeat_delay = 250;
constexpr UINT repeat_interval = 50;
// The dragged thumb snaps back while the pointer is farther from the bar
// than this many thicknesses across it, or two along it.
constexpr int snap_distance_across = 4;
constexpr int snap_distance_along = 2;

// The number of positions of the range.
int64_t span_of(const ScrollValues& v) {
    // Both ends count, so 0 to 100 has 101 positions, and an inverted range has none. The sum is
    // 64-bit because the full int range has 2^32 positions.
    return std::max<int64_t>(0, int64_t{v.max} - v.min + 1);
}

// Cuts a slice out of the bar: from and to are distances from its top or left end, and the slice
// keeps the bar's whole thickness.
RECT along(const RECT& bar, bool vertical, int from, int to) {
    return vertical ? RECT{bar.left, bar.top + from, bar.right, bar.top + to}
                    : RECT{bar.left + from, bar.top, bar.left + to, bar.bottom};
}

int start_of(const RECT& r, bool vertical) {
    return vertical ? r.top : r.left;
}
int end_of(const RECT& r, bool vertical) {
    return vertical ? r.bottom : r.right;
}

// Used for the arrows and the trough only; press sends the thumb's own codes itself.
WORD request_of(ScrollPart part) {
    switch (part) {
    case ScrollPart::line_up: return SB_LINEUP;
    case ScrollPart::page_up: return SB_PAGEUP;
    case ScrollPart::page_down: return SB_PAGEDOWN;
    case ScrollPart::line_down: return SB_LINEDOWN;
    default: return SB_ENDSCROLL;
    }
}

bool left_button_down() {
    return (GetKeyState(VK_LBUTTON) & 0x8000) != 0; // as the queue has it, see nonclient.cpp
}

} // namespace

int ScrollValues::last() const {
    // With 0 to 100 and a page of 10 this is 100 - 9 = 91. Pages of 0 and 1 both give max. The
    // 64-bit sum and the lower bound keep a huge page from overflowing the cast.
    int64_t top = int64_t{max} - std::max<int64_t>(int64_t{page} - 1, 0);
    return static_cast<int>(std::max<int64_t>(top, INT32_MIN));
}

void ScrollValues::apply(const SCROLLINFO& si) {
    if (si.fMask & SIF_RANGE) {
        min = si.nMin;
        max = si.nMax;
    }
    if (si.fMask & SIF_PAGE) page = si.nPage;
    if (si.fMask & SIF_POS) pos = si.nPos;
    // The page is limited before the position because last() depends on it: with 0 to 9, a page of
    // 50 becomes 10, last() becomes 0 and so does the position. This runs whatever the mask says,
    // so a new range also pulls in an old position.
    page = static_cast<UINT>(std::min<int64_t>(page, span_of(*this)));
    // The inner max keeps the upper bound from falling below min, which std::clamp requires, even
    // when the range is inverted.
    pos = std::clamp(pos, min, std::max(min, last()));
}

bool valid_scroll_info(LPCSCROLLINFO si) {
    if (si == nullptr || si->cbSize != sizeof(SCROLLINFO) ||
        (si->fMask & ~(SIF_ALL | SIF_DISABLENOSCROLL)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

std::optional<bool> set_scroll_info(ScrollValues& v, const SCROLLINFO& si) {
    v.apply(si);
    // A position alone never shows, hides or disables a bar.
    if (!(si.fMask & (SIF_RANGE | SIF_PAGE))) return std::nullopt;
    // Decided anew with each range or page: a later call without SIF_DISABLENOSCROLL, or one that
    // makes the bar scrollable, clears it.
    v.no_scroll = !v.scrollable() && (si.fMask & SIF_DISABLENOSCROLL);
    return v.scrollable() || v.no_scroll;
}

void get_scroll_info(const ScrollState& s, SCROLLINFO& si) {
    if (si.fMask & SIF_RANGE) {
        si.nMin = s.values.min;
        si.nMax = s.values.max;
    }
    if (si.fMask & SIF_PAGE) si.nPage = s.values.page;
    if (si.fMask & SIF_POS) si.nPos = s.values.pos;
    if (si.fMask & SIF_TRACKPOS) si.nTrackPos = s.track.value_or(s.values.pos);
}

RECT ScrollLayout::page_up() const {
    // Without a thumb neither page area exists, so scroll_part_at finds nothing in the trough and
    // a press there does nothing.
    if (IsRectEmpty(&thumb)) return RECT{};
    return vertical ? RECT{trough.left, trough.top, trough.right, thumb.top}
                    : RECT{trough.left, trough.top, thumb.left, trough.bottom};
}

RECT ScrollLayout::page_down() const {
    if (IsRectEmpty(&thumb)) return RECT{};
    return vertical ? RECT{trough.left, thumb.bottom, trough.right, trough.bottom}
                    : RECT{thumb.right, trough.top, trough.right, trough.bottom};
}

// The inverse of the thumb placement in layout_scroll_bar, rounded to the nearest position. With
// min 0, last() 90 and travel 60, a thumb 21 pixels into the trough gives (21 * 90 + 30) / 60 =
// 32, and position 32 is laid out at pixel 21 again.
int ScrollLayout::position_at(const ScrollValues& v, int start) const {
    int last = v.last();
    // Also keeps the division below from dividing by zero.
    if (travel <= 0 || last <= v.min) return v.min;
    int offset = std::clamp(start - start_of(trough, vertical), 0, travel);
    return static_cast<int>(v.min +
                            (int64_t{offset} * (int64_t{last} - v.min) + travel / 2) / travel);
}

ScrollLayout layout_scroll_bar(const RECT& bar, bool vertical, const ScrollState& s, bool enabled) {
    ScrollLayout l;
    l.vertical = vertical;
    l.bar = bar;
    int length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
    if (length <= 0) return l;
    int arrow = GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL);
    // A bar too short for both arrows splits itself between them.
    if (2 * arrow > length) arrow = length / 2;
    l.line_up = along(bar, vertical, 0, arrow);
    l.line_down = along(bar, vertical, length - arrow, length);
    l.trough = along(bar, vertical, arrow, length - arrow);
    const ScrollValues& v = s.values;
    // Returning here leaves the thumb empty and travel 0. Past this point last() is above min, so
    // neither span_of(v) nor the range divided by below can be zero.
    if (!enabled || v.disabled_arrows() == ESB_DISABLE_BOTH || !v.scrollable()) return l;
    int room = length - 2 * arrow;
    // Without a page the thumb is square; with one it shows the page's
    // share, and is never shorter than half the square, as on the platform.
    int square = GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
    // For example, a length of 200 with arrows of 16 leaves a room of 168; 0 to 99 with a page of
    // 25 gives a thumb of 168 * 25 / 100 = 42 and a travel of 126. Position 30 of last() 75 then
    // starts 30 * 126 / 75 = 50 pixels into the trough, so the thumb covers 66 to 108.
    int size = v.page == 0 ? square : static_cast<int>(int64_t{room} * v.page / span_of(v));
    size = std::max(size, square / 2);
    if (size > room) return l;
    l.travel = room - size;
    // The dragged position is limited too, since the owner may change the range during a drag.
    int position = std::clamp(s.track ? *s.track : v.pos, v.min, v.last());
    int64_t range = int64_t{v.last()} - v.min;
    int offset = static_cast<int>((int64_t{position} - v.min) * l.travel / range);
    l.thumb = along(bar, vertical, arrow + offset, arrow + offset + size);
    return l;
}

// PtInRect leaves out the right and bottom edges, so a point where two parts meet belongs to one
// of them.
ScrollPart scroll_part_at(const ScrollLayout& l, POINT p) {
    RECT up = l.page_up(), down = l.page_down();
    if (PtInRect(&l.line_up, p)) return ScrollPart::line_up;
    if (PtInRect(&l.line_down, p)) return ScrollPart::line_down;
    if (PtInRect(&l.thumb, p)) return ScrollPart::thumb;
    if (PtInRect(&up, p)) return ScrollPart::page_up;
    if (PtInRect(&down, p)) return ScrollPart::page_down;
    return ScrollPart::none;
}

void paint_scroll_bar(HDC dc, const ScrollLayout& l, const ScrollState& s, bool enabled) {
    using namespace style_painter;
    UINT off = enabled ? s.values.disabled_arrows() : ESB_DISABLE_BOTH;
    ArrowLook up, down;
    up.pressed = s.pressed == ScrollPart::line_up;
    up.enabled = (off & ESB_DISABLE_UP) == 0;
    down.pressed = s.pressed == ScrollPart::line_down;
    down.enabled = (off & ESB_DISABLE_DOWN) == 0;
    paint_scroll_arrow(dc, l.line_up, l.vertical ? Arrow::up : Arrow::left, up);
    paint_scroll_arrow(dc, l.line_down, l.vertical ? Arrow::down : Arrow::right, down);
    // The page areas are empty without a thumb, so the trough is painted whole.
    if (IsRectEmpty(&l.thumb)) {
        paint_scroll_trough(dc, l.trough, false);
        return;
    }
    paint_scroll_trough(dc, l.page_up(), s.pressed == ScrollPart::page_up);
    paint_scroll_trough(dc, l.page_down(), s.pressed == ScrollPart::page_down);
    paint_scroll_thumb(dc, l.thumb);
}

void describe_scroll_bar(const ScrollLayout& l, const ScrollState& s, bool enabled,
                         SCROLLBARINFO& info) {
    info.rcScrollBar = l.bar;
    int origin = start_of(l.bar, l.vertical);
    info.dxyLineButton = end_of(l.line_up, l.vertical) - start_of(l.line_up, l.vertical);
    bool thumb = !IsRectEmpty(&l.thumb);
    // Measured from the bar's start, not the screen's: a bar at 300 with its thumb at 366 reports
    // 66.
    info.xyThumbTop = thumb ? start_of(l.thumb, l.vertical) - origin : 0;
    info.xyThumbBottom = thumb ? end_of(l.thumb, l.vertical) - origin : 0;
    UINT off = enabled ? s.values.disabled_arrows() : ESB_DISABLE_BOTH;
    auto pressed = [&](ScrollPart p) -> DWORD { return s.pressed == p ? STATE_SYSTEM_PRESSED : 0; };
    info.rgstate[0] = off == ESB_DISABLE_BOTH ? STATE_SYSTEM_UNAVAILABLE : 0;
    info.rgstate[1] =
        ((off & ESB_DISABLE_UP) ? STATE_SYSTEM_UNAVAILABLE : 0) | pressed(ScrollPart::line_up);
    info.rgstate[2] = (thumb ? 0 : STATE_SYSTEM_INVISIBLE) | pressed(ScrollPart::page_up);
    info.rgstate[3] = thumb ? 0 : STATE_SYSTEM_INVISIBLE;
    info.rgstate[4] = (thumb ? 0 : STATE_SYSTEM_INVISIBLE) | pressed(ScrollPart::page_down);
    info.rgstate[5] =
        ((off & ESB_DISABLE_DOWN) ? STATE_SYSTEM_UNAVAILABLE : 0) | pressed(ScrollPart::line_down);
}

// Laid out afresh at each call, so a press follows whatever its notifications did to the values or
// the bar.
ScrollLayout AbstractScrollBar::screen_layout() const {
    return layout_scroll_bar(bar_on_screen(), vertical(), state(), enabled());
}

void AbstractScrollBar::press(POINT screen) {
    // With the button already up, no release would come to end the loop below.
    if (!left_button_down() || !enabled()) return;
    ScrollState at_start = state();
    ScrollLayout l = screen_layout();
    ScrollPart part = scroll_part_at(l, screen);
    UINT off = at_start.values.disabled_arrows();
    if (part == ScrollPart::none || off == ESB_DISABLE_BOTH) return;
    if (part == ScrollPart::line_up && (off & ESB_DISABLE_UP)) return;
    if (part == ScrollPart::line_down && (off & ESB_DISABLE_DOWN)) return;

    // Kept in a local because notify can lead the owner to destroy the window; IsWindow can then
    // be asked without going through this object.
    HWND hwnd = window();
    bool vertical = l.vertical;
    auto axis = [vertical](POINT p) { return vertical ? p.y : p.x; };
    POINT pointer = screen;
    // The held part is under the pointer for as long as the pointer stays
    // there and, for the trough, until the thumb comes to it.
    auto on_part = [&] { return scroll_part_at(screen_layout(), pointer) == part; };

    // The thumb keeps the distance between its start and the pointer.
    int grab = axis(screen) - start_of(l.thumb, vertical);
    int start_position = at_start.values.pos;
    std::optional<int> track;
    auto drag = [&] {
        ScrollLayout now = screen_layout();
        int thickness = vertical ? now.bar.right - now.bar.left : now.bar.bottom - now.bar.top;
        RECT near_bar = now.bar;
        int across = snap_distance_across * thickness, length = snap_distance_along * thickness;
        // A vertical bar 16 wide lets the pointer stray 64 pixels sideways and 32 past either end.
        InflateRect(&near_bar, vertical ? across : length, vertical ? length : across);
        int want = start_position;
        // Back at its starting coordinate the pointer gives the exact old position, which pixels
        // alone could not: 1003 of 0 to 10000 with a travel of 100 lies at pixel 10, which reads
        // back as 1000.
        if (PtInRect(&near_bar, pointer) && axis(pointer) != axis(screen))
            want = now.position_at(state().values, axis(pointer) - grab);
        // Moves within the same position send nothing.
        if (track == want) return;
        track = want;
        // Shown before the notification, so that an owner asking for the track position hears the
        // new one.
        show(ScrollPart::none, track);
        notify(SB_THUMBTRACK, want);
    };

    UINT_PTR timer = 0;
    SetCapture(hwnd);
    if (part == ScrollPart::thumb) {
        track = start_position;
        show(ScrollPart::none, track);
    } else {
        show(part, std::nullopt);
        notify(request_of(part), 0);
        // A timer without a window belongs to the thread; its ticks arrive with a null hwnd and
        // are recognised by this id.
        timer = SetTimer(nullptr, 0, first_repeat_delay, nullptr);
    }
    bool released = false, repeating = false;
    auto running = [&] { return !released && IsWindow(hwnd) && GetCapture() == hwnd; };
    while (running()) {
        MSG msg;
        if (!modal::next_message(msg, hwnd, nullptr, 0, running)) break;
        if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == timer) {
            // The first tick replaces the long delay with the short interval under the same id.
            if (!repeating) SetTimer(nullptr, timer, repeat_interval, nullptr);
            repeating = true;
            // Asked at every tick, since the last request may have brought the thumb under the
            // pointer. The timer runs on while the pointer is away, so coming back resumes the
            // scrolling.
            bool on = on_part();
            show(on ? part : ScrollPart::none, std::nullopt);
            if (on) notify(request_of(part), 0);
        } else if (modal::is_mouse_message(msg.message)) {
            pointer = msg.pt;
            if (part == ScrollPart::thumb)
                drag();
            else
                show(on_part() ? part : ScrollPart::none, std::nullopt);
            // Set after the move is handled, so the release point still counts for the drag.
            if (msg.message == WM_LBUTTONUP) released = true;
        } else if (!modal::is_key_message(msg.message)) {
            // Keys are dropped during the press; other messages still reach their windows.
            DispatchMessageA(&msg);
        }
    }
    // Comes before the window check because the thread's timer would outlive the window.
    if (timer != 0) KillTimer(nullptr, timer);
    if (!IsWindow(hwnd)) return;
    // Another window may hold the capture by now and must keep it.
    if (GetCapture() == hwnd) ReleaseCapture();
    // The thumb's last place is still the track position while the owner
    // hears where it ended.
    if (part == ScrollPart::thumb && released) notify(SB_THUMBPOSITION, *track);
    // The owner may have destroyed the window while answering SB_THUMBPOSITION.
    if (!IsWindow(hwnd)) return;
    show(ScrollPart::none, std::nullopt);
    // A drag that lost the capture also ends with this, but without SB_THUMBPOSITION.
    notify(SB_ENDSCROLL, 0);
}

} // namespace layer::controls
