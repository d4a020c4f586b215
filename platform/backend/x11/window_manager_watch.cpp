/*
 * Asks XFixes to report each change of the window manager selection's owner and passes it on
 * through a callback. Without the extension event_base_ stays -1 and handle() turns every event
 * down.
 */
#include "backend/x11/window_manager_watch.h"

#include <X11/extensions/Xfixes.h>

#include <cstdio>

namespace layer::x11 {

WindowManagerWatch::WindowManagerWatch(const Connection& c, std::function<void()> changed)
    : c_(c), changed_(std::move(changed)) {
    int error_base = 0;
    if (!XFixesQueryExtension(c_.display, &event_base_, &error_base)) {
        event_base_ = -1;
        return;
    }
    int major = 0, minor = 0;
    XFixesQueryVersion(c_.display, &major, &minor);
    char name[32];
    std::snprintf(name, sizeof name, "WM_S%d", c_.screen);
    selection_ = XInternAtom(c_.display, name, False);
    // Covers a new owner, the owner's window being destroyed and its client closing, so a window
    // manager that crashes is noticed too.
    XFixesSelectSelectionInput(c_.display, c_.root, selection_,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
}

bool WindowManagerWatch::handle(const XEvent& e) {
    if (event_base_ < 0 || e.type != event_base_ + XFixesSelectionNotify) return false;
    const auto& n = reinterpret_cast<const XFixesSelectionNotifyEvent&>(e);
    if (n.selection != selection_) return false;
    changed_();
    return true;
}

} // namespace layer::x11
