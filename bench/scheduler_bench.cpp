// The scheduler over 10,000 events (an event file of 6.6 MB): loading the
// table from the file, one tick over it with no event due, and the three
// texts of every row of the scheduler page. No program is started: every
// event's moment lies elsewhere.
#include "dawnrig_test.h"

#include "frame/program.h"
#include "resources/resource.h"
#include "scheduler/descriptions.h"
#include "scheduler/engine.h"
#include "scheduler/event_file.h"
#include "frame/settings.h"
#include "settings/settings_sheet.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The benchmarks share one Scheduler object, built when the first of them asks for it and kept
// until the program exits. Its constructor writes records from BenchEvent to a temporary file and
// has OpenEventFile load them into EventTable, which the benchmarks then reload, tick over, format
// or show in the settings sheet. When the file did not open with the full count, each benchmark
// reports an error and measures nothing.
const int Events = 10000;

EventRecord BenchEvent(int i) {
    EventRecord e;
    // The record goes to the file as raw bytes, so whatever is not set below has to be zero rather
    // than stack contents.
    std::memset(&e, 0, sizeof e);
    e.EditorCommand = 1024;
    // Gives the values 0 to 5 in turn, so the six frequencies are mixed evenly; BM_FormatAllRows
    // uses the value as an index into FrequencyNames.
    e.Frequency = i % 6;
    e.Enabled = 1;
    // Modifiers in the high byte, key code in the low one: event 27 gets Ctrl+Alt+B.
    e.HotKey = (HOTKEYF_CONTROL | HOTKEYF_ALT) << 8 | ('A' + i % 26);
    std::snprintf(e.CommandLine, sizeof e.CommandLine, "/opt/tools/job-%d --quiet", i);
    std::snprintf(e.Description, sizeof e.Description, "Job number %d", i);
    // Due at 03:xx or on another day; the clock stands at 09:05.
    e.OnceDate.wYear = 27;
    e.OnceDate.wMonth = 1 + i % 12;
    // Stops at 28, so that the day exists in every month, February included.
    e.OnceDate.wDay = 1 + i % 28;
    e.OnceTime.wHour = e.DailyTime.wHour = e.WeeklyTime.wHour = e.MonthlyTime.wHour = 3;
    e.OnceTime.wMinute = e.DailyTime.wMinute = e.WeeklyTime.wMinute = e.MonthlyTime.wMinute = i % 60;
    e.HourlyMinute = 30;
    e.WeekDay = i % 7;
    e.MonthDay = 1 + i % 31;
    // A period far longer than any run of ticks here.
    e.Period.wHour = e.PeriodLeft.wHour = 60000;
    return e;
}

void WriteEventFile(const std::filesystem::path& path, int events) {
    std::ofstream file(path, std::ios::binary);
    EventFileHeader header{};
    std::memcpy(header.Magic, EventFileMagic, sizeof header.Magic);
    header.RecordCount = events;
    file.write(reinterpret_cast<const char*>(&header), sizeof header);
    for (int i = 0; i < events; ++i) {
        EventRecord e = BenchEvent(i);
        file.write(reinterpret_cast<const char*>(&e), sizeof e);
    }
}

// The main window's stand-in, the event file written and opened once.
struct Scheduler {
    Scheduler() {
        setenv("LC_ALL", "C", 1);
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2026, 12, 22, 9, 5, 7));
        ProgramInstance = GetModuleHandleA(nullptr);
        LoadStringA(ProgramInstance, IDS_PROGRAM_CAPTION, ProgramCaption, sizeof ProgramCaption);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "SchedulerBenchHost";
        RegisterClassA(&wc);
        MainWindow = CreateWindowExA(0, "SchedulerBenchHost", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                     nullptr, nullptr);
        dir = std::filesystem::temp_directory_path() / ("dawnrig-scheduler-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        WriteEventFile(dir / "Dawnrig.dbs", Events);
        dawnrig::test::set_module_file_name((dir / "Dawnrig").string());
        opened = OpenEventFile() == 1 && EventCount == Events;
    }
    ~Scheduler() {
        CloseEventFile();
        DestroyWindow(MainWindow);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    bool opened = false;
};

Scheduler& TheScheduler() {
    static Scheduler s;
    return s;
}

void BM_ReloadEventTable(benchmark::State& state) {
    if (!TheScheduler().opened) return state.SkipWithError("the event file did not open");
    for (auto _ : state) benchmark::DoNotOptimize(ReloadEventTable());
    state.counters["events"] = EventCount;
}
BENCHMARK(BM_ReloadEventTable)->Unit(benchmark::kMillisecond);

void BM_SchedulerTick(benchmark::State& state) {
    if (!TheScheduler().opened) return state.SkipWithError("the event file did not open");
    // An event started by a tick would add the cost of a launch to the timing, so a changed
    // process count turns the result into an error.
    size_t before = dawnrig::test::processes().size();
    for (auto _ : state) SchedulerTick(MainWindow, WM_TIMER, SchedulerTimer, 0);
    if (dawnrig::test::processes().size() != before) state.SkipWithError("an event started");
}
BENCHMARK(BM_SchedulerTick)->Unit(benchmark::kMicrosecond);

void BM_FormatAllRows(benchmark::State& state) {
    if (!TheScheduler().opened) return state.SkipWithError("the event file did not open");
    char text[256];
    for (auto _ : state) {
        for (int i = 0; i < EventCount; ++i) {
            LoadStringA(ProgramInstance, FrequencyNames[EventTable[i].Frequency], text, 255);
            FormatScheduleText(&EventTable[i], text);
            FormatHotKeyText(&EventTable[i], text);
        }
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_FormatAllRows)->Unit(benchmark::kMillisecond);

// The settings sheet opened on the scheduler page: every row made from the
// file and the first ones drawn; then one repaint of the visible rows.
void BM_OpenSchedulerPage(benchmark::State& state) {
    if (!TheScheduler().opened) return state.SkipWithError("the event file did not open");
    double repaint_us = 0;
    int repaints = 0;
    for (auto _ : state) {
        // Set before every opening, so that no iteration depends on the page the previous sheet
        // left behind.
        LastPage = 2;
        // Registered first, because OpenSettingsSheet returns only once the sheet is closed, which
        // this callback brings about. The repaint inside is timed by its own clock while the
        // benchmark's timer is paused.
        dawnrig::test::when_modal_idle([&](HWND sheet) {
            state.PauseTiming();
            HWND list = GetDlgItem(PropSheet_GetCurrentPageHwnd(sheet), IDC_EVENT_LIST);
            auto from = std::chrono::steady_clock::now();
            InvalidateRect(list, nullptr, TRUE);
            UpdateWindow(list);
            repaint_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - from).count();
            ++repaints;
            // Posted, not sent: the sheet handles it after the callback has returned, with the
            // timer running again.
            PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
            state.ResumeTiming();
        });
        OpenSettingsSheet(ProgramInstance, MainWindow);
    }
    state.counters["repaint_us"] = repaints ? repaint_us / repaints : 0;
}
BENCHMARK(BM_OpenSchedulerPage)->Unit(benchmark::kMillisecond);

// An event file of `events` records beside a program of its own name,
// opened in place of the others.
bool OpenEventsOf(int events) {
    Scheduler& s = TheScheduler();
    if (!s.opened) return false;
    CloseEventFile();
    std::string name = "Events" + std::to_string(events);
    WriteEventFile(s.dir / (name + ".dbs"), events);
    dawnrig::test::set_module_file_name((s.dir / name).string());
    return OpenEventFile() == 1 && EventCount == events;
}

double MillisecondsSince(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// The scheduler page over 1,000 to 40,000 events, as the user meets it:
// opened (every row made and the first ones drawn), scrolled to the end
// and drawn there, and closed with OK (every row written to the file and
// the file loaded again). Each is given per event as well, in
// microseconds: a figure that grows with the count shows work that grows
// faster than the list.
void BM_SchedulerPageByEvents(benchmark::State& state) {
    int events = static_cast<int>(state.range(0));
    if (!OpenEventsOf(events)) return state.SkipWithError("the event file did not open");
    double open_ms = 0, scroll_ms = 0, ok_ms = 0;
    for (auto _ : state) {
        LastPage = 2;
        std::chrono::steady_clock::time_point ok_from;
        auto from = std::chrono::steady_clock::now();
        dawnrig::test::when_modal_idle([&](HWND sheet) {
            open_ms += MillisecondsSince(from);
            HWND list = GetDlgItem(PropSheet_GetCurrentPageHwnd(sheet), IDC_EVENT_LIST);
            auto scroll_from = std::chrono::steady_clock::now();
            SendMessageA(list, WM_VSCROLL, SB_BOTTOM, 0);
            UpdateWindow(list);
            scroll_ms += MillisecondsSince(scroll_from);
            ok_from = std::chrono::steady_clock::now();
            PostMessageA(sheet, WM_COMMAND, IDOK, 0);
        });
        OpenSettingsSheet(ProgramInstance, MainWindow);
        ok_ms += MillisecondsSince(ok_from);
    }
    CloseEventFile();
    double runs = static_cast<double>(state.iterations());
    state.counters["events"] = events;
    state.counters["open_ms"] = open_ms / runs;
    state.counters["scroll_ms"] = scroll_ms / runs;
    state.counters["ok_ms"] = ok_ms / runs;
    state.counters["open_us/event"] = 1000 * open_ms / runs / events;
    state.counters["ok_us/event"] = 1000 * ok_ms / runs / events;
}
BENCHMARK(BM_SchedulerPageByEvents)->Arg(1000)->Arg(10000)->Arg(40000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
