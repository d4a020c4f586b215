// The notification-area icons as StatusNotifierItems on the user's session
// bus, for the desktops that show tray icons that way (KDE Plasma, GNOME's
// AppIndicator extension, the XFCE and LXQt panels, every Wayland panel).
// An icon is published there while a StatusNotifierWatcher runs with a host
// registered, and the backend shows it its own way (XEmbed, the stand-in
// window) while not: `hosted` tells which, as watchers and hosts come and
// go. A host's clicks come back through shell::icon_mouse as the mouse
// messages the platform's tray gives. The backend's thread drives it: it
// waits on fds() and calls process() when woken or due.
#pragma once

#include "backend/backend.h"
#include "shell/host_menu.h"

#include <systemd/sd-bus.h>

#include <poll.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace layer::shell {

class StatusNotifier {
public:
    // Null without a session bus to talk to. `hosted` is told each change of
    // hosted(); at return hosted() already says whether a host is there.
    // `post` runs work on the backend's thread (a menu the program tracks
    // on its own thread goes to the host from there). `clicked_at` is told
    // a host's point on the screen before a click there, and answers it in
    // the program's coordinates.
    static std::unique_ptr<StatusNotifier> open(std::function<void(bool)> hosted,
                                                std::function<void(std::function<void()>)> post,
                                                std::function<POINT(POINT)> clicked_at);
    ~StatusNotifier();

    // True while the icons are published on the bus for a host to show.
    bool hosted() const { return hosted_; }
    void add(const TrayIcon& icon);
    void modify(const TrayIcon& icon);
    void remove(HWND hwnd, UINT id);

    // The event loop's part: the descriptors to wait on (appended), the
    // milliseconds until the bus is due anyway (-1: not), and the work.
    void fds(std::vector<pollfd>& out) const;
    int timeout() const;
    void process();

    // For the items' own handlers: an item by its icon, and work for the
    // backend's thread.
    struct Item;
    Item* find(HWND hwnd, UINT id);
    void post(std::function<void()> work) { post_(std::move(work)); }
    POINT clicked_at(POINT screen) const { return clicked_at_(screen); }

private:
    StatusNotifier() = default;
    bool connect();
    void query();
    void answered(sd_bus_message* reply);
    void set_hosted(bool hosted, const std::string& watcher);
    void publish(Item& item);
    void unpublish(Item& item);
    void register_item(Item& item);
    static int on_watcher_signal(sd_bus_message* m, void* self, sd_bus_error* error);
    static int on_query(sd_bus_message* m, void* self, sd_bus_error* error);

    std::function<void(bool)> hosted_changed_;
    std::function<void(std::function<void()>)> post_;
    std::function<POINT(POINT)> clicked_at_;
    sd_bus* bus_ = nullptr;        // the watching connection
    sd_bus_slot* query_ = nullptr; // the question pending, cancelled by a newer one
    bool hosted_ = false;
    std::string watcher_; // the watcher's unique name while hosted
    std::vector<std::unique_ptr<Item>> items_;
    unsigned next_number_ = 1;
};

// The exported menu: row k of the flattened tree is the item of id k, the
// root (0) first; a row's children are ids.
struct MenuNode {
    host_menu::Row row;
    std::vector<int> children;
};

struct StatusNotifier::Item {
    StatusNotifier* owner = nullptr;
    TrayIcon data;
    std::string title; // Id and Title: the tip it was added with
    sd_bus* bus = nullptr;
    std::string name;
    std::string registered_with; // the watcher that knows it
    // The menu as the host last had it, and whether the program is
    // waiting in TrackPopupMenu for the host's answer on it.
    std::vector<MenuNode> menu{MenuNode{}};
    uint32_t revision = 0;
    bool menu_open = false;
    // Hosts' AboutToShow(0) calls, answered once the program's menu is there.
    std::vector<sd_bus_message*> about_to_show;
};

} // namespace layer::shell
