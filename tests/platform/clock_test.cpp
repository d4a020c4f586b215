// The clock: the calendar, SetLocalTime's checks, the virtual clock that
// tests move, and Sleep on it.
#include "dawnrig_test.h"

#include "kernel/calendar.h"
#include "kernel/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using dawnrig::test::make_time;

// Checks date arithmetic against known dates, the parser for a start moment and speed, and the
// Windows time calls on a virtual clock. The ClockTest cases start at 31 January 2001, 09:05:07,
// and time passes when a test advances it. Local time and the tick count move together when the
// clock advances, but setting the local time leaves the ticks alone. MulDiv's rounding is checked
// at the end.
TEST(Calendar, KnowsTheDayOfTheWeek) {
    struct Case {
        int y, m, d;
        int day_of_week;
    };
    // Sunday is 0. The dates sit on the edges of the leap rule: 2000 divides by 400 and has a 29
    // February, while 2100 does not, so its 1 March directly follows the 28th.
    const Case cases[] = {{1601, 1, 1, 1}, {2000, 1, 3, 1}, {2000, 2, 29, 2}, {2001, 1, 1, 1},
                          {2024, 12, 25, 3}, {2100, 3, 1, 1}};
    for (Case c : cases) EXPECT_EQ(make_time(c.y, c.m, c.d, 0, 0, 0).wDayOfWeek, c.day_of_week) << c.y << "-" << c.m;
}

TEST(Calendar, RoundTripsAcrossLeapDaysAndCenturies) {
    // 30827 is the last year a SYSTEMTIME can hold, so the millisecond count must not overflow on
    // the way there and back.
    for (SYSTEMTIME t : {make_time(1900, 2, 28, 23, 59, 59), make_time(2000, 2, 29, 12, 0, 0),
                         make_time(2100, 12, 31, 0, 0, 1), make_time(30827, 1, 1, 0, 0, 0)}) {
        SYSTEMTIME back = layer::calendar::from_ms(layer::calendar::to_ms(t));
        EXPECT_EQ(back.wYear, t.wYear);
        EXPECT_EQ(back.wMonth, t.wMonth);
        EXPECT_EQ(back.wDay, t.wDay);
        EXPECT_EQ(back.wSecond, t.wSecond);
    }
    // From 28 February to 1 March 2000 is two days because the 29th lies between.
    EXPECT_EQ(layer::calendar::to_ms(make_time(2000, 3, 1, 0, 0, 0)) - layer::calendar::to_ms(make_time(2000, 2, 28, 0, 0, 0)),
              2 * 86400000LL);
}

TEST(ClockSetting, AcceptsAMomentAndASpeed) {
    struct Case {
        const char* text;
        bool ok;
        unsigned speed;
    };
    // Without a suffix the speed is 1, and with one it must lie from 1 to 3600, so x0 and x3601
    // fail. Trailing words, dates that do not exist and hour 24 make the whole text fail.
    const Case cases[] = {
        {"2000-01-03 09:05:07", true, 1}, {"2000-01-03 09:05:07 x60", true, 60},
        {"2000-01-03 09:05:07 x3600", true, 3600}, {"2000-01-03 09:05:07 x0", false, 0},
        {"2000-01-03 09:05:07 x3601", false, 0}, {"2000-01-03 09:05:07 fast", false, 0},
        {"2001-02-29 09:05:07", false, 0}, {"2000-01-03 24:00:00", false, 0}, {"yesterday", false, 0},
    };
    for (Case c : cases) {
        int64_t local = 0;
        unsigned speed = 0;
        EXPECT_EQ(layer::clock::parse_setting(c.text, &local, &speed), c.ok) << c.text;
        // The outputs are compared for accepted texts only, as nothing is promised about them
        // after a refusal.
        if (c.ok) {
            EXPECT_EQ(speed, c.speed) << c.text;
            EXPECT_EQ(local, layer::calendar::to_ms(make_time(2000, 1, 3, 9, 5, 7))) << c.text;
        }
    }
}

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(make_time(2001, 1, 31, 9, 5, 7));
    }
};

TEST_F(ClockTest, SetLocalTimeRefusesMomentsThatDoNotExist) {
    struct Case {
        const char* what;
        WORD y, m, d, h, mi, s;
    };
    const Case cases[] = {{"31 February", 2001, 2, 31, 9, 0, 0}, {"29 February 2001", 2001, 2, 29, 9, 0, 0},
                          {"month 13", 2001, 13, 1, 9, 0, 0},    {"day 0", 2001, 1, 0, 9, 0, 0},
                          {"hour 24", 2001, 1, 1, 24, 0, 0},     {"second 60", 2001, 1, 1, 9, 0, 60},
                          {"year 1600", 1600, 1, 1, 9, 0, 0}};
    DWORD tick = GetTickCount();
    for (Case c : cases) {
        // The third member is the day of the week, so the day of the month comes fourth.
        SYSTEMTIME t{c.y, c.m, 0, c.d, c.h, c.mi, c.s, 0};
        SetLastError(0);
        EXPECT_FALSE(SetLocalTime(&t)) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
        SYSTEMTIME now;
        GetLocalTime(&now);
        EXPECT_EQ(now.wMonth, 1) << c.what;
        EXPECT_EQ(now.wDay, 31) << c.what;
    }
    // The day of the week is passed as 0, Sunday, yet Tuesday, 2, must come back.
    SYSTEMTIME leap{2000, 2, 0, 29, 23, 59, 58, 0};
    EXPECT_TRUE(SetLocalTime(&leap));
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(now.wDay, 29);
    EXPECT_EQ(now.wDayOfWeek, 2) << "the day of the week is worked out, not taken";
    EXPECT_EQ(GetTickCount(), tick) << "setting the time does not move the tick count";
}

TEST_F(ClockTest, AdvancingMovesLocalTimeAndTicksTogether) {
    DWORD tick = GetTickCount();
    // One day and 1.5 seconds after 31 January 09:05:07 is 1 February 09:05:08.500, so the month
    // rolls over too.
    dawnrig::test::advance(86400000 + 1500);
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(now.wMonth, 2);
    EXPECT_EQ(now.wDay, 1);
    EXPECT_EQ(now.wSecond, 8);
    EXPECT_EQ(now.wMilliseconds, 500);
    EXPECT_EQ(GetTickCount() - tick, 86400000u + 1500u);
}

TEST_F(ClockTest, SleepOnTheVirtualClockWaitsForIt) {
    std::atomic<bool> woke{false};
    std::atomic<DWORD> slept{0};
    std::thread sleeper([&] {
        DWORD start = GetTickCount();
        Sleep(500);
        slept = GetTickCount() - start;
        woke = true;
    });
    // The sleeper may reach Sleep at any moment, and a single advance made before that would not
    // count for it. The clock therefore moves in steps of 50 until it wakes, with a real pause of
    // 1 ms to let its thread run.
    for (int i = 0; i < 100000 && !woke; ++i) {
        dawnrig::test::advance(50);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sleeper.join();
    // The clock can move on between the deadline and the reading, so more than 500 is fine and
    // less is not.
    EXPECT_GE(slept.load(), 500u) << "no wake-up before the virtual deadline";
}

TEST(MulDiv, RoundsHalfAwayFromZero) {
    // 8 * 96 / 72 is 10.67 and gives 11; 3 / 2 is 1.5 and gives 2, and the negative values mirror
    // them. A divisor of 0 gives -1.
    EXPECT_EQ(MulDiv(8, 96, 72), 11);
    EXPECT_EQ(MulDiv(-8, 96, 72), -11);
    EXPECT_EQ(MulDiv(3, 1, 2), 2);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

} // namespace
