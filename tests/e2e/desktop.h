// A desktop for the real program: a fresh Xvfb server, optionally the
// Debian tray host `trayer`, the program started on it, xdotool to work
// the mouse, and the screen read back with XGetImage. Every wait is for a
// condition; the deadline only turns a hang into a failure.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct _XDisplay;

namespace e2e {

namespace fs = std::filesystem;

// X's window ids; Xlib itself stays out of the tests' own files, as its
// macros clash with GoogleTest's.
using XId = unsigned long;

struct XWin {
    XId id = 0;
    XId parent = 0;
    std::string name;     // WM_NAME
    std::string res_name; // WM_CLASS
    int x = 0, y = 0, width = 0, height = 0; // on the screen
    bool viewable = false;
};

struct Point {
    int x, y;
};

// Colours as 0xRRGGBB, read from the screen.
struct Shot {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<unsigned> pixels;
    unsigned at(int sx, int sy) const; // screen coordinates; 0xFFFFFFFF outside
    void SavePng(const fs::path& path) const;
};

// The running test's own folder, under the tests' artifacts: absolute,
// for the programs it starts and the paths it types.
fs::path TestFolder();

class Desktop {
public:
    // Starts Xvfb; false when it is not installed.
    bool Start(const fs::path& folder, int width = 1024, int height = 768);
    // Starts a screen whose size can change (Xephyr, on an Xvfb of its
    // own), 1024 x 768 at first; false when either is not installed.
    bool StartResizable(const fs::path& folder);
    // Changes the screen's size with xrandr, as a user does.
    void Resize(int width, int height);
    // Makes the screen two monitors side by side with xrandr (RandR 1.5):
    // the left one `left_width` wide, the primary left or right.
    void SplitScreen(int left_width, bool primary_left);
    ~Desktop();

    // A session bus of the test's own (dbus-daemon): its address, which the
    // program and the other clients are given from then on. Without one
    // they are given none, so that no desktop's bus reaches a test.
    std::string StartSessionBus();
    const std::string& SessionBus() const { return session_bus_; }

    void StartTrayHost();
    void StopTrayHost();
    bool TrayHostRunning() const { return trayer_ != 0; }
    // Starts the program with the clock at `clock` (YYYY-MM-DD HH:MM:SS);
    // `settings` (NAME=value) override the layer's settings of the test.
    void StartProgram(const std::string& clock, const std::vector<std::string>& settings = {});
    // A second start of the same copy, as a user starts it again while it
    // runs (its output goes to `log`); its process.
    pid_t StartAnotherCopy(const std::string& clock, const std::string& log);
    // The program's exit code, once it ends by itself.
    int WaitForProgramExit();
    // Whether it still runs; reaps it when it has ended.
    bool ProgramRunning();
    pid_t program() const { return program_; }

    // Every window of the screen, parents before children.
    std::vector<XWin> Windows() const;
    // Waits for a window that satisfies `want`; fails the test at the deadline.
    XWin WaitForWindow(const std::string& what, const std::function<bool(const XWin&)>& want) const;
    void WaitUntil(const std::string& what, const std::function<bool()>& condition) const;
    // The window's ancestor just below the root.
    XId TopOf(XId w) const;

    // The mouse, as a user works it.
    void MoveTo(int x, int y);
    void Click(int x, int y, int button = 1);
    void DoubleClick(int x, int y);
    // A button held down at a point, and let go.
    void Press(int x, int y, int button = 1);
    void Release(int button = 1);
    // The keyboard, to the window with the focus: text typed as it stands,
    // and keys by their X names ("Return", "ctrl+v", "Down").
    void Type(const std::string& text);
    void Key(const std::string& keys);
    // Makes `group` (from 0) of a layout of several (setxkbmap us,de) the
    // active one, as a desktop's layout switcher does.
    void LockLayoutGroup(int group);

    Shot Grab(int x, int y, int width, int height) const;
    // A window's own pixels as the server keeps them, whole (0xAARRGGBB on
    // a window of a 32-bit visual); the shot's x and y are 0.
    Shot GrabWindow(XId w) const;

    // Other clients of the display. A program of the layer runs with the
    // x11 backend and the test's settings; any program's output goes to
    // `log` in the test's folder.
    pid_t StartClient(const std::vector<std::string>& argv, const std::string& log,
                      const std::vector<std::string>& settings = {});
    // Runs a program to its end; its exit code.
    int RunClient(const std::vector<std::string>& argv, const std::string& log);
    std::string Log(const std::string& log) const;
    // The top-level window that has the keyboard focus.
    XId FocusTop() const;
    // Takes a selection ("CLIPBOARD") for a window of the test's own that
    // never answers a request, as a program that hangs would.
    void HoldSelectionSilently(const std::string& selection);

    // A window manager (openbox, icewm ...) in the test's home, waited for
    // until it owns WM_S0 and names its check window on the root; stopped
    // with the desktop if the test does not stop it.
    pid_t StartWindowManager(const std::vector<std::string>& argv);
    // Ends it as a session's end does (SIGTERM) and waits until WM_S0 is free.
    void StopWindowManager(pid_t pid);

    std::string Trace() const;
    const fs::path& Home() const { return home_; }
    const fs::path& Folder() const { return folder_; }
    int ScreenWidth() const;
    int ScreenHeight() const;

private:
    std::vector<std::string> ProgramEnvironment(const std::string& clock) const;
    pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log);
    pid_t Launch(char* const* argv, char* const* envp, const char* log, int keep_fd);
    void Xdotool(const std::vector<std::string>& args);

    fs::path folder_, home_;
    std::string display_name_;
    ::_XDisplay* display_ = nullptr;
    bool StartServer(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& log, pid_t* pid, std::string* name);

    pid_t xvfb_ = 0, nested_ = 0, trayer_ = 0, program_ = 0, bus_daemon_ = 0;
    std::string session_bus_;
    std::vector<pid_t> window_managers_;
};

} // namespace e2e
