// When the alarm fires: once per alarm second whatever the tick, a skipped
// second caught, a clock set across the alarm time firing nothing, the
// alarm switched off or held back while its time is set, and the alarm
// taking the call from the chime.
#include "alarm_fixture.h"

namespace alarm_test {
namespace {

// Feeds the alarm check a series of clock times and counts the message boxes that come of it, and
// the chime's sounds where both are due. Most tests are tables: for each case they call Forget(),
// fill the global AlarmSettings, run the checks in order and finish the threads before counting,
// since the alarm acts on a thread. Boxes pile up over a test, so the tables compare with the
// number before the case. The last test leaves the checking to the watch's own timer.
struct TriggerCase {
    const char* name;
    int active;
    std::vector<Moment> checks; // the alarm is at 08:00:00
    size_t firings;
};

// Gives `count` moments 100 ms apart, the first being `from`. The hour is not wrapped, so the
// series has to end before midnight.
std::vector<Moment> HundredMsTicks(Moment from, int count) {
    std::vector<Moment> out;
    // Counting in milliseconds since midnight makes the carry simple: 7:59:59.950 is 28799950, and
    // 100 more is 28800050, which splits into 8:00:00.050.
    int ms = ((from.hour * 60 + from.minute) * 60 + from.second) * 1000 + from.ms;
    for (int i = 0; i < count; ++i, ms += 100)
        out.push_back({ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000});
    return out;
}

TEST_F(AlarmTest, FiresOncePerAlarmSecondAndCatchesOneSkippedSecond) {
    // The limit is on the time elapsed, not on the seconds' numbers: from 7:59:59.000 a check at
    // 8:00:01.000 still catches the alarm, one at 8:00:01.500 does not. The 12 ticks from
    // 7:59:59.950 put ten inside the alarm second and still fire once. Setting the clock back lets
    // the same second fire again, and there the very first check after Forget() already fires.
    const TriggerCase cases[] = {
        {"one tick in the second", 1, {{7, 59, 59, 500}, {8, 0, 0, 500}}, 1},
        {"100 ms ticks across the second", 1, HundredMsTicks({7, 59, 59, 950}, 12), 1},
        {"two ticks within the second", 1, {{7, 59, 59, 950}, {8, 0, 0, 50}, {8, 0, 0, 950}}, 1},
        {"second skipped by 1.002 s", 1, {{7, 59, 59, 999}, {8, 0, 1, 1}}, 1},
        {"second skipped by 2 s", 1, {{7, 59, 59, 0}, {8, 0, 1, 0}}, 1},
        {"gap of 2.1 s", 1, {{7, 59, 58, 900}, {8, 0, 1, 0}}, 0},
        {"one second between, but a gap of 2.5 s", 1, {{7, 59, 59, 0}, {8, 0, 1, 500}}, 0},
        {"clock set across the alarm", 1, {{7, 59, 50, 0}, {8, 0, 5, 0}}, 0},
        {"clock set back, then the second again",
         1,
         {{8, 0, 0, 500}, {7, 59, 59, 600}, {8, 0, 0, 600}},
         2},
        {"switched off", 0, HundredMsTicks({7, 59, 59, 950}, 12), 0},
    };
    for (const TriggerCase& c : cases) {
        SCOPED_TRACE(c.name);
        size_t before = dawnrig::test::message_boxes().size();
        Forget();
        AlarmSettings.Active = c.active;
        // Minute and Second are not set here; the table's 08:00:00 needs both to be 0.
        AlarmSettings.Hour = 8;
        AlarmSettings.Notification = Message;
        // A check returns 1 whether it fires or not, even with the alarm off, so firings can be
        // told from the boxes alone.
        for (const Moment& m : c.checks)
            EXPECT_EQ(CheckAt(m), 1);
        dawnrig::test::finish_threads();
        EXPECT_EQ(dawnrig::test::message_boxes().size() - before, c.firings);
    }
}

TEST_F(AlarmTest, TheAlarmTakesTheCallFromTheChime) {
    // The chime is due at 8:00:00 too and would strike eight times; the empty sounds below show
    // that it was dropped, not delayed.
    ChimeSettings.Notification = Stroke;
    FireAt8(Message);
    dawnrig::test::finish_threads();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Alarm is active!"});
    EXPECT_TRUE(dawnrig::test::sounds().empty());
    EXPECT_TRUE(dawnrig::test::beeps().empty());
}

TEST_F(AlarmTest, InACaughtSecondTheAlarmTakesOnlyTheChimeOfItsOwnSecond) {
    struct Case {
        const char* name;
        Moment alarm;
        std::vector<Moment> checks;
        size_t chimes;
    };
    // One check here handles two seconds, the skipped one and its own. In the first case 7:59:59
    // goes to the alarm and 8:00:00 to the chime, so both are heard; in the last both want 8:00:00
    // and the alarm alone gets it.
    const Case cases[] = {
        {"alarm in the skipped second, chime in the next", {7, 59, 59, 0}, {{7, 59, 58, 999}, {8, 0, 0, 1}}, 1},
        {"chime in the skipped second, alarm in the next", {8, 0, 1, 0}, {{7, 59, 59, 999}, {8, 0, 1, 1}}, 1},
        {"alarm and chime in the skipped second", {8, 0, 0, 0}, {{7, 59, 59, 999}, {8, 0, 1, 1}}, 0},
    };
    // This kind makes a single sound at a full hour, so the number of sounds is the number of
    // chimes.
    ChimeSettings.Notification = EachHour;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dawnrig::test::reset_sounds();
        dawnrig::test::record_sounds(soundFolder);
        size_t before = dawnrig::test::message_boxes().size();
        Forget();
        AlarmSettings.Active = 1;
        AlarmSettings.Hour = c.alarm.hour;
        AlarmSettings.Minute = c.alarm.minute;
        AlarmSettings.Second = c.alarm.second;
        AlarmSettings.Notification = Message;
        for (const Moment& m : c.checks)
            EXPECT_EQ(CheckAt(m), 1);
        dawnrig::test::finish_threads();
        EXPECT_EQ(dawnrig::test::message_boxes().size() - before, 1u) << "the alarm";
        EXPECT_EQ(dawnrig::test::sounds().size(), c.chimes);
    }
}

// The checks in universal time, local time following Europe/Berlin: a
// second skipped just as the clocks change is caught in local time.
TEST_F(AlarmTest, ASecondSkippedAsDaylightSavingTimeChangesIsCaught) {
    if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin")) GTEST_SKIP() << "no tzdata";
    struct Universal {
        int month, day, hour, minute, second, ms;
    };
    struct Case {
        const char* name;
        Moment alarm; // off when its hour is -1
        std::vector<Universal> checks;
        size_t alarms, strokes;
    };
    // In October 0:59:59.990 universal is 02:59:59.990 and 1:00:01.010 is 02:00:01.010 local time.
    // Only 1.02 s have passed, and the second between is 02:00:00, hence two strokes. In March
    // local time goes from 01:59:59 to 03:00:00, so the skipped hour strikes three, not two.
    const Case cases[] = {
        {"02:00:00 winter time after 02:59:59 summer time", {-1, 0, 0, 0},
         {{10, 25, 0, 59, 59, 990}, {10, 25, 1, 0, 1, 10}}, 0, 2},
        {"02:59:59 summer time, then 02:00:00 winter time", {2, 59, 59, 0},
         {{10, 25, 0, 59, 58, 990}, {10, 25, 1, 0, 0, 10}}, 1, 2},
        {"03:00:00 summer time after 01:59:59 winter time", {-1, 0, 0, 0},
         {{3, 29, 0, 59, 59, 990}, {3, 29, 1, 0, 1, 10}}, 0, 3},
        {"01:59:59 winter time, then 03:00:00 summer time", {1, 59, 59, 0},
         {{3, 29, 0, 59, 58, 990}, {3, 29, 1, 0, 0, 10}}, 1, 3},
    };
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    ChimeSettings.Notification = Stroke;
    AlarmSettings.Notification = Message;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dawnrig::test::reset_sounds();
        dawnrig::test::record_sounds(soundFolder);
        size_t before = dawnrig::test::message_boxes().size();
        Forget();
        // An hour of -1 switches the alarm off, so the -1 stored next is never due.
        AlarmSettings.Active = c.alarm.hour >= 0;
        AlarmSettings.Hour = c.alarm.hour;
        AlarmSettings.Minute = c.alarm.minute;
        AlarmSettings.Second = c.alarm.second;
        for (const Universal& u : c.checks) {
            SYSTEMTIME t = make_time(2026, u.month, u.day, u.hour, u.minute, u.second);
            t.wMilliseconds = static_cast<WORD>(u.ms);
            // Local time could not place these checks: in the October night the hour from 02:00
            // comes twice.
            dawnrig::test::use_virtual_clock_universal(t);
            EXPECT_EQ(CheckAlarmAndChime(), 1);
        }
        dawnrig::test::finish_threads();
        EXPECT_EQ(dawnrig::test::message_boxes().size() - before, c.alarms);
        EXPECT_EQ(dawnrig::test::sounds().size(), c.strokes);
    }
    // The loop uses EXPECT, which goes on after a failure, so the time zone and the local clock
    // are put back for the tests that follow.
    unsetenv("TZ");
    tzset();
    dawnrig::test::use_virtual_clock(make_time(2000, 1, 3, 9, 5, 7));
}

TEST_F(AlarmTest, TheWatchTimerFiresTheAlarmButNotWhileItsTimeIsSet) {
    dawnrig::test::set_local_time(make_time(2000, 1, 3, 9, 5, 7));
    AlarmSettings.Active = 1;
    AlarmSettings.Hour = 9;
    AlarmSettings.Minute = 5;
    AlarmSettings.Second = 9; // 2 s from now
    AlarmSettings.Notification = Message;
    PressButton(IDM_ALARM);
    PressButton(IDM_SET); // setting the alarm's seconds
    ASSERT_NE(AlarmView, 0);
    ASSERT_EQ(SetField, 1);
    // Runs from 9:05:07 to 9:05:11, past the alarm at 9:05:09, while SetField is 1.
    dawnrig::test::advance(4000);
    dawnrig::test::finish_threads();
    EXPECT_TRUE(dawnrig::test::message_boxes().empty());

    PressButton(IDM_ALTM);
    ASSERT_EQ(SetField, 0);
    // The clock went on during the setting and stands at 9:05:11. With SetField back at 0 the next
    // 3 s pass 9:05:13 and the alarm fires.
    AlarmSettings.Second = 13; // 2 s from now
    dawnrig::test::advance(3000);
    dawnrig::test::finish_threads();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Alarm is active!"});
}

} // namespace
} // namespace alarm_test
