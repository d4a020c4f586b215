// The Open dialog on a folder of 10,000 files: the folder read, filtered
// and sorted, the list filled, the dialog shown and its first rows drawn,
// then cancelled at its first idle moment.
#include "dawnrig_test.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const int Files = 10000;

// Made once per run, with names in no order and of mixed case, as a
// folder of downloads is.
std::string BenchFolder() {
    static std::string folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dawnrig-open-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        for (int i = 0; i < Files; ++i) {
            unsigned scrambled = static_cast<unsigned>(i) * 7919u % 100003u;
            char name[64];
            std::snprintf(name, sizeof name, "%s%05u %d.wav", i % 3 == 0 ? "Track" : "track",
                          scrambled, i);
            std::ofstream(pattern + "/" + name);
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return pattern;
    }();
    return folder;
}

void BM_OpenDialogOnTenThousandFiles(benchmark::State& state) {
    std::string folder = BenchFolder();
    dawnrig::test::reset();
    char file[260];
    LRESULT listed = 0;
    for (auto _ : state) {
        dawnrig::test::when_modal_idle([&](HWND dialog) {
            listed = SendDlgItemMessageA(dialog, dawnrig::test::open_dialog::file_list,
                                         LB_GETCOUNT, 0, 0);
            EndDialog(dialog, IDCANCEL);
        });
        file[0] = '\0';
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFilter = "Sound files\0*.wav\0All files\0*.*\0";
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrInitialDir = folder.c_str();
        ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
        benchmark::DoNotOptimize(GetOpenFileNameA(&ofn));
    }
    if (listed != Files) state.SkipWithError("the dialog did not list the folder");
    dawnrig::test::reset();
}
BENCHMARK(BM_OpenDialogOnTenThousandFiles)->Unit(benchmark::kMillisecond);

} // namespace
