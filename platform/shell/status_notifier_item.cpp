// Each item has a connection of its own, so that it owns its name
// (org.kde.StatusNotifierItem-PID-N) with the object at
// /StatusNotifierItem, which is where every host looks; closing the
// connection takes the item off every host at once. One more connection
// watches the watcher: its owner changing (NameOwnerChanged) and hosts
// registering with it, each answered by asking it again whether a host is
// there (IsStatusNotifierHostRegistered). Every call is asynchronous but
// the first question, so that a silent watcher never stops the backend's
// thread; that one waits a little, so that the icon does not show
// elsewhere for a moment at start.
#include "shell/status_notifier_item.h"

#include "gdi/icon_sizes.h"
#include "gdi/icons.h"
#include "kernel/session_bus.h"
#include "shell/notify_icon.h"
#include "shell/status_notifier_menu.h"
#include "win32.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace layer::shell {
namespace {

// Keeps one Item for each tray icon and puts them on the session bus while a host is there to show
// them. Each answer about the host goes through answered() to set_hosted(), which publishes or
// withdraws the items. A published item asks the bus for its name, and the reply to that registers
// it with the watcher. The getters read the Item's data as it stands at the call, so modify()
// stores first and signals after. The bus handlers run inside process(), so the backend's loop has
// to keep calling it between waits on fds() and timeout().
const char* const watcher_name = "org.kde.StatusNotifierWatcher";
const char* const watcher_path = "/StatusNotifierWatcher";
const char* const item_interface = "org.kde.StatusNotifierItem";
const char* const item_path = "/StatusNotifierItem";
// In microseconds, so 5 seconds: the longest the blocking question in connect() can hold its
// caller. The asynchronous calls end with an error reply after the same time.
constexpr uint64_t call_timeout_us = 5'000'000;

// Dereferenced without a test: open() gives no StatusNotifier when calls() is null, and the code
// that comes here runs only after that test.
const session_bus::Calls& bus_calls() { return *session_bus::calls(); }

// sd_bus_open_user looks there; without either there is no session bus,
// and libsystemd is not loaded for nothing.
bool session_bus_named() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // An address that is set decides alone: set but empty means no bus, even if the runtime
    // directory has a socket.
    if (address != nullptr) return *address != 0;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    // With the error_code, exists() answers false for a directory it may not look into instead of
    // throwing.
    return runtime != nullptr && *runtime != 0 && std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

sd_bus* open_bus() {
    sd_bus* bus = nullptr;
    if (bus_calls().open_user(&bus) < 0) return nullptr;
    bus_calls().set_method_call_timeout(bus, call_timeout_us);
    return bus;
}

// Flushes first, so that replies and signals still queued go out before the connection ends. The
// caller's pointer is nulled, as null means "not connected" everywhere here; closing twice does
// nothing.
void close_bus(sd_bus*& bus) {
    if (bus != nullptr) bus_calls().flush_close_unref(bus);
    bus = nullptr;
}

// The sizes the icon was drawn at: every image of its group, else its own.
std::vector<int> own_sizes(HICON handle) {
    std::vector<int> sizes;
    gdi::Icon* icon = gdi::find_icon(handle);
    if (icon == nullptr) return sizes;
    // Only square images count, since append_pixmaps() asks for and sends one number as both width
    // and height. A group of 16x16, 32x32 and another 32x32 ends as 16, 32.
    for (const gdi::IconImage& i : icon->group)
        if (i.width == i.height) sizes.push_back(i.width);
    if (sizes.empty() && icon->image.width > 0) sizes.push_back(icon->image.width);
    std::sort(sizes.begin(), sizes.end());
    // unique() drops equal neighbours only, so it depends on the sort before it.
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

// a(iiay): width, height and ARGB32 pixels in network byte order.
int append_pixmaps(sd_bus_message* m, HICON icon) {
    const session_bus::Calls& c = bus_calls();
    int r = c.message_open_container(m, 'a', "(iiay)");
    if (r < 0) return r;
    for (int size : own_sizes(icon)) {
        // A size that cannot be had is left out and the others still go. With none at all the
        // reply is an empty array, which is still of the declared type.
        std::optional<std::vector<uint32_t>> pixels = gdi::icon_pixels_at(icon, size);
        if (!pixels) continue;
        std::vector<uint8_t> bytes;
        bytes.reserve(pixels->size() * 4);
        // Shifting from the top gives network order on any machine: the pixel 0x80FF0000 is sent
        // as 80 FF 00 00, alpha first.
        for (uint32_t p : *pixels)
            for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<uint8_t>(p >> shift));
        if ((r = c.message_open_container(m, 'r', "iiay")) < 0 || (r = c.message_append(m, "ii", size, size)) < 0 ||
            (r = c.message_append_array(m, 'y', bytes.data(), bytes.size())) < 0 ||
            (r = c.message_close_container(m)) < 0)
            return r;
    }
    return c.message_close_container(m);
}

// An empty array still has to be opened and closed, or the reply would lack a value its signature
// promises.
int append_no_pixmaps(sd_bus_message* m) {
    int r = bus_calls().message_open_container(m, 'a', "(iiay)");
    return r < 0 ? r : bus_calls().message_close_container(m);
}

} // namespace

namespace {

using Item = StatusNotifier::Item;

// Serves every property in item_table(), told apart by name; userdata is the Item that publish()
// registered. What is appended must have the type the table declares for that name, so the two
// change together.
int get_property(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* userdata,
                 sd_bus_error*) {
    const Item& item = *static_cast<Item*>(userdata);
    const session_bus::Calls& c = bus_calls();
    std::string p = property;
    if (p == "Category") return c.message_append(reply, "s", "ApplicationStatus");
    // The title is set in add() and left alone by modify(), which is what lets the table mark both
    // as constant. A changed tip shows in ToolTip only.
    if (p == "Id" || p == "Title") return c.message_append(reply, "s", item.title.c_str());
    if (p == "Status") return c.message_append(reply, "s", "Active");
    if (p == "WindowId") return c.message_append(reply, "i", 0);
    if (p == "ItemIsMenu") return c.message_append(reply, "b", 0);
    if (p == "Menu") return c.message_append(reply, "o", menu_path);
    if (p == "IconPixmap") return append_pixmaps(reply, item.data.icon);
    if (p == "OverlayIconPixmap" || p == "AttentionIconPixmap") return append_no_pixmaps(reply);
    if (p == "ToolTip") {
        // (icon name, icon pixmaps, title, text): the tip as the title.
        int r = c.message_open_container(reply, 'r', "sa(iiay)ss");
        if (r < 0 || (r = c.message_append(reply, "s", "")) < 0 || (r = append_no_pixmaps(reply)) < 0 ||
            (r = c.message_append(reply, "ss", item.data.tip, "")) < 0)
            return r;
        return c.message_close_container(reply);
    }
    return c.message_append(reply, "s", ""); // the icon names: none, the pixmaps say it all
}

// The clicks, as the platform's tray reports them, at the host's point (a
// menu opened there is kept on the screen by TrackPopupMenu, whatever a
// Wayland panel gives). A host has no double click: its activation is the
// program's double click.
void click(Item& item, std::initializer_list<UINT> messages, int x, int y) {
    // Translated once, before the first message, so that all messages of one click carry the same
    // point.
    POINT at = item.owner->clicked_at(POINT{x, y});
    for (UINT message : messages) icon_mouse(item.data.hwnd, item.data.id, message, &at);
}

int on_activate(sd_bus_message* m, void* userdata, sd_bus_error*) {
    int x = 0, y = 0;
    bus_calls().message_read(m, "ii", &x, &y);
    // The platform's full double-click sequence: a program that acts on the single click finds its
    // down and up here too, before the double click.
    click(*static_cast<Item*>(userdata), {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}, x, y);
    return bus_calls().reply_method_return(m, "");
}

int on_context_menu(sd_bus_message* m, void* userdata, sd_bus_error*) {
    int x = 0, y = 0;
    bus_calls().message_read(m, "ii", &x, &y);
    // Unlike request_menu(), this does not call host_menu::expect() first, so it does not claim
    // the menu the program opens in answer for the host.
    click(*static_cast<Item*>(userdata), {WM_RBUTTONDOWN, WM_RBUTTONUP}, x, y);
    return bus_calls().reply_method_return(m, "");
}

// Answers without touching the program, so that a host's middle click or scrolling gets a normal
// reply and not an unknown-method error.
int on_nothing(sd_bus_message* m, void*, sd_bus_error*) { return bus_calls().reply_method_return(m, ""); }


// One static table for all items, because sd-bus keeps pointing at it for as long as an object is
// registered; the items differ by userdata alone. Only properties that stay the same through an
// item's life carry the CONST flag, since a host may cache those.
const sd_bus_vtable* item_table() {
    static sd_bus_vtable table[] = {
        {}, // the start, filled below
        SD_BUS_METHOD("Activate", "ii", "", on_activate, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("SecondaryActivate", "ii", "", on_nothing, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("ContextMenu", "ii", "", on_context_menu, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Scroll", "is", "", on_nothing, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_PROPERTY("Category", "s", get_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("Id", "s", get_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("Title", "s", get_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("Status", "s", get_property, 0, 0),
        SD_BUS_PROPERTY("WindowId", "i", get_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("IconName", "s", get_property, 0, 0),
        SD_BUS_PROPERTY("IconPixmap", "a(iiay)", get_property, 0, 0),
        SD_BUS_PROPERTY("OverlayIconName", "s", get_property, 0, 0),
        SD_BUS_PROPERTY("OverlayIconPixmap", "a(iiay)", get_property, 0, 0),
        SD_BUS_PROPERTY("AttentionIconName", "s", get_property, 0, 0),
        SD_BUS_PROPERTY("AttentionIconPixmap", "a(iiay)", get_property, 0, 0),
        SD_BUS_PROPERTY("AttentionMovieName", "s", get_property, 0, 0),
        SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", get_property, 0, 0),
        SD_BUS_PROPERTY("ItemIsMenu", "b", get_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("Menu", "o", get_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_SIGNAL("NewTitle", "", 0),
        SD_BUS_SIGNAL("NewIcon", "", 0),
        SD_BUS_SIGNAL("NewAttentionIcon", "", 0),
        SD_BUS_SIGNAL("NewOverlayIcon", "", 0),
        SD_BUS_SIGNAL("NewToolTip", "", 0),
        SD_BUS_SIGNAL("NewStatus", "s", 0),
        SD_BUS_VTABLE_END,
    };
    // The start entry is made from the loaded library's calls, so it is filled in here and not in
    // the list above; each publish() sets it again.
    table[0] = session_bus::vtable_start(bus_calls());
    return table;
}

} // namespace

std::unique_ptr<StatusNotifier> StatusNotifier::open(std::function<void(bool)> hosted,
                                                     std::function<void(std::function<void()>)> post,
                                                     std::function<POINT(POINT)> clicked_at) {
    if (!session_bus_named() || session_bus::calls() == nullptr) return nullptr;
    std::unique_ptr<StatusNotifier> n(new StatusNotifier);
    // The callbacks must be in place before connect(), which already handles the first answer:
    // `hosted` can be called with true before open() has returned and its caller holds the
    // pointer.
    n->hosted_changed_ = std::move(hosted);
    n->post_ = std::move(post);
    n->clicked_at_ = std::move(clicked_at);
    if (!n->connect()) return nullptr;
    return n;
}

bool StatusNotifier::connect() {
    const session_bus::Calls& c = bus_calls();
    bus_ = open_bus();
    if (bus_ == nullptr) return false;
    // Floating matches, gone with the connection.
    std::string owner = std::string("type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',arg0='") +
                        watcher_name + "'";
    std::string interface = std::string("type='signal',interface='") + watcher_name + "',member=";
    // The matches are added before the question is asked, so that a change coming after its answer
    // is still noticed. arg0 keeps out the owner changes of all other names.
    for (const std::string& match : {owner, interface + "'StatusNotifierHostRegistered'",
                                     interface + "'StatusNotifierHostUnregistered'"})
        if (c.add_match(bus_, nullptr, match.c_str(), on_watcher_signal, this) < 0) return false;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    c.call_method(bus_, watcher_name, watcher_path, "org.freedesktop.DBus.Properties", "Get", &error, &reply, "ss",
                  watcher_name, "IsStatusNotifierHostRegistered");
    // A null reply, after an error or the timeout, is taken as "no host".
    answered(reply);
    if (reply != nullptr) c.message_unref(reply);
    c.error_free(&error);
    // A missing watcher is no failure: the connection stays, and the matches tell when one
    // appears.
    return true;
}

StatusNotifier::~StatusNotifier() {
    // Also answers a program still waiting for a choice from its menu, so that it does not wait on
    // after the icons are gone.
    for (auto& item : items_) unpublish(*item);
    if (query_ != nullptr) bus_calls().slot_unref(query_);
    close_bus(bus_);
}

int StatusNotifier::on_watcher_signal(sd_bus_message*, void* self, sd_bus_error*) {
    // The three signals share this handler and their contents are not read: asking again gives the
    // state as it is now, whichever signal came.
    static_cast<StatusNotifier*>(self)->query();
    return 0;
}

// Asked again at every change; only the latest answer counts.
void StatusNotifier::query() {
    const session_bus::Calls& c = bus_calls();
    // Releasing the slot cancels the call, so on_query() cannot run for the older question;
    // slot_unref() returns null, which clears the member.
    if (query_ != nullptr) query_ = c.slot_unref(query_);
    c.call_method_async(bus_, &query_, watcher_name, watcher_path, "org.freedesktop.DBus.Properties", "Get", on_query,
                        this, "ss", watcher_name, "IsStatusNotifierHostRegistered");
}

int StatusNotifier::on_query(sd_bus_message* m, void* self, sd_bus_error*) {
    auto* n = static_cast<StatusNotifier*>(self);
    // Cleared before the answer is acted on, so that query_ is set only while a question is open.
    n->query_ = bus_calls().slot_unref(n->query_);
    n->answered(m);
    return 0;
}

// A watcher that does not answer, or answers no, leaves the icons to the backend.
void StatusNotifier::answered(sd_bus_message* reply) {
    const session_bus::Calls& c = bus_calls();
    int registered = 0;
    // Get answers with a variant, which has to be entered before the boolean in it can be read.
    // sd-bus stores a "b" as an int, hence the type of `registered`.
    bool yes = reply != nullptr && !c.message_is_method_error(reply, nullptr) &&
               c.message_enter_container(reply, 'v', "b") >= 0 && c.message_read(reply, "b", &registered) >= 0 &&
               registered != 0;
    // The sender is the watcher's unique name, not its well-known one. A restarted watcher answers
    // under another, say :1.97 after :1.42, and that is how set_hosted() sees that the items must
    // be registered again.
    const char* sender = reply != nullptr ? c.message_get_sender(reply) : nullptr;
    set_hosted(yes, yes && sender != nullptr ? sender : "");
}

// Published before the backend is told, and taken away before: the icon
// is never in both places, and always in one.
void StatusNotifier::set_hosted(bool hosted, const std::string& watcher) {
    bool was = hosted_;
    // Both are stored before the loop, since register_item() reads them.
    hosted_ = hosted;
    watcher_ = watcher;
    for (auto& item : items_) {
        if (!hosted) unpublish(*item);
        else if (item->bus == nullptr) publish(*item);
        else if (item->registered_with != watcher_) register_item(*item); // a new watcher knows nothing yet
    }
    // Told only when the value changes: one watcher replacing another, with a host at both
    // answers, registers the items anew without the backend hearing of it.
    if (was != hosted_ && hosted_changed_) hosted_changed_(hosted_);
}

void StatusNotifier::publish(Item& item) {
    const session_bus::Calls& c = bus_calls();
    item.bus = open_bus();
    if (item.bus == nullptr) return;
    // The number goes up at every publishing, so a name is not used twice in a process: process
    // 4321 starts with org.kde.StatusNotifierItem-4321-1, and the same icon published again gets a
    // higher number.
    item.name = std::string(item_interface) + "-" + std::to_string(getpid()) + "-" + std::to_string(next_number_++);
    // Both objects are attached before the name is asked for, so that whoever finds the name finds
    // them behind it. If a step fails the connection is closed, which takes the objects along and
    // leaves bus null for a later try.
    if (c.add_object_vtable(item.bus, nullptr, item_path, item_interface, item_table(), &item) < 0 ||
        c.add_object_vtable(item.bus, nullptr, menu_path, menu_interface, menu_table(), &item) < 0 ||
        c.request_name_async(item.bus, nullptr, item.name.c_str(), 0,
                             [](sd_bus_message* m, void* userdata, sd_bus_error*) {
                                 auto& i = *static_cast<Item*>(userdata);
                                 if (bus_calls().message_is_method_error(m, nullptr)) return 0;
                                 i.owner->register_item(i);
                                 // Hosts that keep the menu (GTK's) read it before any showing.
                                 if (i.menu.size() == 1 && !host_menu::pending(i.data.hwnd)) request_menu(i, 0, true);
                                 return 0;
                             },
                             &item) < 0)
        close_bus(item.bus);
}

void StatusNotifier::register_item(Item& item) {
    // The host may have gone between the request for the name and its reply.
    if (item.bus == nullptr || !hosted_) return;
    // Noted when the call is sent, as nobody listens for its reply; set_hosted() then leaves the
    // item alone until the watcher's name changes.
    item.registered_with = watcher_;
    bus_calls().call_method_async(item.bus, nullptr, watcher_name, watcher_path, watcher_name,
                                  "RegisterStatusNotifierItem", nullptr, nullptr, "s", item.name.c_str());
}

void StatusNotifier::unpublish(Item& item) {
    // Before the connection is closed, since the calls held for the menu belong to it.
    withdraw_menu(item);
    close_bus(item.bus);
    // The next connection gets a new name, which no watcher knows yet.
    item.registered_with.clear();
}

void StatusNotifier::add(const TrayIcon& icon) {
    auto item = std::make_unique<Item>();
    item->owner = this;
    item->data = icon;
    item->title = icon.tip;
    // The Item stays where it is on the heap when items_ grows. That matters, because publish()
    // gives sd-bus its address as userdata.
    items_.push_back(std::move(item));
    if (hosted_) publish(*items_.back());
}

// Work that is run later keeps the window and id and comes here for the Item, as the icon may have
// been removed meanwhile; null then.
StatusNotifier::Item* StatusNotifier::find(HWND hwnd, UINT id) {
    for (auto& item : items_)
        if (item->data.hwnd == hwnd && item->data.id == id) return item.get();
    return nullptr;
}

void StatusNotifier::modify(const TrayIcon& icon) {
    for (auto& item : items_) {
        if (item->data.hwnd != icon.hwnd || item->data.id != icon.id) continue;
        // Compared before the old data is overwritten: the icon by its handle, the tip by its
        // text.
        bool new_icon = item->data.icon != icon.icon, new_tip = std::strcmp(item->data.tip, icon.tip) != 0;
        item->data = icon;
        // An icon that is not published still takes the new data, so a later publishing shows the
        // latest.
        if (item->bus == nullptr) continue;
        if (new_icon) bus_calls().emit_signal(item->bus, item_path, item_interface, "NewIcon", "");
        if (new_tip) bus_calls().emit_signal(item->bus, item_path, item_interface, "NewToolTip", "");
    }
}

void StatusNotifier::remove(HWND hwnd, UINT id) {
    auto it = std::find_if(items_.begin(), items_.end(),
                           [&](const auto& i) { return i->data.hwnd == hwnd && i->data.id == id; });
    if (it == items_.end()) return;
    // Closing the connection before the erase ends the handlers that hold this Item's address.
    unpublish(**it);
    items_.erase(it);
}

void StatusNotifier::fds(std::vector<pollfd>& out) const {
    const session_bus::Calls& c = bus_calls();
    auto add = [&](sd_bus* bus) {
        if (bus == nullptr) return;
        // The events wanted change with the connection's state, for instance while there is
        // something left to write, so this list is to be fetched afresh before every wait.
        int fd = c.get_fd(bus), events = c.get_events(bus);
        if (fd >= 0 && events >= 0) out.push_back(pollfd{fd, static_cast<short>(events), 0});
    };
    add(bus_);
    for (const auto& item : items_) add(item->bus);
}

int StatusNotifier::timeout() const {
    const session_bus::Calls& c = bus_calls();
    int soonest = -1;
    auto look = [&](sd_bus* bus) {
        uint64_t due = 0;
        // UINT64_MAX is sd-bus's "no deadline"; any other value is an absolute time on the
        // monotonic clock, hence the subtraction below.
        if (bus == nullptr || c.get_timeout(bus, &due) < 0 || due == UINT64_MAX) return;
        struct timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        uint64_t now_us = static_cast<uint64_t>(now.tv_sec) * 1'000'000 + static_cast<uint64_t>(now.tv_nsec) / 1000;
        // Rounded up, so 1500 microseconds give 2 ms: rounding down would wake the loop too early
        // and make it spin. The cap of a minute keeps the value within an int, and waking early
        // only means computing it again.
        int ms = due <= now_us ? 0 : static_cast<int>(std::min<uint64_t>((due - now_us + 999) / 1000, 60'000));
        // -1 stands for "none so far" and must not take part in min(), where it would win every
        // time.
        soonest = soonest < 0 ? ms : std::min(soonest, ms);
    };
    look(bus_);
    for (const auto& item : items_) look(item->bus);
    return soonest;
}

// A connection the bus closed (the daemon gone) counts as no watcher.
void StatusNotifier::process() {
    const session_bus::Calls& c = bus_calls();
    if (bus_ != nullptr) {
        int r;
        // One call handles at most one message, so it is repeated until nothing is left: messages
        // already read in would not wake a wait on the descriptor.
        while ((r = c.process(bus_, nullptr)) > 0) {
        }
        if (r < 0) {
            // bus_ stays null from here on, which fds(), timeout() and this method skip;
            // set_hosted() then withdraws the items and hands the icons to the backend.
            close_bus(bus_);
            set_hosted(false, "");
        }
    }
    for (size_t k = 0; k < items_.size(); ++k) {
        Item& item = *items_[k];
        if (item.bus == nullptr) continue;
        int r;
        while ((r = c.process(item.bus, nullptr)) > 0) {
        }
        // Only this item leaves the bus; the next answer that finds a host publishes it again.
        if (r < 0) unpublish(item);
    }
}

} // namespace layer::shell
