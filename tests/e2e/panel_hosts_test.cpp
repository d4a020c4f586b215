// The icon in real panels that show tray icons as StatusNotifierItems:
// the XFCE panel's status tray on Xvfb with a session bus, worked with the
// mouse and the keyboard as a user works it. The panel shows the icon
// itself, opens the watch on a click and shows the program's menu as its
// own (the exported menu) on a right click.
#include "desktop.h"
#include "status_notifier_watcher.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>

namespace e2e {
namespace {

bool Installed(const char* path) { return access(path, X_OK) == 0; }

// One panel along the bottom edge with the status tray and nothing else.
const char* const xfce_panel_config = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=512;y=750"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
)";

bool IsWatch(const XWin& w) { return w.res_name == "#32770" && w.name == "Dawnrig" && w.viewable; }

class PanelHostsTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (pid_t p : clients) {
            kill(p, SIGKILL);
            waitpid(p, nullptr, 0);
        }
    }

    Desktop desktop;
    std::vector<pid_t> clients;
};

TEST_F(PanelHostsTest, TheXfcePanelShowsTheIconOpensTheWatchAndShowsTheMenuThatExits) {
    if (!Installed("/usr/bin/xfce4-panel")) GTEST_SKIP() << "xfce4-panel is not installed";
    if (!desktop.Start(TestFolder())) GTEST_SKIP() << "Xvfb is not installed";
    std::string bus = desktop.StartSessionBus();
    ASSERT_FALSE(bus.empty());
    fs::path config = desktop.Folder() / ".config" / "xfce4" / "xfconf" / "xfce-perchannel-xml";
    fs::create_directories(config);
    std::ofstream(config / "xfce4-panel.xml") << xfce_panel_config;
    clients.push_back(desktop.StartClient({"xfce4-panel", "--disable-wm-check"}, "xfce4-panel.log",
                                          {"NO_AT_BRIDGE=1", "XDG_CONFIG_HOME=" + (desktop.Folder() / ".config").string()}));
    BusClient host(bus);
    desktop.WaitUntil("the panel's status tray watching with its host", [&] { return host.WatcherHasHost(); });
    // The tray's own window in the panel, one pixel wide while it is empty.
    XWin panel = desktop.WaitForWindow("the panel", [](const XWin& w) { return w.name == "xfce4-panel" && w.viewable && w.width > 500; });

    desktop.StartProgram("2000-01-03 09:05:07");
    desktop.WaitUntil("the item with the panel", [&] { return host.WatcherItems().size() == 1; });
    XWin tray = desktop.WaitForWindow("the tray showing an icon", [&](const XWin& w) {
        return w.res_name == "wrapper-2.0" && w.viewable && w.width >= 16 && w.height >= 16 &&
               desktop.TopOf(w.id) == panel.id;
    });
    // The panel draws the icon: the watch's white face is there.
    desktop.WaitUntil("the icon drawn in the panel", [&] {
        Shot shot = desktop.Grab(tray.x, tray.y, tray.width, tray.height);
        shot.SavePng(desktop.Folder() / "panel-tray.png");
        int white = 0;
        for (unsigned p : shot.pixels) white += p == 0xFFFFFF;
        return white >= 10;
    });
    for (const XWin& w : desktop.Windows()) EXPECT_NE(w.res_name, "dawnrig-tray") << "the icon is the panel's only";

    int x = tray.x + tray.width / 2, y = tray.y + tray.height / 2;
    desktop.Click(x, y);
    desktop.WaitForWindow("the watch window", IsWatch);

    // The right click shows the program's menu as the panel's own; its
    // mnemonic x is "E&xit", which ends the program.
    desktop.Click(x, y, 3);
    // It shows once the program's rows are in: four items and two separators.
    XWin menu = desktop.WaitForWindow("the panel's menu with the program's rows", [&](const XWin& w) {
        return w.res_name == "wrapper-2.0" && w.viewable && w.width > 60 && w.height > 100 && w.y < panel.y;
    });
    desktop.Grab(menu.x, menu.y, menu.width, menu.height).SavePng(desktop.Folder() / "panel-menu.png");
    desktop.Key("x");
    desktop.WaitUntil("the program ended", [&] { return !desktop.ProgramRunning(); });
    desktop.WaitUntil("the item gone from the panel", [&] { return host.WatcherItems().empty(); });
}

} // namespace
} // namespace e2e
