// Dawnrig on a screen of twice the density, as a desktop says so: Xft.dpi
// 192 merged into the X server's resources with xrdb. Its windows are
// twice their 96-DPI size on the server, a menu made after the resources
// change while it runs is too, and a click at a button's scaled place
// presses that button.
#include "desktop.h"
#include "watch_window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace e2e {
namespace {

class ScaledDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!desktop.Start(TestFolder())) GTEST_SKIP() << "Xvfb is not installed";
    }

    void SetDensity(int dpi) {
        const fs::path file = desktop.Folder() / ("resources-" + std::to_string(dpi));
        std::ofstream(file) << "Xft.dpi:\t" << dpi << "\n";
        ASSERT_EQ(desktop.RunClient({"xrdb", "-merge", file.string()}, "xrdb.log"), 0)
            << desktop.Log("xrdb.log");
    }

    XWin Icon() {
        return desktop.WaitForWindow(
            "the icon", [](const XWin& w) { return w.res_name == "dawnrig-tray" && w.viewable; });
    }

    static Point Middle(const XWin& w) { return Point{w.x + w.width / 2, w.y + w.height / 2}; }

    bool Shown(XId id) const {
        for (const XWin& w : desktop.Windows())
            if (w.id == id) return w.viewable;
        return false;
    }

    // The pointer comes onto the icon from elsewhere: one that did not move
    // brings no tip.
    XWin Tip(const XWin& icon) {
        Point at = Middle(icon);
        desktop.MoveTo(0, 0);
        desktop.MoveTo(at.x, at.y);
        XWin tip = desktop.WaitForWindow(
            "the tip", [](const XWin& w) { return w.res_name == "dawnrig-tip" && w.viewable; });
        desktop.MoveTo(0, 0);
        desktop.WaitUntil("the tip gone", [&] { return !Shown(tip.id); });
        return tip;
    }

    XWin OpenMenu(const XWin& icon) {
        Point at = Middle(icon);
        desktop.Click(at.x, at.y, 3);
        return desktop.WaitForWindow(
            "the tray menu", [](const XWin& w) { return w.res_name == "#32768" && w.viewable; });
    }

    void CloseMenu(const XWin& menu) {
        desktop.Key("Escape");
        desktop.WaitUntil("the menu closed", [&] { return !Shown(menu.id); });
    }

    XWin OpenWatch(const XWin& icon) {
        Point at = Middle(icon);
        desktop.DoubleClick(at.x, at.y);
        return desktop.WaitForWindow("the watch window", [](const XWin& w) {
            return w.res_name == "#32770" && w.name == "Dawnrig" && w.viewable;
        });
    }

    // Close, at `scale` times its place on the client area of a window
    // whose 96-DPI frame is `plain`'s, hides the watch.
    void ClickClose(const XWin& watch, const XWin& plain, int scale) {
        const int side = FrameSide(plain), top = plain.height - ClientHeight - side;
        desktop.Click(watch.x + scale * (side + CloseAt.x), watch.y + scale * (top + CloseAt.y));
        desktop.WaitUntil("the watch hidden by Close", [&] { return !Shown(watch.id); });
    }

    Desktop desktop;
};

TEST_F(ScaledDesktopTest, AtTwiceTheDensityWindowsAreTwiceTheirSizeAndClicksFindTheirButtons) {
    if (desktop.RunClient({"sh", "-c", "command -v xrdb"}, "which.log") != 0)
        GTEST_SKIP() << "xrdb is not installed";
    desktop.StartTrayHost();
    desktop.StartProgram("2000-01-03 09:05:07");
    XWin icon = Icon();
    const XWin plain_tip = Tip(icon);
    const XWin plain_menu = OpenMenu(icon);
    CloseMenu(plain_menu);
    const XWin plain = OpenWatch(icon);
    ClickClose(plain, plain, 1);

    // The density changes while it runs: the next menu it makes has it.
    SetDensity(192);
    XWin menu;
    desktop.WaitUntil("a menu made at twice the size", [&] {
        menu = OpenMenu(icon);
        CloseMenu(menu);
        return menu.width == 2 * plain_menu.width;
    });
    EXPECT_EQ(menu.height, 2 * plain_menu.height);
    OpenMenu(icon);
    desktop.Key("x"); // Exit
    EXPECT_EQ(desktop.WaitForProgramExit(), 0);

    // Started at 192 DPI, the watch window is twice its size on the server,
    // and Close is where twice its place puts it.
    desktop.StartProgram("2000-01-03 09:05:07");
    icon = Icon();
    const XWin watch = OpenWatch(icon);
    EXPECT_EQ(watch.width, 2 * plain.width);
    EXPECT_EQ(watch.height, 2 * plain.height);
    // Centred by the program on a screen it sees at 96 DPI, half as large.
    EXPECT_NEAR(watch.x, (desktop.ScreenWidth() - watch.width) / 2, 1);
    EXPECT_NEAR(watch.y, (desktop.ScreenHeight() - watch.height) / 2, 1);
    // The tip, laid out as at 96 DPI, is twice its size too.
    const XWin tip = Tip(icon);
    EXPECT_EQ(tip.height, 2 * plain_tip.height);
    EXPECT_EQ(tip.width, 2 * plain_tip.width);
    ClickClose(watch, plain, 2);
    OpenMenu(icon);
    desktop.Key("x");
    EXPECT_EQ(desktop.WaitForProgramExit(), 0);
}

// Without a tray the icon's own window stands in at the bottom right, its
// frame and icon at twice their size too.
TEST_F(ScaledDesktopTest, AtTwiceTheDensityTheIconsOwnWindowIsTwiceItsSize) {
    if (desktop.RunClient({"sh", "-c", "command -v xrdb"}, "which.log") != 0)
        GTEST_SKIP() << "xrdb is not installed";
    SetDensity(192);
    desktop.StartProgram("2000-01-03 09:05:07");
    const XWin stand_in = Icon();
    EXPECT_EQ(stand_in.width, 72);
    EXPECT_EQ(stand_in.height, 72);
    EXPECT_EQ(stand_in.x + stand_in.width, desktop.ScreenWidth() - 2 * 4);
    // Its frame is two pixels wide: white at the top left, black at the bottom right.
    desktop.WaitUntil("the frame drawn", [&] {
        Shot shot = desktop.GrabWindow(stand_in.id);
        return shot.at(1, 10) == 0xFFFFFF && shot.at(2, 10) != 0xFFFFFF &&
               shot.at(70, 10) == 0x000000 && shot.at(69, 10) != 0x000000;
    });
    OpenMenu(stand_in);
    desktop.Key("x");
    EXPECT_EQ(desktop.WaitForProgramExit(), 0);
}

} // namespace
} // namespace e2e
