// A StatusNotifierWatcher and host of the tests' own, on the test's session
// bus, doing what a desktop's panel does: it owns the watcher's name, takes
// items' registrations, says whether a host is there, forgets an item whose
// name goes, and calls items and reads their properties as a host does.
// Nothing runs behind the test's back: Pump() handles what came in, and
// every wait pumps.
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <string>
#include <vector>


namespace e2e {

struct Pixmap {
    int width = 0, height = 0;
    std::vector<uint8_t> argb; // network byte order, as the item sends it
};

struct ToolTip {
    std::string icon_name, title, text;
    std::vector<Pixmap> pixmaps;
};

// An item of an exported menu (com.canonical.dbusmenu), as a host reads it.
struct MenuItem {
    int id = 0;
    std::string label, type, children_display;
    bool enabled = true;
    std::vector<MenuItem> children;
};

// A connection of a host: to read an item and click it.
class BusClient {
public:
    explicit BusClient(const std::string& address);
    virtual ~BusClient();
    BusClient(const BusClient&) = delete;
    BusClient& operator=(const BusClient&) = delete;

    virtual void Pump();
    // What the session's watcher says (a panel's): whether a host is
    // registered, and the items it has (none without a watcher).
    bool WatcherHasHost();
    std::vector<std::string> WatcherItems();
    // An item's properties; `item` is a bus name, its object /StatusNotifierItem.
    std::string String(const std::string& item, const std::string& property);
    bool Bool(const std::string& item, const std::string& property);
    std::string ObjectPath(const std::string& item, const std::string& property);
    std::vector<Pixmap> Pixmaps(const std::string& item, const std::string& property);
    ToolTip Tip(const std::string& item);
    // A method of the item's with two ints (Activate, ContextMenu,
    // SecondaryActivate); true when it answered without an error.
    bool Call(const std::string& item, const std::string& method, int x, int y);
    // The item's exported menu at /MenuBar: AboutToShow's answer (whether
    // the layout changed), the whole layout, and an event on an item
    // ("clicked", "closed") as a host reports it.
    bool AboutToShow(const std::string& item, int id);
    MenuItem Layout(const std::string& item);
    void MenuEvent(const std::string& item, int id, const std::string& event);
    // The item's signals seen so far, by member name, in order.
    const std::vector<std::string>& Signals() const { return signals_; }
    // Watches one item's signals.
    void WatchSignals(const std::string& item);

protected:
    sd_bus* bus_ = nullptr;
    sd_bus_slot* signal_match_ = nullptr;
    std::vector<std::string> signals_;
};

class TestWatcher : public BusClient {
public:
    explicit TestWatcher(const std::string& address);
    ~TestWatcher() override;
    void Pump() override;

    // Takes the watcher's name; with `host`, a host is registered from the start.
    void Own(bool host);
    // Another watcher with a host takes the name over, at once.
    void Replace();
    // A host registers: the watcher says so (StatusNotifierHostRegistered).
    void RegisterHost();
    // The watcher ends: its connection closes and its name goes.
    void Go();
    // The items registered and still there, as they registered.
    const std::vector<std::string>& Items() const { return items_; }
    // The registrations this watcher took, also of items gone since.
    int Registrations() const { return registrations_; }

private:
    void Take(bool host, uint64_t flags);
    static int OnRegisterItem(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnRegisterHost(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnNameOwnerChanged(sd_bus_message* m, void* self, sd_bus_error* error);
    static int GetProperty(sd_bus* bus, const char* path, const char* interface, const char* property,
                           sd_bus_message* reply, void* self, sd_bus_error* error);

    std::string address_;
    sd_bus* watcher_ = nullptr; // the connection that owns the name
    bool host_ = false;
    std::vector<std::string> items_;
    int registrations_ = 0;
};

} // namespace e2e
