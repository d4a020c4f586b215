// The X11 backend: every top-level window is an X window showing the
// layer's surface, input comes from X events, the tray icon docks in the
// desktop's system tray. One thread of the backend owns the connection.
#pragma once

#include "backend/backend.h"

namespace layer::x11 {

// The backend on the display of $DISPLAY; null when none answers.
Backend* open_display();

} // namespace layer::x11
