#include "backend/x11/focus.h"

#include "user/input.h"

#include <vector>

namespace layer::x11 {

FocusFollower::FocusFollower(const Connection& c, std::function<HWND(XWindow)> window_of)
    : c_(c), window_of_(std::move(window_of)) {}

void FocusFollower::note(const XEvent& e) {
    const XFocusChangeEvent& f = e.xfocus;
    // A grab (the program's own menus among them) leaves the focus where it
    // is; the pointer's and inferiors' events tell of no move of the focus.
    if (f.mode == NotifyGrab || f.mode == NotifyUngrab) return;
    if (f.detail == NotifyPointer || f.detail == NotifyPointerRoot || f.detail == NotifyInferior) return;
    pending_ = true;
}

// The focus may be on a window of ours or on a window manager's frame
// around one: the frame's windows are looked into, two levels deep.
HWND FocusFollower::owner_of(XWindow focus) const {
    if (focus == None || focus == PointerRoot || focus == c_.root) return nullptr;
    if (HWND h = window_of_(focus)) return h;
    std::vector<XWindow> level{focus};
    for (int depth = 0; depth < 2 && !level.empty(); ++depth) {
        std::vector<XWindow> next;
        for (XWindow w : level) {
            XWindow root, parent, *children = nullptr;
            unsigned count = 0;
            begin_trap(c_.display);
            Status ok = XQueryTree(c_.display, w, &root, &parent, &children, &count);
            if (end_trap(c_.display) != 0 || !ok) continue;
            for (unsigned i = 0; i < count; ++i) {
                if (HWND h = window_of_(children[i])) {
                    XFree(children);
                    return h;
                }
                next.push_back(children[i]);
            }
            if (children != nullptr) XFree(children);
        }
        level.swap(next);
    }
    return nullptr;
}

void FocusFollower::settle() {
    if (!pending_) return;
    pending_ = false;
    XWindow focus = None;
    int revert = 0;
    XGetInputFocus(c_.display, &focus, &revert);
    HWND h = owner_of(focus);
    if (h == last_) return;
    last_ = h;
    input::desktop_focus(h);
}

} // namespace layer::x11
