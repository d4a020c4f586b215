// The notification-area icons on X: each docks in the desktop's system
// tray (the freedesktop protocol over XEmbed) when one runs, and is
// otherwise a small always-on-top window of its own near the bottom right
// corner of the screen, so the program can always be reached. Both show
// the icon, the tip as a tooltip while the pointer rests on them, and
// report the mouse. The backend's thread drives it.
#pragma once

#include "backend/backend.h"
#include "backend/x11/connection.h"
#include "backend/x11/screens.h"
#include "backend/x11/tip_window.h"

#include <functional>
#include <optional>
#include <vector>

namespace layer::x11 {

struct TrayEvents {
    // A mouse message (WM_MOUSEMOVE, WM_LBUTTONDOWN, ... WM_LBUTTONDBLCLK)
    // on an icon, at a screen point.
    std::function<void(HWND, UINT id, UINT message, POINT at)> mouse;
    // The tray's rectangle on the screen changed (see rect()).
    std::function<void()> moved;
    // The monitors as they are now.
    std::function<ScreenLayout()> screens;
};

class SystemTray {
public:
    SystemTray(const Connection& c, GC gc, TrayEvents events);

    // Looks for a tray host; call once, after the root's events are selected.
    void start();
    // While the icons are on the session bus (shell/status_notifier_item.h)
    // they neither dock nor stand in; when they come back, they do again.
    void set_on_bus(bool on_bus);
    // A panel showing the icon on the bus was clicked at `at` (X pixels):
    // the icon is there as far as the caption's animation goes.
    void host_clicked(POINT at);
    void add(const TrayIcon& icon);
    void modify(const TrayIcon& icon);
    void remove(HWND hwnd, UINT id);
    // True when the event was about the tray, its host or its windows.
    bool handle(XEvent& e);
    // The tray host's panel on the screen, or the stand-in windows' place (X pixels).
    RECT rect() const { return rect_; }
    // Puts the stand-in windows back on top of everything of this program.
    void raise_stand_ins();
    // Maps the stand-ins that are not on the screen: a window manager that
    // went took their map request with it (call when WM_S<n> changes owner).
    void map_stand_ins_again();
    bool is_tray_window(XWindow w) const;
    // The screen changed size or monitors: the stand-ins go back to the
    // primary monitor's corner.
    void screen_changed();
    // Shows a tip whose hover time is up; the milliseconds until the next
    // is due, or -1.
    int poll_tip() { return tip_.poll(); }

private:
    struct Icon {
        TrayIcon data;
        XWindow embed = 0;    // the window docked (or asked to dock) in the tray
        bool docked = false;
        XWindow stand_in = 0; // the window of its own while no tray takes it
        // The host's 32-bit visual, when it offers one, with the embed's
        // colormap and a GC of its depth.
        Visual* argb_visual = nullptr;
        Colormap colormap = 0;
        GC argb_gc = nullptr;
        Time last_press = 0;
        unsigned last_button = 0;
        int last_x = 0, last_y = 0;
    };

    void find_host();
    void show(Icon& icon, size_t index);
    void dock(Icon& icon);
    void undock(Icon& icon);
    void show_stand_in(Icon& icon, size_t index);
    void hide_stand_in(Icon& icon);
    POINT stand_in_place(size_t index, int side) const;
    void draw(const Icon& icon, XWindow w);
    void mouse(Icon& icon, XEvent& e);
    void show_tip(const Icon& icon, XWindow w);
    void hide_tip();
    void update_rect();
    RECT bus_place() const;
    RECT window_place();
    Icon* icon_of(XWindow w);

    const Connection& c_;
    GC gc_;
    TrayEvents events_;
    XWindow host_ = 0; // the tray's selection owner
    bool on_bus_ = false;
    std::optional<POINT> host_point_; // the last click a panel reported
    XWindow panel_ = 0; // the top window that holds a docked icon, watched for moves
    std::vector<Icon> icons_;
    TrayTip tip_;
    RECT rect_{};
    POINT left_{-1, -1};     // where the pointer last left an icon's window
    XWindow left_window_ = 0;
};

} // namespace layer::x11
