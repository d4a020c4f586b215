// An event in words, in the C locale's formats: each frequency's schedule
// text, one-time dates widened by the current century, 24-hour times,
// pieces that cannot be made, and hot keys with their modifiers in a
// fixed order.
#include "scheduler_fixture.h"

#include "scheduler/descriptions.h"

#include <cstdlib>

namespace scheduler_test {
namespace {

using dawnrig::test::make_time;

// Event records are built in memory, turned into words by FormatScheduleText and FormatHotKeyText,
// and compared with exact strings. SetUp pins the two things the words depend on from outside, the
// locale and the current date. The helpers fill the buffer with "untouched" first, so a call that
// writes nothing can be told from one that writes an empty text. The last test reads the name
// tables directly, entry by entry.
class DescriptionsTest : public SchedulerTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, so that code run there already finds the C locale.
        setenv("LC_ALL", "C", 1);
        SchedulerTest::SetUp();
        // The year 2005 supplies the century for two-digit years: 99 becomes 2099 and 5 becomes
        // 2005.
        dawnrig::test::set_local_time(make_time(2005, 6, 1, 12, 0, 0));
    }
    static std::string Schedule(const EventRecord& e) {
        char text[256] = "untouched";
        // The formatter takes a pointer it could write through, so it gets a copy, which is then
        // compared with the original byte for byte.
        EventRecord copy = e;
        FormatScheduleText(&copy, text);
        EXPECT_EQ(std::memcmp(&copy, &e, sizeof e), 0) << "the record is left as it was";
        return text;
    }
    // The low byte of hotKey is the virtual key, the next byte the HOTKEYF_ modifiers.
    static std::string HotKeyText(int hotKey) {
        EventRecord e = Event(Daily, "/x");
        e.HotKey = hotKey;
        char text[256] = "untouched";
        FormatHotKeyText(&e, text);
        return text;
    }
};

// The cases pass the year without its century, as in Once(99, 12, 23).
EventRecord Once(int year, int month, int day) {
    EventRecord e = Event(OneTime, "/x");
    e.OnceDate.wYear = static_cast<WORD>(year);
    e.OnceDate.wMonth = static_cast<WORD>(month);
    e.OnceDate.wDay = static_cast<WORD>(day);
    e.OnceTime = At(7, 45);
    return e;
}

TEST_F(DescriptionsTest, EachFrequencyHasItsScheduleText) {
    EventRecord hourly = Event(Hourly, "/x");
    hourly.HourlyMinute = 5;
    EventRecord daily = Event(Daily, "/x");
    daily.DailyTime = At(14, 5);
    daily.DailyTime.wSecond = 42;
    EventRecord weekly = Event(Weekly, "/x");
    weekly.WeekDay = 0;
    weekly.WeeklyTime = At(9, 30);
    EventRecord badDay = weekly;
    // One past Saturday, which is 6. The day's name comes out empty but the spaces around it stay,
    // hence the double space in "Every  at 09:30".
    badDay.WeekDay = 7;
    EventRecord periodic = Event(Periodically, "/x");
    periodic.Period = At(0, 15);
    EventRecord badTime = daily;
    // No such hour, so the time piece is empty and "At " remains. The odd fields below, by
    // contrast, must not spoil the text.
    badTime.DailyTime.wHour = 25;
    // Fields of a time block that play no part, out of their ranges.
    EventRecord oddSecond = daily, oddMilliseconds = daily, oddDate = daily;
    oddSecond.DailyTime.wSecond = 60;
    oddMilliseconds.DailyTime.wMilliseconds = 1000;
    oddDate.DailyTime.wMonth = 13;
    oddDate.DailyTime.wDay = 40;
    EventRecord oddOnce = Once(5, 12, 23), oddPeriod = periodic;
    oddOnce.OnceTime.wSecond = 99;
    oddPeriod.Period.wMilliseconds = 5000;
    EventRecord unknown = daily;
    // One past the last frequency, 5: the buffer must keep what it held.
    unknown.Frequency = 6;
    struct Case {
        EventRecord event;
        const char* text;
    };
    std::vector<Case> cases = {
        {hourly, "At 5 minutes past each hour"},
        {daily, "At 14:05"},
        {weekly, "Every Sunday at 09:30"},
        {badDay, "Every  at 09:30"},
        {periodic, "Periodically every 00:15"},
        {Once(99, 12, 23), "Wednesday, December 23, 2099 at 07:45"},
        {Once(5, 12, 23), "Friday, December 23, 2005 at 07:45"},
        {Once(5, 2, 30), " at 07:45"}, // a day the month does not have
        {badTime, "At "},
        {oddSecond, "At 14:05"},
        {oddMilliseconds, "At 14:05"},
        {oddDate, "At 14:05"},
        {oddOnce, "Friday, December 23, 2005 at 07:45"},
        {oddPeriod, "Periodically every 00:15"},
        {unknown, "untouched"},
    };
    // The suffix is "th" for every day, so day 1 reads "On the 1th at 08:30" and day 22 "On the
    // 22th at 08:30".
    for (int day : {1, 2, 3, 22}) {
        EventRecord monthly = Event(Monthly, "/x");
        monthly.MonthDay = day;
        monthly.MonthlyTime = At(8, 30);
        // A null text marks the monthly rows, whose expected words are built from MonthDay in the
        // loop below.
        cases.push_back({monthly, nullptr});
    }
    for (const Case& c : cases) {
        if (c.text == nullptr) {
            EXPECT_EQ(Schedule(c.event), "On the " + std::to_string(c.event.MonthDay) + "th at 08:30");
            continue;
        }
        EXPECT_EQ(Schedule(c.event), c.text);
    }
}

TEST_F(DescriptionsTest, HotKeysReadCtrlShiftAltAndTheKeysName) {
    struct Case {
        int hotKey;
        const char* text;
    };
    // Shifts bind tighter than |, so HOTKEYF_SHIFT << 8 | 'K' is 0x014B. The extended flag alone
    // adds no word, and numpad 7 shares its name with Home.
    const Case cases[] = {
        {0, "Absence"},
        {(HOTKEYF_ALT | HOTKEYF_SHIFT | HOTKEYF_CONTROL) << 8 | 'K', "Ctrl+Shift+Alt+K"},
        {HOTKEYF_SHIFT << 8 | 'K', "Shift+K"},
        {HOTKEYF_EXT << 8 | 'K', "K"},
        {HOTKEYF_ALT << 8 | VK_HOME, "Alt+Home"},
        {HOTKEYF_ALT << 8 | VK_NUMPAD7, "Alt+Home"},
        {HOTKEYF_CONTROL << 8 | VK_F5, "Ctrl+F5"},
        {HOTKEYF_CONTROL << 8 | 0xFF, "Ctrl+"}, // a key without a name
    };
    for (const Case& c : cases) EXPECT_EQ(HotKeyText(c.hotKey), c.text) << std::hex << c.hotKey;
}

TEST_F(DescriptionsTest, TheNameTablesFollowFrequencyAndWeekday) {
    const char* frequencies[] = {"One time", "Hourly", "Daily", "Weekly", "Monthly", "Periodically"};
    const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    char text[256];
    for (int i = 0; i < 6; ++i) {
        // The tables hold string resource ids, so this checks both the order of the ids and the
        // strings behind them.
        LoadStringA(ProgramInstance, FrequencyNames[i], text, 255);
        EXPECT_STREQ(text, frequencies[i]);
    }
    // Index 0 is Sunday, the numbering WeekDay uses in the weekly case above.
    for (int i = 0; i < 7; ++i) {
        LoadStringA(ProgramInstance, WeekdayNames[i], text, 255);
        EXPECT_STREQ(text, days[i]);
    }
}

} // namespace
} // namespace scheduler_test
