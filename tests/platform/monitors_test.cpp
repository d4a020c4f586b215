// Several monitors and a change of display: the metrics and the monitor
// calls, what a change tells the windows and where it leaves them, and
// where message boxes and menus open when the screen has two monitors.
#include "dawnrig_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dawnrig::test::MonitorSetup;

std::vector<std::string> heard;

LRESULT CALLBACK ListenerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DISPLAYCHANGE)
        heard.push_back("display " + std::to_string(wp) + " " + std::to_string(LOWORD(lp)) + "x" +
                        std::to_string(HIWORD(lp)));
    if (msg == WM_SETTINGCHANGE) heard.push_back("setting " + std::to_string(wp));
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// The primary 1024 x 768 less a 28-pixel panel at its bottom; to its left
// a second monitor of 800 x 600, lower by 100.
const std::vector<MonitorSetup> two_monitors = {
    {RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 740}, true},
    {RECT{-800, 100, 0, 700}, RECT{-800, 100, 0, 700}, false},
};

class MonitorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 0, 0));
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = ListenerProc;
            wc.lpszClassName = "DisplayListener";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        heard.clear();
    }
    void TearDown() override { dawnrig::test::reset(); }

    static HWND Window(RECT r, DWORD style = WS_POPUP | WS_VISIBLE) {
        return CreateWindowExA(0, "DisplayListener", "", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                               nullptr, nullptr, nullptr, nullptr);
    }
    static RECT RectOf(HWND h) {
        RECT r{};
        GetWindowRect(h, &r);
        return r;
    }
    static MONITORINFO Info(HMONITOR m) {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        EXPECT_TRUE(GetMonitorInfoA(m, &info));
        return info;
    }
};

bool Equal(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

TEST_F(MonitorsTest, TheScreenIsThePrimaryMonitorAndTheVirtualScreenCoversThemAll) {
    dawnrig::test::set_monitors(two_monitors);
    struct Case {
        int index, value;
    } cases[] = {
        {SM_CXSCREEN, 1024},       {SM_CYSCREEN, 768},         {SM_XVIRTUALSCREEN, -800},
        {SM_YVIRTUALSCREEN, 0},    {SM_CXVIRTUALSCREEN, 1824}, {SM_CYVIRTUALSCREEN, 768},
        {SM_CMONITORS, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(Text(work), "0,0,1024,740");

    dawnrig::test::set_monitors({});
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1024);
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(Text(work), "0,0,1024,768");
}

TEST_F(MonitorsTest, APointOrAWindowFindsItsMonitorOrTheOneTheFlagsAskFor) {
    dawnrig::test::set_monitors(two_monitors);
    HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL);
    HMONITOR left = MonitorFromPoint(POINT{-1, 100}, MONITOR_DEFAULTTONULL);
    ASSERT_NE(primary, nullptr);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(primary, left);
    EXPECT_EQ(Info(primary).dwFlags, static_cast<DWORD>(MONITORINFOF_PRIMARY));
    EXPECT_EQ(Text(Info(primary).rcWork), "0,0,1024,740");
    EXPECT_EQ(Info(left).dwFlags, 0u);
    EXPECT_EQ(Text(Info(left).rcMonitor), "-800,100,0,700");

    struct Case {
        POINT at;
        DWORD flags;
        HMONITOR want;
    } cases[] = {
        {{-400, 50}, MONITOR_DEFAULTTONULL, nullptr}, // above the left monitor, on none
        {{-400, 50}, MONITOR_DEFAULTTOPRIMARY, primary},
        {{-400, 50}, MONITOR_DEFAULTTONEAREST, left},
        {{2000, 300}, MONITOR_DEFAULTTONEAREST, primary},
        {{-800, 699}, MONITOR_DEFAULTTONULL, left},
        {{1023, 767}, MONITOR_DEFAULTTONULL, primary},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MonitorFromPoint(c.at, c.flags), c.want) << c.at.x << "," << c.at.y << " flags " << c.flags;

    // A window is on the monitor that holds most of it.
    HWND across = Window(RECT{-300, 200, 100, 300});
    EXPECT_EQ(MonitorFromWindow(across, MONITOR_DEFAULTTONULL), left);
    EXPECT_EQ(MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY), primary);

    MONITORINFO small{};
    small.cbSize = sizeof small - 1;
    EXPECT_FALSE(GetMonitorInfoA(primary, &small));
    MONITORINFO info{};
    info.cbSize = sizeof info;
    EXPECT_FALSE(GetMonitorInfoA(reinterpret_cast<HMONITOR>(99), &info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MONITOR_HANDLE));
}

// The screen made 800 x 600: every window hears of it, and the shown ones
// it left partly off the screen come back wholly onto the work area.
TEST_F(MonitorsTest, AChangeOfDisplayIsToldToEveryWindowAndBringsTheShownOnesBackOntoTheScreen) {
    HWND corner = Window(RECT{900, 650, 1100, 750});       // partly beyond 1024 x 768 already
    HWND inside = Window(RECT{100, 100, 300, 200});        // stays where it is
    HWND hidden = Window(RECT{900, 650, 1000, 700}, WS_POPUP); // placed again when shown
    HWND large = Window(RECT{500, 100, 1400, 400});        // wider than the screen: its left edge shows
    dawnrig::test::set_monitors({{RECT{0, 0, 800, 600}, RECT{0, 0, 800, 570}, true}});

    EXPECT_EQ(heard, (std::vector<std::string>{"display 32 800x600", "setting 47", "display 32 800x600", "setting 47",
                                               "display 32 800x600", "setting 47", "display 32 800x600",
                                               "setting 47"}));
    EXPECT_EQ(Text(RectOf(corner)), "600,470,800,570");
    EXPECT_EQ(Text(RectOf(inside)), "100,100,300,200");
    EXPECT_EQ(Text(RectOf(hidden)), "900,650,1000,700");
    EXPECT_EQ(Text(RectOf(large)), "0,100,900,400");
}

// A message box opens on its owner's monitor when the owner is shown, else
// on the primary; a menu stays on the monitor of the point it opens at.
TEST_F(MonitorsTest, AMessageBoxOpensOnItsOwnersMonitorAndAMenuOnItsPoints) {
    dawnrig::test::set_monitors(two_monitors);
    HWND on_left = Window(RECT{-700, 200, -500, 300});
    struct Case {
        HWND owner;
        RECT area;
    } cases[] = {
        {on_left, two_monitors[1].work},
        {nullptr, two_monitors[0].work},
    };
    for (const Case& c : cases) {
        RECT box{};
        dawnrig::test::answer_message_boxes({IDOK});
        dawnrig::test::when_modal_idle([&](HWND b) { GetWindowRect(b, &box); });
        MessageBoxA(c.owner, "Ring?", "Dawnrig", MB_OK);
        dawnrig::test::drop_modal_steps();
        ASSERT_GT(box.right, box.left) << "the box was shown";
        int width = box.right - box.left, height = box.bottom - box.top;
        EXPECT_EQ(box.left, c.area.left + (c.area.right - c.area.left - width) / 2) << Text(box);
        EXPECT_EQ(box.top, c.area.top + (c.area.bottom - c.area.top - height) / 2) << Text(box);
    }

    // Opened just left of the seam, a menu would cross it: it turns to the
    // point's other side.
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "A long enough item");
    RECT placed{};
    dawnrig::test::when_modal_idle([&](HWND popup) {
        GetWindowRect(popup, &placed);
        dawnrig::test::press_key(VK_ESCAPE);
    });
    SetForegroundWindow(on_left);
    TrackPopupMenu(menu, TPM_RETURNCMD, -20, 300, 0, on_left, nullptr);
    DestroyMenu(menu);
    EXPECT_LE(placed.right, -20) << Text(placed);
    EXPECT_GT(placed.right, placed.left);
}

} // namespace
