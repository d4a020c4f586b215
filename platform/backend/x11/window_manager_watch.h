// Who manages the screen's windows: the owner of WM_S<screen>, watched
// through XFixes. A window manager that goes (killed, or ending with the
// session's panel) may take a map request with it, and a new one only
// manages the windows already mapped; the owner's every change is
// reported so that such windows are mapped again.
#pragma once

#include "backend/x11/connection.h"

#include <functional>

namespace layer::x11 {

class WindowManagerWatch {
public:
    WindowManagerWatch(const Connection& c, std::function<void()> changed);

    // True when the event was the selection's change of owner.
    bool handle(const XEvent& e);

private:
    const Connection& c_;
    std::function<void()> changed_;
    int event_base_ = -1;
    Atom selection_ = 0;
};

} // namespace layer::x11
