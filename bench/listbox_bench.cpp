// Filling a sorted list box with 10,000 file names with drawing turned off
// (WM_SETREDRAW), as a file list is filled, then drawing its first page.
// The names come in order or shuffled; each run makes a new list box.
#include "dawnrig_test.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> FileNames(bool shuffled) {
    std::vector<std::string> names;
    for (int i = 0; i < 10000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Report %05d.txt", i);
        names.push_back(name);
    }
    if (shuffled) std::shuffle(names.begin(), names.end(), std::mt19937(7));
    return names;
}

void FillAndDraw(benchmark::State& state, bool shuffled) {
    dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 0, 0));
    const std::vector<std::string> names = FileNames(shuffled);
    HWND host = CreateWindowExA(0, "static", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 400, nullptr,
                                nullptr, nullptr, nullptr);
    dawnrig::test::pump();
    for (auto _ : state) {
        HWND list = CreateWindowExA(0, "listbox", "",
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_SORT | LBS_NOTIFY, 0,
                                    0, 300, 400, host, nullptr, nullptr, nullptr);
        SendMessageA(list, WM_SETREDRAW, FALSE, 0);
        for (const std::string& name : names)
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        SendMessageA(list, WM_SETREDRAW, TRUE, 0);
        UpdateWindow(list);
        benchmark::DoNotOptimize(SendMessageA(list, LB_GETCOUNT, 0, 0));
        DestroyWindow(list);
    }
    DestroyWindow(host);
}

void BM_FillSortedListBoxInOrder(benchmark::State& state) {
    FillAndDraw(state, false);
}
BENCHMARK(BM_FillSortedListBoxInOrder)->Unit(benchmark::kMillisecond);

void BM_FillSortedListBoxShuffled(benchmark::State& state) {
    FillAndDraw(state, true);
}
BENCHMARK(BM_FillSortedListBoxShuffled)->Unit(benchmark::kMillisecond);

} // namespace
