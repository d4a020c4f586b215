// The button bar through the mouse, as a user presses it: dead points,
// commands at the press, auto-repeat during a setting, dragging off and
// back, and the zone last left.
#include "program_fixture.h"

namespace program_test {
namespace {

// A point inside each zone.
constexpr POINT Set{30, 12}, Date{100, 12}, Alarm{180, 12}, Altm{250, 12};

// The tests send mouse events to fixed points on the bar and count the commands that arrive, by
// id. SetUp clears the counts after showing the window, so only the test's own presses are
// counted. Time is moved on explicitly with advance, which makes auto-repeat and the double-click
// limit predictable. PressedZone and LastLeftZone number the zones from 1 at the left, with 0 for
// none pressed.
class ButtonBarTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Show();
        commands.clear();
    }
    void Down(POINT p) { dawnrig::test::mouse_down(Bar(), p.x, p.y); }
    void Up(POINT p) { dawnrig::test::mouse_up(Bar(), p.x, p.y); }
    void Move(POINT p) { dawnrig::test::mouse_move(Bar(), p.x, p.y); }
    void Click(POINT p) { dawnrig::test::click(Bar(), p.x, p.y); }
};

TEST_F(ButtonBarTest, IsSizedAndCentredInTheWindow) {
    RECT bar, client;
    GetWindowRect(Bar(), &bar);
    // A RECT is passed as two points, so both corners change from screen to client coordinates in
    // one call.
    MapWindowPoints(nullptr, MainWindow, reinterpret_cast<POINT*>(&bar), 2);
    GetClientRect(MainWindow, &client);
    EXPECT_EQ(bar.right - bar.left, 291);
    EXPECT_EQ(bar.bottom - bar.top, 27);
    // The halves are whole numbers: 291 / 2 is 145, so the bar starts 145 pixels left of the
    // middle.
    EXPECT_EQ(bar.left, client.right / 2 - 291 / 2);
}

TEST_F(ButtonBarTest, ShowsThePointingHandOverTheWholeBar) {
    ButtonBarCursor = LoadCursorA(ProgramInstance, MAKEINTRESOURCEA(IDC_HAND));
    ASSERT_NE(ButtonBarCursor, nullptr);
    // The last two points are dead ones, a gap and the top edge, where the hand must show although
    // a press does nothing.
    for (POINT p : {Set, POINT{72, 12}, POINT{30, 0}}) {
        // The cursor is cleared before each move, so the one set at the previous point can't
        // satisfy the check.
        SetCursor(nullptr);
        Move(p);
        EXPECT_EQ(GetCursor(), ButtonBarCursor) << p.x << "," << p.y;
    }
    DestroyCursor(ButtonBarCursor);
    ButtonBarCursor = nullptr;
}

TEST_F(ButtonBarTest, DeadPointsPressNothing) {
    // These are the gap columns beside the zones and, in rows 0 and 26, the first and last of the
    // bar's 27 rows.
    const POINT dead[] = {{0, 12}, {72, 12}, {73, 12}, {145, 12}, {218, 12}, {219, 12}, {30, 0}, {30, 26}};
    for (POINT p : dead) {
        Click(p);
        for (auto [id, count] : commands) ADD_FAILURE() << "command " << id << " from " << p.x << "," << p.y;
        EXPECT_EQ(PressedZone, 0);
    }
}

TEST_F(ButtonBarTest, APressSendsItsCommandOnceAtTheMoment) {
    Down(Set);
    EXPECT_EQ(commands[IDM_SET], 1);
    EXPECT_EQ(PressedZone, 1);
    dawnrig::test::advance(2000);
    EXPECT_EQ(commands[IDM_SET], 1) << "SET never repeats";
    Up(Set);
    EXPECT_EQ(commands[IDM_SET], 1) << "nothing on release";
    EXPECT_EQ(PressedZone, 0);
}

TEST_F(ButtonBarTest, HoldingDateDuringASettingRepeatsFourTimesASecond) {
    Click(Set);
    // The pause keeps the second click from counting as a double click, which would leave SetField
    // at 1.
    dawnrig::test::advance(600);
    Click(Set);
    ASSERT_EQ(SetField, 2); // the minutes
    commands.clear();
    Down(Date);
    dawnrig::test::advance(1100);
    // One command comes at the press and four more at 250, 500, 750 and 1000 ms; the next would be
    // due at 1250, after the release.
    EXPECT_EQ(commands[IDM_DATE], 5);
    Up(Date);
    dawnrig::test::advance(1000);
    EXPECT_EQ(commands[IDM_DATE], 5);
}

TEST_F(ButtonBarTest, HoldingAlarmOutsideASettingSendsItOnce) {
    Down(Alarm);
    dawnrig::test::advance(1100);
    Up(Alarm);
    EXPECT_EQ(commands[IDM_ALARM], 1);
    EXPECT_GT(AlarmView, 0) << "the alarm view toggled once, not back";
}

TEST_F(ButtonBarTest, DraggingOffAndBackPressesAgain) {
    Down(Date);
    // Row 40 lies below the 27-pixel bar, so the pointer leaves with the button still down.
    Move(POINT{100, 40});
    EXPECT_EQ(PressedZone, 0);
    EXPECT_EQ(LastLeftZone, 2);
    Move(Date);
    EXPECT_EQ(PressedZone, 2);
    Up(Date);
    // One command is from the press and one from coming back onto the zone.
    EXPECT_EQ(commands[IDM_DATE], 2);

    commands.clear();
    dawnrig::test::advance(600); // not a double click
    Down(Date);
    Move(POINT{100, 40});
    Up(POINT{100, 40});
    EXPECT_EQ(commands[IDM_DATE], 1);
}

// No time passes between the clicks, so the second press arrives as a double click and SetField
// stays at the first field.
TEST_F(ButtonBarTest, ASecondQuickPressIsADoubleClickAndSendsNothing) {
    Click(Set);
    Click(Set);
    EXPECT_EQ(commands[IDM_SET], 1);
    EXPECT_EQ(SetField, 1);
}

TEST_F(ButtonBarTest, APressFromADeadPointTakesOnlyTheZoneLastLeft) {
    // Dragging off ALTM makes it the zone last left. The later press starts in the gap at column
    // 218, so passing over ALARM sends nothing, and only reaching ALTM does.
    Down(Altm);
    Move(POINT{250, 40});
    Up(POINT{250, 40});
    commands.clear();
    Down(POINT{218, 12});
    Move(Alarm);
    EXPECT_TRUE(commands.empty()) << "not the zone last left";
    Move(Altm);
    EXPECT_EQ(commands[IDM_ALTM], 1);
    Up(Altm);
}

TEST_F(ButtonBarTest, ThePressedZoneIsDrawnFromThePressedBitmap) {
    COLORREF before = dawnrig::test::pixel(Bar(), 1, 1);
    Down(Set);
    COLORREF pressed = dawnrig::test::pixel(Bar(), 1, 1);
    EXPECT_NE(pressed, before) << "the sunken edge";
    EXPECT_EQ(dawnrig::test::pixel(Bar(), 75, 1), before) << "the other zones stay raised";
    SavePng("main-window-set-pressed");
    Up(Set);
    EXPECT_EQ(dawnrig::test::pixel(Bar(), 1, 1), before);
}

// The inked box of a zone's label, in the caption colour that stands for
// the bitmaps' navy: left, top, right, bottom, inclusive.
RECT LabelBox(HWND bar, int left) {
    // The box starts inside out, so the first inked pixel sets all four sides. A label without ink
    // returns these starting values, which match no expected box.
    RECT box{1000, 1000, -1, -1};
    const COLORREF ink = GetSysColor(COLOR_ACTIVECAPTION);
    for (int y = 0; y < 27; ++y)
        for (int x = left; x < left + 72; ++x)
            if (dawnrig::test::pixel(bar, x, y) == ink) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x);
                box.bottom = std::max<LONG>(box.bottom, y);
            }
    return box;
}

TEST_F(ButtonBarTest, TheLabelsStandInTheirColumnsAndMoveOnePixelWhenPressed) {
    struct Zone {
        POINT at;
        int left; // of the zone's slice
        RECT label;
    };
    // The slices start 73 pixels apart, 72 columns and a gap. DATE's label rests at 93 to 125
    // across and 8 to 17 down, and must read 94 to 126 and 9 to 18 when pressed.
    const Zone zones[] = {
        {Set, 0, {25, 8, 49, 17}},
        {Date, 73, {93, 8, 125, 17}},
        {Alarm, 146, {159, 8, 203, 17}},
        {Altm, 219, {236, 8, 270, 17}},
    };
    for (const Zone& z : zones) {
        SCOPED_TRACE(z.left);
        RECT rest = LabelBox(Bar(), z.left);
        EXPECT_EQ(rest.left, z.label.left);
        EXPECT_EQ(rest.top, z.label.top);
        EXPECT_EQ(rest.right, z.label.right);
        EXPECT_EQ(rest.bottom, z.label.bottom);
        Down(z.at);
        // The second reading is taken before Up, as the label moves back on release.
        RECT pressed = LabelBox(Bar(), z.left);
        EXPECT_EQ(pressed.left, z.label.left + 1);
        EXPECT_EQ(pressed.top, z.label.top + 1);
        EXPECT_EQ(pressed.right, z.label.right + 1);
        EXPECT_EQ(pressed.bottom, z.label.bottom + 1);
        Up(z.at);
    }
}

} // namespace
} // namespace program_test
