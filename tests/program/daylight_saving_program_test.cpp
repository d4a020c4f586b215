// The real program across the two changes of daylight saving time in
// Europe/Berlin, headless, on clocks of its own that follow TZ. In the night
// of the last Sunday of October the hour from 02:00 comes twice (03:00
// summer time is 02:00 winter time); in that of March the hour from 02:00 is
// skipped (02:00 winter time is 03:00 summer time).
//
// The watch, which looks at every second, runs at twice real speed from a
// few seconds before a change; the scheduler, which looks at every minute,
// runs at 120 times through the hour and more that its rules need. The
// copies run side by side, each with its own home and trace.
#include "program_fixture.h"

#include "dawnrig_test.h"
#include "tests/scheduler/event_records.h"

#include <cstdio>

namespace {

using namespace program_test;
using scheduler_test::At;
using scheduler_test::Event;

const char Zone[] = "TZ=Europe/Berlin";

// The alarm on at hour:minute:second with the message "Wake up", and the
// chime striking the hours; without a sound device a stroke is a beep.
std::string WatchRegistry(int hour, int minute, int second) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "REGEDIT4\n\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig\\Alarm Time]\n"
                  "\"Active\"=dword:00000001\n"
                  "\"Hour\"=dword:%08x\n"
                  "\"Minute\"=dword:%08x\n"
                  "\"Second\"=dword:%08x\n\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig\\Alarm Notification]\n"
                  "\"Notification\"=dword:00000002\n"
                  "\"MessageText\"=\"Wake up\"\n\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig\\Clock Notification]\n"
                  "\"Notification\"=dword:00000003\n",
                  hour, minute, second);
    return text;
}

// A trace line's local time, to the second.
std::string Stamp(const std::string& line) { return line.substr(0, 19); }

// Universal minutes after midnight of the night's trace lines that hold
// `what`: in October a line is summer time until the first line of the
// trace whose local time goes back, in March from 03:00 on.
std::vector<int> RealMinutes(const std::string& trace, const std::string& what, bool fallBack) {
    std::vector<int> minutes;
    std::istringstream lines(trace);
    int previous = -1;
    bool winter = !fallBack;
    for (std::string line; std::getline(lines, line);) {
        int local = std::stoi(line.substr(11, 2)) * 60 + std::stoi(line.substr(14, 2));
        if (fallBack && local < previous) winter = true;
        if (!fallBack) winter = local < 3 * 60;
        previous = local;
        if (line.find("\tprocess\tstarted\t") != std::string::npos && line.find(what) != std::string::npos)
            minutes.push_back(local - (winter ? 60 : 120));
    }
    return minutes;
}

std::vector<int> Gaps(const std::vector<int>& minutes) {
    std::vector<int> gaps;
    for (size_t i = 1; i < minutes.size(); ++i) gaps.push_back(minutes[i] - minutes[i - 1]);
    return gaps;
}

class DaylightSavingTest : public ProgramTest {
protected:
    void SetUp() override {
        if (!fs::exists("/usr/share/zoneinfo/Europe/Berlin")) GTEST_SKIP() << "no tzdata";
        ProgramTest::SetUp();
    }

    // A copy of the watch of its own, started at `clock` (local time) at
    // twice real speed with the alarm at hour:minute:second.
    pid_t StartWatch(const std::string& tag, const std::string& clock, int hour, int minute, int second) {
        fs::path watchHome = home / (tag + "-home");
        fs::create_directories(watchHome);
        std::ofstream(watchHome / "registry.reg") << WatchRegistry(hour, minute, second);
        return Start(tag, clock + " x2", {Zone, "DAWNRIG_HOME=" + watchHome.string()}, Copy(tag));
    }

    // Waits for the alarm's message and `strokes` beeps, and ends the copy.
    void StopWatchAfter(const std::string& tag, pid_t pid, size_t strokes) {
        WaitFor(
            [&] {
                std::string trace = ReadFile(Trace(tag));
                return TraceLines(trace, "msgbox", "Wake up").size() >= 1 &&
                       TraceLines(trace, "beep").size() >= strokes;
            },
            "the alarm and " + std::to_string(strokes) + " strokes in " + tag, std::chrono::seconds(30));
        kill(pid, SIGTERM);
        EXPECT_EQ(WaitForExit(pid), 0);
    }

    // The scheduler's copy, the program's own, started at `clock` (local
    // time) at 120 times real speed with `events`.
    pid_t StartScheduler(const std::string& clock, const std::vector<EventRecord>& events) {
        std::ofstream(home / "bin" / "dawnrig.dbs", std::ios::binary) << scheduler_test::EventFileBytes(events);
        return Start("scheduler", clock + " x120", {Zone});
    }

    // The scheduler's run lasts until the hourly event has started a second
    // time; should it not, until the periodic event's fourth start, twenty
    // minutes later.
    bool WaitForSecondHour() {
        return WaitFor(
            [&] {
                std::string trace = ReadFile(Trace("scheduler"));
                return StartMinutes(trace, Out("hourly")).size() >= 2 ||
                       StartMinutes(trace, Out("periodic")).size() >= 4;
            },
            "the hourly event's second start", std::chrono::seconds(150));
    }

    EventRecord Recorded(int frequency, const std::string& name) {
        return Event(frequency, std::string(DAWNRIG_RECORD_ARGS) + " " + (home / (name + ".out")).string() + " " +
                                    name);
    }
    std::string Out(const std::string& name) const { return (home / (name + ".out")).string(); }
};

TEST_F(DaylightSavingTest, InTheHourThatOctoberRepeats) {
    EventRecord daily = Recorded(Daily, "daily"), hourly = Recorded(Hourly, "hourly");
    daily.DailyTime = At(2, 30);
    hourly.HourlyMinute = 30;
    EventRecord periodic = Recorded(Periodically, "periodic");
    periodic.Period = periodic.PeriodLeft = At(0, 20);
    pid_t scheduler = StartScheduler("2026-10-25 02:25:00", {daily, hourly, periodic});
    // The first pass of 02:00 and the second, an hour later: 03:00 summer
    // time is 02:00 winter time.
    pid_t first = StartWatch("first", "2026-10-25 01:59:50", 2, 0, 3);
    pid_t second = StartWatch("second", "2026-10-25 02:59:50", 2, 0, 3);

    StopWatchAfter("first", first, 2);
    StopWatchAfter("second", second, 2);
    for (const char* tag : {"first", "second"}) {
        SCOPED_TRACE(tag);
        std::string trace = ReadFile(Trace(tag));
        // The second copy starts at 02:59:5x summer time and strikes two at
        // 02:00 winter time, not three: the hour of the local time.
        std::vector<std::string> tray = TraceLines(trace, "tray", "add");
        ASSERT_EQ(tray.size(), 1u) << trace;
        const char* started = std::string(tag) == "first" ? "2026-10-25 01:59:" : "2026-10-25 02:59:";
        EXPECT_EQ(Stamp(tray[0]).substr(0, 17), started);
        std::vector<std::string> beeps = TraceLines(trace, "beep");
        ASSERT_EQ(beeps.size(), 2u) << trace;
        for (const std::string& beep : beeps) {
            EXPECT_GE(Stamp(beep), "2026-10-25 02:00:00") << trace;
            EXPECT_LT(Stamp(beep), "2026-10-25 02:00:03") << trace;
        }
        // The alarm at its local time, in each pass.
        std::vector<std::string> alarms = TraceLines(trace, "msgbox", "Wake up");
        ASSERT_EQ(alarms.size(), 1u) << trace;
        EXPECT_GE(Stamp(alarms[0]), "2026-10-25 02:00:03") << trace;
        EXPECT_LT(Stamp(alarms[0]), "2026-10-25 02:00:05") << trace;
    }

    // Until the hourly event's start at 02:30 winter time.
    ASSERT_TRUE(WaitForSecondHour());
    kill(scheduler, SIGTERM);
    EXPECT_EQ(WaitForExit(scheduler), 0);
    std::string trace = ReadFile(Trace("scheduler"));
    // The daily event once, in the first pass; the hourly one in both, an
    // hour apart; the periodic one every twenty real minutes.
    EXPECT_EQ(StartMinutes(trace, Out("daily")), std::vector<std::string>{"02:30"}) << trace;
    EXPECT_EQ(RealMinutes(trace, Out("daily"), true), std::vector<int>{30}) << trace;
    EXPECT_EQ(StartMinutes(trace, Out("hourly")), (std::vector<std::string>{"02:30", "02:30"})) << trace;
    EXPECT_EQ(RealMinutes(trace, Out("hourly"), true), (std::vector<int>{30, 90})) << trace;
    std::vector<int> periodic_starts = RealMinutes(trace, Out("periodic"), true);
    EXPECT_EQ(periodic_starts.size(), 3u) << trace;
    EXPECT_EQ(Gaps(periodic_starts), (std::vector<int>{20, 20})) << trace;
    EXPECT_EQ(dawnrig::test::read_recorded_args(Out("hourly")), std::vector<std::string>{"hourly"});
    EXPECT_EQ(TraceLines(trace, "msgbox").size(), 0u) << "no failure box";
}

TEST_F(DaylightSavingTest, AcrossTheHourThatMarchSkips) {
    EventRecord skipped = Recorded(Daily, "skipped"), atThree = Recorded(Daily, "three");
    skipped.DailyTime = At(2, 30);
    atThree.DailyTime = At(3, 0);
    EventRecord hourly = Recorded(Hourly, "hourly");
    hourly.HourlyMinute = 30;
    EventRecord periodic = Recorded(Periodically, "periodic");
    periodic.Period = periodic.PeriodLeft = At(0, 20);
    pid_t scheduler = StartScheduler("2026-03-29 01:25:00", {skipped, atThree, hourly, periodic});
    pid_t watch = StartWatch("watch", "2026-03-29 01:59:50", 3, 0, 5);

    // 01:59:59 winter time is followed by 03:00:00 summer time, which
    // strikes three.
    StopWatchAfter("watch", watch, 3);
    std::string watchTrace = ReadFile(Trace("watch"));
    std::vector<std::string> beeps = TraceLines(watchTrace, "beep");
    ASSERT_EQ(beeps.size(), 3u) << watchTrace;
    for (const std::string& beep : beeps) {
        EXPECT_GE(Stamp(beep), "2026-03-29 03:00:00") << watchTrace;
        EXPECT_LT(Stamp(beep), "2026-03-29 03:00:04") << watchTrace;
    }
    std::vector<std::string> alarms = TraceLines(watchTrace, "msgbox", "Wake up");
    ASSERT_EQ(alarms.size(), 1u) << watchTrace;
    EXPECT_GE(Stamp(alarms[0]), "2026-03-29 03:00:05") << watchTrace;
    EXPECT_LT(Stamp(alarms[0]), "2026-03-29 03:00:07") << watchTrace;

    // Until the hourly event's start at 03:30 summer time.
    ASSERT_TRUE(WaitForSecondHour());
    kill(scheduler, SIGTERM);
    EXPECT_EQ(WaitForExit(scheduler), 0);
    std::string trace = ReadFile(Trace("scheduler"));
    // 02:30 never comes that night; 03:00 comes at the tick after 01:59.
    EXPECT_TRUE(StartMinutes(trace, Out("skipped")).empty()) << trace;
    EXPECT_EQ(StartMinutes(trace, Out("three")), std::vector<std::string>{"03:00"}) << trace;
    EXPECT_EQ(RealMinutes(trace, Out("three"), false), std::vector<int>{60}) << trace;
    // The hourly event an hour apart in real time, at 01:30 and 03:30; the
    // periodic one every twenty real minutes.
    EXPECT_EQ(StartMinutes(trace, Out("hourly")), (std::vector<std::string>{"01:30", "03:30"})) << trace;
    EXPECT_EQ(RealMinutes(trace, Out("hourly"), false), (std::vector<int>{30, 90})) << trace;
    std::vector<int> periodic_starts = RealMinutes(trace, Out("periodic"), false);
    EXPECT_EQ(periodic_starts.size(), 3u) << trace;
    EXPECT_EQ(Gaps(periodic_starts), (std::vector<int>{20, 20})) << trace;
    EXPECT_EQ(TraceLines(trace, "msgbox").size(), 0u) << "no failure box";
}

} // namespace
