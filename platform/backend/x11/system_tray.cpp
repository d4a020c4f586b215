// The tray protocol: the host owns the selection _NET_SYSTEM_TRAY_S<n> and
// announces itself with a MANAGER message on the root window; an icon is
// a window of ours that asks the owner, with SYSTEM_TRAY_REQUEST_DOCK, to
// embed it. A host that goes (its owner window is destroyed) or lets an
// icon go (reparents it to the root) leaves the icon to its stand-in
// window until the next host announces itself.
#include "backend/x11/system_tray.h"
#include "backend/scale.h"

#include "backend/x11/pictures.h"
#include "backend/x11/tray_visual.h"
#include "win32.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace layer::x11 {
namespace {

constexpr long request_dock = 0;
constexpr long xembed_mapped = 1;
constexpr int stand_in_size = 36; // a 32-pixel icon in a raised frame
constexpr int stand_in_margin = 4;
constexpr long event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | StructureNotifyMask;

uint32_t rgb_of(int colour_index) {
    COLORREF c = GetSysColor(colour_index);
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

} // namespace

SystemTray::SystemTray(const Connection& c, GC gc, TrayEvents events)
    : c_(c), gc_(gc), events_(std::move(events)), tip_(c, events_.screens) {}

void SystemTray::start() {
    find_host();
}

// The owner is looked up with the server grabbed, so that it cannot go
// between the look-up and the selection of its events.
void SystemTray::find_host() {
    XGrabServer(c_.display);
    host_ = XGetSelectionOwner(c_.display, c_.atoms.tray_selection);
    if (host_ != 0) XSelectInput(c_.display, host_, StructureNotifyMask);
    XUngrabServer(c_.display);
    XFlush(c_.display);
}

SystemTray::Icon* SystemTray::icon_of(XWindow w) {
    for (Icon& i : icons_)
        if (w != 0 && (i.embed == w || i.stand_in == w)) return &i;
    return nullptr;
}

bool SystemTray::is_tray_window(XWindow w) const {
    if (tip_.is_window(w)) return true;
    for (const Icon& i : icons_)
        if (w != 0 && (i.embed == w || i.stand_in == w)) return true;
    return false;
}

void SystemTray::add(const TrayIcon& data) {
    icons_.push_back(Icon{data});
    show(icons_.back(), icons_.size() - 1);
}

void SystemTray::show(Icon& icon, size_t index) {
    if (on_bus_) return;
    if (host_ != 0) dock(icon);
    else show_stand_in(icon, index);
}

void SystemTray::set_on_bus(bool on_bus) {
    if (on_bus == on_bus_) return;
    on_bus_ = on_bus;
    hide_tip();
    for (size_t k = 0; k < icons_.size(); ++k) {
        if (on_bus) {
            undock(icons_[k]);
            hide_stand_in(icons_[k]);
        } else {
            show(icons_[k], k);
        }
    }
    update_rect();
    XFlush(c_.display);
}

void SystemTray::host_clicked(POINT at) {
    host_point_ = at;
    if (on_bus_) update_rect();
}

void SystemTray::modify(const TrayIcon& data) {
    for (Icon& i : icons_) {
        if (i.data.hwnd != data.hwnd || i.data.id != data.id) continue;
        i.data = data;
        for (XWindow w : {i.embed, i.stand_in}) {
            if (w == 0) continue;
            c_.name_window(w, data.tip, "dawnrig-tray");
            XClearArea(c_.display, w, 0, 0, 0, 0, True);
        }
    }
}

void SystemTray::remove(HWND hwnd, UINT id) {
    auto it = std::find_if(icons_.begin(), icons_.end(),
                           [&](const Icon& i) { return i.data.hwnd == hwnd && i.data.id == id; });
    if (it == icons_.end()) return;
    hide_tip();
    undock(*it);
    hide_stand_in(*it);
    icons_.erase(it);
    XFlush(c_.display);
}

void SystemTray::dock(Icon& icon) {
    XSetWindowAttributes a{};
    a.event_mask = event_mask;
    if (std::optional<TrayVisual> argb = argb_tray_visual(c_, host_)) {
        // Transparent where the icon is not: the panel shows through.
        icon.argb_visual = argb->visual;
        icon.colormap = XCreateColormap(c_.display, c_.root, argb->visual, AllocNone);
        a.colormap = icon.colormap;
        a.background_pixel = 0;
        a.border_pixel = 0;
        icon.embed = XCreateWindow(c_.display, c_.root, 0, 0, 22, 22, 0, argb->depth, InputOutput, argb->visual,
                                   CWBackPixel | CWBorderPixel | CWColormap | CWEventMask, &a);
        icon.argb_gc = XCreateGC(c_.display, icon.embed, 0, nullptr);
    } else {
        // The panel's background drawn behind the icon.
        a.background_pixmap = ParentRelative;
        icon.embed = XCreateWindow(c_.display, c_.root, 0, 0, 22, 22, 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWBackPixmap | CWEventMask, &a);
    }
    icon.docked = false;
    c_.name_window(icon.embed, icon.data.tip, "dawnrig-tray");
    // The size a host that asks (GTK's) gives the icon.
    XSizeHints size{};
    size.flags = PMinSize | PBaseSize;
    size.min_width = size.base_width = 22;
    size.min_height = size.base_height = 22;
    XSetWMNormalHints(c_.display, icon.embed, &size);
    long info[2] = {0, xembed_mapped};
    XChangeProperty(c_.display, icon.embed, c_.atoms.xembed_info, c_.atoms.xembed_info, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(info), 2);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = host_;
    e.xclient.message_type = c_.atoms.tray_opcode;
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = request_dock;
    e.xclient.data.l[2] = static_cast<long>(icon.embed);
    begin_trap(c_.display);
    XSendEvent(c_.display, host_, False, NoEventMask, &e);
    end_trap(c_.display);
}

void SystemTray::undock(Icon& icon) {
    if (icon.embed != 0) XDestroyWindow(c_.display, icon.embed);
    if (icon.argb_gc != nullptr) XFreeGC(c_.display, icon.argb_gc);
    if (icon.colormap != 0) XFreeColormap(c_.display, icon.colormap);
    icon.embed = 0;
    icon.argb_visual = nullptr;
    icon.argb_gc = nullptr;
    icon.colormap = 0;
    icon.docked = false;
}

// At the bottom right of the primary monitor, where the platform's
// notification area is; `side` is the window's, at the desktop's scale.
POINT SystemTray::stand_in_place(size_t index, int side) const {
    const int margin = static_cast<int>(std::lround(stand_in_margin * double(side) / stand_in_size));
    RECT screen = events_.screens().primary_area().rect;
    return POINT{screen.right - (side + margin) * static_cast<int>(index + 1),
                 screen.bottom - side - margin};
}

void SystemTray::screen_changed() {
    for (size_t k = 0; k < icons_.size(); ++k) {
        XWindow w = icons_[k].stand_in;
        if (w == 0) continue;
        XWindow root;
        int wx, wy;
        unsigned width = stand_in_size, height, border, depth;
        XGetGeometry(c_.display, w, &root, &wx, &wy, &width, &height, &border, &depth);
        const int side = static_cast<int>(width);
        POINT at = stand_in_place(k, side);
        XSizeHints size{};
        size.flags = USPosition | PPosition | PMinSize | PMaxSize;
        size.x = at.x;
        size.y = at.y;
        size.min_width = size.max_width = side;
        size.min_height = size.max_height = side;
        XSetWMNormalHints(c_.display, w, &size);
        XMoveWindow(c_.display, w, at.x, at.y);
    }
    hide_tip();
    update_rect();
}

void SystemTray::show_stand_in(Icon& icon, size_t index) {
    if (icon.stand_in != 0) return;
    // At the desktop's scale, as the program's windows are.
    const int side = static_cast<int>(std::lround(stand_in_size * desktop_scale()));
    POINT at = stand_in_place(index, side);
    int x = at.x, y = at.y;
    XSetWindowAttributes a{};
    a.background_pixel = pixel_of(c_, rgb_of(COLOR_BTNFACE));
    a.event_mask = event_mask;
    XWindow w = XCreateWindow(c_.display, c_.root, x, y, side, side, 0, CopyFromParent, InputOutput,
                              CopyFromParent, CWBackPixel | CWEventMask, &a);
    icon.stand_in = w;
    c_.name_window(w, icon.data.tip, "dawnrig-tray");
    // Kept where it is put, undecorated, above other windows and out of the task list.
    XSizeHints size{};
    size.flags = USPosition | PPosition | PMinSize | PMaxSize;
    size.x = x;
    size.y = y;
    size.min_width = size.max_width = side;
    size.min_height = size.max_height = side;
    XSetWMNormalHints(c_.display, w, &size);
    long motif[5] = {2, 0, 0, 0, 0}; // decorations: none
    XChangeProperty(c_.display, w, c_.atoms.motif_wm_hints, c_.atoms.motif_wm_hints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif), 5);
    Atom states[3] = {c_.atoms.net_wm_state_above, c_.atoms.net_wm_state_skip_taskbar,
                      c_.atoms.net_wm_state_skip_pager};
    XChangeProperty(c_.display, w, c_.atoms.net_wm_state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states), 3);
    Atom type = c_.atoms.net_wm_window_type_utility;
    XChangeProperty(c_.display, w, c_.atoms.net_wm_window_type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = False; // clicks only; the keyboard stays where it is
    XSetWMHints(c_.display, w, &hints);
    // A window manager asked to close it asks; without the protocol it
    // would kill the program. The program's icon is not closed that way.
    Atom protocols[1] = {c_.atoms.wm_delete_window};
    XSetWMProtocols(c_.display, w, protocols, 1);
    XMapRaised(c_.display, w);
    update_rect();
}

void SystemTray::hide_stand_in(Icon& icon) {
    if (icon.stand_in == 0) return;
    XDestroyWindow(c_.display, icon.stand_in);
    icon.stand_in = 0;
}

void SystemTray::raise_stand_ins() {
    for (const Icon& i : icons_)
        if (i.stand_in != 0) XRaiseWindow(c_.display, i.stand_in);
}

void SystemTray::map_stand_ins_again() {
    for (const Icon& i : icons_) {
        if (i.stand_in == 0) continue;
        XWindowAttributes wa;
        begin_trap(c_.display);
        Status ok = XGetWindowAttributes(c_.display, i.stand_in, &wa);
        if (end_trap(c_.display) == 0 && ok && wa.map_state == IsUnmapped) XMapRaised(c_.display, i.stand_in);
    }
}

void SystemTray::draw(const Icon& icon, XWindow w) {
    XWindowAttributes wa;
    if (!XGetWindowAttributes(c_.display, w, &wa)) return;
    int size = std::min(wa.width, wa.height);
    if (w == icon.stand_in) {
        // A raised frame around a 32-pixel icon, both at the window's scale:
        // k device pixels to each of the frame's.
        int s = wa.width;
        int k = std::max(1, (s + stand_in_size / 2) / stand_in_size);
        XSetForeground(c_.display, gc_, pixel_of(c_, rgb_of(COLOR_BTNFACE)));
        XFillRectangle(c_.display, w, gc_, 0, 0, s, s);
        XSetForeground(c_.display, gc_, pixel_of(c_, rgb_of(COLOR_BTNHIGHLIGHT)));
        XFillRectangle(c_.display, w, gc_, 0, 0, s - k, k);
        XFillRectangle(c_.display, w, gc_, 0, 0, k, s - k);
        XSetForeground(c_.display, gc_, pixel_of(c_, rgb_of(COLOR_3DDKSHADOW)));
        XFillRectangle(c_.display, w, gc_, s - k, 0, k, s);
        XFillRectangle(c_.display, w, gc_, 0, s - k, s, k);
        put_icon(c_, w, gc_, icon.data.icon, 2 * k, 2 * k, s - 4 * k);
        return;
    }
    XClearWindow(c_.display, w);
    GC gc = icon.argb_visual != nullptr ? icon.argb_gc : gc_;
    put_icon(c_, w, gc, icon.data.icon, (wa.width - size) / 2, (wa.height - size) / 2, size, icon.argb_visual);
}

void SystemTray::mouse(Icon& icon, XEvent& e) {
    POINT at{};
    UINT message = 0;
    if (e.type == MotionNotify) {
        at = POINT{e.xmotion.x_root, e.xmotion.y_root};
        message = WM_MOUSEMOVE;
    } else {
        const XButtonEvent& b = e.xbutton;
        at = POINT{b.x_root, b.y_root};
        bool down = e.type == ButtonPress;
        switch (b.button) {
        case Button1: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
        case Button2: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
        case Button3: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
        default: return;
        }
        if (down) {
            hide_tip();
            // The second press of a button soon and near the first is a double click.
            bool twice = icon.last_button == b.button && b.time - icon.last_press <= GetDoubleClickTime() &&
                         std::abs(b.x_root - icon.last_x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                         std::abs(b.y_root - icon.last_y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
            if (twice) {
                message += 2; // WM_xBUTTONDOWN -> WM_xBUTTONDBLCLK
                icon.last_button = 0;
            } else {
                icon.last_button = b.button;
                icon.last_press = b.time;
                icon.last_x = b.x_root;
                icon.last_y = b.y_root;
            }
        }
    }
    events_.mouse(icon.data.hwnd, icon.data.id, message, at);
}

void SystemTray::show_tip(const Icon& icon, XWindow w) {
    int x, y, width, height;
    if (!c_.screen_rect(w, &x, &y, &width, &height)) return;
    tip_.hover(RECT{x, y, x + width, y + height}, icon.data.tip);
}

void SystemTray::hide_tip() {
    tip_.hide();
}

// No window of ours shows an icon on the bus: it is where the panel was
// last clicked, else at the primary monitor's bottom right, where the
// platform's notification area is.
RECT SystemTray::bus_place() const {
    if (icons_.empty()) return RECT{};
    constexpr int half = 8;
    const RECT screen = events_.screens().primary_area().rect;
    const POINT at = host_point_.value_or(POINT{screen.right - half, screen.bottom - half});
    return RECT{at.x - half, at.y - half, at.x + half, at.y + half};
}

// The tray's panel that holds the first docked icon, or the first stand-in.
RECT SystemTray::window_place() {
    for (const Icon& i : icons_) {
        XWindow w = i.docked ? i.embed : i.stand_in;
        if (w == 0) continue;
        if (i.docked) {
            // The panel that holds the icon: its ancestor just below the root.
            XWindow cur = w, root_return, parent, *children = nullptr;
            unsigned count = 0;
            for (;;) {
                if (!XQueryTree(c_.display, cur, &root_return, &parent, &children, &count)) break;
                if (children != nullptr) XFree(children);
                if (parent == c_.root || parent == 0) break;
                cur = parent;
            }
            w = cur;
            // A panel that grows with its icons moves after docking
            // (trayer right-aligned); the icon's own window does not.
            if (cur != panel_) {
                XSelectInput(c_.display, cur, StructureNotifyMask);
                panel_ = cur;
            }
        }
        int x, y, width, height;
        if (!c_.screen_rect(w, &x, &y, &width, &height)) continue;
        return RECT{x, y, x + width, y + height};
    }
    return RECT{};
}

void SystemTray::update_rect() {
    const RECT r = on_bus_ ? bus_place() : window_place();
    if (std::memcmp(&r, &rect_, sizeof r) == 0) return;
    rect_ = r;
    events_.moved();
}

bool SystemTray::handle(XEvent& e) {
    XWindow w = e.xany.window;
    if (e.type == ClientMessage && w == c_.root && e.xclient.message_type == c_.atoms.manager &&
        static_cast<Atom>(e.xclient.data.l[1]) == c_.atoms.tray_selection) {
        // A tray host came: every icon goes to it; the stand-ins go once docked.
        find_host();
        if (host_ != 0 && !on_bus_)
            for (Icon& i : icons_) {
                undock(i);
                dock(i);
            }
        return true;
    }
    if (e.type == DestroyNotify && e.xdestroywindow.window == panel_) panel_ = 0;
    if (e.type == DestroyNotify && host_ != 0 && e.xdestroywindow.window == host_ && e.xdestroywindow.event == host_) {
        host_ = 0;
        hide_tip();
        for (size_t k = 0; k < icons_.size(); ++k) {
            undock(icons_[k]);
            show(icons_[k], k);
        }
        update_rect();
        return true;
    }
    if (tip_.handle(e)) return true;
    if (e.type == ConfigureNotify && panel_ != 0 && w == panel_ && icon_of(w) == nullptr) {
        update_rect();
        return true;
    }
    Icon* icon = icon_of(w);
    if (icon == nullptr) {
        // Events of windows already destroyed still come; they are ours all the same.
        return e.type == DestroyNotify && is_tray_window(e.xdestroywindow.window);
    }
    size_t index = static_cast<size_t>(icon - icons_.data());
    switch (e.type) {
    case Expose:
        if (e.xexpose.count == 0) draw(*icon, w);
        break;
    case ReparentNotify:
        if (w != icon->embed) break;
        if (e.xreparent.parent != c_.root) {
            icon->docked = true;
            hide_stand_in(*icon);
        } else if (icon->docked) {
            // Let go by its host: the stand-in takes over until a host comes.
            undock(*icon);
            if (!on_bus_) show_stand_in(*icon, index);
        }
        update_rect();
        break;
    case ConfigureNotify:
        if (icon->docked) update_rect();
        XClearArea(c_.display, w, 0, 0, 0, 0, True);
        break;
    // The crossings of a grab (the tray menu's, as it opens and closes)
    // are no pointer coming or going: no tip comes back after a menu. Nor
    // is a window that came over the pointer and went (the caption's strip
    // flying from the tray): a pointer that did not move brings no tip.
    case EnterNotify:
        if (e.xcrossing.mode == NotifyNormal &&
            !(left_.x == e.xcrossing.x_root && left_.y == e.xcrossing.y_root && left_window_ == w))
            show_tip(*icon, w);
        break;
    case LeaveNotify:
        left_ = POINT{e.xcrossing.x_root, e.xcrossing.y_root};
        left_window_ = w;
        hide_tip();
        break;
    case MotionNotify:
    case ButtonPress:
    case ButtonRelease: mouse(*icon, e); break;
    }
    return true;
}

} // namespace layer::x11
