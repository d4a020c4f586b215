// The main window: hidden with its tray icon at start, shown and hidden
// from the tray and by its own keys and buttons, the tray menu, "Always on
// top", the About box and the teardown.
#include "program_fixture.h"
#include "watch/face.h"

#include <vector>

namespace program_test {
namespace {

// Drives the real main dialog through tray mouse messages, commands and key presses, then checks
// its windows, the stored settings and the watch's global state. The fixture builds a new dialog
// for each test and resets several globals first. Actions that open a modal loop need their steps
// queued beforehand with when_modal_idle, because the call that opens the loop does not return
// until the loop ends.
TEST_F(MainWindowTest, StartsHiddenWithItsTrayIcon) {
    EXPECT_FALSE(IsWindowVisible(MainWindow));
    EXPECT_EQ(WatchVisible, 0);
    auto icons = dawnrig::test::tray_icons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].hwnd, MainWindow);
    EXPECT_EQ(icons[0].id, TrayIconId);
    EXPECT_EQ(icons[0].tip, "Dawnrig");
    EXPECT_NE(icons[0].icon, nullptr);
    EXPECT_TRUE(dawnrig::test::timer_armed(MainWindow, WatchTimerNormal));
}

// Showing a window that is already visible still moves it to the centre and brings it to the
// front.
TEST_F(MainWindowTest, ADoubleClickShowsTheWindowCentredAndAgainOnlyCentresIt) {
    Show();
    EXPECT_EQ(WatchVisible, 1);
    RECT r;
    GetWindowRect(MainWindow, &r);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2);
    // Moves the window off centre so the second Show has something to undo. SWP_NOSIZE keeps the
    // size, so the position in r is still the right answer.
    SetWindowPos(MainWindow, nullptr, 5, 5, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    Show();
    RECT again;
    GetWindowRect(MainWindow, &again);
    EXPECT_EQ(again.left, r.left);
    EXPECT_EQ(again.top, r.top);
    EXPECT_EQ(GetForegroundWindow(), MainWindow);
    SavePng("main-window");
}

TEST_F(MainWindowTest, OfTheIconsMouseMessagesOnlyTheDoubleClickShowsTheWindow) {
    // WM_RBUTTONUP is left out on purpose: it opens the tray menu, whose own loop would wait here
    // for a choice.
    const UINT others[] = {WM_MOUSEMOVE,   WM_LBUTTONDOWN, WM_LBUTTONUP,   WM_RBUTTONDOWN,
                           WM_RBUTTONDBLCLK, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};
    for (UINT message : others) {
        ASSERT_TRUE(dawnrig::test::tray_mouse(MainWindow, TrayIconId, message));
        EXPECT_FALSE(IsWindowVisible(MainWindow)) << std::hex << message;
        EXPECT_EQ(WatchVisible, 0) << std::hex << message;
    }
    EXPECT_TRUE(dawnrig::test::message_boxes().empty());
    // Proves that the icon does answer the mouse, so the silence in the loop above means
    // something.
    ASSERT_TRUE(dawnrig::test::tray_mouse(MainWindow, TrayIconId, WM_LBUTTONDBLCLK));
    EXPECT_TRUE(IsWindowVisible(MainWindow));
}

TEST_F(MainWindowTest, CloseEnterEscAndTheCloseBoxHideTheWindowAndSaveTheSettings) {
    struct Case {
        const char* what;
        void (*act)(HWND);
    };
    const Case cases[] = {
        {"Close", [](HWND w) { SendMessageA(GetDlgItem(w, IDOK), BM_CLICK, 0, 0); }},
        {"Enter", [](HWND) { dawnrig::test::press_key(VK_RETURN); }},
        {"Esc", [](HWND) { dawnrig::test::press_key(VK_ESCAPE); }},
        {"close box", [](HWND w) { SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show();
        // Changed in memory only, so a 6 read back from the store can only have been written by
        // the hide.
        AlarmSettings.Hour = 6;
        c.act(MainWindow);
        dawnrig::test::pump();
        EXPECT_FALSE(IsWindowVisible(MainWindow));
        EXPECT_EQ(WatchVisible, 0);
        EXPECT_TRUE(IsWindow(MainWindow)) << "the program keeps running";
        // The default 99 is no valid hour, so a missing value cannot pass for a saved one.
        EXPECT_EQ(ReadSettingDword("Alarm Time", "Hour", 99), 6u);
        // Puts 0 back into the store; otherwise the next case would find the 6 this one saved and
        // pass without saving anything.
        AlarmSettings.Hour = 0;
        SaveSettings();
    }
}

// The caption flies from the notification area's first 50 pixels, one
// caption high, to the window's caption strip, and back when it hides.
TEST_F(MainWindowTest, ShowingAndHidingFlyTheCaptionFromTheTrayAndBack) {
    HWND area = FindWindowExA(FindWindowA("Shell_TrayWnd", nullptr), nullptr, "TrayNotifyWnd", nullptr);
    ASSERT_NE(area, nullptr);
    RECT n;
    GetWindowRect(area, &n);
    const int captionHeight = GetSystemMetrics(SM_CYCAPTION);
    // With the area at left 1000 and top 740 and a caption 19 high, this is {1000, 740, 1050,
    // 759}.
    const RECT tray{n.left, n.top, n.left + 50, n.top + captionHeight};
    auto same = [](const RECT& a, const RECT& b) { return EqualRect(&a, &b) != 0; };

    Show();
    RECT w;
    GetWindowRect(MainWindow, &w);
    const RECT caption{w.left, w.top, w.right, w.top + captionHeight};
    auto flights = dawnrig::test::caption_animations();
    ASSERT_EQ(flights.size(), 1u);
    EXPECT_TRUE(same(flights[0].from, tray));
    EXPECT_TRUE(same(flights[0].to, caption));
    Show();
    EXPECT_EQ(dawnrig::test::caption_animations().size(), 1u) << "not again while it is shown";

    SendMessageA(MainWindow, WM_COMMAND, IDOK, 0);
    flights = dawnrig::test::caption_animations();
    ASSERT_EQ(flights.size(), 2u);
    EXPECT_TRUE(same(flights[1].from, caption));
    EXPECT_TRUE(same(flights[1].to, tray));
    // The window is already hidden, so this second IDOK must add no third flight.
    SendMessageA(MainWindow, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(dawnrig::test::caption_animations().size(), 2u) << "not again while it is hidden";
}

// Hiding and showing treat the watch differently: hiding keeps the field being set, while showing
// resets the mode and goes back to the normal timer.
TEST_F(MainWindowTest, ShowingAgainStartsFromThePlainTime) {
    Show();
    SendMessageA(MainWindow, WM_COMMAND, IDM_SET, 0);
    SendMessageA(MainWindow, WM_COMMAND, IDM_SET, 0);
    EXPECT_EQ(SetField, 2);
    SendMessageA(MainWindow, WM_COMMAND, IDOK, 0);
    dawnrig::test::advance(5000);
    EXPECT_EQ(SetField, 2) << "hiding leaves the watch as it was";
    Show();
    EXPECT_EQ(SetField, 0);
    EXPECT_EQ(WatchTimerId, 115);
    EXPECT_TRUE(dawnrig::test::timer_armed(MainWindow, WatchTimerNormal));
}

TEST_F(MainWindowTest, EveryWatchCommandAsksTheSoundToStop) {
    Show();
    // In this order the commands meet different modes: SET starts a setting, DATE and ALARM change
    // its value, and ALTM ends it. The stop request must come in each of them.
    const int ids[] = {IDM_SET, IDM_DATE, IDM_ALARM, IDM_ALTM};
    for (int id : ids) {
        // Cleared before each command, so the 1 cannot be left over from the one before.
        StopSoundRequested = 0;
        SendMessageA(MainWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
        EXPECT_EQ(StopSoundRequested.load(), 1) << id;
    }
}

TEST_F(MainWindowTest, AlwaysOnTopChosenTwiceReturnsToNormal) {
    // FALSE asks for the window's own copy of the system menu, the one that carries the added
    // items; TRUE would put the standard menu back.
    HMENU menu = GetSystemMenu(MainWindow, FALSE);
    ASSERT_NE(menu, nullptr);
    char text[64] = "";
    GetMenuStringA(menu, IDM_ON_TOP, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Always on &top");
    GetMenuStringA(menu, IDM_ABOUT, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&About Dawnrig...");
    // The same command is sent twice and must toggle: the check mark and the topmost style go on
    // together, then off together. The test never calls Show, so the visible window comes from the
    // command itself.
    for (bool on : {true, false}) {
        SendMessageA(MainWindow, WM_SYSCOMMAND, IDM_ON_TOP, 0);
        EXPECT_EQ((GetMenuState(menu, IDM_ON_TOP, MF_BYCOMMAND) & MF_CHECKED) != 0, on);
        EXPECT_EQ((GetWindowLongA(MainWindow, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, on);
        EXPECT_TRUE(IsWindowVisible(MainWindow)) << "SWP_SHOWWINDOW shows it";
    }
}

// The tray menu runs its own loop; a step chooses in it.
TEST_F(MainWindowTest, TheTrayMenuShowsTheWindowOrExitsOrIsDismissed) {
    struct Case {
        const char* what;
        UINT key;
        bool shown, quit;
    };
    const Case cases[] = {
        {"d for Dawnrig", 'D', true, false},
        {"x for Exit", 'X', false, true},
        {"Esc", VK_ESCAPE, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves the window shown, so each case starts by hiding it directly,
        // without the saving and animation of a normal hide.
        ShowWindow(MainWindow, SW_HIDE);
        WatchVisible = 0;
        UINT key = c.key;
        // Must be queued before the click, since tray_mouse returns only when the menu has closed.
        // The key is captured by value.
        dawnrig::test::when_modal_idle([key](HWND) { dawnrig::test::press_key(key); });
        ASSERT_TRUE(dawnrig::test::tray_mouse(MainWindow, TrayIconId, WM_RBUTTONUP));
        EXPECT_EQ(IsWindowVisible(MainWindow) != 0, c.shown);
        MSG msg;
        // PM_REMOVE takes the WM_QUIT off the queue; left there, it would count against the Esc
        // case that follows Exit.
        bool quit = PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
        EXPECT_EQ(quit, c.quit);
        if (quit) {
            EXPECT_EQ(msg.wParam, 1u);
        }
    }
}

TEST_F(MainWindowTest, TheAboutBoxOpensOnceAndItsLogoShadesMoveOnFromOneOpeningToTheNext) {
    Show();
    std::vector<BYTE> shades;
    int boxes_seen = 0;
    // The three steps run in the order they are queued, one per idle moment of the box. They hold
    // references to locals, which is fine because they run inside the SendMessageA below, before
    // this function ends.
    dawnrig::test::when_modal_idle([&](HWND about) {
        EXPECT_EQ(AboutBoxOpen, 1);
        // A second request, from the system menu or the tray menu, is ignored.
        SendMessageA(MainWindow, WM_SYSCOMMAND, IDM_ABOUT, 0);
        // A flag, not a count: 1 when the window found by that title is the box already open, so
        // the second request put no other in front.
        boxes_seen = FindWindowA(nullptr, "About Dawnrig") == about ? 1 : 0;
        shades.push_back(LogoShade);
        dawnrig::test::advance_clock(250);
    });
    dawnrig::test::when_modal_idle([&](HWND) {
        shades.push_back(LogoShade);
        dawnrig::test::advance_clock(250);
    });
    dawnrig::test::when_modal_idle([&](HWND about) {
        shades.push_back(LogoShade);
        dawnrig::test::save_window_png(about, dawnrig::test::artifact_dir() + "/about-box.png");
        // The last step closes the box; without it the modal loop would not end. It does not
        // advance the clock, so the shade stays at 35 for the next opening.
        SendMessageA(GetDlgItem(about, IDCANCEL), BM_CLICK, 0, 0);
    });
    SendMessageA(MainWindow, WM_SYSCOMMAND, IDM_ABOUT, 0);
    EXPECT_EQ(AboutBoxOpen, 0);
    EXPECT_EQ(boxes_seen, 1);
    // Each 250 ms moves the shade on by 18, wrapping as a byte: 255 + 18 = 273, less 256 is 17,
    // then 35. The extra parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(shades, (std::vector<BYTE>{255, 17, 35}));
    EXPECT_EQ(FindWindowA(nullptr, "About Dawnrig"), nullptr);

    // The next opening goes on from the shade the last one left.
    shades.clear();
    dawnrig::test::when_modal_idle([&](HWND) {
        shades.push_back(LogoShade);
        dawnrig::test::advance_clock(250);
    });
    dawnrig::test::when_modal_idle([&](HWND about) {
        shades.push_back(LogoShade);
        SendMessageA(GetDlgItem(about, IDCANCEL), BM_CLICK, 0, 0);
    });
    SendMessageA(MainWindow, WM_SYSCOMMAND, IDM_ABOUT, 0);
    // Starts at the 35 left behind, not at 255 again, and one step of 18 gives 53.
    EXPECT_EQ(shades, (std::vector<BYTE>{35, 53}));
}

TEST_F(MainWindowTest, TheStillLogoIsFilledWithBandsFromCyanDown) {
    Show();
    // Every pixel inside the letters has the shade of its band: 255 at the
    // top of the text cell, five less every two rows.
    POINT at = LogoPosition(MainWindow, 10);
    int inside = 0, wrong = 0;
    // A hundred rows are 50 bands of two rows, and the columns reach 90 to either side of at.x.
    for (int y = at.y; y < at.y + 100; ++y) {
        for (int x = at.x - 90; x < at.x + 90; ++x) {
            COLORREF c = dawnrig::test::pixel(MainWindow, x, y);
            // Inside the letters red is 0 and blue is 255, and only green changes from band to
            // band; other pixels are background and are skipped.
            if (GetRValue(c) != 0 || GetBValue(c) != 255) continue;
            ++inside;
            // Row 7 is in band 7 / 2 = 3, so its green must be 255 - 15 = 240; the last row, 99,
            // gives 255 - 245 = 10.
            if (GetGValue(c) != 255 - 5 * ((y - at.y) / 2)) ++wrong;
        }
    }
    // Without this a logo that was not drawn at all would pass, having no wrong pixels.
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(wrong, 0);
    HDC probe = GetDC(nullptr);
    // The return value is the shade after the last band: 255 - 250 = 5.
    EXPECT_EQ(DrawLogo(probe, 100, 0, LogoText, 5, 255), static_cast<BYTE>(255 - 50 * 5)) << "50 bands";
    ReleaseDC(nullptr, probe);
}

TEST_F(MainWindowTest, TheTeardownRemovesTheIconAndSavesTheSettings) {
    AlarmSettings.Minute = 45;
    // Fetched while the parent still exists, so that the destroyed child can be checked
    // afterwards.
    HWND display = GetDlgItem(MainWindow, IDC_WATCH_DISPLAY);
    DestroyWindow(MainWindow);
    EXPECT_TRUE(dawnrig::test::tray_icons().empty());
    EXPECT_EQ(ReadSettingDword("Alarm Time", "Minute", 99), 45u);
    EXPECT_FALSE(IsWindow(display));
    EXPECT_EQ(SubclassWatchDisplay(nullptr), 0);
    MainWindowTeardown(MainWindow); // on a window that is gone: nothing
}

// The teardown normally saves the settings. After a start that failed before loading them, memory
// holds only blanks, and saving those would wipe what the user had stored.
TEST_F(MainWindowTest, AStartThatGivesUpBeforeLoadingTheSettingsLeavesTheStoredOnesAlone) {
    // The fixture's window goes first because its teardown saves too; done later, it would
    // overwrite the values written below.
    DestroyWindow(MainWindow);
    WriteSettingDword("Alarm Time", "Hour", 7);
    WriteSettingString("Alarm Notification", "MessageText", "wake up");
    // A fresh process: nothing loaded yet.
    AlarmSettings = {};
    SettingsLoaded = 0;
    MainWindow = nullptr;
    MainWindowReady = 0;
    // Makes the dialog's start-up fail at its system menu, before the settings are loaded.
    dawnrig::test::fail_next_call("GetSystemMenu", ERROR_NOT_ENOUGH_MEMORY);
    MainWindow = CreateDialogParamA(ProgramInstance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, MainDialogProc, 0);
    ASSERT_NE(MainWindow, nullptr) << "giving up ends the dialog, the window stays";
    EXPECT_FALSE(MainWindowReady);
    DestroyWindow(MainWindow);
    // Had the teardown saved the cleared AlarmSettings, this would read 0 instead of 7.
    EXPECT_EQ(ReadSettingDword("Alarm Time", "Hour", 99), 7u);
    char text[256] = "";
    ReadSettingString("Alarm Notification", "MessageText", text, sizeof text);
    EXPECT_STREQ(text, "wake up");
}

} // namespace
} // namespace program_test
