// The event file as the program meets it: any bytes as dawnrig.dbs beside
// the executable, opened and loaded, then a few minutes of ticks on the
// virtual clock, an appended record and a truncation. Boxes are answered
// unseen (headless). Command lines are made to name a program that does
// not exist, so that no input starts anything.
#include "dawnrig_test.h"

#include "frame/program.h"
#include "resources/resource.h"
#include "scheduler/engine.h"
#include "scheduler/event_file.h"
#include "settings/settings_sheet.h"
#include "watch/main_window.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path Folder;

const char NoProgram[] = "\"/nonexistent-dawnrig-fuzz/command\" ";

std::string EventFileBytes(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t command = offsetof(EventRecord, CommandLine);
    for (size_t at = sizeof(EventFileHeader); at + command < bytes.size(); at += sizeof(EventRecord))
        bytes.replace(at + command, std::min(sizeof NoProgram - 1, bytes.size() - at - command), NoProgram,
                      std::min(sizeof NoProgram - 1, bytes.size() - at - command));
    return bytes;
}

// The scheduler's ticks of the next `minutes` minutes, without the watch's
// redraws of every second in between.
void Ticks(int minutes) {
    for (int i = 0; i < minutes; ++i) {
        dawnrig::test::advance_clock(60000);
        SchedulerTick(MainWindow, WM_TIMER, SchedulerTimer, GetTickCount());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("DAWNRIG_BACKEND", "headless", 1);
    setenv("DAWNRIG_SOUND", "none", 1);
    setenv("DAWNRIG_SHUTDOWN", "record", 1);
    const char* shm = "/dev/shm";
    std::string base = fs::is_directory(shm) ? shm : fs::temp_directory_path().string();
    std::string pattern = base + "/dawnrig-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    Folder = pattern;
    setenv("DAWNRIG_HOME", (Folder / "home").c_str(), 1);
    dawnrig::test::use_registry_home((Folder / "home").string());
    ProgramInstance = GetModuleHandleA(nullptr);
    LoadStringA(ProgramInstance, IDS_PROGRAM_CAPTION, ProgramCaption, sizeof ProgramCaption);
    std::atexit([] { fs::remove_all(Folder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fs::path run = Folder / "run";
    fs::remove_all(run);
    fs::create_directories(run);
    std::ofstream(run / "Dawnrig.dbs", std::ios::binary) << EventFileBytes(data, size);

    // The main window outlives many inputs; what the test API keeps of
    // each (boxes, processes) is dropped with it now and then.
    static int runs = 0;
    if (runs++ % 1000 == 0) {
        if (MainWindow != nullptr) DestroyWindow(MainWindow);
        dawnrig::test::reset();
        SettingsSheetOpen = 0;
        MainWindow = CreateDialogParamA(ProgramInstance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, MainDialogProc, 0);
        if (MainWindow == nullptr) std::abort();
    }
    dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2026, 12, 22, 9, 5, 7));
    dawnrig::test::set_module_file_name((run / "Dawnrig").string());
    if (OpenEventFile()) {
        Ticks(3);
        int count = 0;
        if (ReadEventCount(&count) && count >= 0) {
            EventRecord record;
            std::memset(&record, 0, sizeof record);
            std::memcpy(record.CommandLine, NoProgram, sizeof NoProgram);
            record.Frequency = Hourly;
            record.Enabled = 1;
            WriteEventRecord(count, &record);
            ReloadEventTable();
            Ticks(1);
        }
        TruncateEventFile();
        Ticks(1);
    }
    dawnrig::test::pump();
    CloseEventFile();
    return 0;
}
