// The backend: what shows windows and delivers input. The window manager
// tells it what changed; it never calls window procedures itself, input
// goes through the same queues that the test API injects into.
#pragma once

#include "win32/types.h"

namespace layer {

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    virtual SIZE screen_size() = 0;

    // A top-level window was created, shown or hidden, moved or resized,
    // or destroyed.
    virtual void window_created(HWND) {}
    virtual void window_visibility(HWND, bool) {}
    virtual void window_placed(HWND, const RECT&) {}
    virtual void window_destroyed(HWND) {}
    // Pixels of a top-level window's surface changed (window coordinates).
    virtual void present(HWND, const RECT&) {}
};

// The backend of this process, chosen at first use from DAWNRIG_BACKEND.
Backend& backend();

} // namespace layer
