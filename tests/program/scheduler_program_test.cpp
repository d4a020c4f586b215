// The scheduler in the real program: an event file written beside the
// executable's copy, a daily and a periodic event, a clock sixty times
// fast; the trace and the started program's own output show each start
// at its minute, once, and the file is kept from other writers meanwhile.
#include "program_fixture.h"

#include "dawnrig_test.h"
#include "tests/scheduler/event_records.h"

namespace {

using namespace program_test;
using scheduler_test::At;
using scheduler_test::Event;

TEST_F(ProgramTest, StoredEventsStartAtTheirMinutesOnce) {
    std::string daily_out = (home / "daily.out").string();
    std::string periodic_out = (home / "periodic.out").string();
    EventRecord daily = Event(Daily, std::string(DAWNRIG_RECORD_ARGS) + " " + daily_out + " daily");
    daily.DailyTime = At(9, 7);
    EventRecord periodic = Event(Periodically, std::string(DAWNRIG_RECORD_ARGS) + " " + periodic_out + " periodic");
    periodic.Period = periodic.PeriodLeft = At(0, 2);
    std::ofstream(home / "bin" / "dawnrig.dbs", std::ios::binary) << scheduler_test::EventFileBytes({daily, periodic});
    pid_t pid = Start("run", "2026-12-22 09:05:30 x60");
    // While it runs, another process may read the file but not write it.
    // The icon comes before the file is opened: its header's view is
    // mapped once the program holds it.
    std::string event_file = (home / "bin" / "dawnrig.dbs").string();
    fs::path maps = "/proc/" + std::to_string(pid) + "/maps";
    ASSERT_TRUE(WaitFor([&] { return ReadFile(maps).find("/bin/dawnrig.dbs") != std::string::npos; },
                        "the event file's header mapped"));
    for (DWORD access : {DWORD{GENERIC_READ}, DWORD{GENERIC_WRITE}}) {
        HANDLE h = CreateFileA(event_file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        DWORD error = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
        EXPECT_EQ(error, access == GENERIC_READ ? 0u : static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    // Ticks at 09:06, 09:07, 09:08, 09:09: the period of two ticks ends at
    // 09:07 and 09:09; the daily event is due at 09:07 alone.
    ASSERT_TRUE(WaitFor([&] { return StartMinutes(ReadFile(Trace("run")), periodic_out).size() >= 2; },
                        "the periodic event's second start"));
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid), 0);

    std::string trace = ReadFile(Trace("run"));
    EXPECT_EQ(StartMinutes(trace, daily_out), std::vector<std::string>{"09:07"}) << trace;
    std::vector<std::string> periodic_starts = StartMinutes(trace, periodic_out);
    ASSERT_GE(periodic_starts.size(), 2u);
    EXPECT_EQ(periodic_starts[0], "09:07");
    EXPECT_EQ(periodic_starts[1], "09:09");
    EXPECT_EQ(dawnrig::test::read_recorded_args(daily_out), std::vector<std::string>{"daily"});
    EXPECT_EQ(dawnrig::test::read_recorded_args(periodic_out), std::vector<std::string>{"periodic"});
    EXPECT_EQ(trace.find("\tmsgbox\t"), std::string::npos) << "no failure box";
}

} // namespace
