// The watch's modes: every mode with every button, the watch timers, the
// fields being set, the automatic end of a setting and the stopwatch.
#include "watch_fixture.h"

#include <vector>

namespace watch_test {
namespace {

// Presses the watch's buttons by calling its command functions directly, then compares the global
// mode variables, the running timer, the clock and the face with expected values. Time moves only
// when a test advances the virtual clock, so tick counts are exact. The watch keeps its state in
// globals, so table tests call Restart before each case. The enumerators' order must match
// ButtonNames, which is indexed by them.
enum Button { SET, DATE, ALARM, ALTM };

void Press(Button b) {
    switch (b) {
    case SET: WatchSetCommand(MainWindow); break;
    case DATE: WatchDateCommand(MainWindow); break;
    case ALARM: WatchAlarmCommand(MainWindow); break;
    case ALTM: WatchAltmCommand(MainWindow); break;
    }
}

// Presses in sequence, each from the mode the one before left. An empty list presses nothing,
// which is how plain Time is reached.
void Press(const std::vector<Button>& buttons) {
    for (Button b : buttons) Press(b);
}

// A snapshot of the globals that make up the mode. The table fills it by position, so the order of
// the fields matters. The views hold the redraws they have left; the stopwatch is 0 when off, 1 at
// zero, 2 running and 3 stopped.
struct State {
    int set_field, alarm_view, date_view, stopwatch, timer;
};

// Lets a failed comparison print names with the numbers; without it GoogleTest would show raw
// bytes.
std::ostream& operator<<(std::ostream& os, const State& s) {
    return os << "SetField " << s.set_field << ", AlarmView " << s.alarm_view << ", DateView " << s.date_view
              << ", StopwatchState " << s.stopwatch << ", timer " << s.timer;
}

// EXPECT_EQ needs this. A field added to State must be added here as well, or differences in it go
// unnoticed.
bool operator==(const State& a, const State& b) {
    return a.set_field == b.set_field && a.alarm_view == b.alarm_view && a.date_view == b.date_view &&
           a.stopwatch == b.stopwatch && a.timer == b.timer;
}

State Current() { return State{SetField, AlarmView, DateView, StopwatchState, WatchTimerId}; }

// How to reach each mode from Time, and the state it shows. A button that
// redraws at once also takes that redraw's countdown step.
struct Mode {
    const char* name;
    std::vector<Button> reach;
};

const Mode Time{"time", {}};
const Mode DateViewMode{"date view", {DATE}};
const Mode AlarmViewMode{"alarm view", {ALARM}};
// Both views count at once here: the alarm covers the date view, which has redraws left and can
// come back when the alarm view ends.
const Mode AlarmOverDate{"alarm view over date view", {DATE, ALARM}};
const Mode ClockField1{"clock setting, seconds", {SET}};
const Mode ClockField3{"clock setting, hours", {SET, SET, SET}};
const Mode ClockField6{"clock setting, day", {SET, SET, SET, SET, SET, SET}};
const Mode AlarmField1{"alarm setting, seconds", {ALARM, SET}};
// The alarm has four fields, so the fourth SET lands on the ON/OFF switch and a fifth would end
// the setting.
const Mode AlarmField4{"alarm setting, ON/OFF", {ALARM, SET, SET, SET, SET}};
const Mode StopwatchZero{"stopwatch zero", {ALTM}};
const Mode Running{"stopwatch running", {ALTM, ALTM}};
const Mode Stopped{"stopwatch stopped", {ALTM, ALTM, ALTM}};
// Looks like StopwatchZero and has the same StopwatchState, 1, but the 100 ms timer still runs
// after the reset, so it is a mode of its own.
const Mode ZeroAfterReset{"stopwatch zero after a reset", {ALTM, ALTM, ALTM, ALARM}};

// One row of the table: the mode to reach, the button pressed in it, and the whole state expected
// afterwards.
struct Transition {
    const Mode* mode;
    Button button;
    State after;
};

// A view starts at 5 and the redraw of the press takes one, hence the 4 after DATE or ALARM.
// Leaving the alarm view over a date view at 4 redraws too, so the date is left with 3. While the
// alarm is being set its view is held at 5.
const Transition Transitions[] = {
    {&Time, SET, {1, 0, 0, 0, 225}},
    {&Time, DATE, {0, 0, 4, 0, 115}},
    {&Time, ALARM, {0, 4, 0, 0, 115}},
    {&Time, ALTM, {0, 0, 0, 1, 115}},
    {&DateViewMode, SET, {1, 0, 0, 0, 225}},
    {&DateViewMode, DATE, {0, 0, 0, 0, 115}},
    {&DateViewMode, ALARM, {0, 4, 4, 0, 115}},
    {&DateViewMode, ALTM, {0, 0, 0, 0, 115}},
    {&AlarmViewMode, SET, {1, 5, 0, 0, 225}},
    {&AlarmViewMode, DATE, {0, 0, 4, 0, 115}},
    {&AlarmViewMode, ALARM, {0, 0, 0, 0, 115}},
    {&AlarmViewMode, ALTM, {0, 0, 0, 0, 115}},
    {&AlarmOverDate, SET, {1, 5, 4, 0, 225}},
    {&AlarmOverDate, DATE, {0, 0, 0, 0, 115}},
    {&AlarmOverDate, ALARM, {0, 0, 3, 0, 115}}, // the date view resumes
    {&AlarmOverDate, ALTM, {0, 0, 3, 0, 115}},
    {&ClockField1, SET, {2, 0, 0, 0, 225}},
    {&ClockField1, DATE, {1, 0, 0, 0, 225}},
    {&ClockField1, ALARM, {1, 0, 0, 0, 225}},
    {&ClockField1, ALTM, {0, 0, 0, 0, 115}},
    {&ClockField3, SET, {4, 0, 0, 0, 225}},
    {&ClockField6, SET, {0, 0, 0, 0, 115}},
    {&ClockField6, DATE, {6, 0, 0, 0, 225}},
    {&ClockField6, ALTM, {0, 0, 0, 0, 115}},
    {&AlarmField1, SET, {2, 5, 0, 0, 225}},
    {&AlarmField1, DATE, {1, 5, 0, 0, 225}},
    {&AlarmField1, ALARM, {1, 5, 0, 0, 225}},
    {&AlarmField1, ALTM, {0, 5, 0, 0, 115}},
    {&AlarmField4, SET, {0, 5, 0, 0, 115}},
    {&AlarmField4, DATE, {4, 5, 0, 0, 225}},
    {&AlarmField4, ALTM, {0, 5, 0, 0, 115}},
    {&StopwatchZero, SET, {0, 0, 0, 0, 115}},
    {&StopwatchZero, DATE, {0, 0, 0, 0, 115}},
    {&StopwatchZero, ALARM, {0, 0, 0, 0, 115}},
    {&StopwatchZero, ALTM, {0, 0, 0, 2, 333}},
    {&Running, SET, {0, 0, 0, 0, 115}},
    {&Running, DATE, {0, 0, 0, 3, 333}},
    {&Running, ALARM, {0, 0, 0, 3, 333}},
    {&Running, ALTM, {0, 0, 0, 3, 333}},
    {&Stopped, SET, {0, 0, 0, 0, 115}},
    {&Stopped, DATE, {0, 0, 0, 0, 115}},
    {&Stopped, ALARM, {0, 0, 0, 1, 333}},
    {&Stopped, ALTM, {0, 0, 0, 2, 333}},
    {&ZeroAfterReset, SET, {0, 0, 0, 0, 115}},
    {&ZeroAfterReset, ALTM, {0, 0, 0, 2, 333}},
};

const char* const ButtonNames[] = {"SET", "DATE", "ALARM", "ALTM"};

TEST_F(WatchTest, EveryModeAndButtonLeadsWhereTheTableSays) {
    for (const Transition& t : Transitions) {
        SCOPED_TRACE(std::string(t.mode->name) + " + " + ButtonNames[t.button]);
        // Puts the globals, the clock and the host window back, so no row depends on the rows
        // before it.
        Restart();
        Press(t.mode->reach);
        Press(t.button);
        EXPECT_EQ(Current(), t.after);
        // Exactly the watch timer named by WatchTimerId runs, at its period.
        const std::pair<int, UINT> timers[] = {{115, 1000}, {225, 250}, {333, 100}};
        // Tries all three timers, so one left running after a change of mode fails just as a
        // missing one does.
        for (auto [id, period] : timers) {
            UINT armed = 0;
            bool runs = dawnrig::test::timer_armed(MainWindow, static_cast<UINT_PTR>(id), &armed);
            EXPECT_EQ(runs, id == t.after.timer) << "timer " << id;
            // The period is compared only for a running timer; for the others armed stays 0.
            if (runs) {
                EXPECT_EQ(armed, period);
            }
        }
    }
}

TEST_F(WatchTest, SevenSetsStepThroughTheClockAndFiveThroughTheAlarm) {
    std::vector<int> fields;
    for (int i = 0; i < 7; ++i) {
        Press(SET);
        fields.push_back(SetField);
    }
    // Seconds, minutes, hours, year, month and day, and the seventh press ends the setting.
    EXPECT_EQ(fields, (std::vector<int>{1, 2, 3, 4, 5, 6, 0}));
    EXPECT_EQ(WatchTimerId, 115);

    // Follows on from the first half, which left the watch in plain Time; from the alarm view the
    // same SET steps through the alarm's fields instead.
    Press(ALARM);
    fields.clear();
    for (int i = 0; i < 5; ++i) {
        Press(SET);
        fields.push_back(SetField);
    }
    EXPECT_EQ(fields, (std::vector<int>{1, 2, 3, 4, 0}));
    // The alarm time stays in view for five more redraws.
    EXPECT_EQ(AlarmView, 5);
    // Ending the setting takes no redraw from the view, so five ticks are needed to bring 5 down
    // to 0.
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(AlarmView, 0);
}

// A blink period is two ticks of 250 ms, so twenty periods are 40 ticks, or 10 seconds. Starting
// in phase 0 the first period is already half over, which leaves 39.
TEST_F(WatchTest, ASettingEndsByItselfAfterTwentyBlinkPeriods) {
    struct Case {
        int phase;
        int ticks;
    };
    for (Case c : {Case{1, 40}, Case{0, 39}}) {
        SCOPED_TRACE(c.phase);
        Restart();
        // Set after Restart, which puts the phase back to 1, and before the press that starts the
        // countdown.
        BlinkPhase = c.phase;
        Press(SET);
        int ticks = 0;
        // The limit of 100 turns a setting that never ends into a failed comparison instead of a
        // hang.
        while (SetField != 0 && ticks < 100) {
            Tick();
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(WatchTimerId, 115);
        EXPECT_TRUE(dawnrig::test::timer_armed(MainWindow, 115));
        EXPECT_FALSE(dawnrig::test::timer_armed(MainWindow, 225));
    }
}

TEST_F(WatchTest, APressDuringASettingStartsTheTwentyPeriodsAgain) {
    Press(SET);
    for (int i = 0; i < 30; ++i) Tick();
    // Comes with 30 of the 40 ticks used. The next 30 would run past the old end, so a field still
    // at 1 shows that the count began again; the last 10 complete the new 40.
    Press(DATE);
    for (int i = 0; i < 30; ++i) Tick();
    EXPECT_EQ(SetField, 1);
    for (int i = 0; i < 10; ++i) Tick();
    EXPECT_EQ(SetField, 0);
}

TEST_F(WatchTest, ASettingWaitsWhileTheWindowIsMinimisedOrHidden) {
    Press(SET);
    ShowWindow(MainWindow, SW_MINIMIZE);
    // 30 seconds are 120 ticks, three times what would end the setting in a visible window.
    dawnrig::test::advance(30000);
    EXPECT_EQ(SetField, 1);
    ShowWindow(MainWindow, SW_RESTORE);
    // The second way to be out of sight: the window is restored, but the watch's own flag says it
    // is hidden.
    WatchVisible = 0;
    dawnrig::test::advance(30000);
    EXPECT_EQ(SetField, 1);
    WatchVisible = 1;
    // 10 seconds are the full 40 ticks, enough to end the setting once the window is in view
    // again.
    dawnrig::test::advance(10000);
    EXPECT_EQ(SetField, 0);
}

// The field number is also the number of SET presses that reach it from plain Time.
struct FieldCase {
    const char* what;
    SYSTEMTIME clock;
    int field;
    Button button;
    SYSTEMTIME expected;
};

TEST_F(WatchTest, DateAndAlarmChangeTheClockFieldsWithWrapArounds) {
    // A field wraps within itself and carries nothing over: seconds 59 up gives 0 and the minute
    // stays 5, and December up gives January of the same year. The day wraps at the length of the
    // current month. A date that does not exist, such as 31 February, leaves the clock as it was.
    const FieldCase cases[] = {
        {"seconds 59 up", make_time(2000, 1, 3, 9, 5, 59), 1, DATE, make_time(2000, 1, 3, 9, 5, 0)},
        {"seconds 0 down", make_time(2000, 1, 3, 9, 5, 0), 1, ALARM, make_time(2000, 1, 3, 9, 5, 59)},
        {"minutes 59 up", make_time(2000, 1, 3, 9, 59, 7), 2, DATE, make_time(2000, 1, 3, 9, 0, 7)},
        {"minutes 0 down", make_time(2000, 1, 3, 9, 0, 7), 2, ALARM, make_time(2000, 1, 3, 9, 59, 7)},
        {"hours 23 up", make_time(2000, 1, 3, 23, 5, 7), 3, DATE, make_time(2000, 1, 3, 0, 5, 7)},
        {"hours 0 down", make_time(2000, 1, 3, 0, 5, 7), 3, ALARM, make_time(2000, 1, 3, 23, 5, 7)},
        {"year up", make_time(2000, 1, 3, 9, 5, 7), 4, DATE, make_time(2001, 1, 3, 9, 5, 7)},
        {"year down", make_time(2000, 1, 3, 9, 5, 7), 4, ALARM, make_time(1999, 1, 3, 9, 5, 7)},
        {"month 12 up", make_time(2000, 12, 3, 9, 5, 7), 5, DATE, make_time(2000, 1, 3, 9, 5, 7)},
        {"month 1 down", make_time(2000, 1, 3, 9, 5, 7), 5, ALARM, make_time(2000, 12, 3, 9, 5, 7)},
        {"February 2000, day 1 down", make_time(2000, 2, 1, 9, 5, 7), 6, ALARM, make_time(2000, 2, 29, 9, 5, 7)},
        {"February 2000, day 29 up", make_time(2000, 2, 29, 9, 5, 7), 6, DATE, make_time(2000, 2, 1, 9, 5, 7)},
        {"February 2001, day 28 up", make_time(2001, 2, 28, 9, 5, 7), 6, DATE, make_time(2001, 2, 1, 9, 5, 7)},
        {"31 January, month up asks for 31 February", make_time(2001, 1, 31, 9, 5, 7), 5, DATE,
         make_time(2001, 1, 31, 9, 5, 7)},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        // Must follow Restart, which sets the clock back to its own start time.
        dawnrig::test::set_local_time(c.clock);
        for (int i = 0; i < c.field; ++i) Press(SET);
        Press(c.button);
        // Read from the system clock, not from the watch's working copy: an edit takes effect at
        // once, not when the setting ends.
        SYSTEMTIME now = dawnrig::test::local_time();
        EXPECT_EQ(now.wYear, c.expected.wYear);
        EXPECT_EQ(now.wMonth, c.expected.wMonth);
        EXPECT_EQ(now.wDay, c.expected.wDay);
        EXPECT_EQ(now.wHour, c.expected.wHour);
        EXPECT_EQ(now.wMinute, c.expected.wMinute);
        EXPECT_EQ(now.wSecond, c.expected.wSecond);
        // Set even in the 31 February case, where the clock did not change; the press also refills
        // the countdown to 20.
        EXPECT_EQ(ValueEdited, 1);
        EXPECT_EQ(BlinkCount, 20);
    }
}

TEST_F(WatchTest, DateAndAlarmChangeTheAlarmFieldsWithWrapArounds) {
    struct Case {
        const char* what;
        int hour, minute, second, active;
        int field;
        Button button;
        int expected_hour, expected_minute, expected_second, expected_active;
    };
    const Case cases[] = {
        {"seconds 59 up", 6, 30, 59, 0, 1, DATE, 6, 30, 0, 0},
        {"seconds 0 down", 6, 30, 0, 0, 1, ALARM, 6, 30, 59, 0},
        {"minutes 59 up", 6, 59, 0, 0, 2, DATE, 6, 0, 0, 0},
        {"minutes 0 down", 6, 0, 0, 0, 2, ALARM, 6, 59, 0, 0},
        {"hours 23 up", 23, 30, 0, 0, 3, DATE, 0, 30, 0, 0},
        {"hours 0 down", 0, 30, 0, 0, 3, ALARM, 23, 30, 0, 0},
        {"off to on", 6, 30, 0, 0, 4, DATE, 6, 30, 0, 1},
        {"on to off", 6, 30, 0, 1, 4, ALARM, 6, 30, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        // Filled in after Restart, because Restart clears AlarmSettings.
        AlarmSettings.Hour = c.hour;
        AlarmSettings.Minute = c.minute;
        AlarmSettings.Second = c.second;
        AlarmSettings.Active = c.active;
        SYSTEMTIME clock_before = dawnrig::test::local_time();
        // Opens the alarm view first, so the SET presses that follow pick alarm fields and not
        // clock fields.
        Press(ALARM);
        for (int i = 0; i < c.field; ++i) Press(SET);
        Press(c.button);
        EXPECT_EQ(AlarmSettings.Hour, c.expected_hour);
        EXPECT_EQ(AlarmSettings.Minute, c.expected_minute);
        EXPECT_EQ(AlarmSettings.Second, c.expected_second);
        EXPECT_EQ(AlarmSettings.Active, c.expected_active);
        SYSTEMTIME clock_after = dawnrig::test::local_time();
        EXPECT_EQ(clock_after.wHour, clock_before.wHour) << "the clock is not touched";
        EXPECT_EQ(clock_after.wMinute, clock_before.wMinute);
    }
}

// In this calendar 1900 has a 29 February, although the Gregorian rule for centuries gives it 28
// days. Month numbers outside 1 to 12 give 0.
TEST(MonthLength, FollowsTheWatchsOwnCalendar) {
    struct Case {
        int month, year, days;
    };
    const Case cases[] = {{1, 2001, 31}, {2, 2000, 29}, {2, 2001, 28}, {2, 1900, 29}, {4, 2001, 30},
                          {6, 2001, 30}, {9, 2001, 30}, {11, 2001, 30}, {12, 2001, 31}, {0, 2001, 0},
                          {13, 2001, 0}};
    for (Case c : cases) EXPECT_EQ(MonthLength(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(AdvanceStopwatch, CountsTenthsSecondsAndMinutesWithTheWrap) {
    struct Case {
        WORD minutes, seconds, tenths;
        WORD next_minutes, next_seconds, next_tenths;
    };
    // In the third case tenths 9 go to 0 and carry, seconds 59 go to 0 and carry, and minutes
    // become 1. After 99:59.9 the count starts again from zero, as the face has two digits for the
    // minutes.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 1}, {0, 0, 9, 0, 1, 0}, {0, 59, 9, 1, 0, 0}, {99, 59, 9, 0, 0, 0}, {99, 59, 8, 99, 59, 9},
    };
    for (Case c : cases) {
        // The stopwatch borrows the clock's fields: wHour holds minutes, wMinute seconds and
        // wSecond tenths.
        WorkingTime.wHour = c.minutes;
        WorkingTime.wMinute = c.seconds;
        WorkingTime.wSecond = c.tenths;
        AdvanceStopwatch();
        EXPECT_EQ(WorkingTime.wHour, c.next_minutes);
        EXPECT_EQ(WorkingTime.wMinute, c.next_seconds);
        EXPECT_EQ(WorkingTime.wSecond, c.next_tenths);
    }
}

TEST_F(WatchTest, TheStopwatchAddsATenthAtOnceAndAtEveryTick) {
    Press(ALTM);
    EXPECT_EQ(ReadFace().text(), "000000");
    Press(ALTM);
    EXPECT_EQ(ReadFace().text(), "000001");
    for (int i = 0; i < 10; ++i) Tick();
    // The start counted one tenth and the ten ticks ten more: 11 tenths are 1 second and 1 tenth,
    // shown in pairs as 00 01 01.
    EXPECT_EQ(ReadFace().text(), "000101");
    Press(DATE); // stops without a redraw
    EXPECT_EQ(StopwatchState, 3);
    // The timer still runs while the stopwatch is stopped, so this tick redraws but must add
    // nothing.
    Tick();
    EXPECT_EQ(ReadFace().text(), "000101");
    Press(ALARM); // back to zero, the 100 ms timer runs on
    EXPECT_EQ(ReadFace().text(), "000000");
    EXPECT_EQ(WatchTimerId, 333);
}

TEST_F(WatchTest, TheStopwatchStandsStillWhileHiddenOrMinimised) {
    Press(ALTM);
    Press(ALTM);
    WatchVisible = 0;
    dawnrig::test::advance(5000);
    // Still the one tenth from the start, although 50 timer periods have passed.
    EXPECT_EQ(WorkingTime.wSecond, 1);
    EXPECT_EQ(WorkingTime.wMinute, 0);
    WatchVisible = 1;
    ShowWindow(MainWindow, SW_MINIMIZE);
    dawnrig::test::advance(5000);
    EXPECT_EQ(WorkingTime.wSecond, 1);
    ShowWindow(MainWindow, SW_RESTORE);
    // Ten ticks on top of the one tenth make 1 second and 1 tenth; wMinute holds the seconds.
    dawnrig::test::advance(1000);
    EXPECT_EQ(WorkingTime.wMinute, 1);
}

TEST_F(WatchTest, TheResetReturnsToTimeAndClearsAStopRequest) {
    // Two presses leave the stopwatch running on timer 333, so the reset has a mode and a timer to
    // undo.
    Press(ALTM);
    Press(ALTM);
    StopSoundRequested = 1;
    ResetWatchState();
    EXPECT_EQ(Current(), (State{0, 0, 0, 0, 115}));
    EXPECT_EQ(StopSoundRequested.load(), 0);
    EXPECT_TRUE(dawnrig::test::timer_armed(MainWindow, 115));
    // The old timer must be stopped as well as the normal one started.
    EXPECT_FALSE(dawnrig::test::timer_armed(MainWindow, 333));
}

TEST_F(WatchTest, AViewOfFiveRedrawsEndsOnTheFourthTickAfterIt) {
    // The press redraws at once and takes the count from 5 to 4, so three ticks leave 1 and the
    // fourth ends the view.
    Press(DATE);
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_EQ(DateView, 1);
    Tick();
    EXPECT_EQ(DateView, 0);
}

} // namespace
} // namespace watch_test
