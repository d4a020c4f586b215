// One full redraw of the watch face into an off-screen surface of the
// face's size, at scale 1 and at the scales of denser screens. The face
// redraws up to ten times a second.
#include "dawnrig_test.h"

#include "frame/program.h"
#include "frame/settings.h"
#include "watch/face.h"
#include "watch/main_window.h"
#include "watch/watch_state.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

HFONT DialogFont() {
    static HFONT font = [] {
        LOGFONTA lf{};
        lf.lfHeight = -11;
        lf.lfWeight = FW_NORMAL;
        lstrcpyA(lf.lfFaceName, "MS Sans Serif");
        return CreateFontIndirectA(&lf);
    }();
    return font;
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_GETFONT) return reinterpret_cast<LRESULT>(DialogFont());
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// On a surface of `scale` device pixels to the program's (DAWNRIG_SCALE).
// Ticking, the clock moves a second before each redraw, as the watch
// redraws once a second; else the same face is drawn again.
void DrawWatchAt(benchmark::State& state, const char* scale, bool ticking = false) {
    setenv("DAWNRIG_SCALE", scale, 1);
    dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 5, 7));
    ProgramInstance = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = ProgramInstance;
    wc.lpszClassName = "FaceBenchHost";
    RegisterClassA(&wc);
    // A hidden window whose surface is the face's client area.
    HWND host = CreateWindowExA(0, "FaceBenchHost", "", WS_POPUP, 0, 0, 303, 98, nullptr, nullptr,
                                ProgramInstance, nullptr);
    MainWindow = host;
    HWND display = CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE, 0, 0, 303, 98, host,
                                   reinterpret_cast<HMENU>(1000), ProgramInstance, nullptr);
    SubclassWatchDisplay(display);
    AlarmSettings.Active = 1;
    HDC dc = GetDC(display);
    int second = 7;
    for (auto _ : state) {
        if (ticking) {
            state.PauseTiming();
            second = (second + 1) % 60;
            dawnrig::test::set_local_time(dawnrig::test::make_time(2000, 1, 3, 9, 5, second));
            state.ResumeTiming();
        }
        DrawWatch(dc);
    }
    ReleaseDC(display, dc);
    UnsubclassWatchDisplay(display);
    DestroyWindow(host);
    unsetenv("DAWNRIG_SCALE");
}

void BM_DrawWatch(benchmark::State& state) {
    DrawWatchAt(state, "1");
}
BENCHMARK(BM_DrawWatch);

// The same at a screen density of 150 and 200%: Arg is the percentage.
void BM_DrawWatchScaled(benchmark::State& state) {
    DrawWatchAt(state, std::to_string(state.range(0) / 100.0).c_str());
}
BENCHMARK(BM_DrawWatchScaled)->Arg(150)->Arg(200);

// A second on: the digits that change are drawn, at 100, 150 and 200%.
void BM_DrawWatchTicking(benchmark::State& state) {
    DrawWatchAt(state, std::to_string(state.range(0) / 100.0).c_str(), true);
}
BENCHMARK(BM_DrawWatchTicking)->Arg(100)->Arg(150)->Arg(200);

} // namespace

BENCHMARK_MAIN();
