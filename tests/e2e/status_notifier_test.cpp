// The icon on a desktop that shows tray icons as StatusNotifierItems: the
// real program on Xvfb with a session bus of the test's own, where a
// watcher and host of the test's (status_notifier_watcher.h) take the
// item, read it and click it as a panel does; and the icon following that
// watcher and its hosts as they come and go, back to the X tray or its own
// window in between, never lost and never in two places.
#include "desktop.h"
#include "status_notifier_watcher.h"

#include "gdi/icons.h"
#include "resources/resource.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <memory>
#include <sstream>

namespace e2e {
namespace {

// The program's icon at `size` pixels, as the item sends it: ARGB bytes, alpha first.
std::vector<uint8_t> ProgramIconBytes(int size) {
    HICON icon = static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_WATCH), IMAGE_ICON, size, size, 0));
    std::optional<layer::gdi::IconPixels> p = layer::gdi::icon_pixels(icon);
    EXPECT_TRUE(p && p->width == size && p->height == size);
    std::vector<uint8_t> bytes;
    if (p)
        for (uint32_t px : p->argb)
            for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<uint8_t>(px >> shift));
    return bytes;
}

bool IsIconWindow(const XWin& w) { return w.res_name == "dawnrig-tray"; }

class StatusNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!desktop.Start(TestFolder())) GTEST_SKIP() << "Xvfb is not installed";
        std::string bus = desktop.StartSessionBus();
        ASSERT_FALSE(bus.empty());
        watcher = std::make_unique<TestWatcher>(bus);
    }
    void TearDown() override {
        for (pid_t p : clients) {
            kill(p, SIGKILL);
            waitpid(p, nullptr, 0);
        }
    }

    // The one item registered; waits for it.
    std::string WaitForItem() {
        desktop.WaitUntil("the item registered", [&] {
            watcher->Pump();
            return watcher->Items().size() == 1;
        });
        return watcher->Items()[0];
    }

    void WaitForNoItem() {
        desktop.WaitUntil("the item gone from the watcher", [&] {
            watcher->Pump();
            return watcher->Items().empty();
        });
    }

    // Pumping the bus while waiting for the X side: the watcher answers
    // the program's questions as a panel's does, at once.
    void WaitForX(const std::string& what, const std::function<bool()>& condition) {
        desktop.WaitUntil(what, [&] {
            watcher->Pump();
            return condition();
        });
    }

    bool NoIconWindow() {
        std::vector<XWin> windows = desktop.Windows();
        return std::none_of(windows.begin(), windows.end(), IsIconWindow);
    }

    bool IconDocked() {
        for (const XWin& w : desktop.Windows())
            if (IsIconWindow(w) && w.viewable && desktop.TopOf(w.id) != w.id) return true;
        return false;
    }

    bool IconStandsIn() {
        for (const XWin& w : desktop.Windows())
            if (IsIconWindow(w) && w.viewable && desktop.TopOf(w.id) == w.id) return true;
        return false;
    }

    XWin WaitForMenu() {
        XWin menu;
        WaitForX("the tray menu", [&] {
            for (const XWin& w : desktop.Windows())
                if (w.res_name == "#32768" && w.viewable) {
                    menu = w;
                    return true;
                }
            return false;
        });
        return menu;
    }

    Desktop desktop;
    std::unique_ptr<TestWatcher> watcher;
    std::vector<pid_t> clients;
};

TEST_F(StatusNotifierTest, TheIconIsAnItemThatOpensTheWatchAndTheMenuWhereTheHostSays) {
    watcher->Own(true);
    desktop.StartProgram("2000-01-03 09:05:07");
    std::string item = WaitForItem();
    EXPECT_TRUE(NoIconWindow()) << "the icon is on the bus only";

    EXPECT_EQ(watcher->String(item, "Id"), "Dawnrig");
    EXPECT_EQ(watcher->String(item, "Title"), "Dawnrig");
    EXPECT_EQ(watcher->String(item, "Category"), "ApplicationStatus");
    EXPECT_EQ(watcher->String(item, "Status"), "Active");
    EXPECT_FALSE(watcher->Bool(item, "ItemIsMenu"));
    EXPECT_EQ(watcher->ObjectPath(item, "Menu"), "/MenuBar");
    std::vector<Pixmap> pixmaps = watcher->Pixmaps(item, "IconPixmap");
    ASSERT_EQ(pixmaps.size(), 2u) << "the icon's images, 32 and 16 pixels";
    for (const Pixmap& p : pixmaps) {
        SCOPED_TRACE(p.width);
        ASSERT_TRUE(p.width == 32 || p.width == 16);
        EXPECT_EQ(p.height, p.width);
        EXPECT_EQ(p.argb, ProgramIconBytes(p.width));
    }
    EXPECT_NE(pixmaps[0].width, pixmaps[1].width);
    ToolTip tip = watcher->Tip(item);
    EXPECT_EQ(tip.title, "Dawnrig");

    // A host's left click is the double click that opens the watch.
    ASSERT_TRUE(watcher->Call(item, "Activate", 700, 500));
    WaitForX("the watch window", [&] {
        for (const XWin& w : desktop.Windows())
            if (w.res_name == "#32770" && w.name == "Dawnrig" && w.viewable) return true;
        return false;
    });
    // The caption flies from where the panel was clicked, as from a tray.
    desktop.WaitUntil("the caption's flight", [&] { return desktop.Trace().find("\tanimate\t") != std::string::npos; });
    {
        std::string trace = desktop.Trace();
        std::istringstream from(trace.substr(trace.find("\tanimate\t") + 9));
        long left = 0, top = 0, right = 0, bottom = 0;
        char comma;
        from >> left >> comma >> top >> comma >> right >> comma >> bottom;
        EXPECT_TRUE(left <= 700 && 700 < right && top <= 500 && 500 < bottom)
            << left << "," << top << "," << right << "," << bottom;
    }
    // The others do nothing, and say so without an error.
    EXPECT_TRUE(watcher->Call(item, "SecondaryActivate", 20, 20));

    // The right click: the menu opens at the host's point, above it as
    // the program asks (bottom-aligned), and on the screen.
    ASSERT_TRUE(watcher->Call(item, "ContextMenu", 600, 500));
    XWin menu = WaitForMenu();
    EXPECT_EQ(menu.x, 600);
    EXPECT_EQ(menu.y + menu.height, 500);
    desktop.Key("Escape");
    WaitForX("the menu closed", [&] {
        for (const XWin& w : desktop.Windows())
            if (w.res_name == "#32768" && w.viewable) return false;
        return true;
    });
    // A point off the screen (a Wayland panel's own coordinates) still
    // opens the menu where it can be seen.
    ASSERT_TRUE(watcher->Call(item, "ContextMenu", 5000, 5000));
    menu = WaitForMenu();
    EXPECT_LE(menu.x + menu.width, desktop.ScreenWidth());
    EXPECT_LE(menu.y + menu.height, desktop.ScreenHeight());
    EXPECT_GE(menu.y, 0);

    // "E&xit", the last row: the item goes with the program.
    desktop.Click(menu.x + menu.width / 2, menu.y + menu.height - 10);
    EXPECT_EQ(desktop.WaitForProgramExit(), 0);
    WaitForNoItem();
    EXPECT_TRUE(NoIconWindow());
}

// A watcher without a host leaves the icon in the X tray; a host that
// registers takes it; a watcher that goes gives it back to the X tray, or
// to its own window when there is none; a watcher that comes with a host
// takes it again, once.
TEST_F(StatusNotifierTest, TheIconFollowsTheWatcherAndItsHostsWithoutLosingOrDoublingIt) {
    desktop.StartTrayHost();
    watcher->Own(false);
    desktop.StartProgram("2000-01-03 09:05:07");
    WaitForX("the icon docked in the X tray", [&] { return IconDocked(); });
    watcher->Pump();
    EXPECT_EQ(watcher->Registrations(), 0) << "no host, no item";

    watcher->RegisterHost();
    WaitForItem();
    WaitForX("the X tray's icon gone", [&] { return NoIconWindow(); });
    EXPECT_EQ(watcher->Registrations(), 1);

    watcher->Go();
    WaitForX("the icon back in the X tray", [&] { return IconDocked(); });

    desktop.StopTrayHost();
    WaitForX("the icon in its own window", [&] { return IconStandsIn(); });

    watcher->Own(true);
    WaitForItem();
    WaitForX("its own window gone", [&] { return NoIconWindow(); });
    EXPECT_EQ(watcher->Registrations(), 1) << "registered once with the new watcher";

    // A watcher that takes over from another at once learns of the item too.
    watcher->Replace();
    std::string item = WaitForItem();
    EXPECT_EQ(watcher->Registrations(), 1);
    ASSERT_TRUE(watcher->Call(item, "Activate", 20, 20));
    WaitForX("the watch window", [&] {
        for (const XWin& w : desktop.Windows())
            if (w.res_name == "#32770" && w.name == "Dawnrig" && w.viewable) return true;
        return false;
    });
    EXPECT_TRUE(NoIconWindow());
}

// A host that shows the menu itself asks for it before it shows it: the
// program's tray menu comes as the exported menu's layout, not on the
// screen, and the program gets what the host reports chosen, or nothing
// when the host closes the menu (also a host that reports the close just
// before the click, as GTK's and Qt's do).
TEST_F(StatusNotifierTest, TheMenuGoesToAHostThatShowsItItselfAndTheProgramGetsItsChoice) {
    watcher->Own(true);
    desktop.StartProgram("2000-01-03 09:05:07");
    std::string item = WaitForItem();
    // A host that keeps the menu (GTK's) reads it before it first shows it.
    desktop.WaitUntil("the menu's rows before any showing", [&] { return watcher->Layout(item).children.size() == 6; });
    for (const XWin& w : desktop.Windows()) EXPECT_FALSE(w.res_name == "#32768" && w.viewable) << "no menu on the screen";

    EXPECT_TRUE(watcher->AboutToShow(item, 0)) << "the menu was fetched from the program";
    MenuItem root = watcher->Layout(item);
    EXPECT_EQ(root.children_display, "submenu");
    std::vector<std::string> labels;
    for (const MenuItem& m : root.children) labels.push_back(m.type == "separator" ? "-" : m.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"_Dawnrig...", "-", "_Setting...", "_About...", "-", "E_xit"}));
    ASSERT_EQ(root.children.size(), 6u);
    for (const XWin& w : desktop.Windows()) EXPECT_FALSE(w.res_name == "#32768" && w.viewable) << "no menu on the screen";

    // Closed: nothing chosen, and the program is back in its own loop,
    // where the keys of the watch window work (Esc hides it).
    watcher->MenuEvent(item, 0, "closed");
    ASSERT_TRUE(watcher->Call(item, "Activate", 20, 20));
    XWin watch = desktop.WaitForWindow("the watch window", [](const XWin& w) {
        return w.res_name == "#32770" && w.name == "Dawnrig" && w.viewable;
    });
    desktop.WaitUntil("the watch window focused", [&] { return desktop.FocusTop() == watch.id; });
    desktop.Key("Escape");
    WaitForX("the watch window hidden by Esc", [&] {
        for (const XWin& w : desktop.Windows())
            if (w.id == watch.id) return !w.viewable;
        return true;
    });

    EXPECT_TRUE(watcher->AboutToShow(item, 0));
    root = watcher->Layout(item);
    ASSERT_EQ(root.children.size(), 6u);
    watcher->MenuEvent(item, 0, "closed");
    watcher->MenuEvent(item, root.children[0].id, "clicked");
    WaitForX("the watch window", [&] {
        for (const XWin& w : desktop.Windows())
            if (w.res_name == "#32770" && w.name == "Dawnrig" && w.viewable) return true;
        return false;
    });

    // A host that shows the menu it kept reports the click without asking
    // first: the program is asked for its menu and gets the choice at once.
    watcher->MenuEvent(item, root.children[5].id, "clicked");
    EXPECT_EQ(desktop.WaitForProgramExit(), 0);
    WaitForNoItem();
}

// NIM_MODIFY of the picture and the tip is told to the host with NewIcon
// and NewToolTip, and NIM_DELETE (chosen in the program's menu, shown by
// the host) takes the item away.
TEST_F(StatusNotifierTest, TheItemTellsItsChangesAndGoesWithItsIcon) {
    watcher->Own(true);
    clients.push_back(desktop.StartClient({DAWNRIG_TRAY_PROBE}, "probe.log"));
    std::string item = WaitForItem();
    WaitForX("the probe's icon added", [&] { return desktop.Log("probe.log").find("added") != std::string::npos; });
    EXPECT_EQ(watcher->Tip(item).title, "Probe");
    std::vector<Pixmap> before = watcher->Pixmaps(item, "IconPixmap");
    ASSERT_EQ(before.size(), 1u);

    watcher->WatchSignals(item);
    ASSERT_TRUE(watcher->Call(item, "Activate", 20, 20));
    WaitForX("the host told of both changes", [&] {
        const std::vector<std::string>& s = watcher->Signals();
        return std::count(s.begin(), s.end(), "NewIcon") == 1 && std::count(s.begin(), s.end(), "NewToolTip") == 1;
    });
    EXPECT_EQ(watcher->Tip(item).title, "Probe changed");
    std::vector<Pixmap> after = watcher->Pixmaps(item, "IconPixmap");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0].argb, before[0].argb) << "the new picture";
    EXPECT_EQ(watcher->String(item, "Title"), "Probe") << "the title stays the program's";

    // Its menu, as a host that shows menus itself has it.
    ASSERT_TRUE(watcher->AboutToShow(item, 0));
    MenuItem root = watcher->Layout(item);
    ASSERT_EQ(root.children.size(), 1u);
    // The mnemonic as the bus writes it, a plain & and _ kept, no accelerator.
    EXPECT_EQ(root.children[0].label, "_Delete & forget__it");
    watcher->MenuEvent(item, root.children[0].id, "clicked");
    WaitForNoItem();
    EXPECT_NE(desktop.Log("probe.log").find("deleted"), std::string::npos);
    EXPECT_TRUE(NoIconWindow());
}

} // namespace
} // namespace e2e
