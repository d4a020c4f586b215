// Dawnrig on screens that are not one fixed rectangle: a screen made
// smaller under it (Xephyr, resized with xrandr), and two monitors side by
// side on one X screen (RandR 1.5 monitors made with xrandr), the primary
// on the left or on the right.
#include "desktop.h"
#include "settings_sheet_desktop.h"
#include "watch_window.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

namespace e2e {
namespace {

constexpr Point SettingsAt{301, 331}; // "Settings..." on the watch's client area

struct Span {
    int left, right;
};

bool Within(const XWin& w, int left, int top, int right, int bottom) {
    return w.x >= left && w.y >= top && w.x + w.width <= right && w.y + w.height <= bottom;
}

XWin Find(const Desktop& desktop, XId id) {
    for (const XWin& w : desktop.Windows())
        if (w.id == id) return w;
    return XWin{};
}

// With no tray running, the icon's window is its own.
bool IsStandIn(const XWin& w) { return w.res_name == "dawnrig-tray" && w.viewable; }

bool IsWatch(const XWin& w) { return w.res_name == "#32770" && w.name == "Dawnrig" && w.viewable && w.width > 300; }

bool IsSheet(const XWin& w) { return w.res_name == "#32770" && w.name == "Alarm Settings" && w.viewable; }

// Without a window manager, and under openbox, which keeps the windows it
// manages where the program puts them.
class ScreensDesktopTest : public ::testing::TestWithParam<bool> {};

TEST_P(ScreensDesktopTest, TheScreenMadeSmallerBringsTheWatchTheSheetAndTheIconWindowBackOntoIt) {
    Desktop desktop;
    if (!desktop.StartResizable(TestFolder())) GTEST_SKIP() << "Xephyr or xrandr is not installed";
    if (GetParam()) desktop.StartWindowManager({"openbox", "--sm-disable"});
    Centres sheet_buttons = SheetCentres(0, {});
    desktop.StartProgram("2000-01-03 09:05:07");
    XWin icon = desktop.WaitForWindow("the icon's own window", IsStandIn);
    EXPECT_GT(icon.x, 1024 - 80);
    EXPECT_GT(icon.y, 768 - 80);

    desktop.DoubleClick(icon.x + icon.width / 2, icon.y + icon.height / 2);
    XWin watch = desktop.WaitForWindow("the watch", IsWatch);
    // Its caption dragged to the lower right corner of the screen, once
    // the window has drawn itself.
    int dx = 1014 - (watch.x + watch.width), dy = 758 - (watch.y + watch.height);
    desktop.WaitUntil("the watch's face drawn", [&] { return ReadFace(desktop, watch).has_value(); });
    // The caption held and moved a little first: once the window follows,
    // the layer has the capture and the pointer may leave the window.
    desktop.Press(watch.x + 60, watch.y + 10);
    desktop.MoveTo(watch.x + 64, watch.y + 12);
    desktop.WaitUntil("the watch following the pointer", [&] { return Find(desktop, watch.id).x == watch.x + 4; });
    desktop.MoveTo(watch.x + 60 + dx, watch.y + 10 + dy);
    desktop.Release();
    desktop.WaitUntil("the watch at the lower right", [&] {
        XWin now = Find(desktop, watch.id);
        return now.x == watch.x + dx && now.y == watch.y + dy;
    });
    watch = Find(desktop, watch.id);
    Point client = ClientOrigin(watch);
    desktop.Click(client.x + SettingsAt.x, client.y + SettingsAt.y);
    XWin sheet = desktop.WaitForWindow("the settings sheet", IsSheet);
    ASSERT_FALSE(Within(sheet, 0, 0, 800, 600)) << "the sheet over the watch, beyond 800 x 600";

    desktop.Resize(800, 600);
    desktop.WaitUntil("the icon's window, the watch and the sheet wholly on the screen", [&] {
        XWin i = desktop.WaitForWindow("the icon's own window", IsStandIn);
        return Within(i, 800 - 80, 600 - 80, 800, 600) && Within(Find(desktop, watch.id), 0, 0, 800, 600) &&
               Within(Find(desktop, sheet.id), 0, 0, 800, 600);
    });

    // The program knows where the sheet went: its Cancel is where it is drawn.
    sheet = Find(desktop, sheet.id);
    desktop.Click(sheet.x + sheet_buttons[IDCANCEL].x, sheet.y + sheet_buttons[IDCANCEL].y);
    desktop.WaitUntil("the sheet closed", [&] { return !Find(desktop, sheet.id).viewable; });

    // The screen's size it answers is the new one: the watch shown again
    // is centred on 800 x 600.
    watch = Find(desktop, watch.id);
    client = ClientOrigin(watch);
    desktop.Click(client.x + CloseAt.x, client.y + CloseAt.y);
    desktop.WaitUntil("the watch hidden", [&] { return !Find(desktop, watch.id).viewable; });
    icon = desktop.WaitForWindow("the icon's own window", IsStandIn);
    desktop.DoubleClick(icon.x + icon.width / 2, icon.y + icon.height / 2);
    watch = desktop.WaitForWindow("the watch again", IsWatch);
    EXPECT_EQ(watch.x, (800 - watch.width) / 2);
    EXPECT_EQ(watch.y, (600 - watch.height) / 2);
}

INSTANTIATE_TEST_SUITE_P(Managers, ScreensDesktopTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Openbox" : "NoManager"; });

// Two monitors 640 pixels wide; the tray lies on
// the left one, its panel ending at the seam.
class TwoMonitorsDesktopTest : public ::testing::TestWithParam<bool> {};

TEST_P(TwoMonitorsDesktopTest, WindowsOpenOnThePrimaryAndTheMenuAndTipOnTheIconsMonitor) {
    bool primary_left = GetParam();
    Desktop desktop;
    if (!desktop.Start(TestFolder(), 1280, 768)) GTEST_SKIP() << "Xvfb is not installed";
    desktop.SplitScreen(640, primary_left);
    Span primary = primary_left ? Span{0, 640} : Span{640, 1280};
    desktop.StartClient({DAWNRIG_TRAY_HOST, "24", "bottom", "end=640"}, "tray_host.log");
    desktop.WaitForWindow("the tray's panel", [](const XWin& w) { return w.res_name == "test-panel" && w.viewable; });
    desktop.StartProgram("2000-01-03 09:05:07");
    XWin icon = desktop.WaitForWindow("the docked icon", [&](const XWin& w) {
        return w.res_name == "dawnrig-tray" && w.viewable && desktop.TopOf(w.id) != w.id;
    });
    Point at{icon.x + icon.width / 2, icon.y + icon.height / 2};

    desktop.MoveTo(at.x, at.y);
    XWin tip = desktop.WaitForWindow("the tip", [](const XWin& w) { return w.res_name == "dawnrig-tip" && w.viewable; });
    EXPECT_TRUE(Within(tip, 0, 0, 640, 768)) << "the tip at " << tip.x << " is on the icon's monitor";

    desktop.Click(at.x, at.y, 3);
    XWin menu = desktop.WaitForWindow("the tray menu", [](const XWin& w) { return w.res_name == "#32768" && w.viewable; });
    EXPECT_TRUE(Within(menu, 0, 0, 640, 768)) << "the menu at " << menu.x << " is on the icon's monitor";
    desktop.Key("s"); // "&Setting..."
    XWin sheet = desktop.WaitForWindow("the settings sheet", IsSheet);
    EXPECT_TRUE(Within(sheet, primary.left, 0, primary.right, 768)) << "the sheet at " << sheet.x;
    EXPECT_EQ(sheet.x, primary.left + (primary.right - primary.left - sheet.width) / 2) << "centred on the primary";
    desktop.Key("Escape");
    desktop.WaitUntil("the sheet closed", [&] { return !Find(desktop, sheet.id).viewable; });

    // A second start's message box.
    pid_t second = desktop.StartAnotherCopy("2000-01-03 09:05:07", "second.log");
    XWin box = desktop.WaitForWindow("the second start's message box", [](const XWin& w) {
        return w.res_name == "#32770" && w.name == "Dawnrig" && w.viewable;
    });
    EXPECT_TRUE(Within(box, primary.left, 0, primary.right, 768)) << "the box at " << box.x;
    kill(second, SIGTERM);
    waitpid(second, nullptr, 0);

    desktop.DoubleClick(at.x, at.y);
    XWin watch = desktop.WaitForWindow("the watch", IsWatch);
    EXPECT_EQ(watch.x, primary.left + (primary.right - primary.left - watch.width) / 2);
    EXPECT_EQ(watch.y, (768 - watch.height) / 2);
}

INSTANTIATE_TEST_SUITE_P(PrimaryLeftAndRight, TwoMonitorsDesktopTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "PrimaryLeft" : "PrimaryRight"; });

} // namespace
} // namespace e2e
