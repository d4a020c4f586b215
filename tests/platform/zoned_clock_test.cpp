// The zoned virtual clock: local time follows TZ across daylight-saving
// changes, while the tick count and timers run on evenly.
#include "dawnrig_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

using dawnrig::test::make_time;

class ZonedClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin")) GTEST_SKIP() << "no tzdata";
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    void TearDown() override {
        unsetenv("TZ");
        tzset();
        dawnrig::test::use_virtual_clock(make_time(2000, 1, 3, 9, 5, 7));
    }
    static std::string Local() {
        SYSTEMTIME t;
        GetLocalTime(&t);
        char text[32];
        std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
        return text;
    }
};

TEST_F(ZonedClockTest, TheFallBackRepeatsAnHourAndTheSpringForwardSkipsOne) {
    dawnrig::test::use_virtual_clock_universal(make_time(2026, 10, 25, 0, 30, 0));
    EXPECT_EQ(Local(), "2026-10-25 02:30");
    DWORD tick = GetTickCount();
    dawnrig::test::advance(3600000);
    EXPECT_EQ(Local(), "2026-10-25 02:30") << "the same local hour again";
    EXPECT_EQ(GetTickCount() - tick, 3600000u);
    dawnrig::test::advance(3600000);
    EXPECT_EQ(Local(), "2026-10-25 03:30");
    SYSTEMTIME utc;
    GetSystemTime(&utc);
    EXPECT_EQ(utc.wHour, 2);

    // Set in local time, a repeated moment is taken in its first pass.
    dawnrig::test::set_local_time(make_time(2026, 10, 25, 2, 30, 0));
    GetSystemTime(&utc);
    EXPECT_EQ(utc.wHour, 0);

    dawnrig::test::set_local_time(make_time(2026, 3, 29, 1, 59, 0));
    dawnrig::test::advance(60000);
    EXPECT_EQ(Local(), "2026-03-29 03:00");
}

} // namespace
