// OK on the settings sheet over a large registry.reg (200,000 values of
// other programs, about 15 MB): the alarm page changes four values (the
// action, the program, the message and the confirmation), OK applies them,
// the settings are saved as after every close of the sheet, and the thread
// goes back to waiting for messages, where the hive reaches its file.
#include "dawnrig_test.h"

#include "frame/program.h"
#include "frame/settings.h"
#include "resources/resource.h"
#include "settings/settings_sheet.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

const int OtherKeys = 10000;
const int ValuesPerKey = 20;

struct LargeHive {
    LargeHive() {
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2026, 12, 22, 9, 5, 7));
        ProgramInstance = GetModuleHandleA(nullptr);
        LoadStringA(ProgramInstance, IDS_PROGRAM_CAPTION, ProgramCaption, sizeof ProgramCaption);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "SettingsBenchHost";
        RegisterClassA(&wc);
        MainWindow = CreateWindowExA(0, "SettingsBenchHost", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                     nullptr, nullptr, nullptr);
        dir = std::filesystem::temp_directory_path() /
              ("dawnrig-settings-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        {
            std::ofstream file(dir / "registry.reg", std::ios::binary);
            file << "REGEDIT4\n\n";
            for (int k = 0; k < OtherKeys; ++k) {
                file << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor " << k % 10 << "\\Product " << k
                     << "]\n";
                for (int v = 0; v < ValuesPerKey; ++v)
                    file << "\"Setting " << v << "\"=\"a value of some length, "
                         << k * ValuesPerKey + v << ", as other programs keep them\"\n";
                file << "\n";
            }
        }
        dawnrig::test::use_registry_home(dir.string());
        LoadSettings(0);
        LastPage = 0;
    }
    ~LargeHive() {
        DestroyWindow(MainWindow);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

LargeHive& TheHive() {
    static LargeHive h;
    return h;
}

void BM_SettingsOkOnALargeHive(benchmark::State& state) {
    LargeHive& hive = TheHive();
    bool message = false;
    for (auto _ : state) {
        message = !message;
        dawnrig::test::when_modal_idle([&](HWND sheet) {
            HWND page = PropSheet_GetCurrentPageHwnd(sheet);
            CheckRadioButton(page, IDC_ALARM_SOUND, IDC_ALARM_CLOSE_WINDOWS,
                             message ? IDC_ALARM_MESSAGE : IDC_ALARM_PROGRAM);
            SetDlgItemTextA(page, IDC_ALARM_MESSAGE_TEXT, message ? "Tea is ready" : "Time to go");
            SetDlgItemTextA(page, IDC_ALARM_PROGRAM_FILE,
                            message ? "/usr/bin/true" : "/usr/bin/false");
            SendDlgItemMessageA(page, IDC_ALARM_CONFIRMATION, BM_SETCHECK,
                                message ? BST_CHECKED : BST_UNCHECKED, 0);
            PostMessageA(sheet, WM_COMMAND, IDOK, 0);
        });
        OpenSettingsSheet(ProgramInstance, MainWindow);
        SaveSettings();
        dawnrig::test::pump();
    }
    if (AlarmSettings.Notification != (message ? Message : ExecuteProgram))
        state.SkipWithError("OK stored nothing");
    std::error_code ec;
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(hive.dir / "registry.reg", ec)) / 1e6;
}
BENCHMARK(BM_SettingsOkOnALargeHive)->Unit(benchmark::kMillisecond);

} // namespace
