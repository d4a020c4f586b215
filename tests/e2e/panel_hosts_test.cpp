// The icon in real panels that show tray icons as StatusNotifierItems,
// worked with the mouse and the keyboard as a user works them: the XFCE
// panel's status tray on Xvfb with a session bus, and a Wayland session
// (sway's headless backend, Xwayland, waybar's tray) where the program runs
// through Xwayland. The panel shows the icon itself, opens the watch on a
// click and shows the program's menu as its own (the exported menu) on a
// right click. The Wayland session's screen is read with grim and its
// pointer worked through wayvnc, a VNC server that feeds the compositor a
// virtual pointer: the headless backend has no input device of its own.
#include "desktop.h"
#include "status_notifier_watcher.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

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

// A Wayland session of its own: sway on its headless backend, run through
// dbus-run-session, as the user nobody when the test runs as root (sway
// refuses root), in a process group that goes whole with the test.
class WaylandSession {
public:
    ~WaylandSession() {
        if (group_ > 0) {
            kill(-group_, SIGKILL);
            waitpid(group_, nullptr, 0);
        }
        std::error_code ignored;
        if (!runtime_.empty()) fs::remove_all(runtime_, ignored);
    }

    // The session's runtime folder, short: the compositor's sockets live there.
    fs::path MakeRuntime() {
        char runtime[] = "/tmp/dawnrig-wayland-XXXXXX";
        if (mkdtemp(runtime) == nullptr) ADD_FAILURE() << "no runtime folder";
        runtime_ = runtime;
        if (geteuid() == 0) Own(runtime_);
        return runtime_;
    }

    // Starts sway with `config` in `folder` (made the session user's).
    void Start(const fs::path& folder, const std::string& config) {
        folder_ = folder;

        fs::create_directories(folder / "home");
        std::ofstream(folder / "sway.config") << config;
        if (geteuid() == 0)
            for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) Own(e.path());
        if (geteuid() == 0) Own(folder);
        fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
        group_ = Run({"dbus-run-session", "--", "sway", "-c", (folder / "sway.config").string()}, "sway.log", true);
    }

    // Runs a program in the session, as its user, to its end; its output.
    std::string Output(const std::vector<std::string>& argv) {
        pid_t pid = Run(argv, "command.log", false);
        int status = 0;
        waitpid(pid, &status, 0);
        std::ifstream in(folder_ / "command.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The screen as grim takes it, 0xRRGGBB; empty before there is one.
    Shot Screen() {
        Shot shot;
        fs::path png = folder_ / "screen.png";
        fs::remove(png);
        Output({"grim", png.string()});
        cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
        if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
            cairo_surface_flush(image);
            shot.width = cairo_image_surface_get_width(image);
            shot.height = cairo_image_surface_get_height(image);
            int stride = cairo_image_surface_get_stride(image);
            const unsigned char* data = cairo_image_surface_get_data(image);
            for (int y = 0; y < shot.height; ++y)
                for (int x = 0; x < shot.width; ++x) {
                    uint32_t p;
                    std::memcpy(&p, data + y * stride + x * 4, 4);
                    shot.pixels.push_back(p & 0xFFFFFF);
                }
        }
        cairo_surface_destroy(image);
        return shot;
    }

    const fs::path& Runtime() const { return runtime_; }

private:
    void Own(const fs::path& p) {
        if (chown(p.c_str(), 65534, 65534) != 0) ADD_FAILURE() << "cannot give " << p << " to nobody";
    }

    pid_t Run(const std::vector<std::string>& command, const std::string& log, bool group) {
        std::vector<std::string> argv;
        if (geteuid() == 0) argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        argv.insert(argv.end(), {"env", "-i", "PATH=/usr/bin:/bin", "HOME=" + (folder_ / "home").string(),
                                 "XDG_RUNTIME_DIR=" + runtime_.string(), "WLR_BACKENDS=headless",
                                 "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1", "NO_AT_BRIDGE=1",
                                 "WAYLAND_DISPLAY=wayland-1"});
        if (!group) {
            // The compositor's socket for its messages, found in the runtime folder.
            for (const fs::directory_entry& e : fs::directory_iterator(runtime_))
                if (e.path().filename().string().rfind("sway-ipc", 0) == 0) argv.push_back("SWAYSOCK=" + e.path().string());
        }
        argv.insert(argv.end(), command.begin(), command.end());
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        std::string out = (folder_ / log).string();
        pid_t parent = getpid();
        pid_t pid = fork();
        if (pid == 0) {
            if (group) setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
            }
            for (int f = 3; f < 1024; ++f) close(f);
            execvp(args[0], args.data());
            _exit(127);
        }
        if (group && pid > 0) setpgid(pid, pid);
        return pid;
    }

    fs::path folder_, runtime_;
    pid_t group_ = 0;
};

// A VNC viewer's pointer (RFB 3.8, no security), on wayvnc's socket.
class VncPointer {
public:
    bool Connect(const fs::path& socket_path) {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, socket_path.c_str(), sizeof a.sun_path - 1);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
        std::string version = Read(12);
        if (version.rfind("RFB ", 0) != 0) return false;
        Write("RFB 003.008\n");
        std::string count = Read(1);
        if (count.empty() || count[0] == 0) return false;
        Read(static_cast<unsigned char>(count[0]));
        Write(std::string(1, '\1')); // no security
        if (Read(4) != std::string(4, '\0')) return false;
        Write(std::string(1, '\1')); // shared
        std::string init = Read(24);
        if (init.size() < 24) return false;
        uint32_t name = uint32_t(uint8_t(init[20])) << 24 | uint32_t(uint8_t(init[21])) << 16 |
                        uint32_t(uint8_t(init[22])) << 8 | uint8_t(init[23]);
        Read(name);
        return true;
    }
    ~VncPointer() {
        if (fd_ >= 0) close(fd_);
    }
    // Moves there, presses and lets go: button 1 left, 3 right.
    void Click(int x, int y, int button) {
        Pointer(0, x, y);
        Pointer(static_cast<uint8_t>(1 << (button - 1)), x, y);
        Pointer(0, x, y);
    }

private:
    void Pointer(uint8_t mask, int x, int y) {
        char m[6] = {5, static_cast<char>(mask), static_cast<char>(x >> 8), static_cast<char>(x),
                     static_cast<char>(y >> 8), static_cast<char>(y)};
        Write(std::string(m, sizeof m));
    }
    std::string Read(size_t n) {
        std::string out;
        char buffer[256];
        while (out.size() < n) {
            ssize_t got = read(fd_, buffer, std::min(sizeof buffer, n - out.size()));
            if (got <= 0) break;
            out.append(buffer, static_cast<size_t>(got));
        }
        return out;
    }
    void Write(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t put = write(fd_, bytes.data() + done, bytes.size() - done);
            if (put <= 0) return;
            done += static_cast<size_t>(put);
        }
    }
    int fd_ = -1;
};

// The box of the pixels of one colour in a part of a shot; empty when none.
struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    int count = 0;
};
Box Find(const Shot& shot, int x0, int y0, int x1, int y1, unsigned colour) {
    Box b;
    for (int y = std::max(0, y0); y < std::min(shot.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(shot.width, x1); ++x) {
            if (shot.pixels[static_cast<size_t>(y * shot.width + x)] != colour) continue;
            ++b.count;
            b.left = std::min(b.left, x);
            b.top = std::min(b.top, y);
            b.right = std::max(b.right, x + 1);
            b.bottom = std::max(b.bottom, y + 1);
        }
    return b;
}

bool Installed(std::initializer_list<const char*> programs) {
    for (const char* p : programs)
        if (!Installed((std::string("/usr/bin/") + p).c_str())) return false;
    return true;
}

// Under Wayland the program runs through Xwayland and its icon goes to the
// Wayland panel, waybar, whose tray shows it; a right click opens the menu
// there, and "Dawnrig..." in it opens the watch. The program says on
// standard error that the session's hot keys reach only its own windows.
TEST(WaylandSessionTest, WaybarShowsTheIconAndItsMenuOpensTheWatch) {
    if (!Installed({"sway", "waybar", "Xwayland", "grim", "wayvnc", "dbus-run-session"}))
        GTEST_SKIP() << "the Wayland session's programs are not installed";
    fs::path folder = TestFolder();
    fs::remove_all(folder);
    fs::create_directories(folder / "bin");
    fs::copy_file(DAWNRIG_PROGRAM, folder / "bin" / "dawnrig");
    std::ofstream(folder / "waybar.json")
        << R"({"layer": "top", "position": "top", "height": 30, "modules-right": ["tray"], "tray": {"icon-size": 24}})";
    WaylandSession session;
    fs::path runtime = session.MakeRuntime();
    std::string config = "xwayland enable\n"
                         "output HEADLESS-1 resolution 1024x768\n"
                         "exec waybar -c " + (folder / "waybar.json").string() + " > " + (folder / "waybar.log").string() + " 2>&1\n"
                         "exec wayvnc -u " + (runtime / "vnc.sock").string() + " > " + (folder / "wayvnc.log").string() + " 2>&1\n"
                         "exec env DAWNRIG_SOUND=none DAWNRIG_SHUTDOWN=record DAWNRIG_HOME=" + (folder / "home").string() +
                         " DAWNRIG_CLOCK='2000-01-03 09:05:07' " + (folder / "bin" / "dawnrig").string() + " > " +
                         (folder / "dawnrig.log").string() + " 2>&1\n";
    session.Start(folder, config);
    Desktop waits; // only for its waits

    // waybar's bar along the top edge, the icon at its right end: the
    // watch's white face among the bar's colours.
    Box icon;
    waits.WaitUntil("the icon in waybar's tray", [&] {
        Shot screen = session.Screen();
        icon = Find(screen, 900, 0, 1024, 30, 0xFFFFFF);
        return icon.count >= 10;
    });
    int x = (icon.left + icon.right) / 2, y = (icon.top + icon.bottom) / 2;

    VncPointer pointer;
    waits.WaitUntil("wayvnc taking a viewer", [&] { return pointer.Connect(runtime / "vnc.sock"); });
    pointer.Click(x, y, 3);
    // The menu is waybar's own: a light box below the bar, its first row
    // "Dawnrig...".
    Box menu;
    waits.WaitUntil("waybar's menu with the program's rows", [&] {
        Shot screen = session.Screen();
        menu = Find(screen, 600, 0, 1024, 300, 0xFFFFFF);
        return menu.count > 5000 && menu.bottom - menu.top > 80;
    });
    pointer.Click((menu.left + menu.right) / 2, menu.top + 14, 1);
    waits.WaitUntil("the watch window on the screen", [&] {
        return session.Output({"swaymsg", "-t", "get_tree"}).find("\"class\": \"Dawnrig\"") != std::string::npos;
    });
    std::ifstream log(folder / "dawnrig.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("a Wayland session: global hot keys"), std::string::npos) << text.str();
}

} // namespace
} // namespace e2e
