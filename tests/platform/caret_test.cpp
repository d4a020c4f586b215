// The caret: made hidden, shown and hidden in pairs, blinking on the
// layer's clock by inverting the window's pixels, out of the way while
// the window paints, going on in modal loops, and gone with its window.
#include "dawnrig_test.h"

#include <gtest/gtest.h>

namespace {

using namespace dawnrig::test;

// Drives one caret over a plain popup window and judges it by reading single pixels: the ground is
// painted in COLOR_WINDOW, so a pixel the caret inverts reads black. SetUp resets the layer,
// starts a virtual clock and makes the window, so a blink comes when a test moves that clock and
// not with real time. Each test then changes the caret step by step, and its later checks depend
// on the calls before them.
LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

class CaretTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset();
        use_virtual_clock(make_time(2000, 1, 3, 9, 0, 0));
        // The static is filled once for the process, because registering the same class name twice
        // fails. The later tests rely on the class still being there after reset.
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = PlainProc;
            wc.lpszClassName = "CaretHost";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        window = CreateWindowExA(0, "CaretHost", "host", WS_POPUP | WS_VISIBLE, 40, 40, 200, 100,
                                 nullptr, nullptr, nullptr, nullptr);
        pump();
    }
    void TearDown() override {
        // The blink time does not belong to a caret, and one test sets it to 200. It goes back to
        // 530 here because the first test expects to find that value.
        SetCaretBlinkTime(530);
        reset();
    }
    bool Shown(int x, int y) { return pixel(window, x, y) == RGB(0, 0, 0); }

    HWND window = nullptr;
};

TEST_F(CaretTest, ACaretIsMadeHiddenAndBlinksOnTheLayersClockOnceShown) {
    EXPECT_EQ(GetCaretBlinkTime(), 530u);
    ASSERT_TRUE(CreateCaret(window, nullptr, 2, 12));
    ASSERT_TRUE(SetCaretPos(20, 10));
    pump();
    EXPECT_FALSE(Shown(20, 10)) << "made hidden";
    ASSERT_TRUE(ShowCaret(window));
    // There is no pump between ShowCaret and this check, so the caret has to be drawn by the call
    // itself. At (20,10) with a size of 2 by 12 it covers x 20 to 21 and y 10 to 21, which makes
    // (21,21) its last pixel.
    EXPECT_TRUE(Shown(20, 10));
    EXPECT_TRUE(Shown(21, 21));
    EXPECT_FALSE(Shown(22, 10)) << "2 pixels wide";
    EXPECT_FALSE(Shown(20, 22)) << "12 high";
    advance(529);
    EXPECT_TRUE(Shown(20, 10));
    advance(1);
    EXPECT_FALSE(Shown(20, 10)) << "off after the blink time";
    advance(530);
    EXPECT_TRUE(Shown(20, 10)) << "and on again";
    POINT at{};
    EXPECT_TRUE(GetCaretPos(&at));
    EXPECT_EQ(at.x, 20);
    EXPECT_EQ(at.y, 10);
}

TEST_F(CaretTest, EachHideNeedsAShowAndAMoveShowsItAtOnceInItsNewPlace) {
    CreateCaret(window, nullptr, 0, 0);
    SetCaretPos(5, 5);
    ShowCaret(window);
    EXPECT_TRUE(Shown(5, 5));
    EXPECT_FALSE(Shown(6, 5)) << "a width of 0 is a border's";
    HideCaret(window);
    // A null window stands for whichever window has the thread's caret, so this counts as a second
    // hide.
    HideCaret(nullptr);
    EXPECT_FALSE(Shown(5, 5));
    ShowCaret(window);
    // 2000 ms is more than three blink times, so a blink that ignored the hide count would show up
    // here.
    advance(2000);
    EXPECT_FALSE(Shown(5, 5)) << "hidden twice, shown once";
    ShowCaret(window);
    EXPECT_TRUE(Shown(5, 5));
    advance(530);
    EXPECT_FALSE(Shown(5, 5));
    // The caret is in the off half of its blink at this point, so the move itself has to turn it
    // on.
    SetCaretPos(50, 30);
    EXPECT_FALSE(Shown(5, 5));
    EXPECT_TRUE(Shown(50, 30)) << "on at once where it went";
    advance(529);
    EXPECT_TRUE(Shown(50, 30)) << "its blinking starts again there";
    EXPECT_FALSE(ShowCaret(reinterpret_cast<HWND>(0x1234))) << "not the caret's window";
    EXPECT_FALSE(HideCaret(reinterpret_cast<HWND>(0x1234)));
}

TEST_F(CaretTest, TheBlinkTimeCanChangeAndTheCaretGoesOnBlinkingInAModalLoop) {
    ASSERT_TRUE(SetCaretBlinkTime(200));
    EXPECT_EQ(GetCaretBlinkTime(), 200u);
    CreateCaret(window, nullptr, 1, 10);
    SetCaretPos(30, 30);
    ShowCaret(window);
    advance(200);
    EXPECT_FALSE(Shown(30, 30));
    // A menu's loop runs while the caret's window waits.
    static bool during_menu[3];
    // The callbacks capture nothing, so the window and the readings reach them through statics.
    static HWND host;
    host = window;
    // The advance above left the caret off. Each of the first two callbacks reads a pixel and then
    // moves the clock by one blink time of 200, so the three readings are off, on, off.
    when_modal_idle([](HWND) {
        during_menu[0] = pixel(host, 30, 30) == RGB(0, 0, 0);
        advance_clock(200);
    });
    when_modal_idle([](HWND) {
        during_menu[1] = pixel(host, 30, 30) == RGB(0, 0, 0);
        advance_clock(200);
    });
    when_modal_idle([](HWND) {
        during_menu[2] = pixel(host, 30, 30) == RGB(0, 0, 0);
        // This ends the menu's loop; TrackPopupMenu does not return before that.
        EndMenu();
    });
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "&Item");
    TrackPopupMenu(menu, TPM_RETURNCMD, 300, 300, 0, window, nullptr);
    DestroyMenu(menu);
    EXPECT_FALSE(during_menu[0]);
    EXPECT_TRUE(during_menu[1]);
    EXPECT_FALSE(during_menu[2]);
}

TEST_F(CaretTest, PaintingNeverLeavesTheCaretTwiceOrNotAtAll) {
    CreateCaret(window, nullptr, 1, 10);
    SetCaretPos(30, 30);
    ShowCaret(window);
    struct Case {
        const char* how;
        RECT part; // invalidated; empty for the whole window
    } cases[] = {
        {"the whole window", {0, 0, 0, 0}},
        {"a part with the caret in it", {20, 20, 60, 60}},
        {"a part that cuts the caret", {0, 0, 100, 35}},
        {"a part without it", {100, 0, 150, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        InvalidateRect(window, IsRectEmpty(&c.part) ? nullptr : &c.part, TRUE);
        UpdateWindow(window);
        // The caret covers y 30 to 39. The part that ends at y 35 repaints rows 30 to 34 and
        // leaves 35 to 39 as they were, so inverting the whole caret again would blank the lower
        // rows. That is why each row is read.
        for (int y = 30; y < 40; ++y)
            EXPECT_TRUE(Shown(30, y)) << y;
        EXPECT_FALSE(Shown(30, 41));
        EXPECT_FALSE(Shown(31, 30));
    }
    HideCaret(window);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    EXPECT_FALSE(Shown(30, 30));
}

TEST_F(CaretTest, TheCaretIsOneForTheThreadAndGoesWithItsWindow) {
    HWND other = CreateWindowExA(0, "CaretHost", "other", WS_POPUP | WS_VISIBLE, 300, 40, 100, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    pump();
    CreateCaret(window, nullptr, 1, 10);
    SetCaretPos(10, 10);
    ShowCaret(window);
    EXPECT_TRUE(Shown(10, 10));
    ASSERT_TRUE(CreateCaret(other, nullptr, 1, 10));
    EXPECT_FALSE(Shown(10, 10)) << "a new caret takes the old one away";
    EXPECT_FALSE(ShowCaret(window));
    EXPECT_TRUE(ShowCaret(other));
    // The new caret was given no position, and it shows at (0,0), not at the old caret's (10,10).
    EXPECT_EQ(pixel(other, 0, 0), RGB(0, 0, 0));
    DestroyWindow(other);
    EXPECT_FALSE(DestroyCaret()) << "it went with its window";
    EXPECT_FALSE(SetCaretPos(1, 1));
    EXPECT_FALSE(CreateCaret(reinterpret_cast<HWND>(0x1234), nullptr, 1, 1));
    EXPECT_FALSE(SetCaretBlinkTime(0));
}

} // namespace
