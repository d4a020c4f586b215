// The backend: what shows windows and delivers input. The window manager
// tells it what changed; it never calls window procedures itself, input
// goes through the same queues that the test API injects into.
#pragma once

#include "win32/types.h"

#include <optional>
#include <string>
#include <vector>

namespace layer {

// An icon of the notification area, as the backend shows it.
struct TrayIcon {
    HWND hwnd;
    UINT id;
    HICON icon;
    char tip[64]; // zero-terminated
};

// A monitor as the program sees it: in its units, the primary monitor's
// top left corner at 0,0; the work area is the monitor less the panels.
struct Monitor {
    RECT rect;
    RECT work;
    bool primary;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    // The primary monitor's size.
    virtual SIZE screen_size() = 0;
    // The desktop's own density as a scale (backend/scale.h), read now;
    // nothing when it says none.
    virtual std::optional<double> desktop_scale() { return std::nullopt; }
    // Every monitor, the primary among them; by default one as large as the screen.
    virtual std::vector<Monitor> monitors() {
        SIZE s = screen_size();
        return {Monitor{RECT{0, 0, s.cx, s.cy}, RECT{0, 0, s.cx, s.cy}, true}};
    }

    // A top-level window was created, shown or hidden, moved or resized,
    // or destroyed.
    virtual void window_created(HWND) {}
    virtual void window_visibility(HWND, bool) {}
    virtual void window_placed(HWND, const RECT&) {}
    virtual void window_destroyed(HWND) {}
    // Pixels of a top-level window's surface changed (window coordinates).
    // A window's surface holds device pixels, its scale times its size.
    virtual void present(HWND, const RECT&) {}
    // A top-level window's icons (WM_SETICON, else its class's) changed.
    virtual void window_icon(HWND, HICON /*big*/, HICON /*small*/) {}

    // The notification area. A backend with a tray host says so and where
    // the taskbar's strip lies on the screen; the layer then makes the
    // taskbar's windows there (hidden: a backend shows none of them, see
    // shell::is_taskbar_window). Icons are keyed by window and id; mouse
    // events on one go back through shell::icon_mouse.
    virtual bool tray_host() { return false; }
    virtual RECT tray_rect() { return RECT{}; }
    virtual bool tray_add(const TrayIcon&) { return false; }
    virtual bool tray_modify(const TrayIcon&) { return false; }
    virtual void tray_delete(HWND, UINT) {}
    // DrawAnimatedRects with IDANI_CAPTION: a caption strip flying between
    // two screen rectangles. Nothing to show without a screen.
    virtual void animate_caption(HWND, const RECT& /*from*/, const RECT& /*to*/) {}

    // Global hot keys (RegisterHotKey): `modifiers` are MOD_ALT, MOD_CONTROL,
    // MOD_SHIFT and MOD_WIN, `vk` a virtual-key code. A backend that can
    // grab keys for the whole desktop does so and reports a press with
    // hotkeys::pressed(); false when another client holds the combination.
    // The layer keeps the table of ids and refuses duplicates itself.
    virtual bool hotkey_grab(UINT /*modifiers*/, UINT /*vk*/) { return true; }
    virtual void hotkey_release(UINT /*modifiers*/, UINT /*vk*/) {}

    // What the layer decided about input and stacking, for a backend whose
    // screen has other programs on it: the window activated (keyboard
    // focus follows it), "always on top" set or cleared on a top-level
    // window, the mouse capture taken or let go (the pointer and the
    // keyboard are grabbed while it is held), the cursor shape, a beep.
    // Called without the layer's locks held.
    virtual void window_activated(HWND) {}
    virtual void window_topmost(HWND, bool /*topmost*/) {}
    virtual void capture_changed(bool /*held*/) {}
    virtual void cursor_changed(HCURSOR) {}
    virtual void beep() {}

    // The desktop's clipboard text, in the layer's code page (UTF-8), with CR LF
    // line ends. clipboard_set makes the program the clipboard's owner with
    // that text (none: an empty clipboard), as the layer's CloseClipboard
    // leaves it; a backend shared with other programs then answers theirs
    // and reports losing it with clipboard::taken_elsewhere().
    // clipboard_get reads whoever owns the clipboard; none when there is no
    // text or its owner does not answer in time. Called from the layer's
    // threads, without the layer's locks held.
    virtual void clipboard_set(std::optional<std::string> /*text*/) {}
    virtual std::optional<std::string> clipboard_get() { return std::nullopt; }
};

// The backend of this process, chosen at first use from DAWNRIG_BACKEND.
Backend& backend();

} // namespace layer
