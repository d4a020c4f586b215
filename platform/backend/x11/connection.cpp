// Opening the display, the atoms, and the error handler that keeps a late
// request on a vanished window from ending the program.
#include "backend/x11/connection.h"

#include "backend/x11/clipboard_text.h"
#include "backend/x11/display_probe.h"

#include <X11/Xatom.h>
#include <X11/Xproto.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace layer::failures {
void quit_as_session_ends(); // kernel/failures.h, whose win32.h clashes with Xproto.h
}

namespace layer::x11 {
namespace {

// Long enough for a display forwarded over a slow link, short enough that
// the alarm of a program started with a hung display is not missed.
constexpr int answer_timeout_ms = 5000;

// Traps are set by the backend's thread only; errors may be read by any.
std::atomic<int> trapped = 0;
std::atomic<int> trapped_code = 0;
std::atomic<bool> trapping = false;

int on_error(Display*, XErrorEvent* e) {
    // A drawing thread's put on a window that just went is no failure of
    // the request being checked.
    if (trapping && e->request_code != X_PutImage) {
        ++trapped;
        trapped_code = e->error_code;
    }
    return 0;
}

// The connection is lost (the server went, or a window manager or xkill
// killed the client): the program ends as it does when the session goes,
// through its main thread's quit, so that what it saves at the end is
// saved. Xlib is not let to exit: the exit handler returns, which leaves
// the display dead and every later call on it a no-op, so the threads
// drawing or asking the backend carry on to the end.
std::atomic<bool> lost = false;

int on_io_error(Display*) {
    if (lost.exchange(true)) return 0;
    std::fprintf(stderr, "dawnrig: the X display went away\n");
    failures::quit_as_session_ends();
    // Should the program not get to its end, it still ends.
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(20));
        std::fprintf(stderr, "dawnrig: no end after the display went away\n");
        _exit(1);
    }).detach();
    return 0;
}

void on_io_error_exit(Display*, void*) {}

} // namespace

bool connect(Connection& c) {
    // Drawing threads show their pixels themselves.
    XInitThreads();
    if (probe_display(std::getenv("DISPLAY"), answer_timeout_ms) == Probe::silent) return false;
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return false;
    XSetErrorHandler(on_error);
    XSetIOErrorHandler(on_io_error);
    XSetIOErrorExitHandler(d, on_io_error_exit, nullptr);
    c.display = d;
    c.screen = DefaultScreen(d);
    c.root = RootWindow(d, c.screen);
    c.visual = DefaultVisual(d, c.screen);
    c.depth = DefaultDepth(d, c.screen);
    char tray[32];
    std::snprintf(tray, sizeof tray, "_NET_SYSTEM_TRAY_S%d", c.screen);
    struct Name {
        Atom* atom;
        const char* name;
    };
    Atoms& a = c.atoms;
    const Name names[] = {
        {&a.wm_protocols, "WM_PROTOCOLS"},
        {&a.wm_delete_window, "WM_DELETE_WINDOW"},
        {&a.wm_state, "WM_STATE"},
        {&a.wm_change_state, "WM_CHANGE_STATE"},
        {&a.net_wm_state, "_NET_WM_STATE"},
        {&a.net_wm_state_above, "_NET_WM_STATE_ABOVE"},
        {&a.net_wm_state_skip_taskbar, "_NET_WM_STATE_SKIP_TASKBAR"},
        {&a.net_wm_state_skip_pager, "_NET_WM_STATE_SKIP_PAGER"},
        {&a.net_active_window, "_NET_ACTIVE_WINDOW"},
        {&a.net_wm_name, "_NET_WM_NAME"},
        {&a.net_wm_pid, "_NET_WM_PID"},
        {&a.utf8_string, "UTF8_STRING"},
        {&a.net_wm_window_type, "_NET_WM_WINDOW_TYPE"},
        {&a.net_wm_window_type_normal, "_NET_WM_WINDOW_TYPE_NORMAL"},
        {&a.net_wm_window_type_dialog, "_NET_WM_WINDOW_TYPE_DIALOG"},
        {&a.net_wm_window_type_popup_menu, "_NET_WM_WINDOW_TYPE_POPUP_MENU"},
        {&a.net_wm_window_type_tooltip, "_NET_WM_WINDOW_TYPE_TOOLTIP"},
        {&a.net_wm_window_type_utility, "_NET_WM_WINDOW_TYPE_UTILITY"},
        {&a.net_supporting_wm_check, "_NET_SUPPORTING_WM_CHECK"},
        {&a.motif_wm_hints, "_MOTIF_WM_HINTS"},
        {&a.tray_selection, tray},
        {&a.tray_opcode, "_NET_SYSTEM_TRAY_OPCODE"},
        {&a.manager, "MANAGER"},
        {&a.xembed, "_XEMBED"},
        {&a.xembed_info, "_XEMBED_INFO"},
    };
    for (const Name& n : names) *n.atom = XInternAtom(d, n.name, False);
    return true;
}

bool Connection::window_manager() const {
    char name[32];
    std::snprintf(name, sizeof name, "WM_S%d", screen);
    return XGetSelectionOwner(display, XInternAtom(display, name, False)) != 0;
}

void Connection::name_window(XWindow w, const std::string& title, const std::string& res_name) const {
    // Titles are in the layer's code page: UTF-8 for _NET_WM_NAME, with
    // stored Windows-1252 bytes as what they show; Latin-1 is what WM_NAME holds.
    std::string latin1 = latin1_of_ansi(title), utf8 = utf8_of_ansi(title);
    XStoreName(display, w, latin1.c_str());
    XChangeProperty(display, w, atoms.net_wm_name, atoms.utf8_string, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()),
                    static_cast<int>(utf8.size()));
    XClassHint hint;
    std::string res_class = "Dawnrig";
    hint.res_name = const_cast<char*>(res_name.c_str());
    hint.res_class = res_class.data();
    XSetClassHint(display, w, &hint);
}

bool Connection::screen_rect(XWindow w, int* x, int* y, int* width, int* height) const {
    XWindow root_return, child;
    int gx, gy;
    unsigned gw, gh, border, depth_return;
    begin_trap(display);
    Status ok = XGetGeometry(display, w, &root_return, &gx, &gy, &gw, &gh, &border, &depth_return);
    if (ok) XTranslateCoordinates(display, w, root, 0, 0, x, y, &child);
    if (end_trap(display) != 0 || !ok) return false;
    *width = static_cast<int>(gw);
    *height = static_cast<int>(gh);
    return true;
}

void begin_trap(Display* d) {
    XSync(d, False);
    trapped = 0;
    trapping = true;
}

int end_trap(Display* d) {
    XSync(d, False);
    trapping = false;
    return trapped;
}

int last_trapped_error() { return trapped_code; }

bool display_lost() { return lost; }

} // namespace layer::x11
