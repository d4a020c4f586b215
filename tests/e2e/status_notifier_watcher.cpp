/*
 * Plays the panel's side of the StatusNotifierItem protocol on a private session bus, so tests can
 * act as tray host and as watcher. One connection, bus_, makes blocking calls to an item and its
 * exported menu and turns the replies into plain structs. A second, watcher_, owns the watcher's
 * name and answers registrations; it exists only between Take and Go. Nothing runs in the
 * background: incoming calls and signals are handled when the test pumps, so a wait must pump each
 * time round. Registered items are kept by bus name and dropped when that name leaves the bus.
 */
#include "status_notifier_watcher.h"

#include <gtest/gtest.h>

#include <systemd/sd-bus.h>

#include <algorithm>

namespace e2e {
namespace {

// Serves both as the bus name that is owned and as the interface name of the object at
// watcher_path.
const char* const watcher_name = "org.kde.StatusNotifierWatcher";
const char* const watcher_path = "/StatusNotifierWatcher";
// Items are reached at this one path, which is why a bus name alone is enough to identify one.
const char* const item_path = "/StatusNotifierItem";
const char* const item_interface = "org.kde.StatusNotifierItem";

// The caller owns the returned connection and must close it. The address and the client flag have
// to be set before the start; the flag makes sd-bus say Hello to the daemon, without which the
// connection gets no name of its own and cannot request others.
sd_bus* Connect(const std::string& address) {
    sd_bus* bus = nullptr;
    EXPECT_GE(sd_bus_new(&bus), 0);
    sd_bus_set_address(bus, address.c_str());
    sd_bus_set_bus_client(bus, 1);
    int r = sd_bus_start(bus);
    EXPECT_GE(r, 0) << "cannot reach the test's bus " << address;
    return bus;
}

// Runs the callbacks for what has arrived, without ever waiting for more: sd_bus_process returns 0
// when nothing is left and a negative value on error, and both end the loop. Null is allowed
// because there is no watcher connection before Own or after Go.
void ProcessAll(sd_bus* bus) {
    if (bus == nullptr) return;
    while (sd_bus_process(bus, nullptr) > 0) {
    }
}

// The message must stand at the array, and is left just behind it, which Tip relies on to read the
// strings that follow. Entering a container yields 0 at the array's end, and that stops the loop.
std::vector<Pixmap> ReadPixmaps(sd_bus_message* m) {
    std::vector<Pixmap> out;
    if (sd_bus_message_enter_container(m, 'a', "(iiay)") < 0) return out;
    while (sd_bus_message_enter_container(m, 'r', "iiay") > 0) {
        Pixmap p;
        sd_bus_message_read(m, "ii", &p.width, &p.height);
        const void* data = nullptr;
        size_t size = 0;
        sd_bus_message_read_array(m, 'y', &data, &size);
        // `data` points into the message, so the bytes are copied before the caller releases it.
        p.argb.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        sd_bus_message_exit_container(m);
        out.push_back(std::move(p));
    }
    sd_bus_message_exit_container(m);
    return out;
}

// Reads one row and, by recursion, the rows below it. The wire form is an id, a dictionary of
// properties and an array of variants, each holding another row of the same form. If no such
// structure comes next, a default item is returned.
MenuItem ReadMenuItem(sd_bus_message* m) {
    MenuItem item;
    if (sd_bus_message_enter_container(m, 'r', "ia{sv}av") <= 0) return item;
    sd_bus_message_read(m, "i", &item.id);
    sd_bus_message_enter_container(m, 'a', "{sv}");
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
        const char* name = nullptr;
        sd_bus_message_read(m, "s", &name);
        std::string key = name != nullptr ? name : "";
        char type = 0;
        const char* contents = nullptr;
        // A property's type is known only from the message, and entering the variant needs its
        // exact signature, so it is looked up first.
        sd_bus_message_peek_type(m, &type, &contents);
        std::string inner = contents != nullptr ? contents : "";
        sd_bus_message_enter_container(m, 'v', inner.c_str());
        if (inner == "s") {
            const char* v = nullptr;
            sd_bus_message_read(m, "s", &v);
            std::string value = v != nullptr ? v : "";
            if (key == "label") item.label = value;
            if (key == "type") item.type = value;
            if (key == "children-display") item.children_display = value;
        } else if (inner == "b") {
            // sd-bus writes a boolean as an int, so a bool variable here would be overrun.
            int v = 1;
            sd_bus_message_read(m, "b", &v);
            if (key == "enabled") item.enabled = v != 0;
        } else {
            // Values of other types must still be consumed: sd-bus refuses to leave a container
            // with unread content, and the later reads would then be out of step.
            sd_bus_message_skip(m, inner.c_str());
        }
        // Leaves the variant, then the dictionary entry around it.
        sd_bus_message_exit_container(m);
        sd_bus_message_exit_container(m);
    }
    sd_bus_message_exit_container(m);
    sd_bus_message_enter_container(m, 'a', "v");
    while (sd_bus_message_enter_container(m, 'v', "(ia{sv}av)") > 0) {
        item.children.push_back(ReadMenuItem(m));
        sd_bus_message_exit_container(m);
    }
    sd_bus_message_exit_container(m);
    sd_bus_message_exit_container(m);
    return item;
}

// The menu calls go straight to this path; they do not look at the item's Menu property.
const char* const menu_path = "/MenuBar";
const char* const menu_interface = "com.canonical.dbusmenu";

} // namespace

// Errors are not reported: with no watcher on the bus the value stays 0 and the answer is false.
// The call waits on bus_ alone, so a watcher served by the same thread could not answer meanwhile.
bool BusClient::WatcherHasHost() {
    int value = 0;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_get_property_trivial(bus_, watcher_name, watcher_path, watcher_name, "IsStatusNotifierHostRegistered",
                                &error, 'b', &value);
    sd_bus_error_free(&error);
    return value != 0;
}

std::vector<std::string> BusClient::WatcherItems() {
    char** items = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    std::vector<std::string> out;
    if (sd_bus_get_property_strv(bus_, watcher_name, watcher_path, watcher_name, "RegisteredStatusNotifierItems",
                                 &error, &items) >= 0 && items != nullptr) {
        // sd-bus hands over a null-terminated array; each string and then the array itself are the
        // caller's to free.
        for (char** i = items; *i != nullptr; ++i) {
            out.push_back(*i);
            free(*i);
        }
        free(items);
    }
    sd_bus_error_free(&error);
    return out;
}

// Gives the program's own answer, whether the menu needs reading again. A failed call fails the
// test and gives false.
bool BusClient::AboutToShow(const std::string& item, int id) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int r = sd_bus_call_method(bus_, item.c_str(), menu_path, menu_interface, "AboutToShow", &error, &reply, "i", id);
    EXPECT_GE(r, 0) << "AboutToShow: " << (error.message ? error.message : "");
    int changed = 0;
    if (r >= 0) sd_bus_message_read(reply, "b", &changed);
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return changed != 0;
}

MenuItem BusClient::Layout(const std::string& item) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    MenuItem root;
    // The arguments are the root row 0, depth -1 for all levels, and a count of 0 for the array of
    // property names, which asks for all of them.
    int r = sd_bus_call_method(bus_, item.c_str(), menu_path, menu_interface, "GetLayout", &error, &reply, "iias", 0,
                               -1, 0);
    EXPECT_GE(r, 0) << "GetLayout: " << (error.message ? error.message : "");
    uint32_t revision = 0;
    // The revision stands before the root row and has to be read to reach it.
    if (r >= 0 && sd_bus_message_read(reply, "u", &revision) >= 0) root = ReadMenuItem(reply);
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return root;
}

void BusClient::MenuEvent(const std::string& item, int id, const std::string& event) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // The variant takes two arguments, its signature "i" and the value 0; the last 0u is the
    // timestamp. Even with no reply pointer the call waits for the program's answer, so two events
    // sent in a row arrive in that order.
    int r = sd_bus_call_method(bus_, item.c_str(), menu_path, menu_interface, "Event", &error, nullptr, "isvu", id,
                               event.c_str(), "i", 0, 0u);
    EXPECT_GE(r, 0) << "Event: " << (error.message ? error.message : "");
    sd_bus_error_free(&error);
}

BusClient::BusClient(const std::string& address) : bus_(Connect(address)) {}

BusClient::~BusClient() {
    // The slot goes first, since it holds a reference to the connection and its callback points at
    // this object.
    if (signal_match_ != nullptr) sd_bus_slot_unref(signal_match_);
    if (bus_ != nullptr) sd_bus_flush_close_unref(bus_);
}

void BusClient::Pump() { ProcessAll(bus_); }

// Starts a fresh record for one item, replacing any earlier match. The match is installed before
// this returns, so later signals are not missed, but they reach signals_ only when the bus is
// pumped.
void BusClient::WatchSignals(const std::string& item) {
    // sd_bus_slot_unref returns null, which clears the pointer for the new match.
    if (signal_match_ != nullptr) signal_match_ = sd_bus_slot_unref(signal_match_);
    signals_.clear();
    sd_bus_match_signal(
        bus_, &signal_match_, item.c_str(), item_path, item_interface, nullptr,
        [](sd_bus_message* m, void* self, sd_bus_error*) {
            static_cast<BusClient*>(self)->signals_.push_back(sd_bus_message_get_member(m));
            return 0;
        },
        this);
}

std::string BusClient::String(const std::string& item, const std::string& property) {
    char* value = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int r = sd_bus_get_property_string(bus_, item.c_str(), item_path, item_interface, property.c_str(), &error, &value);
    EXPECT_GE(r, 0) << property << ": " << (error.message ? error.message : "");
    sd_bus_error_free(&error);
    std::string out = value != nullptr ? value : "";
    free(value);
    return out;
}

// Unlike String, a failure is not reported here and gives an empty text.
std::string BusClient::ObjectPath(const std::string& item, const std::string& property) {
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    std::string out;
    if (sd_bus_get_property(bus_, item.c_str(), item_path, item_interface, property.c_str(), &error, &reply, "o") >=
        0) {
        const char* path = nullptr;
        if (sd_bus_message_read(reply, "o", &path) >= 0 && path != nullptr) out = path;
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return out;
}

bool BusClient::Bool(const std::string& item, const std::string& property) {
    int value = 0;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int r = sd_bus_get_property_trivial(bus_, item.c_str(), item_path, item_interface, property.c_str(), &error, 'b',
                                        &value);
    EXPECT_GE(r, 0) << property;
    sd_bus_error_free(&error);
    return value != 0;
}

std::vector<Pixmap> BusClient::Pixmaps(const std::string& item, const std::string& property) {
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    std::vector<Pixmap> out;
    int r = sd_bus_get_property(bus_, item.c_str(), item_path, item_interface, property.c_str(), &error, &reply,
                                "a(iiay)");
    EXPECT_GE(r, 0) << property;
    if (r >= 0) out = ReadPixmaps(reply);
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return out;
}

ToolTip BusClient::Tip(const std::string& item) {
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ToolTip tip;
    int r = sd_bus_get_property(bus_, item.c_str(), item_path, item_interface, "ToolTip", &error, &reply,
                                "(sa(iiay)ss)");
    EXPECT_GE(r, 0) << "ToolTip";
    // The fields must be read in wire order: icon name, pixmaps, title, text. The strings belong
    // to the reply and are copied before it is released.
    if (r >= 0 && sd_bus_message_enter_container(reply, 'r', "sa(iiay)ss") > 0) {
        const char* s = nullptr;
        sd_bus_message_read(reply, "s", &s);
        tip.icon_name = s ? s : "";
        tip.pixmaps = ReadPixmaps(reply);
        const char *title = nullptr, *text = nullptr;
        sd_bus_message_read(reply, "ss", &title, &text);
        tip.title = title ? title : "";
        tip.text = text ? text : "";
        sd_bus_message_exit_container(reply);
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return tip;
}

// A refused call is only returned as false, leaving the test to decide whether that is a failure.
bool BusClient::Call(const std::string& item, const std::string& method, int x, int y) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int r = sd_bus_call_method(bus_, item.c_str(), item_path, item_interface, method.c_str(), &error, &reply, "ii", x,
                               y);
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return r >= 0;
}

// The address is kept because each Take opens a new connection. No name is owned until Own.
TestWatcher::TestWatcher(const std::string& address) : BusClient(address), address_(address) {}

TestWatcher::~TestWatcher() { Go(); }

void TestWatcher::Pump() {
    BusClient::Pump();
    ProcessAll(watcher_);
}

// One getter serves the three properties; whatever is not one of the two named here is answered
// with the list of items.
int TestWatcher::GetProperty(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply,
                             void* self, sd_bus_error*) {
    auto* w = static_cast<TestWatcher*>(self);
    std::string p = property;
    if (p == "IsStatusNotifierHostRegistered") return sd_bus_message_append(reply, "b", w->host_ ? 1 : 0);
    if (p == "ProtocolVersion") return sd_bus_message_append(reply, "i", 0);
    int r = sd_bus_message_open_container(reply, 'a', "s");
    for (const std::string& item : w->items_)
        if (r >= 0) r = sd_bus_message_append(reply, "s", item.c_str());
    return r < 0 ? r : sd_bus_message_close_container(reply);
}

// An item names itself by its bus name, or by its object path on the
// connection that calls: the host finds it by the name either way.
int TestWatcher::OnRegisterItem(sd_bus_message* m, void* self, sd_bus_error*) {
    auto* w = static_cast<TestWatcher*>(self);
    const char* service = nullptr;
    sd_bus_message_read(m, "s", &service);
    std::string item = service != nullptr ? service : "";
    // A call from ":1.7" with "/StatusNotifierItem" is stored as ":1.7".
    if (!item.empty() && item[0] == '/') item = sd_bus_message_get_sender(m);
    // Counted before the check for duplicates, so a test sees a second registration even though
    // the list and the signal do not show it.
    ++w->registrations_;
    if (std::find(w->items_.begin(), w->items_.end(), item) == w->items_.end()) {
        w->items_.push_back(item);
        sd_bus_emit_signal(w->watcher_, watcher_path, watcher_name, "StatusNotifierItemRegistered", "s", item.c_str());
    }
    return sd_bus_reply_method_return(m, "");
}

int TestWatcher::OnRegisterHost(sd_bus_message* m, void* self, sd_bus_error*) {
    static_cast<TestWatcher*>(self)->RegisterHost();
    return sd_bus_reply_method_return(m, "");
}

// The signal carries the name, its old owner and its new one. Only an empty new owner means the
// name is gone; a name that merely changes hands keeps its item.
int TestWatcher::OnNameOwnerChanged(sd_bus_message* m, void* self, sd_bus_error*) {
    auto* w = static_cast<TestWatcher*>(self);
    const char *name = nullptr, *from = nullptr, *to = nullptr;
    if (sd_bus_message_read(m, "sss", &name, &from, &to) < 0 || to == nullptr || *to != 0) return 0;
    auto it = std::find(w->items_.begin(), w->items_.end(), name);
    if (it == w->items_.end()) return 0;
    w->items_.erase(it);
    sd_bus_emit_signal(w->watcher_, watcher_path, watcher_name, "StatusNotifierItemUnregistered", "s", name);
    return 0;
}

// Closes any earlier watcher first, so the name is free for a moment and programs see the watcher
// go and come. Allowing replacement is what lets a later Replace take the name.
void TestWatcher::Own(bool host) {
    Go();
    Take(host, SD_BUS_NAME_ALLOW_REPLACEMENT);
}

// The name passes from the old connection to the new one in one step.
void TestWatcher::Replace() {
    // The old connection is held open until Take has the name; closing it sooner would leave a gap
    // without an owner. The new watcher starts with no items, so programs must register again.
    sd_bus* old = watcher_;
    watcher_ = nullptr;
    items_.clear();
    Take(true, SD_BUS_NAME_ALLOW_REPLACEMENT | SD_BUS_NAME_REPLACE_EXISTING);
    if (old != nullptr) sd_bus_flush_close_unref(old);
}

void TestWatcher::Take(bool host, uint64_t flags) {
    host_ = host;
    // The count is per watcher: after Own or Replace, one registration reads as 1 again.
    registrations_ = 0;
    watcher_ = Connect(address_);
    // Static because sd-bus keeps a pointer to the table for as long as the object is registered.
    static const sd_bus_vtable table[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("RegisterStatusNotifierItem", "s", "", OnRegisterItem, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("RegisterStatusNotifierHost", "s", "", OnRegisterHost, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_PROPERTY("RegisteredStatusNotifierItems", "as", GetProperty, 0, 0),
        SD_BUS_PROPERTY("IsStatusNotifierHostRegistered", "b", GetProperty, 0, 0),
        SD_BUS_PROPERTY("ProtocolVersion", "i", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_SIGNAL("StatusNotifierItemRegistered", "s", 0),
        SD_BUS_SIGNAL("StatusNotifierItemUnregistered", "s", 0),
        SD_BUS_SIGNAL("StatusNotifierHostRegistered", "", 0),
        SD_BUS_SIGNAL("StatusNotifierHostUnregistered", "", 0),
        SD_BUS_VTABLE_END,
    };
    // The object and the match are in place before the name is requested, since a program may call
    // as soon as it sees the name. Null slots tie both to the connection, so closing it removes
    // them.
    ASSERT_GE(sd_bus_add_object_vtable(watcher_, nullptr, watcher_path, watcher_name, table, this), 0);
    ASSERT_GE(sd_bus_match_signal(watcher_, nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", "NameOwnerChanged", OnNameOwnerChanged, this),
              0);
    ASSERT_GE(sd_bus_request_name(watcher_, watcher_name, flags), 0);
}

// Needs a watcher that owns the name, as the signal goes out on its connection. A second host
// changes nothing and is not announced.
void TestWatcher::RegisterHost() {
    if (host_) return;
    host_ = true;
    sd_bus_emit_signal(watcher_, watcher_path, watcher_name, "StatusNotifierHostRegistered", "");
}

// Closing the connection makes the bus release the name. Calling it again is harmless, which Own
// and the destructor count on. registrations_ keeps its value until the next Take.
void TestWatcher::Go() {
    if (watcher_ != nullptr) sd_bus_flush_close_unref(watcher_);
    watcher_ = nullptr;
    items_.clear();
    host_ = false;
}

} // namespace e2e
