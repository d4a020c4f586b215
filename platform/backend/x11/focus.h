// The desktop's keyboard focus, followed for the layer's activation: a
// window manager or another program that moves the focus (a click on
// another program's window, xdotool windowactivate) deactivates the
// program's active window, and focus coming back activates the window it
// came to, or the modal box that window stands behind. Focus events only
// say that something changed; after each batch of events the focus is
// read from the server, so a move between two of the program's own
// windows is one change, not a loss and a gain.
#pragma once

#include "backend/x11/connection.h"
#include "win32/types.h"

#include <functional>

namespace layer::x11 {

class FocusFollower {
public:
    // `window_of` gives the layer's top-level window of an X window of ours, or nullptr.
    FocusFollower(const Connection& c, std::function<HWND(XWindow)> window_of);

    // A FocusIn or FocusOut of one of the program's windows.
    void note(const XEvent& e);
    // After a batch of events: tells the layer where the focus went, if it moved.
    void settle();

private:
    HWND owner_of(XWindow focus) const;

    const Connection& c_;
    std::function<HWND(XWindow)> window_of_;
    bool pending_ = false;
    HWND last_ = nullptr;
};

} // namespace layer::x11
