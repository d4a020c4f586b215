// The main window as start-up makes it: dialog 104 with its dialog
// procedure, on the headless backend with the virtual clock and a registry
// of the test's own. Commands that reach the main window are counted.
#pragma once

#include "dawnrig_test.h"

#include "alarm/alarm.h"
#include "frame/program.h"
#include "frame/settings.h"
#include "resources/resource.h"
#include "watch/about_box.h"
#include "watch/button_bar.h"
#include "watch/main_window.h"
#include "watch/watch_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace program_test {

inline std::map<int, int> commands; // command id -> how often it arrived
inline WNDPROC dialog_proc = nullptr;

inline LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The bar's own notifications as a button (id 1022) are not commands.
    if (msg == WM_COMMAND && LOWORD(wp) != IDC_BUTTON_BAR) ++commands[LOWORD(wp)];
    return CallWindowProcA(dialog_proc, hwnd, msg, wp, lp);
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 5, 7));
        home = dawnrig::test::artifact_dir() + "/main-window-home/" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(home);
        dawnrig::test::use_registry_home(home);
        ProgramInstance = GetModuleHandleA(nullptr);
        LoadStringA(ProgramInstance, IDS_PROGRAM_CAPTION, ProgramCaption, sizeof ProgramCaption);
        MainWindow = nullptr;
        MainWindowReady = 0;
        AboutBoxOpen = 0;
        LogoShade = 255;
        WatchTimerId = WatchTimerNormal;
        PressedZone = LastLeftZone = BarCaptured = 0;
        MainWindow = CreateDialogParamA(ProgramInstance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, MainDialogProc, 0);
        ASSERT_NE(MainWindow, nullptr);
        ASSERT_TRUE(MainWindowReady);
        commands.clear();
        dialog_proc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(MainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc)));
        dawnrig::test::pump();
    }

    void TearDown() override {
        if (IsWindow(MainWindow)) DestroyWindow(MainWindow);
        MainWindow = nullptr;
        dawnrig::test::reset();
    }

    void Show() {
        ASSERT_TRUE(dawnrig::test::tray_mouse(MainWindow, TrayIconId, WM_LBUTTONDBLCLK));
        ASSERT_TRUE(IsWindowVisible(MainWindow));
    }

    HWND Bar() const { return GetDlgItem(MainWindow, IDC_BUTTON_BAR); }
    void SavePng(const std::string& name) const {
        dawnrig::test::save_window_png(MainWindow, dawnrig::test::artifact_dir() + "/" + name + ".png");
    }

    std::string home;
};

} // namespace program_test
