// The X connection as the backend's thread holds it: the display, the
// root window, the atoms the backend speaks, and a way to learn whether a
// request failed. Only the backend's thread uses it, but for drawing
// threads putting their pixels.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

namespace layer::x11 {

using XWindow = ::Window;

struct Atoms {
    Atom wm_protocols, wm_delete_window, wm_state, wm_change_state;
    Atom net_wm_state, net_wm_state_above, net_wm_state_skip_taskbar, net_wm_state_skip_pager;
    Atom net_active_window, net_wm_name, net_wm_pid, utf8_string;
    Atom net_wm_window_type, net_wm_window_type_normal, net_wm_window_type_dialog;
    Atom net_wm_window_type_popup_menu, net_wm_window_type_tooltip, net_wm_window_type_utility;
    Atom net_supporting_wm_check, motif_wm_hints;
    Atom tray_selection, tray_opcode, manager, xembed, xembed_info;
};

struct Connection {
    Display* display = nullptr;
    int screen = 0;
    XWindow root = 0;
    Visual* visual = nullptr;
    int depth = 0;
    Atoms atoms{};

    // A window manager runs (it owns WM_S<screen>).
    bool window_manager() const;
    // Sets a window's WM_NAME, _NET_WM_NAME and WM_CLASS.
    void name_window(XWindow w, const std::string& title, const std::string& res_name) const;
    // The window's rectangle on the screen.
    bool screen_rect(XWindow w, int* x, int* y, int* width, int* height) const;
};

// Opens the display of $DISPLAY and interns the atoms; false when none answers.
bool connect(Connection& c);

// Errors of requests made between the two calls are counted, not fatal;
// end_trap() syncs and returns how many there were. Other errors are
// ignored: a window may go between an event and the request it causes.
void begin_trap(Display* d);
int end_trap(Display* d);
// The error code of the last trapped error (BadAccess ...).
int last_trapped_error();

// The connection is gone; the program is on its way to its end.
bool display_lost();

} // namespace layer::x11
