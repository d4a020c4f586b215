// Dawnrig on a real X desktop, worked as a user works it: the icon in the
// tray (or in its own window when no tray runs), its tip, the watch window
// it opens, the face read from the screen, the button bar, the tray menu
// and Exit.
#include "desktop.h"
#include "watch_window.h"

#include "win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include <signal.h>
#include <sys/wait.h>

namespace e2e {
namespace {

bool IsInk(unsigned c) { return (c >> 16 & 0xFF) < 96 && (c >> 8 & 0xFF) < 96 && (c & 0xFF) < 96; }

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!desktop.Start(TestFolder())) GTEST_SKIP() << "Xvfb is not installed";
    }

    void StartProgram() {
        started = std::chrono::steady_clock::now();
        desktop.StartProgram("2000-01-03 09:05:07");
    }

    XWin WaitForIcon() {
        return desktop.WaitForWindow("the icon", [](const XWin& w) { return w.res_name == "dawnrig-tray" && w.viewable; });
    }

    XWin WaitForWatch() {
        return desktop.WaitForWindow("the watch window", [](const XWin& w) {
            return w.res_name == "#32770" && w.name == "Dawnrig" && w.viewable;
        });
    }

    static Point Middle(const XWin& w) { return Point{w.x + w.width / 2, w.y + w.height / 2}; }


    std::string WaitForFace(const XWin& watch, const std::string& what,
                            const std::function<bool(const std::string&)>& want) {
        // A reading counts when the next one agrees: the screen may be
        // caught between two drawings.
        std::optional<std::string> last;
        desktop.WaitUntil(what, [&] {
            std::optional<std::string> face = ReadFace(desktop, watch);
            bool settled = face && face == last && want(*face);
            last = face;
            return settled;
        });
        return *last;
    }

    void ClickBar(const XWin& watch, int x) {
        Point client = ClientOrigin(watch);
        desktop.Click(client.x + BarAt.x + x, client.y + BarAt.y + BarMiddleY);
    }

    // The rows of text of the open tray menu, top to bottom: the scanlines
    // and the columns that hold ink.
    struct Row {
        int top = 0, bottom = 0;
        int left = 1 << 20, right = -1; // the ink's columns
    };
    std::vector<Row> MenuRows(const XWin& menu) const {
        Shot shot = desktop.Grab(menu.x, menu.y, menu.width, menu.height);
        shot.SavePng(desktop.Folder() / "tray-menu.png");
        std::vector<Row> rows;
        for (int y = 3; y < menu.height - 3; ++y) {
            int left = -1, right = -1;
            for (int x = 3; x < menu.width - 3; ++x) {
                if (!IsInk(shot.at(menu.x + x, menu.y + y))) continue;
                if (left < 0) left = x;
                right = x + 1;
            }
            if (left < 0) continue;
            // A mnemonic's underline may stand a line or two below its text.
            if (rows.empty() || y - rows.back().bottom > 2) rows.push_back(Row{y, y + 1});
            Row& row = rows.back();
            row.bottom = y + 1;
            row.left = std::min(row.left, left);
            row.right = std::max(row.right, right);
        }
        return rows;
    }

    // The tray menu opened from the icon: "&Dawnrig..." first and bold,
    // "E&xit" last, which ends the program with code 0 and takes its
    // windows (the icon among them) away.
    void ExitThroughTheMenu(const XWin& icon) {
        Point at = Middle(icon);
        desktop.Click(at.x, at.y, 3);
        XWin menu = desktop.WaitForWindow("the tray menu", [](const XWin& w) { return w.res_name == "#32768" && w.viewable; });
        // Viewable comes before drawn: the rows are read once all four are there.
        std::vector<Row> rows;
        desktop.WaitUntil("the menu's four rows: Dawnrig..., Setting..., About..., Exit", [&] {
            rows = MenuRows(menu);
            return rows.size() == 4u;
        });
        // Bold glyphs are wider: the first label's ink is as wide as the bold text.
        int plain = SansSerifTextWidth("Dawnrig...", false), bold = SansSerifTextWidth("Dawnrig...", true);
        ASSERT_GT(bold, plain);
        EXPECT_GT(rows[0].right - rows[0].left, (plain + bold) / 2) << "the default item is bold";
        desktop.Click(menu.x + menu.width / 2, menu.y + (rows[3].top + rows[3].bottom) / 2);
        EXPECT_EQ(desktop.WaitForProgramExit(), 0);
        for (const XWin& w : desktop.Windows()) EXPECT_NE(w.res_name, "dawnrig-tray") << "the icon stays after Exit";
        EXPECT_NE(desktop.Trace().find("\ttray\tdelete\tDawnrig"), std::string::npos);
    }

    static int Seconds(const std::string& hhmmss) {
        return std::stoi(hhmmss.substr(0, 2)) * 3600 + std::stoi(hhmmss.substr(2, 2)) * 60 + std::stoi(hhmmss.substr(4, 2));
    }

    Desktop desktop;
    std::chrono::steady_clock::time_point started;
};

TEST_F(DesktopTest, TheDockedIconOpensTheWatchWhoseBarSetsTheClockAndCloseSavesTheSettings) {
    desktop.StartTrayHost();
    StartProgram();
    XWin icon = WaitForIcon();
    XWin panel = desktop.WaitForWindow("the tray's panel", [](const XWin& w) { return w.res_name == "panel"; });
    EXPECT_EQ(desktop.TopOf(icon.id), panel.id) << "the icon docks in the tray";

    Point at = Middle(icon);
    desktop.MoveTo(at.x, at.y);
    desktop.WaitForWindow("the tip", [](const XWin& w) { return w.res_name == "dawnrig-tip" && w.viewable && w.name == "Dawnrig"; });

    desktop.DoubleClick(at.x, at.y);
    XWin watch = WaitForWatch();
    EXPECT_EQ(watch.x, (desktop.ScreenWidth() - watch.width) / 2);
    EXPECT_EQ(watch.y, (desktop.ScreenHeight() - watch.height) / 2);
    // The caption flew in from the tray's panel.
    std::string trace = desktop.Trace();
    size_t animate = trace.find("\tanimate\t");
    ASSERT_NE(animate, std::string::npos);
    int from_x = 0, from_y = 0;
    ASSERT_EQ(std::sscanf(trace.c_str() + animate, "\tanimate\t%d,%d", &from_x, &from_y), 2);
    EXPECT_TRUE(from_x >= panel.x && from_x < panel.x + panel.width && from_y >= panel.y &&
                from_y < panel.y + panel.height)
        << from_x << "," << from_y;

    // The face shows the program's clock: 09:05:07 when it started, and
    // not more than the time it has run since.
    std::string face = WaitForFace(watch, "the time on the face", [](const std::string&) { return true; });
    int ran = static_cast<int>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count());
    EXPECT_GE(Seconds(face), Seconds("090507")) << face;
    EXPECT_LE(Seconds(face), Seconds("090507") + ran + 1) << face;

    // DATE shows the date: Monday 3 January 2000.
    ClickBar(watch, DateX);
    WaitForFace(watch, "the date on the face", [](const std::string& f) { return f == "030100"; });

    // SET twice picks the minutes, DATE counts them up: the clock is set.
    // The second press is a little aside, or it would be a double click.
    ClickBar(watch, SetX);
    ClickBar(watch, SetX + 10);
    ClickBar(watch, DateX);
    desktop.WaitUntil("the clock set", [&] { return desktop.Trace().find("\tclock\t2000-01-03 09:06:") != std::string::npos; });
    WaitForFace(watch, "the minute counted up", [](const std::string& f) { return f.substr(0, 4) == "0906"; });

    // "Close" hides the window and writes the settings.
    Point client = ClientOrigin(watch);
    desktop.Click(client.x + CloseAt.x, client.y + CloseAt.y);
    desktop.WaitUntil("the window hidden", [&] {
        for (const XWin& w : desktop.Windows())
            if (w.id == watch.id) return !w.viewable;
        return true;
    });
    desktop.WaitUntil("the settings written", [&] {
        std::ifstream in(desktop.Home() / "registry.reg");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig\\Alarm Time]") != std::string::npos;
    });
    ExitThroughTheMenu(icon);
}

// The caption's strip flies from the tray over the icon and goes: the
// pointer, which has not moved, brings no tip. A right click on the spot,
// taken in order after the strip, shows where the trace stands.
TEST_F(DesktopTest, NoTipComesBackOverTheIconAfterADoubleClickOpensTheWatch) {
    desktop.StartTrayHost();
    StartProgram();
    XWin icon = WaitForIcon();
    Point at = Middle(icon);
    desktop.MoveTo(at.x, at.y);
    desktop.WaitForWindow("the tip", [](const XWin& w) { return w.res_name == "dawnrig-tip" && w.viewable; });
    desktop.DoubleClick(at.x, at.y);
    WaitForWatch();
    desktop.Click(at.x, at.y, 3);
    desktop.WaitForWindow("the tray menu", [](const XWin& w) { return w.res_name == "#32768" && w.viewable; });
    desktop.WaitUntil("the menu in the trace", [&] { return desktop.Trace().find("\tshow\t#32768") != std::string::npos; });
    std::string trace = desktop.Trace();
    size_t flown = trace.find("\tanimate\t"), menu = trace.find("\tshow\t#32768");
    ASSERT_NE(flown, std::string::npos);
    EXPECT_EQ(trace.substr(flown, menu - flown).find("\ttip\thover"), std::string::npos) << trace;
    desktop.Key("Escape");
}

// A digit redrawn sends only its rows that differ from what it sent
// before: after seconds of redraws and the date put over the time, the
// screen holds the face just as a whole showing of it puts it, once a
// window that covered it has gone.
TEST_F(DesktopTest, AfterManyRedrawsTheScreenHoldsTheFaceAsAWholeShowingPutsIt) {
    desktop.StartTrayHost();
    StartProgram();
    XWin icon = WaitForIcon();
    Point at = Middle(icon);
    desktop.DoubleClick(at.x, at.y);
    XWin watch = WaitForWatch();
    std::string first = WaitForFace(watch, "the time on the face", [](const std::string&) { return true; });
    WaitForFace(watch, "three seconds later",
                [&](const std::string& f) { return Seconds(f) >= Seconds(first) + 3; });
    // The date stays five seconds; should it end before the face is read
    // back, it is shown again.
    for (int attempt = 0;; ++attempt) {
        ASSERT_LT(attempt, 3) << "the date never stayed long enough to be read back";
        ClickBar(watch, DateX);
        WaitForFace(watch, "the date on the face", [](const std::string& f) { return f == "030100"; });
        Shot drawn = desktop.GrabWindow(watch.id);
        std::string geometry = std::to_string(watch.width) + "x" + std::to_string(watch.height) + "+" +
                               std::to_string(watch.x) + "+" + std::to_string(watch.y);
        pid_t cover = desktop.StartClient({"xclock", "-geometry", geometry}, "cover.log");
        XWin covering = desktop.WaitForWindow("the window over the watch", [&](const XWin& w) {
            return w.res_name == "xclock" && w.viewable;
        });
        kill(cover, SIGTERM);
        waitpid(cover, nullptr, 0);
        desktop.WaitUntil("the window over the watch gone", [&] {
            for (const XWin& w : desktop.Windows())
                if (w.id == covering.id) return false;
            return true;
        });
        // Shown again once two readings agree.
        Shot shown, last;
        desktop.WaitUntil("the watch shown again", [&] {
            shown = desktop.GrabWindow(watch.id);
            bool settled = !last.pixels.empty() && shown.pixels == last.pixels;
            last = shown;
            return settled;
        });
        if (ReadFace(desktop, watch) != std::optional<std::string>("030100")) continue;
        if (drawn.pixels != shown.pixels) {
            drawn.SavePng(desktop.Folder() / "face-redrawn.png");
            shown.SavePng(desktop.Folder() / "face-shown-whole.png");
        }
        EXPECT_TRUE(drawn.pixels == shown.pixels) << "the screen lost rows of a redraw (see the PNGs)";
        break;
    }
}

TEST_F(DesktopTest, TheMenuOfTheDockedIconExits) {
    desktop.StartTrayHost();
    StartProgram();
    XWin icon = WaitForIcon();
    ExitThroughTheMenu(icon);
}

// Without a tray the icon has a window of its own at the bottom right; a
// tray host that comes takes the icon, and when it goes the window is back.
TEST_F(DesktopTest, WithoutATrayTheIconWindowStandsInAndGivesWayToATray) {
    StartProgram();
    XWin stand_in = WaitForIcon();
    EXPECT_EQ(desktop.TopOf(stand_in.id), stand_in.id) << "a window of its own";
    EXPECT_GT(stand_in.x, desktop.ScreenWidth() * 3 / 4);
    EXPECT_GT(stand_in.y, desktop.ScreenHeight() * 3 / 4);

    Point at = Middle(stand_in);
    desktop.DoubleClick(at.x, at.y);
    XWin watch = WaitForWatch();
    EXPECT_EQ(watch.x, (desktop.ScreenWidth() - watch.width) / 2);
    WaitForFace(watch, "the time on the face", [](const std::string& f) { return f.substr(0, 2) == "09"; });

    desktop.StartTrayHost();
    XWin docked = desktop.WaitForWindow("the icon docked", [&](const XWin& w) {
        return w.res_name == "dawnrig-tray" && w.viewable && desktop.TopOf(w.id) != w.id;
    });
    desktop.WaitUntil("the stand-in gone", [&] {
        for (const XWin& w : desktop.Windows())
            if (w.res_name == "dawnrig-tray" && desktop.TopOf(w.id) == w.id) return false;
        return true;
    });

    desktop.StopTrayHost();
    XWin back = desktop.WaitForWindow("the stand-in back", [&](const XWin& w) {
        return w.res_name == "dawnrig-tray" && w.viewable && desktop.TopOf(w.id) == w.id;
    });
    ExitThroughTheMenu(back);
}

} // namespace
} // namespace e2e
