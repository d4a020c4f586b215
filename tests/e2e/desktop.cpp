// The desktop of the end-to-end tests: the X server, the tray host, the
// program and xdotool run as processes of their own, each logging into
// the test's folder.
#include "desktop.h"

#include "dawnrig_test.h"

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <cairo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// The test's own environment, from which Spawn and StartSessionBus build a filtered copy for each
// child. Nothing here changes it, so one test's settings don't leak into the next.
extern char** environ;

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Long enough for a loaded machine; it only bounds a hang.
constexpr auto deadline = 60s;

// Looks in three fixed folders and not in PATH, though Launch does search PATH when it starts the
// program. A tool installed anywhere else therefore counts as absent.
bool Installed(const char* program) {
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
        if (access((std::string(dir) + program).c_str(), X_OK) == 0) return true;
    return false;
}

// Zero stands for no process, and the check matters: kill with pid 0 would signal the test's whole
// process group. SIGKILL can't be caught, so the wait ends, and it reaps the child. Zeroing the
// caller's variable makes a second Stop harmless, as when StopTrayHost is followed by the
// destructor.
void Stop(pid_t& pid) {
    if (pid == 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = 0;
}

// A file that can't be opened reads as an empty string, so Log and Trace can be polled before the
// child has created its file.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// Takes screen coordinates and subtracts the shot's origin. With x 100, y 50 and width 20, at(103,
// 52) gives px 3 and py 2, so index 2 * 20 + 3 = 43. Outside the shot the answer is 0xFFFFFFFF,
// which can't be mistaken for a pixel Grab has read, as those are masked to 24 bits.
unsigned Shot::at(int sx, int sy) const {
    int px = sx - x, py = sy - y;
    if (px < 0 || py < 0 || px >= width || py >= height) return 0xFFFFFFFF;
    return pixels[static_cast<size_t>(py * width + px)];
}

void Shot::SavePng(const fs::path& path) const {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo wants a flush before its pixels are written directly and mark_dirty after, or it may
    // work from stale contents.
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    // Copied row by row because cairo chooses the stride, which may be more than width * 4. RGB24
    // keeps each pixel in 32 bits and ignores the top byte, so the values need no conversion.
    for (int y = 0; y < height; ++y)
        std::memcpy(data + y * stride, &pixels[static_cast<size_t>(y * width)], static_cast<size_t>(width) * 4);
    cairo_surface_mark_dirty(image);
    cairo_surface_write_to_png(image, path.c_str());
    cairo_surface_destroy(image);
}

pid_t Desktop::Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& log) {
    // The test's own environment (sanitizer options among it), with the given settings over it.
    std::vector<std::string> all;
    // Comparing with the equals sign included matches whole names: a given "HOME=/t" replaces HOME
    // but leaves an inherited HOMEPAGE alone.
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        std::string key = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& mine : env)
            if (mine.compare(0, key.size() + 1, key + "=") == 0) replaced = true;
        // Inherited DAWNRIG_ settings are dropped even when nothing replaces them, so what the
        // developer's shell has set can't change how the program behaves under test.
        if (!replaced && key.rfind("DAWNRIG_", 0) != 0) all.push_back(entry);
    }
    all.insert(all.end(), env.begin(), env.end());
    std::vector<char*> envp, args;
    // The pointers lead into the strings of all and argv_copy, so neither vector may change from
    // here until Launch has forked. The child then has its own copy of the memory.
    for (std::string& e : all) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_copy = argv;
    for (std::string& a : argv_copy) args.push_back(a.data());
    args.push_back(nullptr);
    std::string out = (folder_ / log).string();
    return Launch(args.data(), envp.data(), out.c_str(), -1);
}

// Children die with the test, however it ends: none is left holding the
// X server or CTest's output open.
pid_t Desktop::Launch(char* const* argv, char* const* envp, const char* log, int keep_fd) {
    // Taken before the fork so the child can tell whether its parent is still the test.
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers only a parent that dies after prctl. If the test ended between
        // fork and prctl, the child already has another parent and must leave by itself.
        if (getppid() != parent) _exit(127);
        // Appending lets stdout and stderr share the file without overwriting each other, and
        // makes a second run with the same log name add to the first. A caller that wants one
        // run's output alone needs a fresh name.
        int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        int null = open("/dev/null", O_RDONLY);
        if (null >= 0) dup2(null, 0);
        // Descriptors inherited from the test, such as its X connection and pipe ends, are closed
        // here. keep_fd stays open under its own number, because the server or bus daemon was told
        // that number on its command line. With -1 nothing is kept.
        for (int f = 3; f < 1024; ++f)
            if (f != keep_fd) close(f);
        execvpe(argv[0], argv, envp);
        // _exit skips the exit handlers and the stdio buffers copied from the test, which would
        // otherwise run or be written twice. A program that can't be started thus shows up as
        // status 127, for example from RunClient.
        _exit(127);
    }
    EXPECT_GT(pid, 0) << argv[0];
    // A failed fork becomes 0, the value Stop and StartServer take as no process.
    return pid > 0 ? pid : 0;
}

fs::path TestFolder() {
    // Needs a running test, since there is no current test info outside one. Parameterised names
    // contain a slash, so "Works/0" becomes the single folder "Works_0".
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return fs::path(dawnrig::test::artifact_dir()) / "e2e" / name;
}

// The server picks a free display and writes its number into the pipe.
bool Desktop::StartServer(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                          const std::string& log, pid_t* pid, std::string* name) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::vector<std::string> args = argv;
    // Inserted right after the program's name: {"Xvfb", "-screen", ...} with descriptor 5 becomes
    // Xvfb -displayfd 5 -screen and so on.
    args.insert(args.begin() + 1, {"-displayfd", std::to_string(fds[1])});
    std::vector<char*> arg_ptrs, env_ptrs;
    for (std::string& a : args) arg_ptrs.push_back(a.data());
    arg_ptrs.push_back(nullptr);
    std::vector<std::string> all;
    for (char** e = environ; *e != nullptr; ++e) all.push_back(*e);
    all.insert(all.end(), env.begin(), env.end());
    for (std::string& e : all) env_ptrs.push_back(e.data());
    env_ptrs.push_back(nullptr);
    std::string out = (folder_ / log).string();
    *pid = Launch(arg_ptrs.data(), env_ptrs.data(), out.c_str(), fds[1]);
    // The test's own write end has to go before the read. Otherwise a server that dies early would
    // never bring end of file, and the loop below would block for good.
    close(fds[1]);
    if (*pid == 0) {
        close(fds[0]);
        return false;
    }
    // Collects digits up to the newline, so "7" and a line end give the name ":7". Blocking here
    // also means the server is ready when this returns; an empty number means it went away first,
    // and its log goes into the failure message.
    std::string number;
    char ch;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(fds[0]);
    EXPECT_FALSE(number.empty()) << ReadFile(folder_ / log);
    *name = ":" + number;
    return !number.empty();
}

// The folder is emptied first so that no log or trace of an earlier run can satisfy a wait.
// folder_ has to be set before StartServer, which puts the server's log there.
bool Desktop::Start(const fs::path& folder, int width, int height) {
    if (!Installed("Xvfb")) return false;
    folder_ = folder;
    home_ = folder / "home";
    fs::remove_all(folder);
    fs::create_directories(home_);
    // A width of 800 and a height of 600 give "800x600x24". The 24-bit depth fits the 0xRRGGBB
    // values Grab keeps.
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // With -noreset the server keeps its state when its last client disconnects, as happens when
    // StartResizable closes display_.
    if (!StartServer({"Xvfb", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {}, "xvfb.log",
                     &xvfb_, &display_name_))
        return false;
    display_ = XOpenDisplay(display_name_.c_str());
    // Windows come and go while the test looks at them.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    EXPECT_NE(display_, nullptr);
    return display_ != nullptr;
}

// Xvfb becomes the host of a Xephyr window. display_name_ and display_ then refer to the nested
// server, so whatever is started or grabbed later uses that one.
bool Desktop::StartResizable(const fs::path& folder) {
    if (!Installed("Xephyr") || !Installed("xrandr")) return false;
    if (!Start(folder)) return false;
    XCloseDisplay(display_);
    display_ = nullptr;
    std::string host = display_name_;
    if (!StartServer({"Xephyr", "-screen", "1024x768", "-resizeable", "-nolisten", "tcp", "-noreset"},
                     {"DISPLAY=" + host}, "xephyr.log", &nested_, &display_name_))
        return false;
    display_ = XOpenDisplay(display_name_.c_str());
    EXPECT_NE(display_, nullptr);
    return display_ != nullptr;
}

void Desktop::Resize(int width, int height) {
    std::string size = std::to_string(width) + "x" + std::to_string(height);
    // xrandr's exit only says the request was made, so the new size is then polled from the
    // server.
    ASSERT_EQ(RunClient({"xrandr", "-s", size}, "xrandr.log"), 0) << Log("xrandr.log");
    WaitUntil("the screen " + size, [&] { return ScreenWidth() == width && ScreenHeight() == height; });
}

// The output's own monitor gives way to the first monitor made on it.
void Desktop::SplitScreen(int left_width, bool primary_left) {
    int width = ScreenWidth(), height = ScreenHeight();
    // Builds xrandr's width/mm x height/mm + x + y form; 254/960 is 25.4 mm per 96 pixels in whole
    // numbers. On a 1024x768 screen split at 600 the left part is "600/158x768/203+0+0" and the
    // right "424/112x768/203+600+0", the fractions cut off.
    auto geometry = [&](int x, int w) {
        // Sizes in millimetres as well, at 96 dpi.
        return std::to_string(w) + "/" + std::to_string(w * 254 / 960) + "x" + std::to_string(height) + "/" +
               std::to_string(height * 254 / 960) + "+" + std::to_string(x) + "+0";
    };
    ASSERT_EQ(RunClient({"xrandr", "--setmonitor", primary_left ? "*left" : "left", geometry(0, left_width), "screen"},
                        "xrandr.log"),
              0)
        << Log("xrandr.log");
    ASSERT_EQ(RunClient({"xrandr", "--setmonitor", primary_left ? "right" : "*right",
                         geometry(left_width, width - left_width), "none"},
                        "xrandr.log"),
              0)
        << Log("xrandr.log");
    int monitors = 0;
    WaitUntil("two monitors", [&] {
        XRRMonitorInfo* m = XRRGetMonitors(display_, DefaultRootWindow(display_), True, &monitors);
        if (m != nullptr) XRRFreeMonitors(m);
        return monitors == 2;
    });
}

Desktop::~Desktop() {
    // The order matters. Clients go before the server they use, and display_ is closed while its
    // server still runs, because Xlib ends the whole process when it finds the connection broken.
    // Xephyr is itself a client of Xvfb, so it stops first.
    Stop(program_);
    Stop(trayer_);
    for (pid_t& wm : window_managers_) Stop(wm);
    Stop(bus_daemon_);
    if (display_ != nullptr) XCloseDisplay(display_);
    Stop(nested_);
    Stop(xvfb_);
}

// Call this before starting programs that need the bus: their environments take session_bus_ as it
// stands when they are started.
std::string Desktop::StartSessionBus() {
    // The daemon writes its address into the pipe once it listens.
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    std::string fd = std::to_string(fds[1]);
    // A socket's path is short: the test's folder may be too deep for one.
    std::string address = "--address=unix:tmpdir=/tmp";
    std::string print = "--print-address=" + fd;
    // With --nofork the daemon stays the very process Launch returned, so the destructor's Stop
    // reaches it.
    const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--nopidfile", address.c_str(), print.c_str(),
                          nullptr};
    std::string log = (folder_ / "dbus-daemon.log").string();
    // The services it starts (a panel's settings daemon) see the test's
    // home, as the programs do, and no desktop's folders.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        // HOME is matched with its equals sign as one name, while XDG_ and DBUS_ are prefixes that
        // drop whole families of settings.
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_", 0) != 0 && entry.rfind("DBUS_", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("HOME=" + folder_.string());
    env.push_back("NO_AT_BRIDGE=1");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    bus_daemon_ = Launch(const_cast<char**>(argv), envp.data(), log.c_str(), fds[1]);
    // As in StartServer, a daemon that fails must bring end of file instead of a read that never
    // returns.
    close(fds[1]);
    std::string line;
    char ch;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n') line += ch;
    close(fds[0]);
    EXPECT_FALSE(line.empty()) << ReadFile(folder_ / "dbus-daemon.log");
    session_bus_ = line;
    return line;
}

void Desktop::StartTrayHost() {
    trayer_ = Spawn({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "24",
                     "--transparent", "false", "--tint", "0x808080"},
                    {"DISPLAY=" + display_name_}, "trayer.log");
    // Owning this selection is how a tray host announces itself on screen 0; until then a program
    // finds no tray to put its icon in.
    Atom selection = XInternAtom(display_, "_NET_SYSTEM_TRAY_S0", False);
    WaitUntil("the tray host owns the tray", [&] { return XGetSelectionOwner(display_, selection) != 0; });
}

void Desktop::StopTrayHost() {
    // The server gives up the selection only when it notices the dead connection, a little after
    // the kill, hence the wait.
    Stop(trayer_);
    Atom selection = XInternAtom(display_, "_NET_SYSTEM_TRAY_S0", False);
    WaitUntil("the tray is let go", [&] { return XGetSelectionOwner(display_, selection) == 0; });
}

void Desktop::StartProgram(const std::string& clock, const std::vector<std::string>& settings) {
    fs::path runtime = folder_ / "runtime";
    fs::create_directories(runtime);
    // The XDG rules want the runtime folder open to its owner alone, and replace sets that
    // whatever the umask left.
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    // A copy of its own: the event file lives beside the executable and is
    // held by one running copy at a time, and other tests run the program too.
    fs::path program = folder_ / "bin" / "dawnrig";
    // Copied only once per test, so a restart finds the files the earlier run left beside the
    // executable.
    if (!fs::exists(program)) {
        fs::create_directories(program.parent_path());
        fs::copy_file(DAWNRIG_PROGRAM, program);
    }
    std::vector<std::string> env = ProgramEnvironment(clock);
    for (const std::string& setting : settings) {
        // The name keeps its equals sign, so "DAWNRIG_CLOCK=x" removes just the default clock
        // entry before it is added. Each setting must have the form NAME=value: without the sign
        // the name would be empty and match every entry.
        std::string name = setting.substr(0, setting.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        env.push_back(setting);
    }
    program_ = Spawn({program.string()}, env, "dawnrig.log");
}

std::vector<std::string> Desktop::ProgramEnvironment(const std::string& clock) const {
    return {"DISPLAY=" + display_name_, "DAWNRIG_BACKEND=x11", "DAWNRIG_HOME=" + home_.string(),
            "DAWNRIG_CLOCK=" + clock, "DAWNRIG_SOUND=none", "DAWNRIG_SHUTDOWN=record",
            "DAWNRIG_TRACE=" + (folder_ / "dawnrig.trace").string(), "HOME=" + folder_.string(),
            "XDG_RUNTIME_DIR=" + (folder_ / "runtime").string(), "DBUS_SESSION_BUS_ADDRESS=" + session_bus_};
}

// Runs the executable StartProgram copied, so that must have come first. It shares the first
// copy's home but has its own trace, which keeps Trace to the first copy's events. The pid isn't
// stored, so waiting for it is up to the caller.
pid_t Desktop::StartAnotherCopy(const std::string& clock, const std::string& log) {
    std::vector<std::string> env = ProgramEnvironment(clock);
    std::erase_if(env, [](const std::string& e) { return e.rfind("DAWNRIG_TRACE=", 0) == 0; });
    env.push_back("DAWNRIG_TRACE=" + (folder_ / (log + ".trace")).string());
    return Spawn({(folder_ / "bin" / "dawnrig").string()}, env, log);
}

// Blocks without a deadline. A death by signal is reported as a shell does it, so SIGKILL (9)
// gives 137. Clearing program_ keeps the destructor from signalling a pid that is already reaped.
int Desktop::WaitForProgramExit() {
    int status = 0;
    EXPECT_EQ(waitpid(program_, &status, 0), program_);
    program_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool Desktop::ProgramRunning() {
    if (program_ == 0) return false;
    // WNOHANG gives 0 while the program runs. Once it has ended this call reaps it and the status
    // is lost, so a test that wants the exit code must use WaitForProgramExit instead.
    if (waitpid(program_, nullptr, WNOHANG) == 0) return true;
    program_ = 0;
    return false;
}

pid_t Desktop::StartWindowManager(const std::vector<std::string>& argv) {
    pid_t pid = Spawn(argv, {"DISPLAY=" + display_name_, "HOME=" + folder_.string()}, argv[0] + ".log");
    // Recorded before the waits, so that the destructor still stops the manager if one of them
    // gives up and throws.
    window_managers_.push_back(pid);
    Atom selection = XInternAtom(display_, "WM_S0", False);
    Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    WaitUntil(argv[0] + " managing the screen", [&] {
        if (XGetSelectionOwner(display_, selection) == 0) return false;
        Atom type;
        int format;
        unsigned long count = 0, after;
        unsigned char* data = nullptr;
        // Asks for a single item of type WINDOW. A missing property leaves data null and one of
        // another type gives a count of 0, so only a count of 1 means the manager has announced
        // itself.
        if (XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) != Success || data == nullptr)
            return false;
        XFree(data);
        return count == 1;
    });
    // Owning the screen comes before taking windows: openbox drops the map
    // requests of its first moments, which would leave a window of the
    // program off the screen for good. A window of the test's own is asked
    // onto the screen until the manager takes it into a frame.
    ::Window probe = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
    XStoreName(display_, probe, "e2e-probe");
    WaitUntil(argv[0] + " taking windows", [&] {
        ::Window root, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, probe, &root, &parent, &children, &count) && children != nullptr) XFree(children);
        // A parent other than the root is the manager's frame. It follows that only managers which
        // put windows into frames can pass this wait.
        if (parent != 0 && parent != DefaultRootWindow(display_)) return true;
        // Asked again on each poll, since an earlier request may have been dropped.
        XMapWindow(display_, probe);
        XSync(display_, False);
        return false;
    });
    XDestroyWindow(display_, probe);
    XSync(display_, False);
    return pid;
}

// SIGTERM lets the manager shut down in its own way, unlike Stop. The pid leaves the list only
// once it is reaped, so after a wait that gives up the destructor can still kill it.
void Desktop::StopWindowManager(pid_t pid) {
    auto it = std::find(window_managers_.begin(), window_managers_.end(), pid);
    ASSERT_NE(it, window_managers_.end());
    kill(pid, SIGTERM);
    WaitUntil("the window manager gone", [&] { return waitpid(pid, nullptr, WNOHANG) == pid; });
    window_managers_.erase(it);
    Atom selection = XInternAtom(display_, "WM_S0", False);
    WaitUntil("WM_S0 let go", [&] { return XGetSelectionOwner(display_, selection) == 0; });
}

std::string Desktop::Trace() const { return ReadFile(folder_ / "dawnrig.trace"); }

// Asked of the server, as the screen's size may change.
int Desktop::ScreenWidth() const {
    // Zeroed first, so a failed query reads as size 0 and not as leftover memory.
    XWindowAttributes a{};
    XGetWindowAttributes(display_, DefaultRootWindow(display_), &a);
    return a.width;
}
int Desktop::ScreenHeight() const {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, DefaultRootWindow(display_), &a);
    return a.height;
}

// Walks the tree breadth first from the root, which is itself left out. Parents come before their
// children, and siblings from the bottom of the stack to the top.
std::vector<XWin> Desktop::Windows() const {
    std::vector<XWin> out;
    std::vector<::Window> pending{DefaultRootWindow(display_)};
    while (!pending.empty()) {
        ::Window w = pending.front();
        pending.erase(pending.begin());
        ::Window root, parent, *children = nullptr;
        unsigned count = 0;
        // A window may vanish between being listed and being asked about. The error handler set in
        // Start swallows the X error, and the window is skipped here or at its attributes.
        if (!XQueryTree(display_, w, &root, &parent, &children, &count)) continue;
        for (unsigned i = 0; i < count; ++i) pending.push_back(children[i]);
        if (children != nullptr) XFree(children);
        if (w == DefaultRootWindow(display_)) continue;
        XWindowAttributes a;
        if (!XGetWindowAttributes(display_, w, &a)) continue;
        XWin info;
        info.id = w;
        info.parent = parent;
        info.width = a.width;
        info.height = a.height;
        info.viewable = a.map_state == IsViewable;
        ::Window child;
        // The attributes give a position relative to the parent; this turns the window's inner top
        // left corner into screen coordinates.
        XTranslateCoordinates(display_, w, root, 0, 0, &info.x, &info.y, &child);
        char* name = nullptr;
        if (XFetchName(display_, w, &name) && name != nullptr) {
            info.name = name;
            XFree(name);
        }
        XClassHint hint{};
        if (XGetClassHint(display_, w, &hint)) {
            if (hint.res_name != nullptr) info.res_name = hint.res_name;
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        out.push_back(info);
    }
    return out;
}

::Window Desktop::TopOf(::Window w) const {
    ::Window root_window = DefaultRootWindow(display_);
    // Climbs until the parent is the root: a field inside a window inside a manager's frame gives
    // the frame. A window that vanishes on the way gives 0, and so does the root itself, which has
    // no parent.
    for (;;) {
        ::Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, w, &root, &parent, &children, &count)) return 0;
        if (children != nullptr) XFree(children);
        if (parent == root_window) return w;
        w = parent;
    }
}

void Desktop::WaitUntil(const std::string& what, const std::function<bool()>& condition) const {
    auto until = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) {
            // The failure alone would let the test run on, and an ASSERT would leave just this
            // function. The throw ends the test body through all the helpers between.
            ADD_FAILURE() << "gave up waiting for " << what;
            throw std::runtime_error("gave up waiting for " + what);
        }
        std::this_thread::sleep_for(20ms);
    }
}

XWin Desktop::WaitForWindow(const std::string& what, const std::function<bool(const XWin&)>& want) const {
    XWin found;
    WaitUntil(what, [&] {
        // The first match wins, so when a frame and its client both fit the condition the outer
        // one is returned. The result is a snapshot and doesn't follow later moves.
        for (const XWin& w : Windows())
            if (want(w)) {
                found = w;
                return true;
            }
        return false;
    });
    return found;
}

void Desktop::Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    // Waiting for xdotool keeps successive inputs in order. Its exit means the events were sent,
    // not that the program has handled them, so tests still wait for the effect.
    pid_t pid = Spawn(argv, {"DISPLAY=" + display_name_}, "xdotool.log");
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool failed";
}

// The server takes xdotool's events in order, so a click lands where the
// move before it went. (Waiting for the move with --sync would wait for
// ever when the pointer is there already.)
void Desktop::MoveTo(int x, int y) { Xdotool({"mousemove", std::to_string(x), std::to_string(y)}); }

void Desktop::Click(int x, int y, int button) {
    Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", std::to_string(button)});
}

void Desktop::DoubleClick(int x, int y) {
    Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "--repeat", "2", "--delay", "10", "1"});
}

// The button stays down after this, so a drag is Press, MoveTo, then Release, which acts wherever
// the pointer is by then.
void Desktop::Press(int x, int y, int button) {
    Xdotool({"mousemove", std::to_string(x), std::to_string(y), "mousedown", std::to_string(button)});
}

void Desktop::Release(int button) { Xdotool({"mouseup", std::to_string(button)}); }

void Desktop::Type(const std::string& text) { Xdotool({"type", "--delay", "5", text}); }


Shot Desktop::Grab(int x, int y, int width, int height) const {
    Shot shot;
    shot.x = x;
    shot.y = y;
    shot.width = width;
    shot.height = height;
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        // The server refuses an area that reaches off the screen. The shot keeps its full size, so
        // at still works, and each pixel has the value that stands for no pixel.
        shot.pixels.assign(static_cast<size_t>(width * height), 0xFFFFFFFF);
        return shot;
    }
    shot.pixels.reserve(static_cast<size_t>(width * height));
    // Row by row from the top, the order in which at computes its index. The mask drops bits above
    // the 24 of colour.
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) shot.pixels.push_back(static_cast<unsigned>(XGetPixel(image, px, py)) & 0xFFFFFF);
    XDestroyImage(image);
    return shot;
}

// Reads the window's own contents from its inner corner, not screen coordinates. Unlike Grab, a
// failure returns the shot without pixels, and values are kept unmasked, so a 32-bit window keeps
// its top byte.
Shot Desktop::GrabWindow(XId w) const {
    Shot shot;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, w, &a)) return shot;
    XImage* image = XGetImage(display_, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return shot;
    shot.width = a.width;
    shot.height = a.height;
    for (int py = 0; py < a.height; ++py)
        for (int px = 0; px < a.width; ++px) shot.pixels.push_back(static_cast<unsigned>(XGetPixel(image, px, py)));
    XDestroyImage(image);
    return shot;
}

pid_t Desktop::StartClient(const std::vector<std::string>& argv, const std::string& log,
                           const std::vector<std::string>& settings) {
    std::vector<std::string> env{"DISPLAY=" + display_name_, "DAWNRIG_BACKEND=x11", "DAWNRIG_HOME=" + home_.string(),
                                 "DAWNRIG_SOUND=none", "DAWNRIG_SHUTDOWN=record", "HOME=" + folder_.string(),
                                 "DBUS_SESSION_BUS_ADDRESS=" + session_bus_};
    // Added after the defaults without replacing them, unlike in StartProgram, so settings should
    // bring names not listed above.
    env.insert(env.end(), settings.begin(), settings.end());
    // The pid isn't kept here: the caller has to kill and reap the client, as the clipboard tests
    // do in TearDown.
    return Spawn(argv, env, log);
}

int Desktop::RunClient(const std::vector<std::string>& argv, const std::string& log) {
    pid_t pid = StartClient(argv, log);
    int status = 0;
    // Returns when the started process itself exits, even if it leaves a child behind, as xclip
    // does to go on serving the clipboard.
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string Desktop::Log(const std::string& log) const { return ReadFile(folder_ / log); }

void Desktop::Key(const std::string& keys) { Xdotool({"key", "--clearmodifiers", keys}); }

void Desktop::LockLayoutGroup(int group) {
    ASSERT_TRUE(XkbLockGroup(display_, XkbUseCoreKbd, static_cast<unsigned>(group)));
    // XkbLockGroup only queues its request. xdotool uses another connection, so without the sync
    // its keys could reach the server before the new group does.
    XSync(display_, False);
}

XId Desktop::FocusTop() const {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    // None and PointerRoot are special values and not windows, so they count as no focus.
    // Otherwise the focus is traced to its top window, because the keyboard is often in a child
    // such as an edit field.
    return focus == None || focus == PointerRoot ? 0 : TopOf(focus);
}

void Desktop::HoldSelectionSilently(const std::string& selection) {
    ::Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    // The window owns the selection, but no code here reads the requests that arrive for it, so
    // whoever pastes gets no answer. The sync makes sure the ownership holds before the next key
    // is sent.
    XSetSelectionOwner(display_, XInternAtom(display_, selection.c_str(), False), w, CurrentTime);
    XSync(display_, False);
}

} // namespace e2e
