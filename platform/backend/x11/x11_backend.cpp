// The X11 backend. One thread owns the connection: it reads the events and
// carries out what the layer's threads ask, which reaches it through a
// queue and a wake-up pipe. The one exception is showing what was drawn:
// the drawing thread puts the changed pixels itself (Xlib is made
// thread-safe for it), so a redraw wakes no second thread. The
// layer's window rectangles are the truth: an event's point is the
// layer's window origin plus the event's window coordinates, so input
// lands where the layer drew even if a window manager moved the X window.
// The program's coordinates and X's differ by the primary monitor's corner;
// they cross in one place (x11/screens.h), as the screen's metrics are read.
// Windows with a caption are managed but undecorated (the layer draws the
// frame); the others (menus) are override-redirect, placed exactly.
#include "backend/x11/x11_backend.h"
#include "backend/scale.h"

#include "backend/x11/clipboard.h"
#include "backend/x11/connection.h"
#include "backend/x11/focus.h"
#include "backend/x11/hotkey_grabs.h"
#include "backend/x11/keyboard.h"
#include "backend/x11/pictures.h"
#include "backend/x11/presenter.h"
#include "backend/x11/screens.h"
#include "backend/x11/system_tray.h"
#include "backend/x11/window_manager_watch.h"
#include "backend/x11/window_properties.h"
#include "kernel/resources.h"
#include "shell/notify_icon.h"
#include "shell/status_notifier_item.h"
#include "shell/taskbar.h"
#include "user/hotkeys.h"
#include "user/input.h"
#include "user/monitors.h"
#include "user/nonclient.h"
#include "user/window.h"

#include <X11/Xatom.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <thread>
#include <unordered_map>

namespace layer::x11 {
namespace {

using Clock = std::chrono::steady_clock;

constexpr long window_events = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                               KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask |
                               PropertyChangeMask | KeymapStateMask;
constexpr unsigned grab_events = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// What the layer knows of a window when it asks for its X window.
struct WindowFacts {
    std::string cls;
    std::string title;
    DWORD style = 0;
    DWORD ex_style = 0;
    HWND owner = nullptr;
    RECT rect{};
    HICON icon = nullptr, icon_small = nullptr; // the class's
    double scale = 1.0;
};

bool facts_of(HWND h, WindowFacts* f) {
    WindowPtr w = find_window(h);
    if (!w) return false;
    {
        std::lock_guard lock(window_lock());
        *f = WindowFacts{w->cls->name, w->text,      w->style,           w->ex_style, w->owner,
                         w->rect,      w->cls->icon, w->cls->icon_small, w->scale};
    }
    // A window with no icon of its class, such as a dialog, shows its
    // owner's on the desktop, so that all of a program's windows carry its icon.
    HWND owner = f->owner;
    for (int depth = 0; f->icon == nullptr && f->icon_small == nullptr && owner != nullptr && depth < 16; ++depth) {
        WindowPtr o = find_window(owner);
        if (!o) break;
        f->icon = nonclient::icon(owner, true);
        f->icon_small = nonclient::icon(owner, false);
        std::lock_guard lock(window_lock());
        if (f->icon == nullptr) f->icon = o->cls->icon;
        if (f->icon_small == nullptr) f->icon_small = o->cls->icon_small;
        owner = o->owner;
    }
    // A window of nobody's with no icon, such as the box of a second start,
    // shows the executable's icon, as a task bar does.
    if (f->icon == nullptr && f->icon_small == nullptr && f->owner == nullptr) {
        static const HICON program_icon = [] {
            LPCSTR first = resources::first_name(RT_GROUP_ICON);
            return first != nullptr ? LoadIconA(resources::program_module(), first) : nullptr;
        }();
        f->icon = program_icon;
    }
    return true;
}

// A top-level window's X side, kept by the backend's thread.
struct Top {
    XWindow xid = 0;
    bool managed = false; // has a caption: the window manager's to stack and focus
    bool mapped = false;
    bool topmost = false;
    bool owned = false; // by another window of ours: no task-bar button of its own
    RECT rect{};        // the program's
    double scale = 1.0;
    IconPixmaps icon;
};

// The X side of the program's pixels: windows are made at their scale
// times their place and size (the surface holds as many pixels, see
// user/windows.cpp), and the pointer comes back divided.
int to_x(LONG v, double scale) {
    return static_cast<int>(std::lround(v * scale));
}
unsigned x_length(LONG length, double scale) {
    return static_cast<unsigned>(std::max(1, to_x(length, scale)));
}
RECT to_x(const RECT& r, double scale) {
    return RECT{to_x(r.left, scale), to_x(r.top, scale),
                to_x(r.left, scale) + LONG(x_length(r.right - r.left, scale)),
                to_x(r.top, scale) + LONG(x_length(r.bottom - r.top, scale))};
}
LONG from_x(int v, double scale) {
    return static_cast<LONG>(std::floor(v / scale));
}

// What a drawing thread needs to show a window's pixels, under its own lock.
struct Canvas {
    XWindow xid = 0;
    bool mapped = false;
};

SurfacePtr surface_of(HWND h) {
    WindowPtr w = find_window(h);
    if (!w) return nullptr;
    std::lock_guard lock(window_lock());
    return w->surface;
}

// A caption strip flying from one rectangle to another.
struct Flight {
    RECT from, to;
    int step = 0;
    Clock::time_point due;
    XWindow strip = 0;
    std::promise<void> done;
};
constexpr int flight_steps = 8;
constexpr auto flight_step_time = std::chrono::milliseconds(15);

class X11 final : public Backend {
public:
    bool open();

    const char* name() const override { return "x11"; }
    SIZE screen_size() override {
        double s = layer::desktop_scale();
        std::lock_guard lock(layout_mutex_);
        const RECT& r = layout_.primary_area().rect;
        return SIZE{from_x(r.right - r.left, s), from_x(r.bottom - r.top, s)};
    }
    std::vector<Monitor> monitors() override {
        double s = layer::desktop_scale();
        std::lock_guard lock(layout_mutex_);
        return layout_.program_monitors(s);
    }
    std::optional<double> desktop_scale() override {
        double s = resource_scale_.load();
        if (s <= 0) return std::nullopt;
        return s;
    }

    void window_created(HWND h) override {
        WindowFacts f;
        if (!facts_of(h, &f) || f.cls == "Shell_TrayWnd") return;
        post([this, h, f] { create(h, f); });
    }
    void window_visibility(HWND h, bool visible) override {
        bool iconic = IsIconic(h) != FALSE;
        WindowFacts f;
        if (!facts_of(h, &f)) return;
        post([this, h, visible, iconic, f] { show(h, visible, iconic, f); });
    }
    void read_resources();
    void window_placed(HWND h, const RECT& r) override {
        post([this, h, r] { place(h, r); });
    }
    void window_destroyed(HWND h) override {
        post([this, h] { destroy(h); });
    }
    void present(HWND h, const RECT& r) override { show_pixels(h, r, false); }
    void window_icon(HWND h, HICON big, HICON small) override {
        post([this, h, big, small] {
            if (Top* t = top_of(h)) set_window_icon(c_, t->xid, big, small, t->icon);
        });
    }

    bool tray_host() override { return true; }
    RECT tray_rect() override {
        RECT r;
        {
            std::lock_guard lock(mutex_);
            r = tray_rect_;
        }
        return program_rect(r, layer::desktop_scale());
    }
    // Both keep every icon; the notifier says which of them shows it.
    bool tray_add(const TrayIcon& icon) override {
        post([this, icon] {
            tray_->add(icon);
            if (notifier_) notifier_->add(icon);
        });
        return true;
    }
    bool tray_modify(const TrayIcon& icon) override {
        post([this, icon] {
            tray_->modify(icon);
            if (notifier_) notifier_->modify(icon);
        });
        return true;
    }
    void tray_delete(HWND h, UINT id) override {
        post([this, h, id] {
            tray_->remove(h, id);
            if (notifier_) notifier_->remove(h, id);
        });
    }
    void animate_caption(HWND, const RECT& from, const RECT& to) override;

    bool hotkey_grab(UINT modifiers, UINT vk) override {
        return call([&] { return grabs_->grab(modifiers, vk); });
    }
    void hotkey_release(UINT modifiers, UINT vk) override {
        post([this, modifiers, vk] { grabs_->release(modifiers, vk); });
    }

    void window_activated(HWND h) override {
        post([this, h] {
            focus_wanted_ = h;
            focus(h);
        });
    }
    void window_topmost(HWND h, bool on) override {
        post([this, h, on] { set_topmost(h, on); });
    }
    void capture_changed(bool held) override {
        post([this, held] { grab_input(held); });
    }
    void cursor_changed(HCURSOR cursor) override {
        post([this, cursor] { set_cursor(cursor); });
    }
    void beep() override {
        post([this] { XBell(c_.display, 0); });
    }

    void clipboard_set(std::optional<std::string> text) override {
        post([this, text = std::move(text)]() mutable { clipboard_->own(std::move(text)); });
    }
    std::optional<std::string> clipboard_get() override;

private:
    // The request queue.
    void poke() {
        char b = 1;
        while (write(wake_[1], &b, 1) < 0 && errno == EINTR) {
        }
    }
    void post(std::function<void()> f) {
        bool wake;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(std::move(f));
            wake = !woken_;
            woken_ = true;
        }
        if (wake) poke();
    }
    template <class F> auto call(F f) -> decltype(f()) {
        using R = decltype(f());
        if (std::this_thread::get_id() == thread_id_) return f();
        std::promise<R> p;
        std::future<R> result = p.get_future();
        post([&] {
            if constexpr (std::is_void_v<R>) {
                f();
                p.set_value();
            } else {
                p.set_value(f());
            }
        });
        return result.get();
    }

    void run();
    void drain();
    void handle(XEvent& e);

    // Windows.
    Top* top_of(HWND h) {
        auto it = tops_.find(h);
        return it == tops_.end() ? nullptr : &it->second;
    }
    HWND hwnd_of(XWindow w) const {
        auto it = by_xid_.find(w);
        return it == by_xid_.end() ? nullptr : it->second;
    }
    void create(HWND h, const WindowFacts& f);
    void show(HWND h, bool visible, bool iconic, const WindowFacts& f);
    void place(HWND h, const RECT& r);
    void destroy(HWND h);
    void fix_size(const Top& t);
    void show_pixels(HWND h, const RECT& area, bool exposed);
    void focus(HWND h);
    void set_canvas_mapped(HWND h, bool mapped) {
        std::lock_guard lock(canvas_mutex_);
        auto it = canvases_.find(h);
        if (it != canvases_.end()) it->second.mapped = mapped;
    }
    void set_topmost(HWND h, bool on);
    void send_state(const Top& t, bool add, Atom state);
    void grab_input(bool held);
    void set_cursor(HCURSOR cursor);
    void follow_window_state(HWND h, const Top& t);

    // Input.
    POINT screen_point(XWindow w, int x, int y, int x_root, int y_root);
    void pointer(XEvent& e);
    void wheel(const XButtonEvent& b, XWindow w);
    void key(XEvent& e);
    void tray_mouse(HWND h, UINT id, UINT message, POINT at);

    // The screen: its layout read again after a change, and moves
    // between the program's coordinates and X's.
    ScreenLayout layout() const {
        std::lock_guard lock(layout_mutex_);
        return layout_;
    }
    // Scaled, then from the primary's corner; and back.
    RECT x_rect(const RECT& r, double scale) const {
        std::lock_guard lock(layout_mutex_);
        return layout_.to_x(to_x(r, scale));
    }
    POINT program_point(POINT x, double scale) const {
        std::lock_guard lock(layout_mutex_);
        return layout_.to_program(x, scale);
    }
    RECT program_rect(const RECT& x, double scale) const {
        std::lock_guard lock(layout_mutex_);
        return layout_.to_program(x, scale);
    }
    void screen_changed();

    // The caption animation.
    std::future<void> start_flight(const RECT& from, const RECT& to);
    void fly();

    Connection c_;
    GC gc_ = nullptr;
    int wake_[2] = {-1, -1};
    std::thread::id thread_id_;
    std::unique_ptr<ScreenReader> screens_;
    mutable std::mutex layout_mutex_;
    ScreenLayout layout_; // under layout_mutex_

    std::mutex mutex_; // the queue, the tray's rectangle
    std::vector<std::function<void()>> requests_;
    bool woken_ = false;
    std::mutex canvas_mutex_;
    Presenter presenter_; // under canvas_mutex_
    std::unordered_map<HWND, Canvas> canvases_;
    GC surface_gc_ = nullptr; // never changed, so any thread may use it
    RECT tray_rect_{}; // X pixels
    bool screen_dirty_ = false; // the backend thread's: a change of the screen to read
    std::atomic<double> resource_scale_{0}; // from Xft.dpi; 0 when it says none

    // The backend thread's own.
    std::unordered_map<HWND, Top> tops_;
    std::unordered_map<XWindow, HWND> by_xid_;
    std::unique_ptr<SystemTray> tray_;
    std::unique_ptr<shell::StatusNotifier> notifier_; // null without a session bus
    std::unique_ptr<WindowManagerWatch> wm_watch_;
    std::unique_ptr<FocusFollower> focus_;
    std::unique_ptr<HotkeyGrabs> grabs_;
    std::unique_ptr<Keyboard> keyboard_;
    std::unique_ptr<Clipboard> clipboard_;
    HWND focus_wanted_ = nullptr;
    bool grabbed_ = false;
    Cursor cursor_ = 0;
    std::unordered_map<HCURSOR, Cursor> cursors_;
    std::unique_ptr<Flight> flight_;
};

bool X11::open() {
    if (!connect(c_)) return false;
    screens_ = std::make_unique<ScreenReader>(c_);
    screens_->watch();
    layout_ = screens_->read();
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    fcntl(ConnectionNumber(c_.display), F_SETFD, FD_CLOEXEC);
    // The root tells of a new screen size, tray hosts arriving, the work
    // area, and the resources changed (Xft.dpi, as xrdb -merge sets it).
    XSelectInput(c_.display, c_.root, StructureNotifyMask | PropertyChangeMask);
    read_resources();
    XGCValues values{};
    values.graphics_exposures = False;
    gc_ = XCreateGC(c_.display, c_.root, GCGraphicsExposures, &values);
    surface_gc_ = XCreateGC(c_.display, c_.root, GCGraphicsExposures, &values);
    grabs_ = std::make_unique<HotkeyGrabs>(c_);
    keyboard_ = std::make_unique<Keyboard>(c_);
    clipboard_ = std::make_unique<Clipboard>(c_);
    TrayEvents events;
    events.mouse = [this](HWND h, UINT id, UINT message, POINT at) { tray_mouse(h, id, message, at); };
    events.screens = [this] { return layout(); };
    events.moved = [this] {
        {
            std::lock_guard lock(mutex_);
            tray_rect_ = tray_->rect();
        }
        shell::taskbar_moved();
    };
    tray_ = std::make_unique<SystemTray>(c_, gc_, std::move(events));
    tray_->start();
    notifier_ = shell::StatusNotifier::open(
        [this](bool on_bus) { tray_->set_on_bus(on_bus); },
        [this](std::function<void()> work) { post(std::move(work)); },
        [this](POINT at) {
            tray_->host_clicked(at);
            return program_point(at, layer::desktop_scale());
        });
    // XWayland passes X key grabs only the keys given to X windows.
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland != nullptr && *wayland != 0)
        std::fprintf(stderr, "dawnrig: a Wayland session: global hot keys work only while a window of the "
                             "program has the keyboard\n");
    wm_watch_ = std::make_unique<WindowManagerWatch>(c_, [this] { tray_->map_stand_ins_again(); });
    focus_ = std::make_unique<FocusFollower>(c_, [this](XWindow w) { return hwnd_of(w); });
    XFlush(c_.display);
    std::promise<void> started;
    std::future<void> ready = started.get_future();
    std::thread([this, &started] {
        pthread_setname_np(pthread_self(), "dawnrig-x11");
        thread_id_ = std::this_thread::get_id();
        started.set_value();
        run();
    }).detach();
    ready.wait();
    return true;
}

void X11::run() {
    std::vector<pollfd> fds;
    bool lost = false;
    for (;;) {
        drain();
        while (XPending(c_.display)) {
            XEvent e;
            XNextEvent(c_.display, &e);
            if (keyboard_->filter(e)) continue;
            handle(e);
        }
        if (screen_dirty_) {
            screen_dirty_ = false;
            screen_changed();
        }
        focus_->settle();
        int tip = tray_->poll_tip(); // before the flush, which takes a tip just shown
        XFlush(c_.display);
        int timeout = clipboard_->timeout();
        if (tip >= 0) timeout = timeout < 0 ? tip : std::min(timeout, tip);
        if (flight_) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(flight_->due - Clock::now());
            int flight = static_cast<int>(std::max<long long>(0, left.count()));
            timeout = timeout < 0 ? flight : std::min(timeout, flight);
        }
        if (notifier_) {
            int bus = notifier_->timeout();
            if (bus >= 0) timeout = timeout < 0 ? bus : std::min(timeout, bus);
        }
        if (display_lost()) lost = true; // only the requests are left to answer
        // The round trips since the last look (the focus's, a flush that
        // had to wait for the server) may have read events into Xlib's
        // queue, where poll does not see them: they are handled first.
        else if (XEventsQueued(c_.display, QueuedAlready) > 0) timeout = 0;
        fds.assign({{lost ? -1 : ConnectionNumber(c_.display), POLLIN, 0}, {wake_[0], POLLIN, 0}});
        if (notifier_) notifier_->fds(fds);
        if (timeout != 0) poll(fds.data(), fds.size(), timeout);
        if (notifier_) notifier_->process();
        if (fds[1].revents & POLLIN) {
            char buffer[64];
            while (read(wake_[0], buffer, sizeof buffer) > 0) {
            }
        }
        if (flight_ && Clock::now() >= flight_->due) fly();
        clipboard_->check_deadline();
    }
}

// The resource manager's text is the root's RESOURCE_MANAGER property.
void X11::read_resources() {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::optional<double> s;
    if (XGetWindowProperty(c_.display, c_.root, XA_RESOURCE_MANAGER, 0, 1 << 20, False, XA_STRING,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        s = scale_of_resources(std::string_view(reinterpret_cast<char*>(data), count));
        XFree(data);
    }
    resource_scale_ = s.value_or(0);
}

void X11::drain() {
    std::vector<std::function<void()>> requests;
    {
        std::lock_guard lock(mutex_);
        requests.swap(requests_);
        woken_ = false;
    }
    for (auto& r : requests) r();
}

// Only the pixels that changed go to the server: the watch redraws its
// whole face every second, and a digit or two change (x11/presenter.h).
// Exposed parts go whole. Any thread; the window's surface is fetched before the canvases'
// lock, which is never held while the window table's is taken.
void X11::show_pixels(HWND h, const RECT& area, bool exposed) {
    SurfacePtr surface = surface_of(h);
    if (!surface) return;
    {
        std::lock_guard lock(canvas_mutex_);
        auto it = canvases_.find(h);
        if (it == canvases_.end() || !it->second.mapped) return; // an Expose brings it when it shows
        std::lock_guard pixels(surface->mutex);
        if (exposed) presenter_.show_area(c_, it->second.xid, surface_gc_, *surface, area);
        else if (!presenter_.show_changes(c_, it->second.xid, surface_gc_, *surface)) return;
    }
    if (std::this_thread::get_id() == thread_id_) return;
    XFlush(c_.display);
    // Events the flush happened to read wait in Xlib's queue, not on the socket.
    if (XEventsQueued(c_.display, QueuedAlready) > 0) poke();
}

void X11::create(HWND h, const WindowFacts& f) {
    Top t;
    t.managed = (f.style & WS_CAPTION) == WS_CAPTION;
    t.topmost = (f.ex_style & WS_EX_TOPMOST) != 0;
    t.rect = f.rect;
    t.scale = f.scale;
    XSetWindowAttributes a{};
    a.background_pixmap = None; // the surface covers it all; nothing to clear first
    a.bit_gravity = NorthWestGravity;
    a.event_mask = window_events;
    a.override_redirect = t.managed ? False : True;
    a.cursor = cursor_;
    const RECT x = x_rect(f.rect, f.scale);
    unsigned width = static_cast<unsigned>(x.right - x.left);
    unsigned height = static_cast<unsigned>(x.bottom - x.top);
    t.xid = XCreateWindow(
        c_.display, c_.root, x.left, x.top, width, height, 0, c_.depth, InputOutput, c_.visual,
        CWBackPixmap | CWBitGravity | CWEventMask | CWOverrideRedirect | CWCursor, &a);
    c_.name_window(t.xid, f.title, f.cls);
    set_client_properties(c_, t.xid);
    Atom type = f.cls == "#32768"  ? c_.atoms.net_wm_window_type_popup_menu
                : !t.managed       ? c_.atoms.net_wm_window_type_utility
                : f.owner != nullptr ? c_.atoms.net_wm_window_type_dialog
                                     : c_.atoms.net_wm_window_type_normal;
    XChangeProperty(c_.display, t.xid, c_.atoms.net_wm_window_type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    if (t.managed) {
        Atom protocols[1] = {c_.atoms.wm_delete_window};
        XSetWMProtocols(c_.display, t.xid, protocols, 1);
        long motif[5] = {2, 0, 0, 0, 0}; // decorations: none, the frame is the layer's
        XChangeProperty(c_.display, t.xid, c_.atoms.motif_wm_hints, c_.atoms.motif_wm_hints, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(motif), 5);
        XWMHints hints{};
        hints.flags = InputHint | StateHint;
        hints.input = True;
        hints.initial_state = NormalState;
        XSetWMHints(c_.display, t.xid, &hints);
        if (Top* owner = top_of(f.owner)) {
            XSetTransientForHint(c_.display, t.xid, owner->xid);
            t.owned = true;
        }
        write_initial_state(c_, t.xid, t.topmost, t.owned);
        if (f.icon != nullptr || f.icon_small != nullptr) set_window_icon(c_, t.xid, f.icon, f.icon_small, t.icon);
    }
    tops_[h] = t;
    by_xid_[t.xid] = h;
    {
        std::lock_guard lock(canvas_mutex_);
        canvases_[h].xid = t.xid;
    }
    fix_size(t);
}

// The layer places and sizes its windows: a window manager is told the
// place is the program's choice and the size is fixed.
void X11::fix_size(const Top& t) {
    if (!t.managed) return;
    XSizeHints size{};
    size.flags = USPosition | PPosition | PMinSize | PMaxSize;
    const RECT x = x_rect(t.rect, t.scale);
    size.x = x.left;
    size.y = x.top;
    size.min_width = size.max_width = x.right - x.left;
    size.min_height = size.max_height = x.bottom - x.top;
    XSetWMNormalHints(c_.display, t.xid, &size);
}

void X11::show(HWND h, bool visible, bool iconic, const WindowFacts& f) {
    Top* t = top_of(h);
    if (t == nullptr) return;
    if (visible) {
        c_.name_window(t->xid, f.title, f.cls);
        fix_size(*t);
        XMapRaised(c_.display, t->xid);
        if (t->managed && !c_.window_manager()) tray_->raise_stand_ins();
        return;
    }
    if (iconic && t->managed && c_.window_manager())
        XIconifyWindow(c_.display, t->xid, c_.screen);
    else if (t->managed)
        XWithdrawWindow(c_.display, t->xid, c_.screen);
    else
        XUnmapWindow(c_.display, t->xid);
}

void X11::place(HWND h, const RECT& r) {
    Top* t = top_of(h);
    if (t == nullptr) return;
    t->rect = r;
    fix_size(*t);
    const RECT x = x_rect(r, t->scale);
    XMoveResizeWindow(c_.display, t->xid, x.left, x.top, static_cast<unsigned>(x.right - x.left),
                      static_cast<unsigned>(x.bottom - x.top));
}

void X11::destroy(HWND h) {
    Top* t = top_of(h);
    if (t == nullptr) return;
    {
        std::lock_guard lock(canvas_mutex_);
        canvases_.erase(h);
        presenter_.forget(t->xid);
    }
    keyboard_->window_gone(t->xid);
    XDestroyWindow(c_.display, t->xid);
    free_icon_pixmaps(c_, t->icon);
    by_xid_.erase(t->xid);
    tops_.erase(h);
    if (focus_wanted_ == h) focus_wanted_ = nullptr;
}

// The keyboard goes to the window the layer activated, once it is on the
// screen; a window manager is asked to activate it (and raises it).
void X11::focus(HWND h) {
    Top* t = top_of(h);
    if (t == nullptr || !t->mapped || !t->managed) return;
    if (c_.window_manager()) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = t->xid;
        e.xclient.message_type = c_.atoms.net_active_window;
        e.xclient.format = 32;
        e.xclient.data.l[0] = 1; // from an application
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(c_.display, c_.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    } else {
        XRaiseWindow(c_.display, t->xid);
        tray_->raise_stand_ins();
    }
    XSetInputFocus(c_.display, t->xid, RevertToParent, CurrentTime);
}

void X11::send_state(const Top& t, bool add, Atom state) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = t.xid;
    e.xclient.message_type = c_.atoms.net_wm_state;
    e.xclient.format = 32;
    e.xclient.data.l[0] = add ? 1 : 0;
    e.xclient.data.l[1] = static_cast<long>(state);
    e.xclient.data.l[3] = 1;
    XSendEvent(c_.display, c_.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// A mapped window is the window manager's to restack; before it is mapped,
// or without a manager, the state is written on the window itself.
void X11::set_topmost(HWND h, bool on) {
    Top* t = top_of(h);
    if (t == nullptr || !t->managed) return;
    t->topmost = on;
    if (t->mapped && c_.window_manager()) {
        send_state(*t, on, c_.atoms.net_wm_state_above);
        return;
    }
    write_initial_state(c_, t->xid, on, t->owned);
    if (on && t->mapped) XRaiseWindow(c_.display, t->xid);
}

// While the layer holds the capture every pointer event is the program's,
// wherever it happens (a menu closes on a click outside it); the keyboard
// comes along, as a menu opened from the tray has no focused window.
void X11::grab_input(bool held) {
    if (held == grabbed_) return;
    grabbed_ = held;
    if (held) {
        XGrabPointer(c_.display, c_.root, True, grab_events, GrabModeAsync, GrabModeAsync, None, cursor_, CurrentTime);
        XGrabKeyboard(c_.display, c_.root, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    } else {
        XUngrabPointer(c_.display, CurrentTime);
        XUngrabKeyboard(c_.display, CurrentTime);
    }
}

void X11::set_cursor(HCURSOR cursor) {
    Cursor x = 0;
    if (cursor != nullptr) {
        auto it = cursors_.find(cursor);
        if (it == cursors_.end()) it = cursors_.emplace(cursor, make_cursor(c_, cursor)).first;
        x = it->second;
    }
    if (x == cursor_) return;
    cursor_ = x;
    for (auto& [h, t] : tops_) XDefineCursor(c_.display, t.xid, cursor_);
    if (grabbed_) XChangeActivePointerGrab(c_.display, grab_events, cursor_, CurrentTime);
}

// A window manager that iconifies or restores a window on its own (its
// task list, a key) is reported as the platform's taskbar does: with the
// system command, which the layer carries out.
void X11::follow_window_state(HWND h, const Top& t) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(c_.display, t.xid, c_.atoms.wm_state, 0, 2, False, c_.atoms.wm_state, &type, &format,
                           &count, &after, &data) != Success || data == nullptr)
        return;
    long state = count > 0 ? reinterpret_cast<long*>(data)[0] : 0;
    XFree(data);
    bool iconic = IsIconic(h) != FALSE;
    if (state == IconicState && !iconic) PostMessageA(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    if (state == NormalState && iconic) PostMessageA(h, WM_SYSCOMMAND, SC_RESTORE, 0);
}

POINT X11::screen_point(XWindow w, int x, int y, int x_root, int y_root) {
    if (HWND h = hwnd_of(w)) {
        const Top& t = tops_[h];
        return POINT{t.rect.left + from_x(x, t.scale), t.rect.top + from_x(y, t.scale)};
    }
    return program_point(POINT{x_root, y_root}, layer::desktop_scale());
}

void X11::pointer(XEvent& e) {
    if (e.type == MotionNotify) {
        // Only the latest place of a run of motion counts.
        while (XCheckTypedWindowEvent(c_.display, e.xmotion.window, MotionNotify, &e)) {
        }
    }
    XWindow w = e.xany.window;
    bool tray_window = tray_->is_tray_window(w);
    if (tray_window && !grabbed_) {
        tray_->handle(e);
        return;
    }
    if (tray_window) w = 0; // during a capture the tray's windows are just the screen
    unsigned state;
    UINT message;
    POINT at;
    WPARAM buttons = 0;
    if (e.type == MotionNotify) {
        state = e.xmotion.state;
        message = WM_MOUSEMOVE;
        at = screen_point(w, e.xmotion.x, e.xmotion.y, e.xmotion.x_root, e.xmotion.y_root);
    } else {
        const XButtonEvent& b = e.xbutton;
        bool down = e.type == ButtonPress;
        state = b.state;
        // The state is from before the event: the button itself changes.
        unsigned bit = b.button == Button1 ? Button1Mask : b.button == Button2 ? Button2Mask
                     : b.button == Button3 ? Button3Mask : 0;
        if (b.button == Button4 || b.button == Button5) {
            // A notch of the wheel is a press and a release; the press counts.
            if (down) wheel(b, w);
            return;
        }
        if (bit == 0) return;
        state = down ? state | bit : state & ~bit;
        message = b.button == Button1 ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP)
                : b.button == Button2 ? (down ? WM_MBUTTONDOWN : WM_MBUTTONUP)
                                      : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
        at = screen_point(w, b.x, b.y, b.x_root, b.y_root);
    }
    if (state & Button1Mask) buttons |= MK_LBUTTON;
    if (state & Button2Mask) buttons |= MK_MBUTTON;
    if (state & Button3Mask) buttons |= MK_RBUTTON;
    if (state & ShiftMask) buttons |= MK_SHIFT;
    if (state & ControlMask) buttons |= MK_CONTROL;
    input::mouse_event(message, at, buttons);
}

void X11::wheel(const XButtonEvent& b, XWindow w) {
    WPARAM keys = 0;
    if (b.state & Button1Mask) keys |= MK_LBUTTON;
    if (b.state & Button2Mask) keys |= MK_MBUTTON;
    if (b.state & Button3Mask) keys |= MK_RBUTTON;
    if (b.state & ShiftMask) keys |= MK_SHIFT;
    if (b.state & ControlMask) keys |= MK_CONTROL;
    POINT at = screen_point(w, b.x, b.y, b.x_root, b.y_root);
    input::wheel_event(at, b.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA, keys);
}

void X11::tray_mouse(HWND h, UINT id, UINT message, POINT at) {
    at = program_point(at, layer::desktop_scale());
    shell::icon_mouse(h, id, message, &at);
}

void X11::key(XEvent& e) {
    focus_->settle(); // a key that came with the focus goes where the focus went
    bool down = e.type == KeyPress;
    if (!down && XEventsQueued(c_.display, QueuedAfterReading)) {
        // Auto-repeat comes as a release and a press at the same moment:
        // the key stays down, as on the platform.
        XEvent next;
        XPeekEvent(c_.display, &next);
        if (next.type == KeyPress && next.xkey.keycode == e.xkey.keycode && next.xkey.time == e.xkey.time) return;
    }
    if (e.xkey.window == c_.root && !grabbed_) {
        UINT modifiers, grabbed_vk;
        if (down && grabs_->match(e.xkey, &modifiers, &grabbed_vk)) hotkeys::pressed(modifiers, grabbed_vk);
        return;
    }
    keyboard_->key(e.xkey);
}

void X11::handle(XEvent& e) {
    XWindow w = e.xany.window;
    switch (e.type) {
    case MotionNotify:
    case ButtonPress:
    case ButtonRelease: pointer(e); return;
    case KeyPress:
    case KeyRelease: key(e); return;
    case FocusIn:
        if (hwnd_of(w) != nullptr) keyboard_->focus_came(w);
        focus_->note(e);
        return;
    case FocusOut:
        if (e.xfocus.mode == NotifyNormal || e.xfocus.mode == NotifyWhileGrabbed) keyboard_->focus_left(w);
        focus_->note(e);
        return;
    // After each FocusIn: keys let go while another client had the keyboard.
    case KeymapNotify: keyboard_->keymap_notify(); return;
    case MappingNotify:
        keyboard_->mapping_changed(e.xmapping);
        // A new pointer map moves no key.
        if (e.xmapping.request != MappingPointer) grabs_->follow_layout();
        return;
    }
    if (keyboard_->group_changed(e)) {
        grabs_->follow_layout();
        return;
    }
    if (clipboard_->handle(e)) return;
    if (wm_watch_->handle(e)) return;
    if (tray_->handle(e)) return;
    if (w == c_.root && e.type == PropertyNotify && e.xproperty.atom == XA_RESOURCE_MANAGER) {
        read_resources();
        return;
    }
    if (screens_->changes(e)) {
        // One change of the screen comes as several events: read once
        // they are all in.
        screen_dirty_ = true;
        return;
    }
    if (w == c_.root) return;
    HWND h = hwnd_of(w);
    Top* t = top_of(h);
    if (t == nullptr) return;
    switch (e.type) {
    case Expose:
        show_pixels(h, RECT{e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width, e.xexpose.y + e.xexpose.height},
                    true);
        break;
    case MapNotify:
        t->mapped = true;
        set_canvas_mapped(h, true);
        if (t->topmost && c_.window_manager()) send_state(*t, true, c_.atoms.net_wm_state_above);
        if (focus_wanted_ == h) focus(h);
        break;
    case UnmapNotify:
        t->mapped = false;
        set_canvas_mapped(h, false);
        break;
    case ClientMessage:
        if (e.xclient.message_type == c_.atoms.wm_protocols &&
            static_cast<Atom>(e.xclient.data.l[0]) == c_.atoms.wm_delete_window)
            PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case PropertyNotify:
        if (e.xproperty.atom == c_.atoms.wm_state && e.xproperty.state == PropertyNewValue)
            follow_window_state(h, *t);
        break;
    }
}

// Waits for the backend's thread to read the clipboard, which gives up on
// a silent owner by itself; the wait here only guards against a stuck thread.
std::optional<std::string> X11::clipboard_get() {
    if (std::this_thread::get_id() == thread_id_) return std::nullopt;
    auto answer = std::make_shared<std::promise<std::optional<std::string>>>();
    std::future<std::optional<std::string>> text = answer->get_future();
    post([this, answer] { clipboard_->read([answer](std::optional<std::string> t) { answer->set_value(std::move(t)); }); });
    if (text.wait_for(std::chrono::seconds(30)) != std::future_status::ready) return std::nullopt;
    return text.get();
}

// The layer hears of it first, so that what it answers is new when the
// windows hear of it; the X windows follow an origin that moved.
void X11::screen_changed() {
    ScreenLayout now = screens_->read(), before = layout();
    auto same = [](const RECT& a, const RECT& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    bool screen = now.monitors.size() != before.monitors.size() || now.primary != before.primary;
    bool work = screen;
    for (size_t i = 0; i < now.monitors.size() && !screen; ++i) {
        screen = !same(now.monitors[i].rect, before.monitors[i].rect);
        work = work || !same(now.monitors[i].work, before.monitors[i].work);
    }
    if (!screen && !work) return;
    {
        std::lock_guard lock(layout_mutex_);
        layout_ = now;
    }
    if (screen) {
        for (auto& [h, t] : tops_) place(h, t.rect);
        tray_->screen_changed();
        shell::taskbar_moved();
    }
    display_changed(screen, work || screen);
}

std::future<void> X11::start_flight(const RECT& from, const RECT& to) {
    if (flight_) {
        XDestroyWindow(c_.display, flight_->strip);
        flight_->done.set_value();
    }
    flight_ = std::make_unique<Flight>();
    Flight& f = *flight_;
    f.from = from;
    f.to = to;
    f.due = Clock::now();
    XSetWindowAttributes a{};
    a.override_redirect = True;
    COLORREF c = GetSysColor(COLOR_ACTIVECAPTION);
    a.background_pixel = pixel_of(c_, uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c));
    f.strip = XCreateWindow(c_.display, c_.root, f.from.left, f.from.top, 1, 1, 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    return f.done.get_future();
}

// Like the platform's, the call returns when the strip has arrived.
void X11::animate_caption(HWND, const RECT& from, const RECT& to) {
    if (std::this_thread::get_id() == thread_id_) return;
    double s = layer::desktop_scale();
    call([&] { return start_flight(x_rect(from, s), x_rect(to, s)); }).wait();
}

void X11::fly() {
    Flight& f = *flight_;
    if (f.step > flight_steps) {
        XDestroyWindow(c_.display, f.strip);
        f.done.set_value();
        flight_.reset();
        return;
    }
    auto mix = [&](LONG a, LONG b) { return static_cast<int>(a + (b - a) * f.step / flight_steps); };
    int left = mix(f.from.left, f.to.left), top = mix(f.from.top, f.to.top);
    int right = mix(f.from.right, f.to.right), bottom = mix(f.from.bottom, f.to.bottom);
    XMoveResizeWindow(c_.display, f.strip, left, top, static_cast<unsigned>(std::max(1, right - left)),
                      static_cast<unsigned>(std::max(1, bottom - top)));
    if (f.step == 0) XMapRaised(c_.display, f.strip);
    ++f.step;
    f.due += flight_step_time;
}

} // namespace

Backend* open_display() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == 0) return nullptr;
    auto* b = new X11;
    if (!b->open()) {
        delete b;
        return nullptr;
    }
    return b;
}

} // namespace layer::x11
