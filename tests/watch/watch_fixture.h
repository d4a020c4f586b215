// A host for the watch: a window standing in for the main window, with
// the face control at its place and size, the watch timer running, and the
// virtual clock. Also reads the face back from its pixels.
#pragma once

#include "dawnrig_test.h"

#include "alarm/alarm.h"
#include "frame/program.h"
#include "frame/settings.h"
#include "watch/face.h"
#include "watch/main_window.h"
#include "watch/watch_state.h"

#include <gtest/gtest.h>

#include <string>

namespace watch_test {

using dawnrig::test::make_time;

inline HFONT DialogFont() {
    static HFONT font = [] {
        LOGFONTA lf{};
        lf.lfHeight = -11; // 8 points at 96 dpi
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        lstrcpyA(lf.lfFaceName, "MS Sans Serif");
        return CreateFontIndirectA(&lf);
    }();
    return font;
}

inline LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_GETFONT) return reinterpret_cast<LRESULT>(DialogFont());
    return DefWindowProcA(hwnd, msg, wp, lp);
}

inline void RegisterHostClass() {
    static bool done = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        wc.lpszClassName = "WatchTestHost";
        return RegisterClassA(&wc) != 0;
    }();
    (void)done;
}

// The face as digits: -1 for a blank digit, -2 for a pattern that is no digit.
struct FaceReading {
    int digits[6];
    std::string text() const; // "090507", blanks as '_', others as '?'
};

class WatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(make_time(2000, 1, 3, 9, 5, 7));
        ProgramInstance = GetModuleHandleA(nullptr);
        RegisterHostClass();
        host = CreateWindowExA(0, "WatchTestHost", "Dawnrig", WS_POPUP | WS_VISIBLE, 100, 100, 347, 358,
                               nullptr, nullptr, ProgramInstance, nullptr);
        display = CreateWindowExA(WS_EX_DLGMODALFRAME, "static", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_GROUP,
                                  18, 112, 309, 104, host, reinterpret_cast<HMENU>(1000), ProgramInstance, nullptr);
        MainWindow = host;
        WatchDisplay = display;
        WatchVisible = 1;
        AlarmSettings = {};
        WorkingTime = {};
        BlinkPhase = 1;
        WatchTimerId = WatchTimerNormal;
        ASSERT_TRUE(SubclassWatchDisplay(display));
        SetTimer(MainWindow, WatchTimerNormal, 1000, WatchTimerProc);
        ResetWatchState();
        dawnrig::test::pump();
    }

    void TearDown() override {
        UnsubclassWatchDisplay(display);
        dawnrig::test::reset();
        MainWindow = nullptr;
        WatchDisplay = nullptr;
        WatchVisible = 0;
    }

    // A fresh watch, for each case of a table.
    void Restart() {
        TearDown();
        SetUp();
    }

    // One tick of whichever watch timer runs.
    void Tick() {
        UINT period = 0;
        ASSERT_TRUE(dawnrig::test::timer_armed(MainWindow, static_cast<UINT_PTR>(WatchTimerId), &period));
        dawnrig::test::advance(period);
    }

    COLORREF Pixel(int x, int y) const { return dawnrig::test::pixel(display, x, y); }
    FaceReading ReadFace() const;
    bool LabelLit(int index) const;
    void SavePng(const std::string& name) const {
        dawnrig::test::save_window_png(display, dawnrig::test::artifact_dir() + "/" + name + ".png");
    }

    static COLORREF Lit() { return GetSysColor(COLOR_BTNTEXT); }
    static COLORREF Unlit() { return GetSysColor(COLOR_3DLIGHT) - 0x101010; }

    HWND host = nullptr;
    HWND display = nullptr;
};

} // namespace watch_test
