// What both forms of scroll bar share: the standard bars of a window
// (user/scroll_bars.cpp) and the "scrollbar" control (scrollbar.cpp). The
// values SCROLLINFO carries and what they allow; where the arrows, the
// trough and the thumb lie; their pixels; and the press of the left button,
// a modal loop of its own as on the platform: an arrow scrolls a line at
// once and again and again after a delay while it is held, the trough
// pages until the thumb reaches the pointer, the thumb is dragged (and
// snaps back while the pointer is far off the bar), and every release ends
// with SB_ENDSCROLL. The forms say where the bar is, keep its state and
// deliver its requests.
#pragma once

#include "win32.h"

#include <optional>

namespace layer::controls {

// A bar's values and what they allow.
struct ScrollValues {
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    UINT disabled = ESB_ENABLE_BOTH; // EnableScrollBar's arrows
    bool no_scroll = false;          // SIF_DISABLENOSCROLL found nothing to scroll

    // The highest position: where the page's last line meets the range's.
    int last() const;
    // The range exceeds the page: there is somewhere to scroll to.
    bool scrollable() const { return last() > min; }
    UINT disabled_arrows() const { return no_scroll ? ESB_DISABLE_BOTH : disabled; }
    // SIF_RANGE, SIF_PAGE and SIF_POS of `si`; the page stays within the
    // range and the position between min and last().
    void apply(const SCROLLINFO& si);
};

enum class ScrollPart { none, line_up, page_up, thumb, page_down, line_down };

// What a bar shows: its values, the part held down with the pointer on it,
// and the position of a thumb being dragged.
struct ScrollState {
    ScrollValues values;
    ScrollPart pressed = ScrollPart::none;
    std::optional<int> track;
};

// Where the parts of a bar lie, in the coordinates of `bar`. Up stands for
// left too, down for right.
struct ScrollLayout {
    bool vertical = true;
    RECT bar{};
    RECT line_up{};
    RECT line_down{};
    RECT trough{};  // between the arrows
    RECT thumb{};   // empty when there is none
    int travel = 0; // how far the thumb can move

    RECT page_up() const;
    RECT page_down() const;
    // The position a thumb starting at `start` (along the bar) stands for.
    int position_at(const ScrollValues& v, int start) const;
};

// SetScrollInfo and GetScrollInfo for either form. The SCROLLINFO must
// carry its size and known flags only (ERROR_INVALID_PARAMETER otherwise).
bool valid_scroll_info(LPCSCROLLINFO si);
// Applies `si`; when it sets a range or a page, also says whether the bar
// is wanted: it has somewhere to scroll to, or SIF_DISABLENOSCROLL keeps
// it there, disabled.
std::optional<bool> set_scroll_info(ScrollValues& v, const SCROLLINFO& si);
// SIF_TRACKPOS is the dragged thumb's position, the position otherwise.
void get_scroll_info(const ScrollState& s, SCROLLINFO& si);

// There is no thumb when the bar (or its window) is disabled, when there
// is nothing to scroll, or when the trough is too short for one.
ScrollLayout layout_scroll_bar(const RECT& bar, bool vertical, const ScrollState& s, bool enabled);
ScrollPart scroll_part_at(const ScrollLayout& l, POINT p);
void paint_scroll_bar(HDC dc, const ScrollLayout& l, const ScrollState& s, bool enabled);
// GetScrollBarInfo's answer for a bar laid out on the screen.
void describe_scroll_bar(const ScrollLayout& on_screen, const ScrollState& s, bool enabled,
                         SCROLLBARINFO& info);

class AbstractScrollBar {
  public:
    virtual ~AbstractScrollBar() = default;

    // A press of the left button at a screen point of the bar; returns when
    // the button is released (or the capture is lost).
    void press(POINT screen);

  protected:
    virtual HWND window() const = 0; // takes the mouse while a press lasts
    virtual RECT bar_on_screen() const = 0;
    virtual bool vertical() const = 0;
    virtual bool enabled() const = 0;
    virtual ScrollState state() const = 0;
    // Shows a press and a dragged thumb; redraws when that changes.
    virtual void show(ScrollPart pressed, std::optional<int> track) = 0;
    // WM_VSCROLL or WM_HSCROLL to whoever hears the bar.
    virtual void notify(WORD code, int pos) = 0;

  private:
    ScrollLayout screen_layout() const;
};

} // namespace layer::controls
