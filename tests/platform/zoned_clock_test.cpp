// The zoned virtual clock and the process clock of DAWNRIG_CLOCK: local
// time follows TZ across daylight-saving changes, while the tick count and
// timers run on evenly.
#include "child_process.h"
#include "dawnrig_test.h"

#include "kernel/calendar.h"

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

// Run as a process of its own, on the process clock that DAWNRIG_CLOCK
// gives it: prints local and universal time, then again after Sleep(2000),
// then after setting the clock to 01:59:59 on the day of the spring-forward
// and another Sleep(2000).
int run_process_clock_probe() {
    auto say = [] {
        SYSTEMTIME local, universal;
        GetLocalTime(&local);
        GetSystemTime(&universal);
        std::printf("%04u-%02u-%02u %02u:%02u:%02u %04u-%02u-%02u %02u:%02u:%02u\n", local.wYear, local.wMonth,
                    local.wDay, local.wHour, local.wMinute, local.wSecond, universal.wYear, universal.wMonth,
                    universal.wDay, universal.wHour, universal.wMinute, universal.wSecond);
    };
    say();
    Sleep(2000);
    say();
    SYSTEMTIME spring = make_time(2026, 3, 29, 1, 59, 59);
    if (!SetLocalTime(&spring)) return 1;
    Sleep(2000);
    say();
    std::fflush(stdout);
    return 0;
}

class ProcessClockProbe : public ::testing::Environment {
public:
    void SetUp() override {
        if (std::getenv("DAWNRIG_PROCESS_CLOCK_PROBE") != nullptr) std::_Exit(run_process_clock_probe());
    }
};

[[maybe_unused]] const ::testing::Environment* const process_clock_probe =
    ::testing::AddGlobalTestEnvironment(new ProcessClockProbe);

// Local time minus universal time in a probe's line, in hours, and the
// line's universal time in ms.
struct Reading {
    std::string local;
    int offset_hours = -99;
    int64_t universal_ms = 0;
};

Reading Read(const std::string& line) {
    Reading r;
    SYSTEMTIME local{}, universal{};
    if (line.size() < 39 || !layer::calendar::parse(line.substr(0, 19).c_str(), &local) ||
        !layer::calendar::parse(line.substr(20, 19).c_str(), &universal))
        return r;
    r.local = line.substr(0, 19);
    r.universal_ms = layer::calendar::to_ms(universal);
    r.offset_hours = static_cast<int>((layer::calendar::to_ms(local) - r.universal_ms) / 3600000);
    return r;
}

TEST(ProcessClock, KeepsUniversalTimeWithLocalTimeFollowingTZ) {
    if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin")) GTEST_SKIP() << "no tzdata";
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    // 02:59:59 comes twice that night; the first, summer-time pass is meant.
    dawnrig::test::ChildProcess child(exe, {}, {"DAWNRIG_PROCESS_CLOCK_PROBE=1", "TZ=Europe/Berlin",
                                               "DAWNRIG_CLOCK=2026-10-25 02:59:59 x600"});
    child.close_input();
    // The test runner's own lines come first.
    std::vector<Reading> readings;
    for (std::string line; child.read_line(&line);)
        if (Reading r = Read(line); r.offset_hours != -99) readings.push_back(r);
    ASSERT_EQ(readings.size(), 3u);
    const Reading &start = readings[0], &later = readings[1], &spring = readings[2];
    int status = child.wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(start.local.substr(0, 16), "2026-10-25 02:59") << "summer time, the moment given";
    EXPECT_EQ(start.offset_hours, 2);
    EXPECT_EQ(later.offset_hours, 1) << later.local << ": winter time after the change";
    EXPECT_GE(later.universal_ms - start.universal_ms, 2000);
    EXPECT_LT(later.local, start.local) << "the hour repeats";

    // Set to the minute before the spring-forward, two seconds on are past it.
    EXPECT_EQ(spring.offset_hours, 2) << spring.local;
    EXPECT_GE(spring.local, std::string("2026-03-29 03:00:01"));
}

} // namespace
