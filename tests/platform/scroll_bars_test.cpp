// Scroll bars: the standard bars of a window (shown while the range
// exceeds the page, the client area making room, the values kept in
// range), pressed with the mouse (arrows that repeat while held on the
// virtual clock, the trough paging up to the pointer, the thumb dragged and
// snapping back), disabled bars, hit-testing, the "scrollbar" control by
// mouse and keys, the mouse wheel, and the classic look.
#include "dawnrig_test.h"
#include "template_bytes.h"

#include "user/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Tests of scroll bars that press, drag, key and wheel real windows and compare the messages those
// windows receive with expected lists. The window procedures write into shared vectors (scrolls,
// sizes, wheels), and the follow flag decides whether the receiver also moves its bar, as a
// program would. PartsOf turns a bar's geometry into rectangles, from which the tests pick the
// points to press. Pressing a bar blocks inside a modal loop, so what happens during the press is
// queued first as idle steps, then Down is called, and leftover steps are dropped afterwards. The
// last tests read pixels to check how the parts are painted.
struct Scroll {
    UINT message;
    WORD code;
    int pos;     // HIWORD(wParam)
    LPARAM from; // the control, or 0 for a window's own bar
    int track;   // SIF_TRACKPOS at the time
    bool operator==(const Scroll&) const = default;
};

// Lets a failed comparison show the scroll in words. The sender is shown as a flag, since a
// handle's value would mean nothing to a reader.
std::ostream& operator<<(std::ostream& out, const Scroll& s) {
    return out << (s.message == WM_VSCROLL ? "V" : "H") << " code " << s.code << " pos " << s.pos
               << " track " << s.track << (s.from ? " (control)" : "");
}

// One wheel message as a window procedure received it. WheelEaterProc leaves the point at zero, so
// a test may check the point just for messages seen by HostProc.
struct Wheel {
    HWND seen_by;
    int delta;
    WORD keys;
    POINT at;
};

// The window procedures append to these three vectors and the tests read them. SetUp empties them,
// and Host empties scrolls and sizes again once its window has settled, so that a test counts from
// a known start.
std::vector<Scroll> scrolls;
std::vector<SIZE> sizes;
std::vector<Wheel> wheels;
bool follow = false; // the window moves its bars as a program does

// A program's answer to its bars: a line is 1, a page the page, the thumb
// goes where it is dragged.
void Follow(HWND hwnd, int bar, WORD code) {
    // GetScrollInfo refuses a structure whose first field is not its size, so the size is filled
    // in before the call.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd, bar, &si);
    int to = si.nPos;
    // The new position is not clamped here; SetScrollPos does that. With a range of 0 to 20 and a
    // page of 5, SB_BOTTOM asks for 20 and ends at 16. SB_ENDSCROLL matches no case, so the bar is
    // set to the position it already has.
    switch (code) {
    case SB_LINEUP: to -= 1; break;
    case SB_LINEDOWN: to += 1; break;
    case SB_PAGEUP: to -= static_cast<int>(si.nPage); break;
    case SB_PAGEDOWN: to += static_cast<int>(si.nPage); break;
    case SB_THUMBTRACK:
    // The position comes from SIF_TRACKPOS, which is a full int, and not from the 16 bits that the
    // message carries.
    case SB_THUMBPOSITION: to = si.nTrackPos; break;
    case SB_TOP: to = si.nMin; break;
    case SB_BOTTOM: to = si.nMax; break;
    }
    SetScrollPos(hwnd, bar, to, TRUE);
}

// Shared by the host windows and the dialog. A non-zero lParam names a control, which is asked as
// SB_CTL; otherwise the window's own bar is chosen by the message. The track position is read
// before Follow runs, because Follow sets the position and could change what is read.
void Record(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    HWND control = reinterpret_cast<HWND>(lp);
    HWND owner = control != nullptr ? control : hwnd;
    int bar = control != nullptr ? SB_CTL : msg == WM_VSCROLL ? SB_VERT : SB_HORZ;
    SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
    GetScrollInfo(owner, bar, &si);
    // The high word is cast to short so that a negative position keeps its sign: 0xFFFB is
    // recorded as -5, not 65531.
    scrolls.push_back(Scroll{msg, LOWORD(wp), static_cast<short>(HIWORD(wp)), lp, si.nTrackPos});
    if (follow) Follow(owner, bar, LOWORD(wp));
}

// WM_SIZE is noted and still passed on to DefWindowProcA. The wheel message is answered with 0
// instead, which ends its way up the parents: a wheel seen here is not seen by this window's
// parent too.
LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_VSCROLL:
    case WM_HSCROLL: Record(hwnd, msg, wp, lp); return 0;
    case WM_SIZE: sizes.push_back(SIZE{LOWORD(lp), HIWORD(lp)}); break;
    case WM_MOUSEWHEEL:
        wheels.push_back(Wheel{hwnd, GET_WHEEL_DELTA_WPARAM(wp), GET_KEYSTATE_WPARAM(wp),
                               POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}});
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// A child that keeps the wheel to itself.
LRESULT CALLBACK WheelEaterProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_MOUSEWHEEL) {
        wheels.push_back(Wheel{hwnd, GET_WHEEL_DELTA_WPARAM(wp), GET_KEYSTATE_WPARAM(wp), {}});
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Returning TRUE for WM_INITDIALOG lets the dialog manager give the focus to the first tab stop.
// In Dialog that is control 100, and the key tests depend on it.
INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_VSCROLL || msg == WM_HSCROLL) {
        Record(hwnd, msg, wp, lp);
        return TRUE;
    }
    return msg == WM_INITDIALOG;
}

int Count(WORD code) {
    int n = 0;
    for (const Scroll& s : scrolls)
        if (s.code == code) ++n;
    return n;
}

// The codes in order of arrival, so that one comparison checks the order, the number and the
// absence of extra messages.
std::vector<WORD> Codes() {
    std::vector<WORD> out;
    for (const Scroll& s : scrolls)
        out.push_back(s.code);
    return out;
}

// The parts of a bar, as GetScrollBarInfo tells them, in the client
// coordinates of `hwnd` (which the test API's mouse calls take).
struct Parts {
    RECT bar, up, down, thumb;
    // Indexed as in SCROLLBARINFO: 0 is the bar as a whole, 1 the up or left arrow, 3 the thumb, 5
    // the down or right arrow.
    DWORD state[6];
};

// The bar's rectangle arrives in screen coordinates and is moved by the client origin. A window's
// own vertical bar lies beyond its client area, so in a 200 wide host with a 16 wide bar it starts
// at x = 184, which is also the client width.
Parts PartsOf(HWND hwnd, LONG object) {
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetScrollBarInfo(hwnd, object, &info));
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    RECT b = info.rcScrollBar;
    OffsetRect(&b, -origin.x, -origin.y);
    // A standard bar's direction follows from the object asked for. A control is asked as
    // OBJID_CLIENT whatever its direction, so there the style decides; SBS_HORZ is zero and can't
    // be tested for, hence the test of SBS_VERT.
    bool vertical = object != OBJID_HSCROLL &&
                    (object != OBJID_CLIENT || (GetWindowLongA(hwnd, GWL_STYLE) & SBS_VERT));
    Parts p{};
    p.bar = b;
    int arrow = info.dxyLineButton;
    if (vertical) {
        p.up = RECT{b.left, b.top, b.right, b.top + arrow};
        p.down = RECT{b.left, b.bottom - arrow, b.right, b.bottom};
        // The thumb's ends are measured from the start of the bar, not of the trough, so the arrow
        // is already counted in them. With no thumb the two are not in order and the rectangle
        // stays all zero.
        if (info.xyThumbBottom > info.xyThumbTop)
            p.thumb = RECT{b.left, b.top + info.xyThumbTop, b.right, b.top + info.xyThumbBottom};
    } else {
        p.up = RECT{b.left, b.top, b.left + arrow, b.bottom};
        p.down = RECT{b.right - arrow, b.top, b.right, b.bottom};
        if (info.xyThumbBottom > info.xyThumbTop)
            p.thumb = RECT{b.left + info.xyThumbTop, b.top, b.left + info.xyThumbBottom, b.bottom};
    }
    std::memcpy(p.state, info.rgstate, sizeof p.state);
    return p;
}

POINT Centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A pixel of a top-level window, frame included (window coordinates).
COLORREF WindowPixel(HWND hwnd, int x, int y) {
    layer::WindowPtr w = layer::find_window(hwnd);
    // CLR_INVALID has bits set above the 24 of a colour, so a window without a surface can't pass
    // a comparison with a system colour by accident.
    return w && w->surface ? w->surface->pixel(x, y) : CLR_INVALID;
}

// Flips the three colour bytes and leaves the top byte zero, so 0xC0C0C0 becomes 0x3F3F3F. The
// held trough and the blinking thumb are compared with this.
COLORREF Inverted(int colour) {
    return GetSysColor(colour) ^ 0xFFFFFF;
}

void Down(HWND hwnd, POINT p) {
    dawnrig::test::mouse_down(hwnd, p.x, p.y);
}
void Up(HWND hwnd, POINT p) {
    dawnrig::test::mouse_up(hwnd, p.x, p.y);
}
void Move(HWND hwnd, POINT p) {
    dawnrig::test::mouse_move(hwnd, p.x, p.y);
}

// A press on a bar runs a loop of its own until the release, which the
// loop then takes from a step; a press that starts none (on a disabled
// part) is released as usual.
void Click(HWND hwnd, POINT p) {
    // The step must be queued before Down, because Down does not return until the loop it starts
    // has ended.
    bool released = false;
    dawnrig::test::when_modal_idle([&](HWND) {
        released = true;
        Up(hwnd, p);
    });
    Down(hwnd, p);
    // If the press started no loop, the step is still waiting. It refers to this function's
    // locals, so it has to be dropped before they go out of scope; the release is then sent on the
    // line below.
    dawnrig::test::drop_modal_steps();
    if (!released) Up(hwnd, p);
}

// Holds the button for `total` ms in steps of 10 on the virtual clock,
// calling `at` with the time held before each step; then releases it
// where the pointer is.
void HoldFor(HWND hwnd, int total, std::function<void(int elapsed)> at, POINT* pointer) {
    // This call just queues the steps; the caller presses the button afterwards. The counter is
    // shared because the step outlives this function, and a copy captured by value would be const
    // and could not count.
    auto elapsed = std::make_shared<int>(0);
    dawnrig::test::while_modal_idle([=](HWND) {
        at(*elapsed);
        // The callback runs at both ends: a total of 800 calls it at 0, 10 and so on up to 800,
        // which is 81 times. The release uses the pointer as the callback left it, so a callback
        // that moves the mouse must update the caller's variable too.
        if (*elapsed >= total) {
            Up(hwnd, *pointer);
            return false;
        }
        // The clock moves on after the callback, and the loop gets its turn before the next step.
        // A callback at 250 therefore sees what a timer due at 250 did.
        dawnrig::test::advance_clock(10);
        *elapsed += 10;
        return true;
    });
}

// Ends whatever modal loop the steps before left running, so that a
// failing test fails instead of hanging.
void EndIfStillRunning() {
    // Queue this after the test's own steps and before Down. When those steps end the loop as they
    // should, this one never runs and drop_modal_steps discards it.
    dawnrig::test::when_modal_idle([](HWND) {
        ADD_FAILURE() << "a press is still running";
        ReleaseCapture();
    });
}


// Many expected numbers below rest on these sizes. Two arrows of 16 pixels leave a vertical trough
// of 150 - 32 = 118.
constexpr int host_width = 200;
constexpr int host_height = 150;

// The base of all the tests here. It gives them an empty record, a clock that moves when the test
// says so, and a host window whose bar has known geometry.
class ScrollBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 0, 0));
        // A static initialiser runs once in the process. The classes stay registered from one test
        // to the next, and registering the same name a second time would fail.
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = HostProc;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
            wc.lpszClassName = "ScrollHost";
            bool host = RegisterClassA(&wc) != 0;
            wc.lpfnWndProc = WheelEaterProc;
            wc.lpszClassName = "WheelEater";
            return host && RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        scrolls.clear();
        sizes.clear();
        wheels.clear();
        follow = false;
    }
    void TearDown() override { dawnrig::test::reset(); }

    // A top-level window without a frame: its window and client
    // coordinates are the same, and its vertical bar is the 16 pixels at
    // its right.
    static HWND Host(DWORD style = WS_VSCROLL, int min = 0, int max = 99, UINT page = 10) {
        HWND h = CreateWindowExA(0, "ScrollHost", "host", WS_POPUP | WS_VISIBLE | style, 100, 100,
                                 host_width, host_height, nullptr, nullptr, nullptr, nullptr);
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, min, max, page, 0, 0};
        // Just the bars asked for by style are given a range. Setting the default range on the
        // other would show it, since 100 positions exceed a page of 10, and Host(0) has to start
        // without bars.
        for (int bar : {SB_VERT, SB_HORZ})
            if (style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))
                SetScrollInfo(h, bar, &si, TRUE);
        // Making the window and setting its ranges may send WM_SIZE. Those messages are delivered
        // first and then cleared, so that a test's counts cover what it does itself.
        dawnrig::test::pump();
        scrolls.clear();
        sizes.clear();
        return h;
    }
};

// Showing and hiding.

TEST_F(ScrollBarTest, ABarShowsWhileItsRangeExceedsThePageAndTheClientAreaMakesRoomForIt) {
    struct Case {
        const char* what;
        int min, max;
        UINT page;
        UINT more; // further SCROLLINFO flags
        bool shown, disabled;
    };
    // A range includes both its ends: 0 to 49 is 50 positions and fits a page of 50, while 0 to 50
    // is 51 and needs the bar. An empty range shows no bar even with a page of 0, but 0 to 10 with
    // that page does.
    const Case cases[] = {
        {"a range beyond the page", 0, 99, 50, 0, true, false},
        {"a range as long as the page", 0, 49, 50, 0, false, false},
        {"one position more than the page", 0, 50, 50, 0, true, false},
        {"an empty range", 0, 0, 0, 0, false, false},
        {"a range without a page", 0, 10, 0, 0, true, false},
        {"nothing to scroll, with SIF_DISABLENOSCROLL", 0, 49, 50, SIF_DISABLENOSCROLL, true, true},
        {"a range beyond the page, with SIF_DISABLENOSCROLL", 0, 99, 50, SIF_DISABLENOSCROLL, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND h = Host(0);
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | c.more, c.min, c.max, c.page, 0, 0};
        SetScrollInfo(h, SB_VERT, &si, TRUE);
        dawnrig::test::pump();
        // The test made the window without WS_VSCROLL, so this checks that SetScrollInfo itself
        // sets the style bit when it shows the bar.
        EXPECT_EQ((GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL) != 0, c.shown);
        RECT client;
        GetClientRect(h, &client);
        int width = c.shown ? host_width - GetSystemMetrics(SM_CXVSCROLL) : host_width;
        EXPECT_EQ(client.right, width);
        EXPECT_EQ(client.bottom, host_height);
        if (c.shown) {
            // The count is asserted before the element is read. One message also means that the
            // layout changed once, not in several stages.
            ASSERT_EQ(sizes.size(), 1u) << "WM_SIZE for the narrower client area";
            EXPECT_EQ(sizes[0].cx, width);
            Parts p = PartsOf(h, OBJID_VSCROLL);
            EXPECT_EQ((p.state[0] & STATE_SYSTEM_UNAVAILABLE) != 0, c.disabled);
            EXPECT_EQ(p.bar.left, width);
            // Emptied again, the bar goes and the client area widens.
            sizes.clear();
            // SIF_DISABLENOSCROLL is left out here. The flag counts for the call that carries it,
            // so the bar that was kept and disabled by it goes away as well.
            SCROLLINFO empty{sizeof empty, SIF_RANGE, 0, 0, 0, 0, 0};
            SetScrollInfo(h, SB_VERT, &empty, TRUE);
            GetClientRect(h, &client);
            EXPECT_EQ(client.right, host_width);
            ASSERT_EQ(sizes.size(), 1u);
            EXPECT_EQ(sizes[0].cx, host_width);
        } else {
            EXPECT_TRUE(sizes.empty()) << "no bar, no change";
        }
        DestroyWindow(h);
    }
}

TEST_F(ScrollBarTest, ShowScrollBarShowsAndHidesWhateverTheRange) {
    HWND h = Host(0);
    EXPECT_TRUE(ShowScrollBar(h, SB_BOTH, TRUE));
    RECT client;
    GetClientRect(h, &client);
    // Each bar takes its 16 pixels from one side: the vertical one from the width, the horizontal
    // one from the height. Hiding the horizontal bar then gives back the height alone.
    EXPECT_EQ(client.right, host_width - 16);
    EXPECT_EQ(client.bottom, host_height - 16);
    EXPECT_TRUE(ShowScrollBar(h, SB_HORZ, FALSE));
    GetClientRect(h, &client);
    EXPECT_EQ(client.bottom, host_height);
    // Comparing both bits at once shows that hiding one bar neither hid the other nor left its own
    // bit set.
    EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), WS_VSCROLL);
    // A position alone leaves the bar where it is.
    SetScrollPos(h, SB_VERT, 5, TRUE);
    EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(ScrollBarTest, ThePositionStaysWithinTheRangeLessThePage) {
    struct Case {
        int min, max;
        UINT page;
        int pos;
        UINT kept_page;
        int kept_pos;
    };
    // The highest position is the maximum less (page - 1), or the maximum itself for a page of 0.
    // So 0 to 99 with a page of 10 stops at 90, and -50 to 50 with a page of 2 at 49. A page
    // longer than the range is cut to it: 20 over 0 to 9 becomes 10, which leaves 0 as the one
    // position.
    const Case cases[] = {
        {0, 99, 10, 50, 10, 50}, {0, 99, 10, 95, 10, 90}, {0, 99, 10, -5, 10, 0},
        {10, 20, 0, 25, 0, 20},  {0, 9, 20, 3, 10, 0},    {-50, 50, 1, 50, 1, 50},
        {-50, 50, 2, 50, 2, 49},
    };
    // One window serves all cases, because every case sets range, page and position together and
    // so carries nothing over from the case before.
    HWND h = Host();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " page " +
                     std::to_string(c.page) + " pos " + std::to_string(c.pos));
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, c.min, c.max, c.page, c.pos, 0};
        EXPECT_EQ(SetScrollInfo(h, SB_VERT, &si, TRUE), c.kept_pos);
        SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
        // The range that fits its page hides the bar, yet its values must still be readable. A
        // hidden bar is not the same as a bar that was never there.
        ASSERT_TRUE(GetScrollInfo(h, SB_VERT, &got));
        EXPECT_EQ(got.nMin, c.min);
        EXPECT_EQ(got.nMax, c.max);
        EXPECT_EQ(got.nPage, c.kept_page);
        EXPECT_EQ(got.nPos, c.kept_pos);
        EXPECT_EQ(got.nTrackPos, c.kept_pos) << "no drag: the track position is the position";
    }
}

TEST_F(ScrollBarTest, TheShorterCallsAndWhatTheyRefuse) {
    HWND h = Host();
    // SetScrollPos returns the old position, whereas SetScrollInfo returns the new one after
    // clamping.
    EXPECT_EQ(SetScrollPos(h, SB_VERT, 40, TRUE), 0) << "the position before";
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 40);
    // The page of 10 from Host stays in force, so the highest position is 30 - 9 = 21 and the
    // position of 40 is pulled back to it.
    EXPECT_TRUE(SetScrollRange(h, SB_VERT, 10, 30, TRUE));
    int min = -1, max = -1;
    EXPECT_TRUE(GetScrollRange(h, SB_VERT, &min, &max));
    EXPECT_EQ(min, 10);
    EXPECT_EQ(max, 30);
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 21) << "kept within the new range, less the page";
    // SCROLLINFO must carry its size; nothing changes otherwise.
    SCROLLINFO bad{sizeof bad - 4, SIF_POS, 0, 0, 0, 12, 0};
    EXPECT_EQ(SetScrollInfo(h, SB_VERT, &bad, TRUE), 0);
    EXPECT_FALSE(GetScrollInfo(h, SB_VERT, &bad));
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 21);
    // A window made with WS_VSCROLL starts at 0 to 100; one without has none.
    HWND made = CreateWindowExA(0, "ScrollHost", "", WS_POPUP | WS_VSCROLL, 0, 0, 50, 50, nullptr,
                                nullptr, nullptr, nullptr);
    EXPECT_TRUE(GetScrollRange(made, SB_VERT, &min, &max));
    EXPECT_EQ(max, 100);
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    // This window was made without WS_HSCROLL and never had values set for that bar, so there is
    // nothing to report and the call fails.
    EXPECT_FALSE(GetScrollInfo(made, SB_HORZ, &si));
}

TEST_F(ScrollBarTest, TheThumbIsThePagesShareOfTheTroughButNeverShorterThanHalfASquare) {
    // The length is trough * page / positions, rounded down: 118 * 10 / 100 gives 11. A page of 0
    // gives a square of 16 instead. For 10000 positions and a page of 1 the share would be 0
    // pixels, so the minimum of 8 applies.
    struct Case {
        int max;
        UINT page;
        int length;
    };
    // The trough is 150 less two arrows of 16.
    const Case cases[] = {{99, 0, 16}, {99, 10, 118 * 10 / 100}, {99, 50, 118 / 2}, {9999, 1, 8}};
    HWND h = Host();
    for (const Case& c : cases) {
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, c.max, c.page, 0, 0};
        SetScrollInfo(h, SB_VERT, &si, TRUE);
        Parts p = PartsOf(h, OBJID_VSCROLL);
        EXPECT_EQ(p.thumb.bottom - p.thumb.top, c.length) << c.max << " page " << c.page;
    }
}

// Pressing with the mouse.

TEST_F(ScrollBarTest, AnArrowScrollsALineAtOnceAndRepeatsWhileHeldOnIt) {
    HWND h = Host();
    follow = true;
    Parts p = PartsOf(h, OBJID_VSCROLL);
    // HoldFor keeps the address of this variable. The callback changes it as it moves the mouse,
    // so that the final release happens where the pointer really is.
    POINT pointer = Centre(p.down);
    std::vector<std::pair<int, int>> lines; // elapsed, lines so far
    COLORREF held_corner = 0, off_corner = 0;
    // The line count is sampled before the mouse moves in the same step, so the sample at 500
    // still belongs to the pointer on the arrow and the one at 700 to the pointer off it.
    HoldFor(
        h, 800,
        [&](int elapsed) {
            if (elapsed == 0) held_corner = WindowPixel(h, p.down.left, p.down.top);
            if (elapsed % 50 == 0 || elapsed == 240)
                lines.emplace_back(elapsed, Count(SB_LINEDOWN));
            if (elapsed == 500) {
                pointer = POINT{p.down.left - 40, pointer.y};
                Move(h, pointer);
            }
            // The move made at 500 is input that the loop takes after that step, so the arrow's
            // picture is read some steps later.
            if (elapsed == 550) off_corner = WindowPixel(h, p.down.left, p.down.top);
            if (elapsed == 700) {
                pointer = Centre(p.down);
                Move(h, pointer);
            }
        },
        &pointer);
    EndIfStillRunning();
    // The whole hold of 800 ms takes place inside this call; the steps queued above run from the
    // loop that it starts.
    Down(h, pointer);
    dawnrig::test::drop_modal_steps();
    // A time that was not sampled gives -1, which fails every comparison below instead of passing
    // for a count.
    auto at = [&](int elapsed) {
        for (auto [t, n] : lines)
            if (t == elapsed) return n;
        return -1;
    };
    EXPECT_EQ(at(0), 1) << "a line at once";
    EXPECT_EQ(at(240), 1) << "then a pause";
    EXPECT_EQ(at(250), 2);
    // The lines come at 0, 250, 300, 350, 400, 450 and 500, which makes 7. After the pointer
    // returns at 700, those at 750 and 800 bring it to 9.
    EXPECT_EQ(at(500), 7) << "then a line every 50 ms";
    EXPECT_EQ(at(700), 7) << "none while the pointer is off the arrow";
    EXPECT_EQ(at(800), 9) << "again once it is back";
    EXPECT_EQ(held_corner, GetSysColor(COLOR_3DSHADOW)) << "flat while pressed";
    EXPECT_EQ(off_corner, GetSysColor(COLOR_3DLIGHT)) << "raised while the pointer is off it";
    EXPECT_EQ(scrolls.back().code, SB_ENDSCROLL);
    EXPECT_EQ(Count(SB_ENDSCROLL), 1);
    for (const Scroll& s : scrolls)
        EXPECT_EQ(s.from, 0) << "a window's own bar";
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 9);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(WindowPixel(h, p.down.left, p.down.top), GetSysColor(COLOR_3DLIGHT));
}

// The virtual clock does not move between the two clicks, so the second press counts as a double
// click and must still scroll. The bar sends SB_LINEUP although the position is already 0; whether
// to move is left to the window.
TEST_F(ScrollBarTest, QuickClicksOnAnArrowEachScrollALine) {
    HWND h = Host();
    Parts p = PartsOf(h, OBJID_VSCROLL);
    POINT up = Centre(p.up);
    Click(h, up);
    Click(h, up); // a double click, as the frame counts them
    EXPECT_EQ(Codes(), (std::vector<WORD>{SB_LINEUP, SB_ENDSCROLL, SB_LINEUP, SB_ENDSCROLL}));
}

TEST_F(ScrollBarTest, TheTroughPagesUntilTheThumbReachesThePointer) {
    HWND h = Host();
    follow = true;
    Parts p = PartsOf(h, OBJID_VSCROLL);
    // This is y = 120. The thumb is 11 long and has 107 pixels of travel from y = 16 for positions
    // 0 to 90. At 70 it covers about 99 to 110 and the paging goes on; at 80 it covers about 111
    // to 122 and the pointer is on it.
    POINT pointer{Centre(p.bar).x, p.down.top - 14};
    COLORREF while_paging = 0, once_there = 0;
    POINT probe{p.bar.left + 4, p.down.top - 3}; // in the trough below the thumb
    HoldFor(
        h, 1000,
        [&](int elapsed) {
            if (elapsed == 0) while_paging = WindowPixel(h, probe.x, probe.y);
            if (elapsed == 1000) once_there = WindowPixel(h, probe.x, probe.y);
        },
        &pointer);
    EndIfStillRunning();
    Down(h, pointer);
    dawnrig::test::drop_modal_steps();
    EXPECT_EQ(Count(SB_PAGEDOWN), 8) << "from 0 to 80 in pages of 10";
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 80);
    Parts after = PartsOf(h, OBJID_VSCROLL);
    EXPECT_TRUE(PtInRect(&after.thumb, pointer)) << "the thumb under the pointer";
    EXPECT_EQ(scrolls.back().code, SB_ENDSCROLL);
    // The held part of the trough shows inverted while it pages.
    COLORREF light = GetSysColor(COLOR_3DHILIGHT), bar = GetSysColor(COLOR_SCROLLBAR);
    // The trough is a checker of two colours, so the probed pixel may be either of them, inverted.
    // The same goes for the uninverted check that follows.
    EXPECT_TRUE(while_paging == Inverted(COLOR_3DHILIGHT) ||
                while_paging == Inverted(COLOR_SCROLLBAR))
        << std::hex << while_paging;
    EXPECT_TRUE(once_there == light || once_there == bar) << std::hex << once_there;
    // A click above the thumb pages back once.
    scrolls.clear();
    // This point is at y = 19, just under the up arrow. Click releases at the first idle step,
    // before the clock moves, so no repeat can add a second page.
    POINT above{pointer.x, p.up.bottom + 3};
    Click(h, above);
    EXPECT_EQ(Codes(), (std::vector<WORD>{SB_PAGEUP, SB_ENDSCROLL}));
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 70);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksItAndEndsWhereItIsLetGo) {
    struct Step {
        POINT by; // from the press
        WORD code;
        int pos;
    };
    struct Case {
        const char* what;
        std::vector<Step> moves;
        std::vector<Scroll> seen; // after the moves: the release's
        int kept;
    };
    // The trough is 118 pixels, the thumb 11 of them: 107 for 91 positions.
    auto v = [](WORD code, int pos) { return Scroll{WM_VSCROLL, code, pos, 0, pos}; };
    // SB_ENDSCROLL carries no position; the track position is the position again.
    auto end = [](int pos) { return Scroll{WM_VSCROLL, SB_ENDSCROLL, 0, 0, pos}; };
    // A drag scales pixels to positions: 53 of 107 pixels is 53 * 90 / 107 = 44.6, which rounds to
    // 45. A move of 125 pixels passes the end and is held at 90. At 100 pixels to the side the
    // thumb goes back to where the press began, which is 0; at 10 pixels to the side it still
    // tracks.
    const Case cases[] = {
        {"down and let go", {{{0, 53}, SB_THUMBTRACK, 45}}, {v(SB_THUMBPOSITION, 45), end(45)}, 45},
        {"past the end",
         {{{0, 53}, SB_THUMBTRACK, 45}, {{3, 200 - 75}, SB_THUMBTRACK, 90}},
         {v(SB_THUMBPOSITION, 90), end(90)},
         90},
        {"far off the bar and back",
         {{{0, 53}, SB_THUMBTRACK, 45},
          {{-100, 53}, SB_THUMBTRACK, 0},
          {{-10, 53}, SB_THUMBTRACK, 45}},
         {v(SB_THUMBPOSITION, 45), end(45)},
         45},
        {"let go far off the bar",
         {{{0, 53}, SB_THUMBTRACK, 45}, {{-100, 53}, SB_THUMBTRACK, 0}},
         {v(SB_THUMBPOSITION, 0), end(0)},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND h = Host();
        follow = true;
        Parts p = PartsOf(h, OBJID_VSCROLL);
        // The press is 4 pixels into the thumb. The moves are counted from that point, so the
        // place within the thumb must not shift the result.
        POINT grab{Centre(p.thumb).x, p.thumb.top + 4};
        std::vector<int> thumb_tops;
        POINT at = grab;
        // What a step's input does comes once the loop takes it, after the
        // step: each step looks at the move before.
        size_t before = 0;
        // Requires exactly one message for each move, and the right one. The count from just
        // before the move is the reference, because the press itself may have sent messages.
        auto check_move = [&](size_t k) {
            const Step& m = c.moves[k];
            ASSERT_EQ(scrolls.size(), before + 1) << "move " << k;
            EXPECT_EQ(scrolls.back(), v(m.code, m.pos))
                << "the position in wParam and SIF_TRACKPOS";
        };
        // There is one step more than there are moves. Step k checks move k - 1 and then makes
        // move k; the last step checks the final move and releases the button.
        for (size_t k = 0; k <= c.moves.size(); ++k) {
            // The loop variable is captured by value, because the steps run after this loop has
            // finished. The other locals are captured by reference and live until Down has
            // returned.
            dawnrig::test::when_modal_idle([&, k](HWND) {
                if (k > 0) check_move(k - 1);
                before = scrolls.size();
                if (k == c.moves.size()) {
                    thumb_tops.push_back(PartsOf(h, OBJID_VSCROLL).thumb.top);
                    Up(h, at);
                    return;
                }
                at = POINT{grab.x + c.moves[k].by.x, grab.y + c.moves[k].by.y};
                Move(h, at);
            });
        }
        EndIfStillRunning();
        Down(h, grab);
        dawnrig::test::drop_modal_steps();
        ASSERT_GE(scrolls.size(), c.seen.size());
        // Just the tail is compared: the messages of the moves were checked as they came, and what
        // remains is what the release sent.
        std::vector<Scroll> last(scrolls.end() - static_cast<long>(c.seen.size()), scrolls.end());
        EXPECT_EQ(last, c.seen);
        EXPECT_EQ(GetScrollPos(h, SB_VERT), c.kept);
        // The last drag step noted the thumb's place before letting go. With a window that follows
        // its bar, the release must not make the thumb jump, not even by the rounding between
        // pixels and positions.
        EXPECT_EQ(PartsOf(h, OBJID_VSCROLL).thumb.top, thumb_tops.at(0)) << "the thumb stays put";
        DestroyWindow(h);
        scrolls.clear();
    }
}

TEST_F(ScrollBarTest, AThumbTheWindowDoesNotFollowGoesBackOnRelease) {
    HWND h = Host();
    Parts p = PartsOf(h, OBJID_VSCROLL);
    POINT grab = Centre(p.thumb);
    int during = 0;
    // The move and the look at its result are two separate steps, because the loop takes the move
    // only after the step that made it has returned.
    dawnrig::test::when_modal_idle([&](HWND) { Move(h, POINT{grab.x, grab.y + 40}); });
    dawnrig::test::when_modal_idle([&](HWND) {
        during = PartsOf(h, OBJID_VSCROLL).thumb.top;
        Up(h, POINT{grab.x, grab.y + 40});
    });
    EndIfStillRunning();
    Down(h, grab);
    dawnrig::test::drop_modal_steps();
    EXPECT_EQ(during, p.thumb.top + 40) << "the thumb follows the pointer";
    EXPECT_EQ(PartsOf(h, OBJID_VSCROLL).thumb.top, p.thumb.top) << "and returns to the position";
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 0);
}

TEST_F(ScrollBarTest, DisabledArrowsAndBarsAreGreyAndDoNothing) {
    // The up arrow's triangle: its tip, and a pixel just below its base.
    struct Glyph {
        POINT tip, under;
    };
    // Both points are offsets within the 16 pixel arrow square. The second one is background on an
    // enabled arrow; on a disabled one the light copy of the triangle, shifted to emboss it,
    // reaches it.
    auto glyph = [](const Parts& p) {
        return Glyph{POINT{p.up.left + 7, p.up.top + 6}, POINT{p.up.left + 5, p.up.top + 10}};
    };
    struct Case {
        const char* what;
        std::function<void(HWND)> disable;
        bool up_grey, down_grey, thumb;
        std::vector<WORD> clicks; // on the up arrow, the down arrow, the trough
    };
    // With follow off the position stays at 0, so the thumb stays at the top and the third click
    // always lands in the trough below it. A disabled part adds no messages at all, not even
    // SB_ENDSCROLL, so its codes are simply absent from the list.
    const Case cases[] = {
        {"enabled",
         [](HWND) {},
         false,
         false,
         true,
         {SB_LINEUP, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL}},
        {"ESB_DISABLE_UP",
         [](HWND h) { EXPECT_TRUE(EnableScrollBar(h, SB_VERT, ESB_DISABLE_UP)); },
         true,
         false,
         true,
         {SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL}},
        {"ESB_DISABLE_BOTH",
         [](HWND h) { EXPECT_TRUE(EnableScrollBar(h, SB_VERT, ESB_DISABLE_BOTH)); },
         true,
         true,
         false,
         {}},
        {"no range, SIF_DISABLENOSCROLL",
         [](HWND h) {
             // A range of 0 to 0 would hide the bar. The flag keeps it visible and disables it
             // instead, with the same picture as ESB_DISABLE_BOTH.
             SCROLLINFO si{sizeof si, SIF_RANGE | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
             SetScrollInfo(h, SB_VERT, &si, TRUE);
         },
         true,
         true,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND h = Host();
        c.disable(h);
        dawnrig::test::pump();
        Parts p = PartsOf(h, OBJID_VSCROLL);
        Glyph g = glyph(p);
        COLORREF tip = WindowPixel(h, g.tip.x, g.tip.y),
                 under = WindowPixel(h, g.under.x, g.under.y);
        EXPECT_EQ(tip, GetSysColor(c.up_grey ? COLOR_3DSHADOW : COLOR_BTNTEXT));
        EXPECT_EQ(under, GetSysColor(c.up_grey ? COLOR_3DHILIGHT : COLOR_3DFACE)) << "embossed";
        EXPECT_EQ((p.state[1] & STATE_SYSTEM_UNAVAILABLE) != 0, c.up_grey);
        EXPECT_EQ((p.state[5] & STATE_SYSTEM_UNAVAILABLE) != 0, c.down_grey);
        EXPECT_EQ((p.state[3] & STATE_SYSTEM_INVISIBLE) == 0, c.thumb);
        for (POINT at : {Centre(p.up), Centre(p.down), POINT{Centre(p.bar).x, p.down.top - 5}}) {
            dawnrig::test::advance(1000); // no double clicks
            Click(h, at);
        }
        EXPECT_EQ(Codes(), c.clicks);
        scrolls.clear();
        DestroyWindow(h);
    }
}

// The bar's own arrows are never disabled here; the grey comes from the state of the window.
// Enabling the window must therefore bring the black arrow back without any call that concerns the
// bar.
TEST_F(ScrollBarTest, ADisabledWindowShowsItsBarsDisabled) {
    HWND h = Host();
    EnableWindow(h, FALSE);
    dawnrig::test::pump();
    Parts p = PartsOf(h, OBJID_VSCROLL);
    EXPECT_EQ(WindowPixel(h, p.up.left + 7, p.up.top + 6), GetSysColor(COLOR_3DSHADOW));
    EXPECT_TRUE(p.state[3] & STATE_SYSTEM_INVISIBLE) << "no thumb";
    EnableWindow(h, TRUE);
    dawnrig::test::pump();
    EXPECT_EQ(WindowPixel(h, p.up.left + 7, p.up.top + 6), GetSysColor(COLOR_BTNTEXT));
}

TEST_F(ScrollBarTest, HitTestingFindsTheBarsAndTheSquareBetweenThem) {
    HWND h = Host(WS_VSCROLL | WS_HSCROLL);
    HWND sizable = Host(WS_VSCROLL | WS_HSCROLL | WS_THICKFRAME);
    RECT client;
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, host_width - 16);
    EXPECT_EQ(client.bottom, host_height - 16);
    struct Case {
        HWND window;
        POINT at; // window coordinates
        LRESULT hit;
    };
    // With both bars the client area is 184 by 134. So y = 133 at x = 190 is still the vertical
    // bar, and x = 183 at y = 140 still the horizontal one; one pixel further in both directions
    // is the square. The square is a sizing handle just when the window has a sizing frame.
    const Case cases[] = {
        {h, {190, 10}, HTVSCROLL},     {h, {190, 133}, HTVSCROLL},      {h, {10, 140}, HTHSCROLL},
        {h, {183, 140}, HTHSCROLL},    {h, {190, 140}, HTBORDER},       {h, {183, 133}, HTCLIENT},
        {sizable, {190, 140}, HTSIZE}, {sizable, {190, 10}, HTVSCROLL},
    };
    for (const Case& c : cases) {
        RECT r;
        GetWindowRect(c.window, &r);
        // WM_NCHITTEST takes screen coordinates, so the window's own corner is added to the point.
        LPARAM at = MAKELPARAM(r.left + c.at.x, r.top + c.at.y);
        EXPECT_EQ(SendMessageA(c.window, WM_NCHITTEST, 0, at), c.hit) << c.at.x << "," << c.at.y;
    }
    Parts horizontal = PartsOf(h, OBJID_HSCROLL);
    POINT right = Centre(horizontal.down);
    Click(h, right);
    ASSERT_EQ(scrolls.size(), 2u);
    EXPECT_EQ(scrolls[0].message, static_cast<UINT>(WM_HSCROLL));
    EXPECT_EQ(scrolls[0].code, SB_LINERIGHT);
}

// The "scrollbar" control.

class ScrollBarControlTest : public ScrollBarTest {
  protected:
    // Makes a dialog with a vertical bar (100), a horizontal bar (101) and a button that can take
    // the focus away. Both bars run from 0 to 20 with a page of 5 and stand at 8, so the highest
    // position is 16 and there is room to scroll either way.
    HWND Dialog() {
        dawnrig::test::TemplateBytes t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 120, 80, "Bars", 3, 10, 10);
        t.item("scrollbar", "", SBS_VERT | WS_TABSTOP, 5, 5, 10, 60, 100);
        t.item("scrollbar", "", SBS_HORZ | WS_TABSTOP, 20, 5, 90, 10, 101);
        t.item("button", "", BS_PUSHBUTTON | WS_TABSTOP, 20, 50, 40, 14, IDOK);
        HWND dlg = CreateDialogIndirectParamA(nullptr, t.get(), nullptr, DialogProc, 0);
        dawnrig::test::pump();
        for (int id : {100, 101}) {
            SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 20, 5, 8, 0};
            SetScrollInfo(GetDlgItem(dlg, id), SB_CTL, &si, TRUE);
        }
        dawnrig::test::pump();
        scrolls.clear();
        return dlg;
    }
};

TEST_F(ScrollBarControlTest, KeysScrollTheFocusedBarAndTheReleaseEndsIt) {
    struct Case {
        UINT key;
        WORD code;
        int followed_to;
    };
    // The results start from 8: a line gives 7 or 9, a page 3 or 13. VK_END asks for 20 and is
    // held at 16. The left and right keys work a vertical bar too, and arrive as WM_VSCROLL like
    // the others.
    const Case cases[] = {
        {VK_UP, SB_LINEUP, 7},      {VK_LEFT, SB_LINEUP, 7},  {VK_DOWN, SB_LINEDOWN, 9},
        {VK_RIGHT, SB_LINEDOWN, 9}, {VK_PRIOR, SB_PAGEUP, 3}, {VK_NEXT, SB_PAGEDOWN, 13},
        {VK_HOME, SB_TOP, 0},       {VK_END, SB_BOTTOM, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        HWND dlg = Dialog();
        HWND bar = GetDlgItem(dlg, 100);
        ASSERT_EQ(GetFocus(), bar);
        follow = true;
        dawnrig::test::key_down(c.key);
        // The press sends its scroll at once and nothing else. SB_ENDSCROLL has to wait for the
        // key to be released, which is why the two halves are sent and checked apart.
        ASSERT_EQ(scrolls.size(), 1u);
        EXPECT_EQ(scrolls[0].message, static_cast<UINT>(WM_VSCROLL));
        EXPECT_EQ(scrolls[0].code, c.code);
        EXPECT_EQ(scrolls[0].from, reinterpret_cast<LPARAM>(bar)) << "lParam is the control";
        dawnrig::test::key_up(c.key);
        EXPECT_EQ(Codes(), (std::vector<WORD>{c.code, SB_ENDSCROLL}));
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.followed_to);
        EXPECT_EQ(GetFocus(), bar) << "the dialog left the keys to the bar";
        DestroyWindow(dlg);
        scrolls.clear();
        follow = false;
    }
}

TEST_F(ScrollBarControlTest, KeysTowardsADisabledArrowDoNothing) {
    HWND dlg = Dialog();
    HWND bar = GetDlgItem(dlg, 100);
    EXPECT_TRUE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_UP));
    // EnableScrollBar reports whether anything changed, so repeating the same call returns FALSE
    // without being an error.
    EXPECT_FALSE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_UP)) << "already so";
    // Up, page up and home all lead towards the disabled arrow and send nothing. VK_DOWN comes
    // last to show that the other direction still works.
    for (UINT key : {VK_UP, VK_PRIOR, VK_HOME, VK_DOWN})
        dawnrig::test::press_key(key);
    EXPECT_EQ(Codes(), (std::vector<WORD>{SB_LINEDOWN, SB_ENDSCROLL}));
}

TEST_F(ScrollBarControlTest, TheMouseWorksTheControlAsTheStandardBarsAndTakesTheFocus) {
    HWND dlg = Dialog();
    HWND horizontal = GetDlgItem(dlg, 101);
    ASSERT_NE(GetFocus(), horizontal);
    Parts p = PartsOf(horizontal, OBJID_CLIENT);
    POINT right = Centre(p.down);
    Click(horizontal, right);
    ASSERT_EQ(scrolls.size(), 2u);
    // The window does not follow yet, so the track position is still the 8 that Dialog set. The
    // wParam position is 0 because a line scroll carries none.
    EXPECT_EQ(scrolls[0],
              (Scroll{WM_HSCROLL, SB_LINERIGHT, 0, reinterpret_cast<LPARAM>(horizontal), 8}));
    EXPECT_EQ(scrolls[1].code, SB_ENDSCROLL);
    EXPECT_EQ(GetFocus(), horizontal);
    // A dragged thumb reports its place to the parent.
    scrolls.clear();
    follow = true;
    POINT grab = Centre(p.thumb);
    // The move and the release are queued in one step, and the loop takes them in order
    // afterwards. The pointer ends at the last pixel of the trough, which puts the thumb at its
    // highest position, 16.
    dawnrig::test::when_modal_idle([&](HWND) {
        Move(horizontal, POINT{p.down.left - 1, grab.y});
        Up(horizontal, POINT{p.down.left - 1, grab.y});
    });
    EndIfStillRunning();
    Down(horizontal, grab);
    dawnrig::test::drop_modal_steps();
    EXPECT_EQ(Codes(), (std::vector<WORD>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
    EXPECT_EQ(GetScrollPos(horizontal, SB_CTL), 16);
}

TEST_F(ScrollBarControlTest, TheControlsMessagesAndTheCallsForSbCtl) {
    HWND dlg = Dialog();
    HWND bar = GetDlgItem(dlg, 101);
    HWND fresh = CreateWindowExA(0, "scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 100,
                                 16, dlg, nullptr, nullptr, nullptr);
    int min = -1, max = -1;
    EXPECT_TRUE(GetScrollRange(fresh, SB_CTL, &min, &max));
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 0) << "a control's range starts empty";
    // SBM_SETPOS returns the position before the call, here the 8 from Dialog, and so does
    // SetScrollPos below.
    EXPECT_EQ(SendMessageA(bar, SBM_SETPOS, 15, TRUE), 8);
    EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 15);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 15);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 99, TRUE), 15);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 16) << "20 less the page";
    // The page of 5 is kept, so the new highest position is 10 - 4 = 6 and the old position of 16
    // has to move. The message returns the old position in that case.
    EXPECT_EQ(SendMessageA(bar, SBM_SETRANGE, 0, 10), 16) << "the position moved";
    SendMessageA(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&min), reinterpret_cast<LPARAM>(&max));
    EXPECT_EQ(max, 10);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 6);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_TRUE(GetScrollInfo(bar, SB_CTL, &si));
    EXPECT_EQ(si.nPage, 5u);
    EXPECT_EQ(si.nTrackPos, 6);
    // With nothing to scroll the control stays, without its thumb.
    SetScrollRange(bar, SB_CTL, 0, 0, TRUE);
    EXPECT_TRUE(IsWindowVisible(bar));
    Parts p = PartsOf(bar, OBJID_CLIENT);
    EXPECT_TRUE(p.state[3] & STATE_SYSTEM_INVISIBLE);
}

TEST_F(ScrollBarControlTest, TheAlignmentStylesGiveTheStandardThickness) {
    HWND dlg = Dialog();
    struct Case {
        DWORD style;
        RECT expected; // in the dialog's client area, from 10, 10, 110, 90
    };
    // Each control is created as 100 by 80 at 10, 10. Without an alignment style it keeps that
    // size; with one it shrinks to 16 pixels against the named edge, so right alignment starts at
    // 110 - 16 = 94 and bottom alignment at 90 - 16 = 74.
    const Case cases[] = {
        {SBS_VERT, {10, 10, 110, 90}},
        {SBS_VERT | SBS_LEFTALIGN, {10, 10, 26, 90}},
        {SBS_VERT | SBS_RIGHTALIGN, {94, 10, 110, 90}},
        {SBS_HORZ | SBS_TOPALIGN, {10, 10, 110, 26}},
        {SBS_HORZ | SBS_BOTTOMALIGN, {10, 74, 110, 90}},
        {SBS_SIZEBOX | SBS_SIZEBOXBOTTOMRIGHTALIGN, {94, 74, 110, 90}},
    };
    for (const Case& c : cases) {
        HWND bar = CreateWindowExA(0, "scrollbar", "", WS_CHILD | WS_VISIBLE | c.style, 10, 10, 100,
                                   80, dlg, nullptr, nullptr, nullptr);
        RECT r;
        GetWindowRect(bar, &r);
        // The rectangle is passed as its two corner points, which is why the count is 2. This
        // turns screen coordinates into those of the dialog's client area.
        MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_TRUE(EqualRect(&r, &c.expected))
            << std::hex << c.style << std::dec << ": " << r.left << "," << r.top << "," << r.right
            << "," << r.bottom;
        DestroyWindow(bar);
    }
}

TEST_F(ScrollBarControlTest, AFocusedBarBlinksItsThumb) {
    HWND dlg = Dialog();
    HWND bar = GetDlgItem(dlg, 100);
    ASSERT_EQ(GetFocus(), bar);
    Parts p = PartsOf(bar, OBJID_CLIENT);
    // Four pixels in from the corner is past the raised edge, so the pixel shows the face colour
    // and nothing else.
    POINT face{p.thumb.left + 4, p.thumb.top + 4};
    EXPECT_EQ(dawnrig::test::pixel(bar, face.x, face.y), GetSysColor(COLOR_3DFACE));
    dawnrig::test::advance(530);
    EXPECT_EQ(dawnrig::test::pixel(bar, face.x, face.y), Inverted(COLOR_3DFACE));
    dawnrig::test::advance(530);
    EXPECT_EQ(dawnrig::test::pixel(bar, face.x, face.y), GetSysColor(COLOR_3DFACE));
    // A third half period leaves the thumb inverted again. Losing the focus then has to repaint
    // it; without this step the thumb would already look right and the check would prove nothing.
    dawnrig::test::advance(530);
    SetFocus(GetDlgItem(dlg, IDOK));
    dawnrig::test::pump();
    EXPECT_EQ(dawnrig::test::pixel(bar, face.x, face.y), GetSysColor(COLOR_3DFACE))
        << "steady without the focus";
}

// The wheel.

TEST_F(ScrollBarTest, TheWheelGoesToTheFocusAndUpToAParentThatWantsIt) {
    // The windows form a chain: inner lies in plain, which lies in h, while eater lies directly in
    // h. HostProc serves both h and plain, so the recorded handle tells which of them got the
    // message.
    HWND h = Host();
    HWND plain = CreateWindowExA(0, "ScrollHost", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, h,
                                 nullptr, nullptr, nullptr);
    // A plain child leaves the wheel to DefWindowProcA, which hands it up.
    HWND inner = CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, plain,
                                 nullptr, nullptr, nullptr);
    HWND eater = CreateWindowExA(0, "WheelEater", "", WS_CHILD | WS_VISIBLE, 100, 10, 50, 50, h,
                                 nullptr, nullptr, nullptr);
    dawnrig::test::pump();
    struct Case {
        const char* what;
        HWND focus;
        std::function<void()> before, after;
        int delta;
        WORD keys;
        HWND seen_by;
    };
    // The modifier keys are held through the before and after functions, so that the wheel message
    // picks them up from the keyboard state. The after function releases them again, or the next
    // case would see them still down.
    const Case cases[] = {
        {"a notch forward", inner, [] {}, [] {}, WHEEL_DELTA, 0, plain},
        {"two back with Ctrl", inner, [] { dawnrig::test::key_down(VK_CONTROL); },
         [] { dawnrig::test::key_up(VK_CONTROL); }, -2 * WHEEL_DELTA, MK_CONTROL, plain},
        {"with Shift", inner, [] { dawnrig::test::key_down(VK_SHIFT); },
         [] { dawnrig::test::key_up(VK_SHIFT); }, WHEEL_DELTA, MK_SHIFT, plain},
        {"a child that keeps it", eater, [] {}, [] {}, WHEEL_DELTA, 0, eater},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wheels.clear();
        SetFocus(c.focus);
        c.before();
        // The pointer is over another window: the focus gets the wheel.
        dawnrig::test::mouse_wheel(h, 170, 120, c.delta);
        c.after();
        // Exactly one record shows that the message stopped at the first window that wanted it:
        // plain answered, so h did not see it as well.
        ASSERT_EQ(wheels.size(), 1u);
        EXPECT_EQ(wheels[0].seen_by, c.seen_by);
        EXPECT_EQ(wheels[0].delta, c.delta);
        EXPECT_EQ(wheels[0].keys, c.keys);
        if (c.seen_by == plain) {
            // The wheel message carries screen coordinates. The host stands at 100, 100, so the
            // client point 170, 120 becomes 270, 220.
            EXPECT_EQ(wheels[0].at.x, 100 + 170) << "the pointer on the screen";
            EXPECT_EQ(wheels[0].at.y, 100 + 120);
        }
    }
    // The top-level window ends the way up, and nothing scrolls by itself.
    wheels.clear();
    SetFocus(h);
    dawnrig::test::mouse_wheel(h, 20, 20, WHEEL_DELTA);
    EXPECT_EQ(wheels.size(), 1u);
    EXPECT_TRUE(scrolls.empty());
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 0);
}

// The look.

class ScrollBarLookTest : public ScrollBarTest {};

TEST_F(ScrollBarLookTest, TheClassicBarsLeaveTheirPictures) {
    HWND parent = CreateWindowExA(0, "ScrollHost", "", WS_POPUP | WS_VISIBLE, 50, 50, 330, 130,
                                  nullptr, nullptr, nullptr, nullptr);
    // Makes a child with a sunken edge of 2 pixels, which is where the extra 2 in the coordinates
    // below comes from. Just the bars in its style get a range, as in Host, with position 20 so
    // that some trough shows above the thumb.
    auto child = [&](int x, DWORD style) {
        HWND c = CreateWindowExA(WS_EX_CLIENTEDGE, "ScrollHost", "", WS_CHILD | WS_VISIBLE | style,
                                 x, 10, 70, 110, parent, nullptr, nullptr, nullptr);
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 30, 20, 0};
        for (int bar : {SB_VERT, SB_HORZ})
            if (style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))
                SetScrollInfo(c, bar, &si, TRUE);
        return c;
    };
    HWND enabled = child(10, WS_VSCROLL);
    HWND disabled = child(90, WS_VSCROLL);
    SCROLLINFO none{sizeof none, SIF_RANGE | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    SetScrollInfo(disabled, SB_VERT, &none, TRUE);
    HWND both = child(170, WS_VSCROLL | WS_HSCROLL);
    HWND pressed = child(250, WS_VSCROLL);
    dawnrig::test::pump();
    std::string dir = dawnrig::test::artifact_dir();
    EXPECT_TRUE(dawnrig::test::save_png(parent, dir + "/scroll_bars.png"));
    // The pressed arrow, photographed while held.
    Parts p = PartsOf(pressed, OBJID_VSCROLL);
    POINT at = Centre(p.down);
    COLORREF glyph_moved = 0;
    // The picture and the pixel have to be taken while the button is held, so both happen in the
    // step that also releases it. The result is kept in a local and checked after the loop has
    // ended.
    dawnrig::test::when_modal_idle([&](HWND) {
        EXPECT_TRUE(dawnrig::test::save_png(parent, dir + "/scroll_bar_arrow_pressed.png"));
        // The triangle's tip, a pixel down and right of where it was.
        glyph_moved =
            dawnrig::test::pixel(parent, 250 + 2 + p.down.left + 8, 10 + 2 + p.down.top + 10);
        Up(pressed, at);
    });
    EndIfStillRunning();
    Down(pressed, at);
    dawnrig::test::drop_modal_steps();
    EXPECT_EQ(glyph_moved, GetSysColor(COLOR_BTNTEXT));
    // The look of the parts: the arrow raised, the trough checkered, the
    // thumb raised, the square between two bars the face colour.
    Parts e = PartsOf(enabled, OBJID_VSCROLL);
    // Adds the child's position and its edge, because the pixels are read through the parent while
    // PartsOf gives coordinates in the child's client area.
    POINT o{10 + 2, 10 + 2}; // the child's client origin on the parent
    auto at_enabled = [&](int x, int y) { return dawnrig::test::pixel(parent, o.x + x, o.y + y); };
    // A raised edge is two lines deep. At the top left the light colour is outside the highlight,
    // and at the bottom right the dark shadow is outside the shadow, so the four probes cover both
    // lines on both corners.
    EXPECT_EQ(at_enabled(e.up.left, e.up.top), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(at_enabled(e.up.left + 1, e.up.top + 1), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(at_enabled(e.up.right - 1, e.up.bottom - 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(at_enabled(e.up.right - 2, e.up.bottom - 2), GetSysColor(COLOR_3DSHADOW));
    POINT trough{e.bar.left + 5, e.up.bottom + 1};
    // Two neighbouring pixels of a checker must differ, but which colour comes first depends on
    // where the pattern starts, so both orders are accepted.
    COLORREF a = at_enabled(trough.x, trough.y), b = at_enabled(trough.x + 1, trough.y);
    EXPECT_NE(a, b);
    EXPECT_TRUE((a == GetSysColor(COLOR_3DHILIGHT) && b == GetSysColor(COLOR_SCROLLBAR)) ||
                (b == GetSysColor(COLOR_3DHILIGHT) && a == GetSysColor(COLOR_SCROLLBAR)));
    EXPECT_EQ(at_enabled(e.thumb.left + 1, e.thumb.top + 1), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(at_enabled(e.thumb.left + 5, e.thumb.top + 5), GetSysColor(COLOR_3DFACE));
    // The child is 110 high, less 4 for its edges and 32 for the arrows: the trough is 74, and 74
    // * 30 / 100 gives 22.
    EXPECT_EQ(e.thumb.bottom - e.thumb.top, (110 - 4 - 32) * 30 / 100) << "the page's share";
    RECT square;
    GetClientRect(both, &square);
    // Five pixels beyond the client area in both directions, which is inside the square where the
    // two bars meet.
    POINT corner{170 + 2 + square.right + 5, 10 + 2 + square.bottom + 5};
    EXPECT_EQ(dawnrig::test::pixel(parent, corner.x, corner.y), GetSysColor(COLOR_3DFACE));
}

// The pixels of `colour` in `r` of `hwnd`, along its first and its last
// line: rows of a vertical bar's arrow, columns of a horizontal one's.
std::pair<int, int> EndLines(HWND hwnd, const RECT& r, COLORREF colour, bool rows) {
    // Collects the count of matching pixels for each line that has some; empty lines are skipped.
    // An arrow that points up gives a small count first and a large one last, and one that points
    // down the reverse, so comparing the two ends tells the direction. No match at all gives 0 and
    // 0.
    std::vector<int> lines;
    int outer = rows ? r.bottom - r.top : r.right - r.left;
    int inner = rows ? r.right - r.left : r.bottom - r.top;
    for (int a = 0; a < outer; ++a) {
        int n = 0;
        for (int b = 0; b < inner; ++b)
            n += dawnrig::test::pixel(hwnd, rows ? r.left + b : r.left + a,
                                      rows ? r.top + a : r.top + b) == colour;
        if (n > 0) lines.push_back(n);
    }
    if (lines.empty()) return {0, 0};
    return {lines.front(), lines.back()};
}

// Each control's arrows point its way, black when it is enabled and grey
// and embossed when not; an enabled control has a raised thumb on a
// checkered trough, a disabled one none; the size grip is diagonal ridges;
// and the focused bar's thumb blinks.
TEST_F(ScrollBarLookTest, TheControlsPicturesShowTheirArrowsThumbsAndGrip) {
    // Control 102 gets the same range as the others below, so that its disabled look comes from
    // WS_DISABLED and not from having nothing to scroll.
    dawnrig::test::TemplateBytes t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 150, 90, "Bars", 4, 10, 10);
    t.item("scrollbar", "", SBS_VERT | WS_TABSTOP, 5, 5, 10, 70, 100);
    t.item("scrollbar", "", SBS_HORZ, 20, 5, 110, 10, 101);
    t.item("scrollbar", "", SBS_HORZ | WS_DISABLED, 20, 20, 110, 10, 102);
    t.item("scrollbar", "", SBS_SIZEGRIP, 130, 70, 10, 10, 103);
    HWND dlg = CreateDialogIndirectParamA(nullptr, t.get(), nullptr, DialogProc, 0);
    for (int id : {100, 101, 102}) {
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 20, 5, 8, 0};
        SetScrollInfo(GetDlgItem(dlg, id), SB_CTL, &si, TRUE);
    }
    dawnrig::test::pump();
    EXPECT_TRUE(dawnrig::test::save_window_png(dlg, dawnrig::test::artifact_dir() +
                                                        "/scroll_bar_controls.png"));
    const COLORREF black = GetSysColor(COLOR_BTNTEXT), grey = GetSysColor(COLOR_3DSHADOW),
                   white = GetSysColor(COLOR_3DHILIGHT), face = GetSysColor(COLOR_3DFACE);
    struct Case {
        int id;
        bool vertical, enabled;
    } cases[] = {{100, true, true}, {101, false, true}, {102, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HWND bar = GetDlgItem(dlg, c.id);
        Parts p = PartsOf(bar, OBJID_CLIENT);
        struct Arrow {
            RECT r;
            bool to_start;
        } arrows[] = {{p.up, true}, {p.down, false}};
        for (Arrow& a : arrows) {
            RECT arrow = a.r;
            // The edge uses the same shadow and highlight colours as a disabled arrow. Left in,
            // its lines would be counted as parts of the arrow and spoil the comparison of the
            // first and last line.
            InflateRect(&arrow, -2, -2); // inside the bevel
            std::pair<int, int> ink = EndLines(bar, arrow, c.enabled ? black : grey, c.vertical);
            ASSERT_GT(ink.first, 0) << "an arrow";
            EXPECT_EQ(a.to_start, ink.first < ink.second) << "the tip points away from the trough";
            if (!c.enabled) {
                EXPECT_EQ(EndLines(bar, arrow, black, c.vertical).first, 0) << "no black";
                EXPECT_GT(EndLines(bar, arrow, white, c.vertical).first, 0) << "embossed";
            }
        }
        EXPECT_EQ((p.state[3] & STATE_SYSTEM_INVISIBLE) == 0, c.enabled);
        // A disabled bar has no thumb, and PartsOf then leaves that rectangle all zero, so the
        // checks below would read pixels of some other part.
        if (!c.enabled) continue;
        ASSERT_LT(p.thumb.left, p.thumb.right);
        EXPECT_EQ(dawnrig::test::pixel(bar, p.thumb.left + 1, p.thumb.top + 1), white) << "raised";
        EXPECT_EQ(dawnrig::test::pixel(bar, p.thumb.right - 1, p.thumb.bottom - 1),
                  GetSysColor(COLOR_3DDKSHADOW));
        POINT middle = Centre(p.thumb);
        EXPECT_EQ(dawnrig::test::pixel(bar, middle.x, middle.y), face);
        // One pixel past the first arrow, along the bar's own direction. Position 8 keeps the
        // thumb well away from there.
        POINT trough =
            c.vertical ? POINT{middle.x, p.up.bottom + 1} : POINT{p.up.right + 1, middle.y};
        COLORREF a = dawnrig::test::pixel(bar, trough.x, trough.y),
                 b = dawnrig::test::pixel(bar, trough.x + 1, trough.y);
        EXPECT_NE(a, b) << "checkered";
        EXPECT_TRUE(a == white || b == white);
    }
    // The grip: lines running from bottom left to top right, light and
    // shadow, on the face.
    HWND grip = GetDlgItem(dlg, 103);
    RECT g;
    GetClientRect(grip, &g);
    std::map<int, COLORREF> diagonal; // x + y -> colour
    std::set<COLORREF> seen;
    for (int y = 0; y < g.bottom; ++y)
        for (int x = 0; x < g.right; ++x) {
            COLORREF at = dawnrig::test::pixel(grip, x, y);
            seen.insert(at);
            // Pixels with the same x + y lie on one line from bottom left to top right, such as
            // (0, 3), (1, 2) and (2, 1). The first of them stores its colour; for the later ones
            // emplace changes nothing and returns the stored entry, so each is compared with the
            // first.
            EXPECT_EQ(diagonal.emplace(x + y, at).first->second, at) << x << "," << y;
        }
    // Comparing whole sets requires all three colours to be present and no fourth one.
    EXPECT_EQ(seen, (std::set<COLORREF>{face, grey, white}));
    EXPECT_EQ(dawnrig::test::pixel(grip, 0, 0), face);

    // Half a blink period, after which the thumb of the focused bar shows inverted. The earlier
    // picture and pixel checks had to be done before the clock moved.
    dawnrig::test::advance(530);
    EXPECT_TRUE(dawnrig::test::save_window_png(dlg, dawnrig::test::artifact_dir() +
                                                        "/scroll_bar_control_focused.png"));
    HWND focused = GetDlgItem(dlg, 100);
    ASSERT_EQ(GetFocus(), focused);
    POINT middle = Centre(PartsOf(focused, OBJID_CLIENT).thumb);
    EXPECT_EQ(dawnrig::test::pixel(focused, middle.x, middle.y), Inverted(COLOR_3DFACE));
}

} // namespace
