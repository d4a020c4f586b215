// Dawnrig under real window managers (openbox, icewm): the icon's window
// of its own when a manager and its tray go, closing that window through
// the manager, losing the display, the caption following the keyboard
// focus to other programs and back, clicks that come as one event pair
// (xdotool's, a remote viewer's), and the active window while a modal box
// is open.
#include "desktop.h"
#include "watch_window.h"

#include "win32.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

namespace e2e {
namespace {

unsigned Rgb(COLORREF c) { return unsigned(GetRValue(c)) << 16 | unsigned(GetGValue(c)) << 8 | GetBValue(c); }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Hex(XId id) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

class WindowManagerDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!desktop.Start(TestFolder())) GTEST_SKIP() << "Xvfb is not installed";
    }

    bool Have(const char* program) {
        return desktop.RunClient({"sh", "-c", std::string("command -v ") + program}, "which.log") == 0;
    }

    static bool IsIcon(const XWin& w) { return w.res_name == "dawnrig-tray" && w.viewable; }

    XWin WaitForWatch() {
        return desktop.WaitForWindow("the watch window", [](const XWin& w) {
            return w.res_name == "#32770" && w.name == "Dawnrig" && w.viewable;
        });
    }
    bool Viewable(XId id) {
        for (const XWin& w : desktop.Windows())
            if (w.id == id) return w.viewable;
        return false;
    }

    static Point Middle(const XWin& w) { return Point{w.x + w.width / 2, w.y + w.height / 2}; }
    void ClickBar(const XWin& watch, int x) {
        Point client = ClientOrigin(watch);
        desktop.Click(client.x + BarAt.x + x, client.y + BarAt.y + BarMiddleY);
    }

    // The caption's boxes from the right: close, maximise, minimise.
    static Point CaptionBox(const XWin& watch, int from_right) {
        int button = GetSystemMetrics(SM_CXSIZE) - 2;
        int right = watch.x + watch.width - FrameSide(watch) - 2;
        int x = right - button / 2 - from_right * (button + 2) + (from_right == 2 ? 2 : 0);
        return Point{x, watch.y + FrameSide(watch) + GetSystemMetrics(SM_CYCAPTION) / 2};
    }
    // A point of a caption's bar that no title, icon or box covers.
    unsigned CaptionColour(const XWin& w) {
        Point at{w.x + w.width * 2 / 3, w.y + 6};
        return desktop.Grab(at.x, at.y, 1, 1).at(at.x, at.y);
    }
    void WaitForCaption(const XWin& w, bool active) {
        unsigned want = Rgb(GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        desktop.WaitUntil(w.name + (active ? "'s caption active" : "'s caption inactive"),
                          [&] { return CaptionColour(w) == want; });
    }
    XWin WaitForAbout() {
        return desktop.WaitForWindow("the About box", [](const XWin& w) { return w.name == "About Dawnrig" && w.viewable; });
    }
    // The tray menu from the stand-in, an item picked by its mnemonic.
    void PickFromTheTrayMenu(const XWin& stand_in, const std::string& key) {
        desktop.Click(Middle(stand_in).x, Middle(stand_in).y, 3);
        desktop.WaitForWindow("the tray menu", [](const XWin& w) { return w.res_name == "#32768" && w.viewable; });
        desktop.Key(key);
    }
    XWin StartOtherProgram() {
        desktop.StartClient({"xlogo"}, "xlogo.log");
        return desktop.WaitForWindow("xlogo", [](const XWin& w) { return w.res_name == "xlogo" && w.viewable; });
    }

    void WaitForFace(const XWin& watch, const std::string& what, const std::function<bool(const std::string&)>& want) {
        std::optional<std::string> last;
        desktop.WaitUntil(what, [&] {
            std::optional<std::string> face = ReadFace(desktop, watch);
            bool settled = face && face == last && want(*face);
            last = face;
            return settled;
        });
    }

    // The program on the desktop with its icon in a window of its own, and
    // the watch opened from it.
    // The icon, in its own window or docked in a manager's tray (icewm's,
    // which may come after the manager: the icon moves there when it does).
    XWin OpenWatchFromTheStandIn(XWin* stand_in, bool docked = false) {
        desktop.StartProgram("2000-01-03 09:05:07");
        *stand_in = docked ? desktop.WaitForWindow("the icon docked in the manager's tray",
                                                   [&](const XWin& w) { return IsIcon(w) && desktop.TopOf(w.id) != w.id; })
                           : desktop.WaitForWindow("the stand-in", IsIcon);
        Point at = Middle(*stand_in);
        desktop.DoubleClick(at.x, at.y);
        return WaitForWatch();
    }

    Desktop desktop;
};

// icewm is window manager and tray in one: when it goes the icon is left
// without a tray while no manager maps windows. The window that stands in
// for the tray is on the screen once a manager comes, and opens the watch.
TEST_F(WindowManagerDesktopTest, TheStandInIsOnTheScreenAfterTheManagerThatHeldTheTrayGoes) {
    if (!Have("icewm") || !Have("openbox")) GTEST_SKIP() << "icewm and openbox are needed";
    pid_t icewm = desktop.StartWindowManager({"icewm"});
    desktop.StartProgram("2000-01-03 09:05:07");
    desktop.WaitForWindow("the icon docked in icewm's tray",
                          [&](const XWin& w) { return IsIcon(w) && desktop.TopOf(w.id) != w.id; });
    desktop.StopWindowManager(icewm);
    desktop.WaitForWindow("the stand-in on the screen without a manager", IsIcon);
    desktop.StartWindowManager({"openbox", "--sm-disable"});
    // Managed, so that the manager's taking of the window does not eat the clicks.
    XWin stand_in = desktop.WaitForWindow("the stand-in on the screen, in openbox's frame",
                                          [&](const XWin& w) { return IsIcon(w) && desktop.TopOf(w.id) != w.id; });
    Point at = Middle(stand_in);
    desktop.DoubleClick(at.x, at.y);
    WaitForWatch();
}

// The stand-in takes part in the manager's close protocol and stays; a
// lost display (xkill, the server gone) ends the program as the session's
// end does: what it saves at its end is saved.
TEST_F(WindowManagerDesktopTest, ClosingTheStandInKeepsTheProgramAndALostDisplayEndsItWithItsSettingsSaved) {
    if (!Have("openbox") || !Have("wmctrl") || !Have("xkill")) GTEST_SKIP() << "openbox, wmctrl and xkill are needed";
    desktop.StartWindowManager({"openbox", "--sm-disable"});
    XWin stand_in;
    XWin watch = OpenWatchFromTheStandIn(&stand_in);
    ASSERT_EQ(desktop.RunClient({"wmctrl", "-i", "-c", Hex(stand_in.id)}, "wmctrl.log"), 0);

    // The alarm's seconds counted up on the face (so the program outlived
    // the close), kept only by the program's end.
    ClickBar(watch, AlarmX);
    ClickBar(watch, SetX);
    ClickBar(watch, DateX);
    WaitForFace(watch, "the alarm at 00:00:01", [](const std::string& f) { return f == "000001"; });
    EXPECT_TRUE(desktop.ProgramRunning());
    EXPECT_TRUE(Viewable(stand_in.id));
    EXPECT_EQ(ReadFile(desktop.Home() / "registry.reg").find("\"Second\"=dword:00000001"), std::string::npos);
    ASSERT_EQ(desktop.RunClient({"xkill", "-id", Hex(watch.id)}, "xkill.log"), 0);
    EXPECT_EQ(desktop.WaitForProgramExit(), 0);
    EXPECT_NE(ReadFile(desktop.Home() / "registry.reg").find("\"Second\"=dword:00000001"), std::string::npos)
        << ReadFile(desktop.Home() / "registry.reg");
}

// xdotool sends a click as a press and a release at once, as automation
// and remote viewers do: the caption's boxes take it.
TEST_F(WindowManagerDesktopTest, TheCaptionBoxesTakeAClickWhosePressAndReleaseComeTogether) {
    if (!Have("openbox")) GTEST_SKIP() << "openbox is needed";
    desktop.StartWindowManager({"openbox", "--sm-disable"});
    XWin stand_in;
    XWin watch = OpenWatchFromTheStandIn(&stand_in);
    WaitForCaption(watch, true);
    Point minimise = CaptionBox(watch, 2);
    desktop.Click(minimise.x, minimise.y);
    desktop.WaitUntil("the watch minimised", [&] { return !Viewable(watch.id); });
    ASSERT_EQ(desktop.RunClient({"xprop", "-id", Hex(watch.id), "WM_STATE"}, "minimised.log"), 0);
    EXPECT_NE(desktop.Log("minimised.log").find("Iconic"), std::string::npos) << desktop.Log("minimised.log");

    desktop.DoubleClick(Middle(stand_in).x, Middle(stand_in).y);
    watch = WaitForWatch();
    WaitForCaption(watch, true);
    Point close = CaptionBox(watch, 0);
    desktop.Click(close.x, close.y);
    desktop.WaitUntil("the watch closed", [&] { return !Viewable(watch.id); });
    EXPECT_NE(desktop.Trace().find("\thide\t#32770\tDawnrig"), std::string::npos) << desktop.Trace();
    EXPECT_TRUE(desktop.ProgramRunning());
}

// Another program taking the keyboard turns the caption inactive; coming
// back turns it active. A click on a window that a modal box disabled
// brings the box back, active. Under each manager (icewm's tray takes the icon).
class FocusUnderWindowManagerTest : public WindowManagerDesktopTest,
                                    public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(FocusUnderWindowManagerTest, TheCaptionFollowsTheKeyboardToAnotherProgramAndBack) {
    const std::vector<std::string>& manager = GetParam();
    if (!Have(manager[0].c_str()) || !Have("xlogo")) GTEST_SKIP() << manager[0] << " and xlogo are needed";
    desktop.StartWindowManager(manager);
    XWin stand_in;
    XWin watch = OpenWatchFromTheStandIn(&stand_in, manager[0] == "icewm");
    WaitForCaption(watch, true);
    XWin logo = StartOtherProgram();
    ASSERT_EQ(desktop.RunClient({"xdotool", "windowactivate", "--sync", Hex(logo.id)}, "activate.log"), 0);
    WaitForCaption(watch, false);
    ASSERT_EQ(desktop.RunClient({"xdotool", "windowactivate", "--sync", Hex(watch.id)}, "activate.log"), 0);
    WaitForCaption(watch, true);

    PickFromTheTrayMenu(stand_in, "a");
    XWin about = WaitForAbout();
    WaitForCaption(about, true);
    WaitForCaption(watch, false);
    ASSERT_EQ(desktop.RunClient({"xdotool", "windowactivate", "--sync", Hex(logo.id)}, "activate.log"), 0);
    WaitForCaption(about, false);
    // Clicked on its caption, which the box does not cover, the disabled
    // watch gives the box the keyboard.
    desktop.Click(watch.x + watch.width / 3, watch.y + 8);
    WaitForCaption(about, true);
    desktop.WaitUntil("the box with the keyboard", [&] { return desktop.FocusTop() == desktop.TopOf(about.id); });
    desktop.Key("Escape");
    desktop.WaitUntil("the About box closed", [&] { return !Viewable(about.id); });
    WaitForCaption(watch, true);
}

INSTANTIATE_TEST_SUITE_P(Managers, FocusUnderWindowManagerTest,
                         ::testing::Values(std::vector<std::string>{"openbox", "--sm-disable"},
                                           std::vector<std::string>{"icewm"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& info) { return info.param[0]; });

// The tray menu opened over the About box and dismissed leaves the box
// active, not its disabled owner: Esc closes it.
TEST_F(WindowManagerDesktopTest, TheAboutBoxStaysActiveThroughTheTrayMenu) {
    if (!Have("openbox")) GTEST_SKIP() << "openbox is needed";
    desktop.StartWindowManager({"openbox", "--sm-disable"});
    desktop.StartProgram("2000-01-03 09:05:07");
    XWin stand_in = desktop.WaitForWindow("the stand-in", IsIcon);
    PickFromTheTrayMenu(stand_in, "a");
    XWin about = WaitForAbout();
    WaitForCaption(about, true);
    desktop.Click(Middle(stand_in).x, Middle(stand_in).y, 3);
    XWin menu = desktop.WaitForWindow("the tray menu", [](const XWin& w) { return w.res_name == "#32768" && w.viewable; });
    desktop.Key("Escape");
    desktop.WaitUntil("the tray menu closed", [&] { return !Viewable(menu.id); });
    WaitForCaption(about, true);
    desktop.Key("Escape");
    desktop.WaitUntil("the About box closed", [&] { return !Viewable(about.id); });
    EXPECT_TRUE(desktop.ProgramRunning());
}

} // namespace
} // namespace e2e
