// What a window manager and a task bar read off a top-level window beside
// its name: the icon (as _NET_WM_ICON and in WM_HINTS), who runs it
// (_NET_WM_PID, WM_CLIENT_MACHINE), and the states it starts with
// (above others; kept off the task bar and the pager when it is owned).
#pragma once

#include "backend/x11/connection.h"
#include "win32/types.h"

namespace layer::x11 {

// The pixmaps an icon leaves in WM_HINTS, freed when it is replaced or its
// window goes.
struct IconPixmaps {
    Pixmap picture = 0, mask = 0;
};

// _NET_WM_ICON at 16, 32 and 48 pixels (the small icon for 16 where there
// is one) and the big icon's 32-pixel picture and mask in WM_HINTS; both
// go with neither icon.
void set_window_icon(const Connection& c, XWindow w, HICON big, HICON small, IconPixmaps& pixmaps);
void free_icon_pixmaps(const Connection& c, IconPixmaps& pixmaps);

// _NET_WM_PID and WM_CLIENT_MACHINE.
void set_client_properties(const Connection& c, XWindow w);

// _NET_WM_STATE of a window not yet mapped: above others when topmost,
// and an owned window off the task bar and the pager, as its owner's
// button stands for it.
void write_initial_state(const Connection& c, XWindow w, bool topmost, bool owned);

} // namespace layer::x11
