// The face, read back from the pixels of the control: digits at their
// segment centres, the lit day label, the alarm word, the colours. Each
// rendering is also left as a PNG under the build tree.
#include "watch_fixture.h"

#include <utility>

namespace watch_test {
namespace {

// The pixels of the alarm word's cell beyond the end of "ON".
struct WordTail {
    int lit = 0;       // pixels in the lit colour
    int faint = 0;     // pixels neither background nor lit: the faint "F"
    int light = 0;     // those of them in COLOR_3DLIGHT
};

// The inked pixels of a text cell: in the colour looked for, and in others.
struct Ink {
    int in = 0, other = 0;
};

class FaceTest : public WatchTest {
protected:
    std::pair<int, int> WordWidths() const {
        HDC dc = GetDC(display);
        HGDIOBJ old = SelectObject(dc, DialogFont());
        SIZE on{}, off{};
        GetTextExtentPoint32A(dc, "ON", 2, &on);
        GetTextExtentPoint32A(dc, "OFF", 3, &off);
        SelectObject(dc, old);
        ReleaseDC(display, dc);
        return {on.cx, off.cx};
    }

    WordTail Tail() const {
        auto [on, off] = WordWidths();
        WordTail tail;
        for (int y = 4; y < 17; ++y) {
            for (int x = 260 + on; x < 260 + off; ++x) {
                COLORREF c = Pixel(x, y);
                if (c == Lit()) ++tail.lit;
                else if (c != GetSysColor(COLOR_BTNFACE)) ++tail.faint;
                if (c == GetSysColor(COLOR_3DLIGHT)) ++tail.light;
            }
        }
        return tail;
    }

    Ink LabelInk(int index, COLORREF colour) const {
        Ink ink;
        int x0 = 15 + 35 * index;
        for (int y = 4; y < 17; ++y)
            for (int x = x0; x < x0 + 20; ++x) {
                COLORREF c = Pixel(x, y);
                if (c == colour) ++ink.in;
                else if (c != GetSysColor(COLOR_BTNFACE)) ++ink.other;
            }
        return ink;
    }

    int LitPixelsInWord() const {
        auto [on, off] = WordWidths();
        (void)off;
        int lit = 0;
        for (int y = 4; y < 17; ++y)
            for (int x = 260; x < 260 + on; ++x)
                if (Pixel(x, y) == Lit()) ++lit;
        return lit;
    }
};

TEST_F(FaceTest, ShowsTheTimeWithLeadingZeros) {
    dawnrig::test::set_local_time(make_time(2000, 1, 4, 9, 5, 6));
    Tick(); // the clock moved on to 09:05:07 for this tick
    EXPECT_EQ(ReadFace().text(), "090507");
    SavePng("face-time-090507");
}

TEST_F(FaceTest, TheDateViewShowsDayMonthAndYear) {
    dawnrig::test::set_local_time(make_time(2000, 1, 3, 12, 0, 0));
    WatchDateCommand(MainWindow);
    EXPECT_EQ(ReadFace().text(), "030100");
    // 3 January 2000 was a Monday: "M0" is lit, and only it; the others
    // stand in the unlit segments' colour.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(LabelLit(i), i == 1) << "label " << i;
        Ink ink = LabelInk(i, i == 1 ? Lit() : Unlit());
        EXPECT_GT(ink.in, 0) << "label " << i;
        EXPECT_EQ(ink.other, 0) << "label " << i;
    }
    SavePng("face-date-20000103");
}

TEST_F(FaceTest, TheAlarmViewLightsNoDayLabel) {
    AlarmSettings.Hour = 6;
    AlarmSettings.Minute = 30;
    WatchAlarmCommand(MainWindow);
    EXPECT_EQ(ReadFace().text(), "063000");
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(LabelLit(i)) << "label " << i;
    SavePng("face-alarm-view");
}

TEST_F(FaceTest, ABlankedPairShowsAllSegmentsUnlit) {
    BlinkPhase = 0; // the next redraw blanks
    WatchSetCommand(MainWindow);
    Tick();
    FaceReading face = ReadFace();
    EXPECT_EQ(face.text(), "0905__");
    SavePng("face-blank-seconds");
    Tick();
    EXPECT_EQ(ReadFace().text(), "090507");
}

TEST_F(FaceTest, OffIsShownLitAndOnLeavesTheLastLetterOfOffFaint) {
    AlarmSettings.Active = 0;
    Tick();
    EXPECT_GT(Tail().lit, 0) << "OFF reaches past ON, in the lit colour";
    SavePng("face-alarm-off");

    AlarmSettings.Active = 1;
    Tick();
    WordTail tail = Tail();
    EXPECT_EQ(tail.lit, 0);
    EXPECT_GT(tail.faint, 0) << "the F of OFF shows behind ON";
    EXPECT_EQ(tail.light, tail.faint) << "in COLOR_3DLIGHT, fainter than an unlit segment";
    EXPECT_GT(LitPixelsInWord(), 0);
    SavePng("face-alarm-on");
}

TEST_F(FaceTest, TheOnOffWordBlinksWhileTheAlarmSwitchIsSet) {
    AlarmSettings.Active = 1;
    WatchAlarmCommand(MainWindow);
    for (int i = 0; i < 4; ++i) WatchSetCommand(MainWindow);
    std::vector<bool> lit;
    for (int i = 0; i < 4; ++i) {
        Tick();
        lit.push_back(LitPixelsInWord() > 0);
    }
    EXPECT_EQ(lit, (std::vector<bool>{false, true, false, true}));
}

TEST_F(FaceTest, ARefusedDateIsShownOnceAndThenTheClockAgain) {
    dawnrig::test::set_local_time(make_time(2001, 1, 31, 9, 5, 7));
    for (int i = 0; i < 5; ++i) WatchSetCommand(MainWindow);
    WatchDateCommand(MainWindow);
    BlinkPhase = 1; // keep the month visible on the next redraw
    Tick();
    EXPECT_EQ(ReadFace().text(), "310201");
    Tick();
    Tick();
    EXPECT_EQ(ReadFace().text(), "310101");
}

TEST_F(FaceTest, AColourSchemeChangeShowsAtTheNextRedraw) {
    Tick();
    EXPECT_EQ(Pixel(15 + 16, 28), Lit()); // the top bar of the 0 in 09
    const INT elements[] = {COLOR_BTNTEXT, COLOR_3DLIGHT};
    const COLORREF values[] = {RGB(160, 0, 0), RGB(240, 240, 160)};
    ASSERT_TRUE(SetSysColors(2, elements, values));
    Tick();
    EXPECT_EQ(Pixel(15 + 16, 28), RGB(160, 0, 0));
    EXPECT_EQ(Pixel(56 + 16, 28 + 26), RGB(160, 0, 0)) << "the 9's middle bar is lit";
    EXPECT_EQ(Pixel(15 + 16, 28 + 26), RGB(224, 224, 144)) << "the 0's middle bar is unlit";
    EXPECT_EQ(ReadFace().text(), "090509");
    SavePng("face-colour-scheme");
}

TEST_F(FaceTest, NothingIsDrawnWhileMinimisedOrHidden) {
    COLORREF background = GetSysColor(COLOR_BTNFACE);
    // The host repaints its background under the control, whose paint
    // handler then leaves it alone.
    WatchVisible = 0;
    InvalidateRect(host, nullptr, TRUE);
    dawnrig::test::pump();
    dawnrig::test::advance(3000);
    EXPECT_EQ(Pixel(15 + 3, 28 + 12), background);
    WatchVisible = 1;
    ShowWindow(MainWindow, SW_MINIMIZE);
    SendMessageA(display, WM_PAINT, 0, 0);
    dawnrig::test::advance(3000);
    EXPECT_EQ(Pixel(15 + 3, 28 + 12), background);

    // A minimised window's DC shows nothing, so the date view tells: each
    // redraw of it counts down the redraws it has left.
    ShowWindow(MainWindow, SW_RESTORE);
    WatchDateCommand(MainWindow);
    const int dateRedrawsLeft = DateView;
    ASSERT_GT(dateRedrawsLeft, 1);
    ShowWindow(MainWindow, SW_MINIMIZE);
    SendMessageA(display, WM_PAINT, 0, 0);
    dawnrig::test::advance(3000);
    EXPECT_EQ(DateView, dateRedrawsLeft) << "no redraw while minimised";
}

TEST_F(FaceTest, TheSubclassIsInstalledOnceAndRemovedCleanly) {
    EXPECT_EQ(SubclassWatchDisplay(display), 0) << "a second installation is refused";
    WNDPROC subclass = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(display, GWLP_WNDPROC));
    EXPECT_EQ(UnsubclassWatchDisplay(display), 1);
    WNDPROC restored = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(display, GWLP_WNDPROC));
    EXPECT_NE(restored, subclass);
    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(nullptr, "static", &wc));
    EXPECT_EQ(restored, wc.lpfnWndProc);
    EXPECT_EQ(UnsubclassWatchDisplay(display), 0) << "nothing left to remove";
    // Refused on its own account, with no subclass in the way.
    EXPECT_EQ(SubclassWatchDisplay(nullptr), 0) << "no control";
    EXPECT_EQ(SubclassWatchDisplay(display), 1) << "and it can be installed again";
}

} // namespace
} // namespace watch_test
