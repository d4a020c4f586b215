// Dates and times in the user's formats, here those of the C locale: the
// long date with its weekday, times forced to 24 hours without seconds,
// pictures given by the caller, and the checks of dates, times and sizes.
#include "dawnrig_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using dawnrig::test::make_time;

class LocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument overwrites an LC_ALL already set in the environment, so the expected
        // texts below do not depend on the machine's own locale.
        setenv("LC_ALL", "C", 1);
    }
    static std::string Date(const SYSTEMTIME& t, DWORD flags, const char* picture = nullptr) {
        char text[256] = "?";
        int n = GetDateFormatA(LOCALE_USER_DEFAULT, flags, &t, picture, text, sizeof text);
        // GetDateFormatA returns 0 on failure; the marker then replaces whatever the buffer holds
        // and cannot match an expected text.
        return n == 0 ? "(failed)" : text;
    }
    static std::string Time(const SYSTEMTIME& t, DWORD flags, const char* picture = nullptr) {
        char text[256] = "?";
        int n = GetTimeFormatA(LOCALE_USER_DEFAULT, flags, &t, picture, text, sizeof text);
        return n == 0 ? "(failed)" : text;
    }
};

TEST_F(LocaleTest, TheLongDateNamesTheWeekdayOfItsDay) {
    SYSTEMTIME t = make_time(2026, 12, 22, 0, 0, 0);
    // Zero means Sunday, yet the checks expect Tuesday: the weekday has to come from year, month
    // and day.
    t.wDayOfWeek = 0; // not looked at
    EXPECT_EQ(Date(t, DATE_LONGDATE), "Tuesday, December 22, 2026");
    EXPECT_EQ(Date(make_time(2099, 1, 5, 0, 0, 0), DATE_LONGDATE), "Monday, January 5, 2099");
    EXPECT_EQ(Date(t, DATE_SHORTDATE), "12/22/26");
    // The quotes keep the d and y of 'day' from being read as picture letters.
    EXPECT_EQ(Date(t, 0, "ddd d MMM yy, 'day' dd"), "Tue 22 Dec 26, day 22");
}

TEST_F(LocaleTest, TimesKeepHourAndMinuteOnA24HourClockWhenAsked) {
    struct Case {
        int hour, minute, second;
        DWORD flags;
        const char* text;
    };
    const Case cases[] = {
        {14, 5, 9, TIME_FORCE24HOURFORMAT | TIME_NOSECONDS, "14:05"},
        {0, 15, 0, TIME_FORCE24HOURFORMAT | TIME_NOSECONDS, "00:15"},
        {23, 59, 59, 0, "23:59:59"},
        {9, 30, 0, TIME_NOMINUTESORSECONDS, "09"},
    };
    for (const Case& c : cases) {
        SYSTEMTIME t{};
        t.wHour = static_cast<WORD>(c.hour);
        t.wMinute = static_cast<WORD>(c.minute);
        t.wSecond = static_cast<WORD>(c.second);
        t.wYear = 7; // the date plays no part
        EXPECT_EQ(Time(t, c.flags), c.text);
    }
    SYSTEMTIME pm{};
    pm.wHour = 14;
    pm.wMinute = 5;
    // h counts on a 12-hour clock, so 14 becomes 2 and tt gives PM.
    EXPECT_EQ(Time(pm, 0, "h:mm tt"), "2:05 PM");
    // The flag overrides the picture: h becomes a 24-hour value and the tt marker goes, together
    // with the blank before it.
    EXPECT_EQ(Time(pm, TIME_FORCE24HOURFORMAT, "h:mm tt"), "14:05");
}

TEST_F(LocaleTest, ImpossibleMomentsAndSmallBuffersFail) {
    char text[8];
    SYSTEMTIME feb30 = make_time(2026, 2, 1, 0, 0, 0);
    // The day is set afterwards so that make_time itself gets a valid date.
    feb30.wDay = 30;
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &feb30, nullptr, text, sizeof text), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SYSTEMTIME late{};
    late.wHour = 24;
    EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &late, nullptr, text, sizeof text), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SYSTEMTIME day = make_time(2026, 12, 22, 0, 0, 0);
    // "Tuesday, December 22, 2026" has 26 characters and the terminating null makes 27; a size of
    // 0 writes nothing.
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &day, nullptr, nullptr, 0), 27) << "the size needed";
    // The 8 bytes of text are too few for those 27.
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &day, nullptr, text, sizeof text), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

} // namespace
