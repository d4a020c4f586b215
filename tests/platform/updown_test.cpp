// The "msctls_updown32" class: steps by the mouse and the buddy's arrow keys
// within normal and reversed ranges, with and without wrapping; the parent's
// UDN_DELTAPOS and scroll messages in their order, and a refused step; the
// buddy's text, its place beside the control and its keys; repeats of a
// held arrow on the virtual clock; and the classic look.
#include "dawnrig_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// What the parent heard, in order: "delta <pos> <delta>", "vscroll <code>
// <pos>", "hscroll <code> <pos>".
std::vector<std::string> heard;
// The control's handle as it came in lParam of the last scroll message.
HWND scroll_from = nullptr;
// A copy, because the notification's structure belongs to the sender and is good only while the
// message is handled.
NMHDR last_header{};
// Nonzero refuses the step.
LRESULT delta_answer = 0; // UDN_DELTAPOS's answer
// Zero means "leave the control's delta alone", so a test cannot use it to ask for a step of zero.
int delta_override = 0;   // when nonzero, the parent's own iDelta

// Writes down what the control tells its parent and answers as delta_answer and delta_override
// say. Both stay in force until a test or SetUp changes them.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMUPDOWN*>(lp);
        if (nm->hdr.code != UDN_DELTAPOS) return 0;
        last_header = nm->hdr;
        // Recorded before the override, so heard shows the delta the control proposed and not the
        // one the parent put in its place.
        heard.push_back("delta " + std::to_string(nm->iPos) + " " + std::to_string(nm->iDelta));
        // The control reads iDelta back after the notification; writing here is how a parent
        // changes the step.
        if (delta_override != 0) nm->iDelta = delta_override;
        return delta_answer;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
        // The position is a signed 16-bit value in the high word: -9 arrives as 65527 and the cast
        // to short brings it back.
        heard.push_back(std::string(msg == WM_VSCROLL ? "vscroll " : "hscroll ") +
                        std::to_string(LOWORD(wp)) + " " +
                        std::to_string(static_cast<short>(HIWORD(wp))));
        scroll_from = reinterpret_cast<HWND>(lp);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// A buddy that takes the keyboard and writes down the keys that reach it.
std::vector<UINT> buddy_keys;

// The keys that arrive here are those the control let through. A key missing from buddy_keys was
// taken before it reached this procedure.
LRESULT CALLBACK KeyBuddyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_KEYDOWN) {
        buddy_keys.push_back(static_cast<UINT>(wp));
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// The control speaks to its parent as a scroll bar does: a thumb position for the step, an end of
// scroll for the release. The same codes are used with WM_HSCROLL.
constexpr int vscroll_thumb = SB_THUMBPOSITION, vscroll_end = SB_ENDSCROLL;

// Builds the text ParentProc records for a scroll message, so the two formats must change
// together. Scroll(SB_THUMBPOSITION, 6) gives "vscroll 4 6".
std::string Scroll(int code, int pos, const char* kind = "vscroll") {
    return std::string(kind) + " " + std::to_string(code) + " " + std::to_string(pos);
}

// The counterpart of ParentProc's "delta" entry: Delta(5, -1) gives "delta 5 -1".
std::string Delta(int pos, int delta) {
    return "delta " + std::to_string(pos) + " " + std::to_string(delta);
}

// UDM_GETPOS has the position in its low word, signed, and an error flag in the high word, which
// is dropped here. Positions beyond 16 bits need UDM_GETPOS32.
int Pos(HWND ud) {
    return static_cast<short>(LOWORD(SendMessageA(ud, UDM_GETPOS, 0, 0)));
}

std::string Text(HWND hwnd) {
    char buffer[64] = "";
    GetWindowTextA(hwnd, buffer, sizeof buffer);
    return buffer;
}

// A RECT is laid out as two POINTs, so mapping two points from the screen (null) converts both
// corners. With the parent at 50,50, a window at 60,70 on the screen is at 10,20 here.
RECT RectInParent(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Gives each test a reset layer, the virtual clock, a fresh visible parent and cleared records.
// The records are globals because the window procedures have no access to the fixture.
class UpDownTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 0, 0));
        // Run once per process: registering a class name a second time would fail. This relies on
        // the classes outliving reset(), which runs before every test.
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = ParentProc;
            // A system colour serves as a class brush when given as its index plus one.
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
            wc.lpszClassName = "UpDownParent";
            bool a = RegisterClassA(&wc) != 0;
            // The same structure is changed and used again for the second class; what is not set
            // here carries over from the first.
            wc.lpfnWndProc = KeyBuddyProc;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
            wc.lpszClassName = "KeyBuddy";
            return a && RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        parent = CreateWindowExA(0, "UpDownParent", "parent", WS_POPUP | WS_VISIBLE, 50, 50, 300,
                                 200, nullptr, nullptr, nullptr, nullptr);
        // Done after the parent is made, so that a test starts with empty records and a parent
        // that neither refuses nor changes a step.
        heard.clear();
        buddy_keys.clear();
        scroll_from = nullptr;
        delta_answer = 0;
        delta_override = 0;
    }
    void TearDown() override { dawnrig::test::reset(); }

    // For a child window the menu argument carries the control's id, which comes back as idFrom in
    // its notifications. The pump lets the control settle before a test clicks it or reads its
    // pixels.
    HWND Make(DWORD style, int x = 10, int y = 10, int w = 16, int h = 22, int id = 7) {
        HWND ud = CreateWindowExA(0, UPDOWN_CLASSA, nullptr, WS_CHILD | WS_VISIBLE | style, x, y, w,
                                  h, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  nullptr, nullptr);
        dawnrig::test::pump();
        return ud;
    }
    HWND Buddy(const char* cls = "KeyBuddy", DWORD ex_style = 0, int x = 40, int y = 10, int w = 60,
               int h = 20) {
        // For UDS_AUTOBUDDY the order of creation counts: the buddy has to be made before the
        // control to be its previous sibling.
        return CreateWindowExA(ex_style, cls, "", WS_CHILD | WS_VISIBLE, x, y, w, h, parent,
                               nullptr, nullptr, nullptr);
    }
    // A click on one arrow, far enough apart from the last for no double click.
    void Click(HWND ud, bool up) {
        RECT r;
        GetClientRect(ud, &r);
        bool horizontal = GetWindowLongA(ud, GWL_STYLE) & UDS_HORZ;
        // Up is the right arrow of a horizontal control and the top one of a vertical control. At
        // 16 x 22 up is clicked at 8,2 and down at 8,19; at 32 x 16 up is at 29,8 and down at 2,8.
        int x = horizontal ? (up ? r.right - 3 : 2) : r.right / 2;
        int y = horizontal ? r.bottom / 2 : (up ? 2 : r.bottom - 3);
        dawnrig::test::advance(1000);
        dawnrig::test::click(ud, x, y);
    }

    HWND parent = nullptr;
};

// Up moves towards the upper end, whichever number is larger: with upper 0 and lower 10, two
// clicks up take 5 to 3. Three clicks up from 9 in 0 to 10 stay at 10, while with UDS_WRAP two
// clicks give 10 and then 0.
TEST_F(UpDownTest, ClicksStepWithinTheRangeAndWrapOnlyWithUdsWrap) {
    struct Case {
        const char* what;
        DWORD style;
        // False leaves the control's own default range in force; upper and lower are then unused.
        bool set_range;
        int upper, lower; // as UDM_SETRANGE has them: upper in the low word
        int start;
        bool up;
        int clicks;
        int pos;
    } cases[] = {
        {"up", 0, true, 10, 0, 5, true, 1, 6},
        {"down", 0, true, 10, 0, 5, false, 2, 3},
        {"up stops at the top", 0, true, 10, 0, 9, true, 3, 10},
        {"down stops at the bottom", 0, true, 10, 0, 1, false, 3, 0},
        {"up wraps to the bottom", UDS_WRAP, true, 10, 0, 9, true, 2, 0},
        {"down wraps to the top", UDS_WRAP, true, 10, 0, 0, false, 1, 10},
        {"reversed: up decreases", 0, true, 0, 10, 5, true, 2, 3},
        {"reversed: down increases", 0, true, 0, 10, 5, false, 1, 6},
        {"reversed: up stops at the upper end", 0, true, 0, 10, 1, true, 3, 0},
        {"reversed: up wraps", UDS_WRAP, true, 0, 10, 0, true, 1, 10},
        {"negative range", 0, true, -5, -20, -10, true, 1, -9},
        {"the default range is 100 at the bottom to 0 at the top", 0, false, 0, 0, 0, false, 2, 2},
        {"the default range: up stays at 0", 0, false, 0, 0, 0, true, 1, 0},
        {"horizontal: the right arrow is up", UDS_HORZ, true, 10, 0, 5, true, 1, 6},
        {"horizontal: the left arrow is down", UDS_HORZ, true, 10, 0, 5, false, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Wider than high, so that the two arrows fit side by side.
        HWND ud = (c.style & UDS_HORZ) ? Make(c.style, 10, 10, 32, 16) : Make(c.style);
        // The range goes first because a position is held within the current one: a start of -10
        // would be cut to 0 by the default range.
        if (c.set_range) SendMessageA(ud, UDM_SETRANGE, 0, MAKELPARAM(c.upper, c.lower));
        SendMessageA(ud, UDM_SETPOS, 0, MAKELPARAM(c.start, 0));
        for (int i = 0; i < c.clicks; ++i)
            Click(ud, c.up);
        EXPECT_EQ(Pos(ud), c.pos);
        // The cases share one place in the parent, so each control must be gone before the next is
        // made.
        DestroyWindow(ud);
    }
}

// A click is a press and a release: the press brings UDN_DELTAPOS and then the scroll message with
// the new position, the release brings the end of scroll. The delta is the raw step even when
// wrapping: from 10 the parent hears 1, then position 0.
TEST_F(UpDownTest, EachStepAsksTheParentFirstThenReportsThePositionAndTheEndOfThePress) {
    struct Case {
        const char* what;
        DWORD style;
        int start;
        bool up;
        std::vector<std::string> heard;
    } cases[] = {
        {"a step", 0, 5, true, {Delta(5, 1), Scroll(vscroll_thumb, 6), Scroll(vscroll_end, 6)}},
        {"a step down",
         0,
         5,
         false,
         {Delta(5, -1), Scroll(vscroll_thumb, 4), Scroll(vscroll_end, 4)}},
        {"at the end the parent still hears of it, and the position stays",
         0,
         10,
         true,
         {Delta(10, 1), Scroll(vscroll_thumb, 10), Scroll(vscroll_end, 10)}},
        {"wrapping",
         UDS_WRAP,
         10,
         true,
         {Delta(10, 1), Scroll(vscroll_thumb, 0), Scroll(vscroll_end, 0)}},
        {"horizontal",
         UDS_HORZ,
         5,
         true,
         {Delta(5, 1), Scroll(vscroll_thumb, 6, "hscroll"), Scroll(vscroll_end, 6, "hscroll")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 41 differs from Make's default id, so idFrom below must really come from this control.
        HWND ud = (c.style & UDS_HORZ) ? Make(c.style, 10, 10, 32, 16, 41)
                                       : Make(c.style, 10, 10, 16, 22, 41);
        SendMessageA(ud, UDM_SETRANGE, 0, MAKELPARAM(10, 0));
        SendMessageA(ud, UDM_SETPOS, 0, MAKELPARAM(c.start, 0));
        // What the parent heard while the control was set up is not part of the expected list.
        heard.clear();
        Click(ud, c.up);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(scroll_from, ud);
        EXPECT_EQ(last_header.hwndFrom, ud);
        EXPECT_EQ(last_header.idFrom, 41u);
        DestroyWindow(ud);
    }
}

// The parent's answer decides between the notification and the scroll message. An own delta of 30
// from 5 would give 35 and is cut to 10, yet the recorded delta is still 1, since ParentProc
// writes it down first.
TEST_F(UpDownTest, TheParentCanRefuseOrChangeAStep) {
    struct Case {
        const char* what;
        LRESULT answer;
        int own_delta;
        std::vector<std::string> heard;
        int pos;
    } cases[] = {
        {"refused: the position stays, the scroll message still comes",
         1,
         0,
         {Delta(5, 1), Scroll(vscroll_thumb, 5), Scroll(vscroll_end, 5)},
         5},
        {"a changed delta is taken",
         0,
         3,
         {Delta(5, 1), Scroll(vscroll_thumb, 8), Scroll(vscroll_end, 8)},
         8},
        {"a changed delta stops at the end too",
         0,
         30,
         {Delta(5, 1), Scroll(vscroll_thumb, 10), Scroll(vscroll_end, 10)},
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND ud = Make(0);
        SendMessageA(ud, UDM_SETRANGE, 0, MAKELPARAM(10, 0));
        SendMessageA(ud, UDM_SETPOS, 0, MAKELPARAM(5, 0));
        heard.clear();
        // Both are set for each case, so nothing carries over from the one before.
        delta_answer = c.answer;
        delta_override = c.own_delta;
        Click(ud, true);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(Pos(ud), c.pos);
        DestroyWindow(ud);
    }
}

TEST_F(UpDownTest, MessagesSetAndGetRangePositionBaseAccelerationAndBuddy) {
    HWND ud = Make(0);
    // The low word is the upper end and the high word the lower: 0 above 100, a reversed range in
    // which up counts down.
    EXPECT_EQ(SendMessageA(ud, UDM_GETRANGE, 0, 0), MAKELONG(0, 100)) << "the default";
    SendMessageA(ud, UDM_SETRANGE, 0, MAKELPARAM(50, -20));
    EXPECT_EQ(SendMessageA(ud, UDM_GETRANGE, 0, 0), MAKELONG(50, -20));
    int lower = 0, upper = 0;
    // The 32-bit message has the ends the other way round from UDM_SETRANGE: wParam takes the
    // lower end, lParam the upper.
    SendMessageA(ud, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                 reinterpret_cast<LPARAM>(&upper));
    EXPECT_EQ(lower, -20);
    EXPECT_EQ(upper, 50);
    // Past 16 bits, which UDM_SETRANGE could not carry.
    SendMessageA(ud, UDM_SETRANGE32, 0, 100000);
    SendMessageA(ud, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                 reinterpret_cast<LPARAM>(&upper));
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100000);

    // The rows run on one control and depend on their order: the old position of a row is the one
    // the row before left. Against the range 0 to 100000, 200000 is cut to 100000 and -5 to 0.
    struct Set {
        UINT msg;
        int pos;
        int old;
        int now;
    } sets[] = {
        {UDM_SETPOS32, 70000, 0, 70000}, {UDM_SETPOS32, 200000, 70000, 100000},
        {UDM_SETPOS32, -5, 100000, 0},   {UDM_SETPOS, 1234, 0, 1234},
        {UDM_SETPOS, -1, 1234, 0},
    };
    for (const Set& s : sets) {
        SCOPED_TRACE(s.pos);
        // UDM_SETPOS carries 16 bits: -1 travels as 65535 and must be read as signed. Read as
        // unsigned it would lie inside the range and stay 65535 instead of becoming 0.
        LPARAM lp = s.msg == UDM_SETPOS ? MAKELPARAM(s.pos, 0) : static_cast<LPARAM>(s.pos);
        EXPECT_EQ(static_cast<int>(SendMessageA(ud, s.msg, 0, lp)), s.old) << "the old position";
        // Starts as TRUE, so that FALSE below proves the control wrote it.
        BOOL error = TRUE;
        EXPECT_EQ(
            static_cast<int>(SendMessageA(ud, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error))),
            s.now);
        EXPECT_FALSE(error) << "no buddy to disagree";
    }
    EXPECT_EQ(HIWORD(SendMessageA(ud, UDM_GETPOS, 0, 0)), 0);

    EXPECT_EQ(SendMessageA(ud, UDM_GETBASE, 0, 0), 10);
    // Setting the base returns the one before. A refused base returns 0 and leaves the current
    // one, as the read after it shows.
    EXPECT_EQ(SendMessageA(ud, UDM_SETBASE, 16, 0), 10);
    EXPECT_EQ(SendMessageA(ud, UDM_SETBASE, 8, 0), 0) << "only 10 and 16";
    EXPECT_EQ(SendMessageA(ud, UDM_GETBASE, 0, 0), 16);

    UDACCEL got[4] = {};
    // Room for four, but the default list has three entries; the second one steps by 5 once the
    // arrow has been held for 2 seconds.
    EXPECT_EQ(SendMessageA(ud, UDM_GETACCEL, 4, reinterpret_cast<LPARAM>(got)), 3);
    EXPECT_EQ(got[1].nSec, 2u);
    EXPECT_EQ(got[1].nInc, 5u);
    UDACCEL mine[2] = {{0, 2}, {1, 10}};
    EXPECT_TRUE(SendMessageA(ud, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(mine)));
    // An empty list is refused and the two entries just set stay, as the count of 2 below shows.
    EXPECT_FALSE(SendMessageA(ud, UDM_SETACCEL, 0, reinterpret_cast<LPARAM>(mine)));
    UDACCEL one[1] = {};
    EXPECT_EQ(SendMessageA(ud, UDM_GETACCEL, 1, reinterpret_cast<LPARAM>(one)), 2)
        << "the count of the control's, however many fit";
    EXPECT_EQ(one[0].nInc, 2u);

    HWND a = Buddy("static"), b = Buddy("static", 0, 40, 40);
    EXPECT_EQ(SendMessageA(ud, UDM_GETBUDDY, 0, 0), 0);
    // Returns the previous buddy, null the first time.
    EXPECT_EQ(SendMessageA(ud, UDM_SETBUDDY, reinterpret_cast<WPARAM>(a), 0), 0);
    EXPECT_EQ(SendMessageA(ud, UDM_SETBUDDY, reinterpret_cast<WPARAM>(b), 0),
              reinterpret_cast<LRESULT>(a));
    EXPECT_EQ(SendMessageA(ud, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(b));
    // The control must notice that its buddy was destroyed, or it would go on handing out a dead
    // handle.
    DestroyWindow(b);
    EXPECT_EQ(SendMessageA(ud, UDM_GETBUDDY, 0, 0), 0) << "a buddy that went";
}

// The buddy's text is the control's input as well as its output: setting a position writes it, and
// asking for the position or stepping reads it first.
TEST_F(UpDownTest, AnIntegerBuddyShowsThePositionAndIsReadBackBeforeEachStep) {
    struct Case {
        DWORD style;
        int base;
        int pos;
        // Hexadecimal text has at least four digits after 0x: 1234 is 0x04D2, while 0x1A2B3 needs
        // five. Decimal text has a comma every three digits unless UDS_NOTHOUSANDS is set, so 999
        // has none and 1234 has one.
        const char* text;
    } cases[] = {
        {0, 10, 7, "7"},         {0, 10, 1234, "1,234"},      {0, 10, -1234567, "-1,234,567"},
        {0, 10, 999, "999"},     {0, 10, -100, "-100"},       {UDS_NOTHOUSANDS, 10, 1234, "1234"},
        {0, 16, 1234, "0x04D2"}, {0, 16, 0x1A2B3, "0x1A2B3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HWND buddy = Buddy("static");
        HWND ud = Make(UDS_SETBUDDYINT | c.style);
        // Buddy, range and base come before the position, because setting the position writes the
        // text: the default range would cut 1234 to 100.
        SendMessageA(ud, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
        // The lower end is negative and passes through the unsigned WPARAM; the control takes it
        // back as an int.
        SendMessageA(ud, UDM_SETRANGE32, static_cast<WPARAM>(-2000000), 2000000);
        SendMessageA(ud, UDM_SETBASE, static_cast<WPARAM>(c.base), 0);
        SendMessageA(ud, UDM_SETPOS32, 0, c.pos);
        EXPECT_EQ(Text(buddy), c.text);
        BOOL error = TRUE;
        EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), c.pos)
            << "the text reads back";
        EXPECT_FALSE(error);
        DestroyWindow(ud);
        DestroyWindow(buddy);
    }

    HWND buddy = Buddy("static");
    HWND ud = Make(UDS_SETBUDDYINT);
    SendMessageA(ud, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
    SendMessageA(ud, UDM_SETRANGE, 0, MAKELPARAM(100, 0));
    SendMessageA(ud, UDM_SETPOS, 0, MAKELPARAM(5, 0));
    // The control is not told of the new text. It finds 42 when it reads the buddy at the click,
    // and steps to 43.
    SetWindowTextA(buddy, "42");
    Click(ud, true);
    EXPECT_EQ(Text(buddy), "43") << "stepped from what was typed";
    // Texts that give no position: "abc" and "12x" are not whole numbers, and 500 is one but lies
    // beyond the upper end of 100.
    struct Bad {
        const char* text;
    } bad[] = {{"abc"}, {""}, {"500"}, {"12x"}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        SetWindowTextA(buddy, b.text);
        LRESULT r = SendMessageA(ud, UDM_GETPOS, 0, 0);
        // The high word is the error flag; the low word still has the last good position, 43.
        EXPECT_NE(HIWORD(r), 0) << "no number of the range";
        EXPECT_EQ(LOWORD(r), 43) << "the position stays";
    }
    SetWindowTextA(buddy, "1,000");
    // Widened before the position is read, since 1000 would be an error in the range 0 to 100.
    SendMessageA(ud, UDM_SETRANGE32, 0, 5000);
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS, 0, 0), MAKELONG(1000, 0)) << "with separators";
}

// The control is carved out of the buddy's own space: a buddy from 10 to 110 with a control 16
// wide on its right ends at 94, and the control takes 94 to 110. On the left the buddy starts at
// 26 instead. The control also takes the buddy's top and height, 20 here rather than the 22 it was
// made with.
TEST_F(UpDownTest, TheBuddyIsThePreviousSiblingWithAutoBuddyAndMakesRoomWhenAligned) {
    struct Case {
        const char* what;
        DWORD style;
        int width;
        RECT buddy; // left, top, right, bottom, in the parent
        RECT updown;
    } cases[] = {
        {"right", UDS_ALIGNRIGHT, 16, {10, 20, 94, 40}, {94, 20, 110, 40}},
        {"left", UDS_ALIGNLEFT, 16, {26, 20, 110, 40}, {10, 20, 26, 40}},
        {"made without a width: a scroll bar's",
         UDS_ALIGNRIGHT,
         0,
         {10, 20, 110 - GetSystemMetrics(SM_CXVSCROLL), 40},
         {110 - GetSystemMetrics(SM_CXVSCROLL), 20, 110, 40}},
        {"not aligned: left alone", 0, 16, {10, 20, 110, 40}, {150, 5, 166, 27}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made directly before the control, which makes it the previous sibling UDS_AUTOBUDDY
        // looks for.
        HWND before = Buddy("static", 0, 10, 20, 100, 20);
        HWND ud = Make(UDS_AUTOBUDDY | c.style, 150, 5, c.width, 22);
        EXPECT_EQ(SendMessageA(ud, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(before));
        RECT b = RectInParent(before), u = RectInParent(ud);
        // RECT has no comparison of its own; as vectors the four sides compare at once and a
        // failure prints them.
        EXPECT_EQ(std::vector<LONG>({b.left, b.top, b.right, b.bottom}),
                  std::vector<LONG>({c.buddy.left, c.buddy.top, c.buddy.right, c.buddy.bottom}));
        EXPECT_EQ(
            std::vector<LONG>({u.left, u.top, u.right, u.bottom}),
            std::vector<LONG>({c.updown.left, c.updown.top, c.updown.right, c.updown.bottom}));
        DestroyWindow(ud);
        DestroyWindow(before);
    }
    // The default width does not depend on a buddy or an alignment.
    HWND alone = Make(0, 10, 10, 0, 22);
    RECT r;
    GetWindowRect(alone, &r);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXVSCROLL)) << "made without a width";
}

// With UDS_ARROWKEYS the control puts its own window procedure in front of the buddy's, takes Up
// and Down there and passes other keys on. The steps below continue from each other: 22, 23,
// wrapped to 0, back to 23, and so on.
TEST_F(UpDownTest, WithArrowKeysTheBuddysUpAndDownKeysStepTheControl) {
    using dawnrig::test::key_down;
    using dawnrig::test::key_up;
    using dawnrig::test::press_key;
    HWND buddy = Buddy();
    HWND ud = Make(UDS_ARROWKEYS | UDS_WRAP);
    SendMessageA(ud, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
    SendMessageA(ud, UDM_SETRANGE, 0, MAKELPARAM(23, 0));
    SendMessageA(ud, UDM_SETPOS, 0, MAKELPARAM(22, 0));
    // The pressed keys go to the window with the focus, so it has to be the buddy and not the
    // control.
    SetFocus(buddy);
    heard.clear();
    press_key(VK_UP);
    EXPECT_EQ(heard, (std::vector<std::string>{Delta(22, 1), Scroll(vscroll_thumb, 23),
                                               Scroll(vscroll_end, 23)}));
    press_key(VK_UP);
    EXPECT_EQ(Pos(ud), 0) << "wrapped";
    press_key(VK_DOWN);
    EXPECT_EQ(Pos(ud), 23);
    heard.clear();
    key_down(VK_DOWN);
    // At 16 x 22 the down button begins at row 11, so this is its top left corner, drawn in the
    // shadow colour while pressed.
    EXPECT_EQ(dawnrig::test::pixel(ud, 0, 11), GetSysColor(COLOR_3DSHADOW))
        << "the down arrow shows pressed while the key is held";
    key_down(VK_DOWN); // the key's repeat
    key_down(VK_DOWN);
    key_up(VK_DOWN);
    // Three key-down messages made three steps, 23 to 20, before the release.
    EXPECT_EQ(Pos(ud), 20);
    EXPECT_EQ(heard.back(), Scroll(vscroll_end, 20));
    // A program's own key message: one step, a press that ends at once.
    heard.clear();
    SendMessageA(buddy, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(heard, (std::vector<std::string>{Delta(20, 1), Scroll(vscroll_thumb, 21),
                                               Scroll(vscroll_end, 21)}));
    dawnrig::test::pump();
    // The up button's corner is read after the pump, which lets the control redraw.
    EXPECT_EQ(dawnrig::test::pixel(ud, 0, 0), GetSysColor(COLOR_3DLIGHT)) << "not left pressed";
    SendMessageA(buddy, WM_KEYDOWN, VK_DOWN, 0);
    // The key-up after a press that has already ended adds no step: 21 goes to 20 and stays there.
    SendMessageA(buddy, WM_KEYUP, VK_DOWN, 0);
    EXPECT_EQ(Pos(ud), 20);
    press_key('A');
    press_key(VK_LEFT);
    // buddy_keys has not been cleared since SetUp, so this covers the whole test so far: none of
    // the Up and Down keys above reached the buddy.
    EXPECT_EQ(buddy_keys, (std::vector<UINT>{'A', VK_LEFT})) << "only Up and Down are taken";

    // Another buddy: the first gets its own procedure back, the new one the keys.
    HWND other = Buddy("KeyBuddy", 0, 40, 50);
    SendMessageA(ud, UDM_SETBUDDY, reinterpret_cast<WPARAM>(other), 0);
    // Restoring the procedure matters: otherwise the old buddy's arrow keys would still step a
    // control it no longer belongs to.
    EXPECT_EQ(GetWindowLongPtrA(buddy, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(KeyBuddyProc));
    buddy_keys.clear();
    // The focus is still on the first buddy, so the key reaches its own procedure and the position
    // stays at 20.
    press_key(VK_UP);
    EXPECT_EQ(buddy_keys, (std::vector<UINT>{VK_UP}));
    EXPECT_EQ(Pos(ud), 20);
    SetFocus(other);
    press_key(VK_UP);
    EXPECT_EQ(Pos(ud), 21);
    // The control goes: so does its hold on the buddy.
    DestroyWindow(ud);
    EXPECT_EQ(GetWindowLongPtrA(other, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(KeyBuddyProc));
    buddy_keys.clear();
    // The focus is on the second buddy, whose procedure must work again now that the control is
    // gone.
    press_key(VK_DOWN);
    EXPECT_EQ(buddy_keys, (std::vector<UINT>{VK_DOWN}));

    // Without UDS_ARROWKEYS the buddy keeps its keys.
    HWND plain = Make(0);
    SendMessageA(plain, UDM_SETBUDDY, reinterpret_cast<WPARAM>(other), 0);
    buddy_keys.clear();
    press_key(VK_UP);
    EXPECT_EQ(buddy_keys, (std::vector<UINT>{VK_UP}));
}

// Both ties to a buddy are in play here, its keys and its text. After it is destroyed the control
// must step from its own position, 0 to 1, without reading a text.
TEST_F(UpDownTest, ABuddyThatGoesFirstLeavesTheControlWithout) {
    HWND buddy = Buddy();
    HWND ud = Make(UDS_ARROWKEYS | UDS_SETBUDDYINT);
    SendMessageA(ud, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
    DestroyWindow(buddy);
    EXPECT_EQ(SendMessageA(ud, UDM_GETBUDDY, 0, 0), 0);
    SendMessageA(ud, UDM_SETRANGE, 0, MAKELPARAM(10, 0));
    Click(ud, true);
    EXPECT_EQ(Pos(ud), 1);
}

// The first repeat comes 500 ms after the press and further ones every 100 ms. The size of a step
// follows from how long the arrow has been held, by the list given to UDM_SETACCEL.
TEST_F(UpDownTest, AHeldArrowRepeatsAfterADelayAndSpeedsUp) {
    using dawnrig::test::advance;
    HWND ud = Make(0);
    SendMessageA(ud, UDM_SETRANGE32, 0, 1000);
    // Steps of 1 from the start and of 10 once the arrow has been held for 2 seconds.
    UDACCEL accels[2] = {{0, 1}, {2, 10}};
    SendMessageA(ud, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(accels));
    dawnrig::test::mouse_down(ud, 8, 3);
    EXPECT_EQ(Pos(ud), 1) << "a step at once";
    // The capture keeps mouse messages coming to the control after the pointer leaves it, which
    // the moves below depend on.
    EXPECT_EQ(GetCapture(), ud);
    advance(499);
    EXPECT_EQ(Pos(ud), 1) << "nothing before the delay";
    advance(1);
    EXPECT_EQ(Pos(ud), 2);
    advance(100);
    EXPECT_EQ(Pos(ud), 3);
    advance(1000); // held 1.6 s: ten more steps of one
    EXPECT_EQ(Pos(ud), 13);
    // Repeats at 1.7, 1.8 and 1.9 s add 1 each and the one at 2.0 s adds 10: 13 + 3 + 10 = 26.
    advance(400); // 2 s: steps of ten from here
    EXPECT_EQ(Pos(ud), 13 + 3 + 10);

    // Off the arrow the press shows released and waits; back on, it goes on.
    const COLORREF raised = GetSysColor(COLOR_3DLIGHT), sunken = GetSysColor(COLOR_3DSHADOW);
    EXPECT_EQ(dawnrig::test::pixel(ud, 0, 0), sunken);
    // Row 40 is below the control, which is 22 high. The capture stays, but the repeats pause.
    dawnrig::test::mouse_move(ud, 8, 40);
    EXPECT_EQ(dawnrig::test::pixel(ud, 0, 0), raised);
    int at = Pos(ud);
    // Long enough for five repeats, had the pointer still been on the arrow.
    advance(500);
    EXPECT_EQ(Pos(ud), at);
    // Row 16 is in the down arrow. The press belongs to the up arrow, so this counts as being off
    // it.
    dawnrig::test::mouse_move(ud, 8, 16);
    advance(500);
    EXPECT_EQ(Pos(ud), at) << "the other arrow is not the one held";
    dawnrig::test::mouse_move(ud, 8, 3);
    EXPECT_EQ(dawnrig::test::pixel(ud, 0, 0), sunken);
    advance(100);
    // The hold is still timed from the first press: after the pause the step is 10, not 1 again.
    EXPECT_EQ(Pos(ud), at + 10);

    heard.clear();
    dawnrig::test::mouse_up(ud, 8, 3);
    // The release reports the end with the current position and makes no step of its own.
    EXPECT_EQ(heard, (std::vector<std::string>{Scroll(vscroll_end, at + 10)}));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(dawnrig::test::pixel(ud, 0, 0), raised);
    advance(1000);
    EXPECT_EQ(Pos(ud), at + 10) << "no repeats after the release";
}

TEST_F(UpDownTest, ADisabledControlOrAnEmptyRangeTakesNoPresses) {
    struct Case {
        const char* what;
        // Puts the finished control into the state under test.
        std::function<void(HWND)> make;
    } cases[] = {
        {"disabled", [](HWND ud) { EnableWindow(ud, FALSE); }},
        {"empty range", [](HWND ud) { SendMessageA(ud, UDM_SETRANGE, 0, MAKELPARAM(5, 5)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND buddy = Buddy();
        HWND ud = Make(UDS_ARROWKEYS);
        SendMessageA(ud, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
        // Comes after the buddy is set, so that the keys are already tied to the control when it
        // stops taking presses.
        c.make(ud);
        SetFocus(buddy);
        heard.clear();
        Click(ud, true);
        dawnrig::test::press_key(VK_DOWN);
        // Not even an end of scroll may come, from the mouse or from the key.
        EXPECT_TRUE(heard.empty());
        DestroyWindow(ud);
        DestroyWindow(buddy);
    }
}

// Pixels of a 16 x 22 control: the up arrow is rows 0-10, the down arrow 11-21.
TEST_F(UpDownTest, TheArrowsAreRaisedButtonsSunkenWhilePressedAndGreyWhenDisabled) {
    // The button edges and the disabled arrows use system colours; the arrows of a working control
    // are plain black.
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255),
                   shadow = GetSysColor(COLOR_3DSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW),
                   light = GetSysColor(COLOR_3DLIGHT), face = GetSysColor(COLOR_3DFACE);
    struct Pixel {
        int x, y;
        COLORREF colour;
    };
    struct Case {
        const char* look;
        std::function<void(HWND)> make;
        // A few telling points, not the whole picture. Pressed, the triangle moves one pixel right
        // and down: its tip goes from 7,4 to 8,5 and its corner from 5,6 to 6,7. Disabled, it is
        // drawn in the shadow colour with white showing beside it, as at 10,7.
        std::vector<Pixel> pixels;
        // Null where no picture is saved.
        const char* png;
    } cases[] = {
        {"raised",
         [](HWND) {},
         {{0, 0, light},
          {1, 1, white},
          {15, 10, dark},
          {14, 9, shadow}, // the up button
          {0, 11, light},
          {1, 12, white},
          {15, 21, dark}, // the down button
          {7, 4, black},
          {7, 5, black},
          {5, 6, black},
          {9, 6, black}, // the up triangle
          {7, 3, face},
          {4, 6, face},
          {7, 17, black},
          {5, 15, black},
          {9, 15, black}}, // the down triangle
         "updown_normal.png"},
        {"the up arrow pressed",
         [](HWND ud) { dawnrig::test::mouse_down(ud, 8, 3); },
         {{0, 0, shadow},
          {1, 1, dark},
          {15, 10, white},
          {14, 9, light},
          {8, 5, black},
          {6, 7, black},
          {7, 4, face}, // moved down and right
          {0, 11, light},
          {7, 17, black}}, // the down arrow as it was
         "updown_pressed_up.png"},
        {"disabled",
         [](HWND ud) { EnableWindow(ud, FALSE); },
         {{7, 4, shadow}, {10, 7, white}, {5, 6, shadow}, {7, 17, shadow}, {0, 0, light}},
         "updown_disabled.png"},
        {"an empty range",
         [](HWND ud) { SendMessageA(ud, UDM_SETRANGE, 0, MAKELPARAM(3, 3)); },
         {{7, 4, shadow}, {7, 17, shadow}},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        HWND ud = Make(0);
        // Set before make runs, because the last case replaces it with an empty range to grey the
        // arrows.
        SendMessageA(ud, UDM_SETRANGE, 0, MAKELPARAM(10, 0));
        c.make(ud);
        dawnrig::test::pump();
        for (const Pixel& p : c.pixels)
            EXPECT_EQ(dawnrig::test::pixel(ud, p.x, p.y), p.colour) << p.x << "," << p.y;
        if (c.png != nullptr) {
            EXPECT_TRUE(dawnrig::test::save_png(ud, dawnrig::test::artifact_dir() + "/" + c.png));
        }
        // Ends the press that the second case leaves open, before its control is destroyed.
        dawnrig::test::mouse_up(ud, 8, 3);
        DestroyWindow(ud);
    }
}

// The control takes its place at the buddy's right end, where the buddy's sunken edge would
// otherwise stop. It draws the top, right and bottom of that edge itself, so the two look like one
// field.
TEST_F(UpDownTest, BesideABuddyWithAClientEdgeTheEdgeGoesOnAroundTheArrows) {
    HWND buddy = Buddy("static", WS_EX_CLIENTEDGE, 20, 20, 80, 22);
    SetWindowTextA(buddy, "12");
    // The place given here does not last: the alignment moves the control to the right end of the
    // buddy, its previous sibling.
    HWND ud = Make(UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT, 0, 0, 16, 22);
    SendMessageA(ud, UDM_SETRANGE, 0, MAKELPARAM(59, 0));
    SendMessageA(ud, UDM_SETPOS, 0, MAKELPARAM(12, 0));
    // No pixel of this one is checked; it is there for the picture saved at the end.
    HWND horizontal = Make(UDS_HORZ, 20, 60, 32, 16);
    SendMessageA(horizontal, UDM_SETRANGE, 0, MAKELPARAM(10, 0));
    dawnrig::test::pump();
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW), white = RGB(255, 255, 255),
                   dark = GetSysColor(COLOR_3DDKSHADOW), light = GetSysColor(COLOR_3DLIGHT);
    // The edge is two pixels thick: shadow and dark in rows 0 and 1 at the top, light and white in
    // columns 14 and 15 at the right.
    EXPECT_EQ(dawnrig::test::pixel(ud, 5, 0), shadow) << "the top of the edge";
    EXPECT_EQ(dawnrig::test::pixel(ud, 5, 1), dark);
    EXPECT_EQ(dawnrig::test::pixel(ud, 15, 10), white) << "its right side";
    EXPECT_EQ(dawnrig::test::pixel(ud, 14, 10), light);
    EXPECT_EQ(dawnrig::test::pixel(ud, 5, 21), white) << "its bottom";
    // No edge runs along the side that touches the buddy, so in column 0 the button starts at
    // once, below the two rows of the top edge.
    EXPECT_EQ(dawnrig::test::pixel(ud, 0, 2), light) << "the up button inside it";
    // The parent is saved instead of the control, so that the picture shows the join with the
    // buddy.
    EXPECT_TRUE(
        dawnrig::test::save_png(parent, dawnrig::test::artifact_dir() + "/updown_buddy.png"));
}

} // namespace
