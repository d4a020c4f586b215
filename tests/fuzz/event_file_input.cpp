// The program and its event file as the fuzz targets meet them (see the
// header).
#include "event_file_input.h"

#include "dawnrig_test.h"

#include "controls/time_date_edit.h"
#include "frame/program.h"
#include "resources/resource.h"
#include "settings/settings_sheet.h"
#include "watch/main_window.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace fuzz {

// The closing quote and the space end the program's name, so input bytes left behind it can only
// be read as arguments.
const char NoProgram[] = "\"/nonexistent-dawnrig-fuzz/command\" ";

namespace {

fs::path Folder;

// Overwrites the start of each record's command line in place and never changes the length, so
// truncated files stay truncated. The loop's condition keeps the subtraction below from wrapping.
// A last record with 10 bytes left from its command on gets just the first 10 characters of
// NoProgram.
std::string EventFileBytes(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t command = offsetof(EventRecord, CommandLine);
    const size_t length = sizeof NoProgram - 1;
    for (size_t at = sizeof(EventFileHeader); at + command < bytes.size();
         at += sizeof(EventRecord))
        bytes.replace(at + command, std::min(length, bytes.size() - at - command), NoProgram,
                      std::min(length, bytes.size() - at - command));
    return bytes;
}

} // namespace

void SetUpProgram() {
    setenv("DAWNRIG_BACKEND", "headless", 1);
    setenv("DAWNRIG_SOUND", "none", 1);
    setenv("DAWNRIG_SHUTDOWN", "record", 1);
    const char* shm = "/dev/shm";
    std::string base = fs::is_directory(shm) ? shm : fs::temp_directory_path().string();
    std::string pattern = base + "/dawnrig-fuzz-XXXXXX";
    // mkdtemp fills in the X's inside the string itself, so afterwards pattern holds the folder's
    // real name.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    Folder = pattern;
    setenv("DAWNRIG_HOME", (Folder / "home").c_str(), 1);
    dawnrig::test::use_registry_home((Folder / "home").string());
    ProgramInstance = GetModuleHandleA(nullptr);
    LoadStringA(ProgramInstance, IDS_PROGRAM_CAPTION, ProgramCaption, sizeof ProgramCaption);
    // The event editor's schedule fields.
    if (!RegisterTimeDateEditClass(ProgramInstance)) std::abort();
    std::atexit([] { fs::remove_all(Folder); });
}

// Callers compare against the returned bytes, not the raw input, since the command lines differ.
// SetUpProgram must have run.
std::string PutEventFile(const uint8_t* data, size_t size) {
    fs::path run = Folder / "run";
    fs::remove_all(run);
    fs::create_directories(run);
    std::string bytes = EventFileBytes(data, size);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // caller opens it.
    std::ofstream(run / "Dawnrig.dbs", std::ios::binary) << bytes;

    // The main window outlives many inputs; what the test API keeps of
    // each (boxes, processes) is dropped with it now and then.
    static int runs = 0;
    // True on runs 0, 1000, 2000: the first call creates the window.
    if (runs++ % 1000 == 0) {
        if (MainWindow != nullptr) DestroyWindow(MainWindow);
        dawnrig::test::reset();
        SettingsSheetOpen = 0;
        MainWindow = CreateDialogParamA(ProgramInstance, MAKEINTRESOURCEA(IDD_MAIN), nullptr,
                                        MainDialogProc, 0);
        if (MainWindow == nullptr) std::abort();
    }
    // Set again for each input, because the ticks of the one before moved the clock on.
    dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2026, 12, 22, 9, 5, 7));
    dawnrig::test::set_module_file_name((run / "Dawnrig").string());
    return bytes;
}

} // namespace fuzz
