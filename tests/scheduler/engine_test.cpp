// The engine in virtual time: each frequency due and not due, one-time
// events disabled after their start, periodic countdowns, the settings
// sheet that stops everything, hot keys, the walk across a failure box,
// and the minute matching over a day, a late tick and a fall-back.
#include "scheduler_fixture.h"

#include <cstdlib>
#include <ctime>
#include <map>

namespace scheduler_test {
namespace {

using dawnrig::test::make_time;

// Runs from the clock's 09:05:07 and checks what a load sets up and what closing takes down. A hot
// key is packed in one number, the HOTKEYF flags in the high byte and the virtual key in the low
// byte, and has to be unpacked into the MOD flags that registration takes.
TEST_F(SchedulerTest, LoadingRegistersEveryHotKeyAndArmsTheTickForTheNextMinute) {
    EventRecord disabled = Event(Daily, "/d");
    disabled.Enabled = 0;
    // HOTKEYF_EXT has no MOD counterpart, so the modifiers expected below leave it out, while the
    // registration's id is still the whole packed number with that flag in it.
    disabled.HotKey = (HOTKEYF_CONTROL | HOTKEYF_SHIFT | HOTKEYF_ALT | HOTKEYF_EXT) << 8 | 'K';
    EventRecord plain = Event(Hourly, "/p");
    plain.HotKey = HOTKEYF_SHIFT << 8 | VK_F5;
    // The middle event has no hot key, so three events give two registrations. The first is
    // disabled and is registered all the same.
    PutEvents({disabled, Event(Daily, "/none"), plain});
    ASSERT_EQ(OpenEventFile(), 1); // at 09:05:07
    auto keys = dawnrig::test::hotkeys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].hwnd, MainWindow);
    EXPECT_EQ(keys[0].id, disabled.HotKey);
    EXPECT_EQ(keys[0].modifiers, static_cast<UINT>(MOD_CONTROL | MOD_SHIFT | MOD_ALT));
    EXPECT_EQ(keys[0].vk, static_cast<UINT>('K'));
    EXPECT_EQ(keys[1].modifiers, static_cast<UINT>(MOD_SHIFT));
    UINT period = 0;
    ASSERT_TRUE(dawnrig::test::timer_armed(MainWindow, SchedulerTimer, &period));
    // The wait is what is left of the minute plus 50 ms: 60000 - 7000 + 50 = 53050 ms from
    // 09:05:07, which ends at 09:06:00.05. The margin keeps the tick from landing just before the
    // minute changes.
    EXPECT_EQ(period, 60000u - 7000u + 50u) << "just after 09:06:00";

    Minutes(1);
    ASSERT_TRUE(dawnrig::test::timer_armed(MainWindow, SchedulerTimer, &period));
    // The tick itself comes at 09:06:00.05, so 59950 ms are left of that minute, and the same 50
    // ms margin makes it 60000.
    EXPECT_EQ(period, 60000u) << "re-armed for the boundary after";
    CloseEventFile();
    EXPECT_TRUE(dawnrig::test::hotkeys().empty());
    EXPECT_FALSE(dawnrig::test::timer_armed(MainWindow, SchedulerTimer));
}

// Each case is loaded into a fresh table and given one tick, so a start can come only from the
// moment under test. The cases come in pairs or groups that differ in one part of the time, to
// show that this part is compared.
TEST_F(SchedulerTest, EachFrequencyStartsAtItsMomentAndNotAtOthers) {
    // The stored year has two digits and matches any century: 99 fits 1999 and 2099, but 2000 ends
    // in 00.
    auto once = [](int year) {
        EventRecord e = Event(OneTime, "/once");
        e.OnceDate.wYear = static_cast<WORD>(year);
        e.OnceDate.wMonth = 5;
        e.OnceDate.wDay = 6;
        e.OnceTime = At(10, 20);
        return e;
    };
    EventRecord hourly = Event(Hourly, "/hourly");
    hourly.HourlyMinute = 5;
    EventRecord daily = Event(Daily, "/daily");
    daily.DailyTime = At(8, 30);
    // The tick comes at 08:30:00.05, so comparing seconds with 59 would keep this event from
    // starting.
    daily.DailyTime.wSecond = 59; // seconds play no part
    EventRecord weekly = Event(Weekly, "/weekly");
    // Days of the week count from 0 for Sunday, as in SYSTEMTIME.
    weekly.WeekDay = 0;
    weekly.WeeklyTime = At(9, 0);
    EventRecord monthly = Event(Monthly, "/monthly");
    // A day that the month lacks is not moved to another date: with 31, April has no start on the
    // 30th and none on May 1.
    monthly.MonthDay = 31;
    monthly.MonthlyTime = At(8, 30);
    EventRecord off = daily;
    off.Enabled = 0;
    EventRecord unknown = daily;
    unknown.Frequency = 6;
    struct Case {
        const char* what;
        EventRecord event;
        SYSTEMTIME moment;
        bool starts;
    };
    const Case cases[] = {
        {"one time 99 in 1999", once(99), make_time(1999, 5, 6, 10, 20, 0), true},
        {"one time 99 in 2099", once(99), make_time(2099, 5, 6, 10, 20, 0), true},
        {"one time 99 in 2000", once(99), make_time(2000, 5, 6, 10, 20, 0), false},
        {"one time, another minute", once(99), make_time(1999, 5, 6, 10, 21, 0), false},
        {"one time, another day", once(99), make_time(1999, 5, 7, 10, 20, 0), false},
        {"hourly", hourly, make_time(2026, 12, 22, 13, 5, 0), true},
        {"hourly, another minute", hourly, make_time(2026, 12, 22, 13, 6, 0), false},
        {"daily", daily, make_time(2026, 12, 22, 8, 30, 0), true},
        {"daily, another hour", daily, make_time(2026, 12, 22, 9, 30, 0), false},
        {"weekly on Sunday", weekly, make_time(2026, 12, 20, 9, 0, 0), true},
        {"weekly, a Monday", weekly, make_time(2026, 12, 21, 9, 0, 0), false},
        {"monthly 31 in January", monthly, make_time(2027, 1, 31, 8, 30, 0), true},
        {"monthly 31 on April 30", monthly, make_time(2027, 4, 30, 8, 30, 0), false},
        {"monthly 31 on May 1", monthly, make_time(2027, 5, 1, 8, 30, 0), false},
        {"disabled", off, make_time(2026, 12, 22, 8, 30, 0), false},
        {"an unknown frequency", unknown, make_time(2026, 12, 22, 8, 30, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutEvents({c.event});
        // Loaded half a minute before the moment; the tick comes just after it.
        SYSTEMTIME earlier = c.moment;
        // Steps back one minute, borrowing from the hour when needed: 10:20 is loaded at 10:19:30
        // and 9:00 at 8:59:30. Nothing is borrowed from the day, so a case must not have its
        // moment at 00:00.
        if (earlier.wMinute > 0) {
            earlier.wMinute--;
        } else {
            earlier.wHour--;
            earlier.wMinute = 59;
        }
        earlier.wSecond = 30;
        dawnrig::test::set_local_time(earlier);
        ASSERT_EQ(OpenEventFile(), 1);
        // Started() hands over the commands since the last call and empties the list, so this call
        // drops anything from before the tick.
        Started();
        // Goes from second 30 to second 30 of the next minute, which passes exactly one tick.
        Minutes(1);
        std::vector<std::string> started = Started();
        EXPECT_EQ(started.size(), c.starts ? 1u : 0u);
        // EXPECT_EQ does not end the test when it fails, so the list may still be empty here and
        // must be checked before its first element is read.
        if (c.starts && !started.empty()) {
            EXPECT_EQ(started[0], c.event.CommandLine);
        }
        CloseEventFile();
    }
}

// The list of starts holds attempts, so a command that cannot be run appears in it too. The event
// has to be switched off before or regardless of that outcome, or a failing one-time event would
// stay enabled.
TEST_F(SchedulerTest, AOneTimeEventIsDisabledInMemoryAndInTheFileEvenWhenItFails) {
    EventRecord once = Event(OneTime, "/missing/once");
    once.OnceDate.wYear = 26;
    once.OnceDate.wMonth = 12;
    once.OnceDate.wDay = 22;
    once.OnceTime = At(9, 6);
    PutEvents({Event(Hourly, "/other"), once});
    ASSERT_EQ(OpenEventFile(), 1); // 09:05:07
    Minutes(3);
    EXPECT_EQ(Started(), std::vector<std::string>{"/missing/once"});
    auto boxes = dawnrig::test::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot execute \"/missing/once\".");
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(EventTable[1].Enabled, 0);
    EXPECT_EQ(StoredEvent(1).Enabled, 0);
    // The neighbour stays enabled: the store goes to the event's own place in the file, index 1,
    // and not to the first record.
    EXPECT_EQ(StoredEvent(0).Enabled, 1);
    EXPECT_STREQ(StoredEvent(1).CommandLine, "/missing/once") << "the rest of the record as it was";

    // A failed store leaves it disabled in memory all the same.
    PutEvents({once});
    ASSERT_EQ(ReloadEventTable(), 1);
    // The three minutes above have taken the clock past 09:06. It is set back and the table loaded
    // once more, so that the engine counts from 09:05:30 and finds 09:06 still to come.
    dawnrig::test::set_local_time(make_time(2026, 12, 22, 9, 5, 30));
    ASSERT_EQ(ReloadEventTable(), 1);
    // Arms one failure for the store that disables the event. The file then keeps Enabled at 1
    // while the table in memory has 0, so the event would be enabled again by the next load.
    dawnrig::test::fail_next_call("WriteFile", ERROR_DISK_FULL);
    Minutes(1);
    EXPECT_EQ(Started(), std::vector<std::string>{"/missing/once"});
    EXPECT_EQ(EventTable[0].Enabled, 0);
    EXPECT_EQ(StoredEvent(0).Enabled, 1);
    // This list of boxes is not emptied by reading: one is from the first part and two are new.
    // The store's box comes before the start's, so the event is disabled before its command is
    // tried.
    EXPECT_EQ(dawnrig::test::message_boxes().size(), 3u) << "the failed store, then the failed start";
}

// The first start comes a full period after the load, whatever the clock says: with 0:15 it is the
// 15th tick. A period of 0:00 acts as one minute and starts on every tick.
TEST_F(SchedulerTest, PeriodicEventsCountTicksFromTheLoad) {
    struct Case {
        int hours, minutes;
        std::vector<int> ticks; // those of the first 61 that start it
    };
    // Filled with 1 to 61. The 61st tick is there to show that a one-hour period starts at tick 60
    // and not again right after it.
    std::vector<int> every(61);
    for (int i = 0; i < 61; ++i) every[static_cast<size_t>(i)] = i + 1;
    const Case cases[] = {
        {0, 15, {15, 30, 45, 60}},
        {1, 0, {60}},
        {0, 1, every},
        {0, 0, every},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hours << ":" << c.minutes);
        EventRecord e = Event(Periodically, "/periodic");
        e.Period = At(c.hours, c.minutes);
        e.PeriodLeft = e.Period;
        PutEvents({e});
        ASSERT_EQ(OpenEventFile(), 1);
        Started();
        std::vector<int> starts;
        for (int tick = 1; tick <= 61; ++tick) {
            Minutes(1);
            // The list is emptied after each tick, which is what ties a start to its tick number.
            if (!Started().empty()) starts.push_back(tick);
        }
        EXPECT_EQ(starts, c.ticks);
        // After 61 ticks a 15-minute countdown has begun its fifth round, yet the file still says
        // 15. Loading again therefore starts a full period.
        EXPECT_EQ(StoredEvent(0).PeriodLeft.wMinute, c.minutes) << "the countdown is kept in memory only";
        CloseEventFile();
    }
}

// The two events show different losses: the countdown is merely held up, while the one-time event
// misses its minute for good, because minutes that pass with the sheet open are not caught up
// afterwards.
TEST_F(SchedulerTest, WhileTheSettingsSheetIsOpenNothingStartsOrCountsDown) {
    EventRecord periodic = Event(Periodically, "/periodic");
    periodic.Period = periodic.PeriodLeft = At(0, 2);
    EventRecord once = Event(OneTime, "/once");
    once.OnceDate.wYear = 26;
    once.OnceDate.wMonth = 12;
    once.OnceDate.wDay = 22;
    once.OnceTime = At(9, 6);
    once.HotKey = HOTKEYF_ALT << 8 | 'O';
    PutEvents({periodic, once});
    ASSERT_EQ(OpenEventFile(), 1); // 09:05:07
    SettingsSheetOpen = 1;
    Minutes(1); // 09:06: the one-time minute passes
    // The key stays registered while the sheet is open, so the press is delivered and returns
    // true. It is the handler that refuses, returning 0 and starting nothing.
    EXPECT_TRUE(dawnrig::test::press_hotkey(MOD_ALT, 'O'));
    EXPECT_EQ(EventHotKey(once.HotKey), 0);
    EXPECT_TRUE(Started().empty());
    SettingsSheetOpen = 0;
    Minutes(1); // 09:07, the periodic countdown's first minute
    // Had the tick at 09:06 counted, the two-minute period would be over now. It goes from 2 to 1
    // here and starts at 09:08.
    EXPECT_TRUE(Started().empty());
    Minutes(1);
    EXPECT_EQ(Started(), std::vector<std::string>{"/periodic"});
    EXPECT_EQ(EventTable[1].Enabled, 1) << "its minute is gone and it stays enabled";
    // A whole day more passes 09:06 again, on the 23rd, and the date keeps the event from starting
    // then.
    Minutes(60 * 24);
    for (const std::string& s : Started()) EXPECT_NE(s, "/once");
}

// The press is matched against the whole table and not against the one event whose registration
// succeeded. That is why /second runs although its own registration was refused, its Enabled is 0
// and its date plays no part.
TEST_F(SchedulerTest, AHotKeyStartsEveryEventOnItInOrderEnabledOrNot) {
    const int key = (HOTKEYF_CONTROL | HOTKEYF_SHIFT) << 8 | 'J';
    EventRecord first = Event(Daily, "/first"), second = Event(OneTime, "/second"), other = Event(Daily, "/other");
    first.HotKey = second.HotKey = key;
    second.Enabled = 0;
    other.HotKey = HOTKEYF_ALT << 8 | VK_HOME;
    // /other stands between the two that share a key, so the walk has to pass over it and go on.
    PutEvents({first, other, second});
    ASSERT_EQ(OpenEventFile(), 1);
    EXPECT_EQ(dawnrig::test::hotkeys().size(), 2u) << "the second registration of a key fails quietly";
    EXPECT_TRUE(dawnrig::test::press_hotkey(MOD_CONTROL | MOD_SHIFT, 'J'));
    EXPECT_EQ(Started(), (std::vector<std::string>{"/first", "/second"}));
    EXPECT_TRUE(dawnrig::test::press_hotkey(MOD_ALT, VK_HOME));
    EXPECT_EQ(Started(), std::vector<std::string>{"/other"});
    EXPECT_EQ(EventTable[2].Enabled, 0) << "a hot key changes nothing";
    // One box for each of the three commands, none of which can be run.
    EXPECT_EQ(dawnrig::test::message_boxes().size(), 3u);
}

// A refused registration must not fail the load or drop the event: the load still returns 1, no
// key is listed as ours, and the schedule at 09:06 works as before.
TEST_F(SchedulerTest, AnEventWhoseKeyAnotherProgramHoldsStillRunsOnItsSchedule) {
    dawnrig::test::hold_hotkey_elsewhere(MOD_CONTROL, 'T');
    EventRecord e = Event(Daily, "/daily");
    e.DailyTime = At(9, 6);
    e.HotKey = HOTKEYF_CONTROL << 8 | 'T';
    PutEvents({e});
    ASSERT_EQ(OpenEventFile(), 1);
    EXPECT_TRUE(dawnrig::test::hotkeys().empty());
    EXPECT_FALSE(dawnrig::test::press_hotkey(MOD_CONTROL, 'T'));
    Minutes(1);
    EXPECT_EQ(Started(), std::vector<std::string>{"/daily"});
}

// The failure box runs a message loop inside the walk, so the table can be replaced or freed
// before the walk goes on to its next event. It must then stop, or it would read freed records or
// start events of a table it did not begin with.
TEST_F(SchedulerTest, AWalkEndsWhenTheTableChangesDuringAFailureBox) {
    auto daily = [](const char* command) {
        EventRecord e = Event(Daily, command);
        e.DailyTime = At(9, 6);
        return e;
    };
    struct Case {
        const char* what;
        void (*during_box)();
        int events_after;
    };
    const Case cases[] = {
        {"reloaded", [] {
             TruncateEventFile();
             // The new table has as many events as the old one, all due in the same minute, so a
             // comparison of counts would not notice the change. None of the /new events may start
             // in this tick.
             for (int i = 0; i < 3; ++i) {
                 EventRecord e = Event(Daily, "/new");
                 e.DailyTime = At(9, 6);
                 WriteEventRecord(i, &e);
             }
             ReloadEventTable();
         }, 3},
        {"released", [] { ReleaseEventTable(); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dawnrig::test::set_local_time(make_time(2026, 12, 22, 9, 5, 7));
        PutEvents({daily("/a"), daily("/b"), daily("/c")});
        ASSERT_EQ(OpenEventFile(), 1);
        Started();
        // A static can be used in the lambda below without a capture. It is assigned on a line of
        // its own because an initializer would run for the first case only and leave the second
        // with the wrong step.
        static void (*step)() = nullptr;
        step = c.during_box;
        dawnrig::test::answer_message_boxes({IDOK});
        dawnrig::test::when_modal_idle([](HWND) { step(); });
        Minutes(1);
        EXPECT_EQ(Started(), std::vector<std::string>{"/a"});
        // A released table has the count -1, which sets it apart from a loaded table with no
        // events.
        EXPECT_EQ(EventCount, c.events_after);
        CloseEventFile();
    }
}

TEST_F(SchedulerTest, NoMinuteIsSkippedOrHandledTwiceOverADayOfTicks) {
    std::vector<EventRecord> events;
    for (int m = 0; m < 60; ++m) {
        EventRecord e = Event(Hourly, "/m" + std::to_string(m));
        e.HourlyMinute = m;
        events.push_back(e);
    }
    PutEvents(events);
    ASSERT_EQ(OpenEventFile(), 1); // 09:05:07
    // The 1440 ticks run from 09:06 to 09:05 of the next day, so each minute of the hour comes up
    // 24 times. A tick a little early or late would show as 23 or 25.
    Minutes(24 * 60);
    std::map<std::string, int> starts;
    for (const std::string& s : Started()) ++starts[s];
    // An event that never started has no entry in the map, and the loop below would not miss it.
    ASSERT_EQ(starts.size(), 60u);
    for (const auto& [command, n] : starts) EXPECT_EQ(n, 24) << command;
}

TEST_F(SchedulerTest, AMinuteSkippedByALateTickIsCaughtUpAndOneHandledIsNotRepeated) {
    EventRecord at6 = Event(Daily, "/at6"), at7 = Event(Daily, "/at7"), at20 = Event(Daily, "/at20");
    EventRecord past7 = Event(Hourly, "/past7");
    at6.DailyTime = At(9, 6);
    at7.DailyTime = At(9, 7);
    at20.DailyTime = At(9, 20);
    past7.HourlyMinute = 7;
    PutEvents({at6, at7, at20, past7});
    ASSERT_EQ(OpenEventFile(), 1); // 09:05:07, the tick due at 09:06:00.05
    // The clock runs ahead by a minute and a half: that tick comes at 09:07:30.
    dawnrig::test::set_local_time(make_time(2026, 12, 22, 9, 6, 37));
    Minutes(1);
    // The one tick handles 09:06 first and then 09:07, and within a minute the events run in table
    // order: /at7 before /past7.
    EXPECT_EQ(Started(), (std::vector<std::string>{"/at6", "/at7", "/past7"}));
    // Set back half a minute just after a tick: the next one falls in the
    // same minute again.
    dawnrig::test::set_local_time(make_time(2026, 12, 22, 9, 7, 50));
    Minutes(1); // 09:08:00.05
    dawnrig::test::set_local_time(make_time(2026, 12, 22, 9, 7, 0));
    Minutes(1);
    // The clock was put back to 09:07:00, a minute that has already started /at7 and /past7, and
    // neither may run a second time.
    EXPECT_TRUE(Started().empty());
    // Set forward by ten minutes: the minutes jumped over are not replayed.
    dawnrig::test::set_local_time(make_time(2026, 12, 22, 9, 18, 30));
    Minutes(2);
    EXPECT_EQ(Started(), std::vector<std::string>{"/at20"});
}

// Catching up concerns events bound to a clock time; a countdown goes down by one per tick. If the
// tick at 09:07:30 counted both 09:06 and 09:07, the period of 2 would be over at once and
// /periodic would start a minute too early.
TEST_F(SchedulerTest, ALateTickCountsThePeriodsOnceAndNotForTheMinuteItCatchesUp) {
    EventRecord periodic = Event(Periodically, "/periodic");
    periodic.Period = periodic.PeriodLeft = At(0, 2);
    PutEvents({periodic});
    ASSERT_EQ(OpenEventFile(), 1); // 09:05:07, the tick due at 09:06:00.05
    dawnrig::test::set_local_time(make_time(2026, 12, 22, 9, 6, 37));
    Minutes(1); // the tick comes at 09:07:30 and catches 09:06 up: one tick
    EXPECT_TRUE(Started().empty());
    Minutes(1); // 09:08:00.05, the second tick
    EXPECT_EQ(Started(), std::vector<std::string>{"/periodic"});
}

TEST_F(SchedulerTest, InTheHourThatTheFallBackRepeatsOnlyHourlyAndPeriodicEventsRunAgain) {
    if (!fs::exists("/usr/share/zoneinfo/Europe/Berlin")) GTEST_SKIP() << "no tzdata";
    // The zone is read from the environment, and tzset makes the C library take it up before the
    // clock is set.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    EventRecord daily = Event(Daily, "/daily"), hourly = Event(Hourly, "/hourly");
    daily.DailyTime = At(2, 30);
    hourly.HourlyMinute = 45;
    EventRecord periodic = Event(Periodically, "/periodic");
    periodic.Period = periodic.PeriodLeft = At(1, 0);
    PutEvents({daily, hourly, periodic});
    // 01:59:30 summer time; at 03:00 the clocks go back to 02:00.
    dawnrig::test::use_virtual_clock_universal(make_time(2026, 10, 24, 23, 59, 30));
    ASSERT_EQ(OpenEventFile(), 1);
    Minutes(180); // until 04:00 winter time
    std::map<std::string, int> starts;
    for (const std::string& s : Started()) ++starts[s];
    // 02:30 comes twice, at 00:30 and 01:30 universal time, and the second one must not start it
    // again.
    EXPECT_EQ(starts["/daily"], 1);
    EXPECT_EQ(starts["/hourly"], 3) << "02:45 summer time, 02:45 winter time and 03:45: every real hour";
    // Ticks 60, 120 and 180 after the load, wherever the local clock stands.
    EXPECT_EQ(starts["/periodic"], 3) << "periods count real time";
    CloseEventFile();
    unsetenv("TZ");
    tzset();
}

// The skipped minute and the tick lie on different sides of the change, so local times jump by an
// hour between them: in the first case from 02:59 to 02:00. A catch-up that went by local time
// alone would see a step back, or in March a gap of an hour.
TEST_F(SchedulerTest, AMinuteSkippedAsTheClocksChangeIsCaughtUp) {
    if (!fs::exists("/usr/share/zoneinfo/Europe/Berlin")) GTEST_SKIP() << "no tzdata";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    EventRecord at59 = Event(Hourly, "/59"), at0 = Event(Hourly, "/0");
    at59.HourlyMinute = 59;
    at0.HourlyMinute = 0;
    struct Case {
        const char* name;
        int month, day;
        int loadMinute; // the load at 00:MM:30 universal time
        std::vector<std::string> started;
    };
    // The clock runs a minute ahead before the first tick, which then comes
    // at 01:00:00.05 or 01:01:00.05 universal time.
    const Case cases[] = {
        {"02:59 summer time skipped, the tick at 02:00 winter time", 10, 25, 58, {"/59", "/0"}},
        {"02:00 winter time skipped", 10, 25, 59, {"/0"}},
        {"01:59 winter time skipped, the tick at 03:00 summer time", 3, 29, 58, {"/59", "/0"}},
        {"03:00 summer time skipped", 3, 29, 59, {"/0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutEvents({at59, at0});
        dawnrig::test::use_virtual_clock_universal(make_time(2026, c.month, c.day, 0, c.loadMinute, 30));
        ASSERT_EQ(OpenEventFile(), 1);
        Started();
        // May be 60, hence the division: a load at minute 59 gives hour 1, minute 0, so the clock
        // is set to 01:00:30 and the tick comes at 01:01:00.05.
        const int ahead = c.loadMinute + 1;
        dawnrig::test::use_virtual_clock_universal(make_time(2026, c.month, c.day, ahead / 60, ahead % 60, 30));
        Minutes(1);
        EXPECT_EQ(Started(), c.started);
        CloseEventFile();
    }
    unsetenv("TZ");
    tzset();
    // Set after the zone is restored, since what a local time means depends on the zone in force.
    dawnrig::test::use_virtual_clock(make_time(2026, 12, 22, 9, 5, 7));
}

} // namespace
} // namespace scheduler_test
