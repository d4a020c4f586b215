// The list view with the scheduler page's 10,000 rows: inserting them (a
// label and two subitems each, as the page does) with the first page then
// painted, and one repaint of the rows in view.
#include "dawnrig_test.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <string>

namespace {

// Host makes one visible parent window on its first call, and MakeList puts a three-column list
// into it, which Fill then loads with rows. The insertion benchmark makes and destroys a list in
// each iteration with the timer paused, so that just the filling and its paint count. The repaint
// benchmark fills one list ahead of its loop and times nothing but repaints.
const int Rows = 10000;

HWND Host() {
    static HWND host = [] {
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2026, 12, 22, 9, 5, 7));
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "ListBenchHost";
        RegisterClassA(&wc);
        return CreateWindowExA(0, "ListBenchHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400,
                               nullptr, nullptr, nullptr, nullptr);
    }();
    return host;
}

HWND MakeList() {
    HWND list = CreateWindowExA(
        WS_EX_CLIENTEDGE, WC_LISTVIEWA, "",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 10, 10,
        460, 340, Host(), reinterpret_cast<HMENU>(1016), nullptr, nullptr);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    const char* titles[] = {"Event", "Next run", "Command"};
    for (int c = 0; c < 3; ++c) {
        LVCOLUMNA col{};
        col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        col.cx = 150;
        col.pszText = const_cast<LPSTR>(titles[c]);
        col.iSubItem = c;
        ListView_InsertColumn(list, c, &col);
    }
    return list;
}

void Fill(HWND list) {
    std::string name, when, command;
    for (int i = 0; i < Rows; ++i) {
        name = "Job number " + std::to_string(i);
        when = "22/12/2026 03:" + std::to_string(i % 60);
        command = "/opt/tools/job-" + std::to_string(i) + " --quiet";
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        // An index past the end appends, so the rows keep the order of i; the index returned is
        // the one the subitem texts and the check state need.
        item.iItem = INT_MAX;
        item.pszText = name.data();
        item.lParam = i;
        int row = ListView_InsertItem(list, &item);
        ListView_SetItemText(list, row, 1, when.data());
        ListView_SetItemText(list, row, 2, command.data());
        // With LVS_EX_CHECKBOXES, state image 1 is an empty box and 2 a ticked one: rows 0, 3 and
        // 6 are empty, rows 1, 2 and 4 ticked.
        ListView_SetItemState(list, row, INDEXTOSTATEIMAGEMASK(i % 3 ? 2 : 1), LVIS_STATEIMAGEMASK);
    }
}

void BM_InsertRowsAndPaintTheFirstPage(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        HWND list = MakeList();
        // The empty list is painted before the timer resumes, so that this first paint is not
        // charged to the filling.
        UpdateWindow(list);
        state.ResumeTiming();
        Fill(list);
        UpdateWindow(list);
        state.PauseTiming();
        DestroyWindow(list);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_InsertRowsAndPaintTheFirstPage)->Unit(benchmark::kMillisecond);

void BM_RepaintTheVisibleRows(benchmark::State& state) {
    HWND list = MakeList();
    Fill(list);
    ListView_SetItemState(list, 5, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetFocus(list);
    UpdateWindow(list);
    for (auto _ : state) {
        // UpdateWindow paints only when some area is invalid; without this line the loop would
        // measure no painting.
        InvalidateRect(list, nullptr, FALSE);
        UpdateWindow(list);
    }
    DestroyWindow(list);
}
BENCHMARK(BM_RepaintTheVisibleRows)->Unit(benchmark::kMicrosecond);

} // namespace
