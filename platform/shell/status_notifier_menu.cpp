// Row ids are given afresh each time the program's menu comes, in the
// order of the tree, so a menu that did not change keeps its ids (a host
// that kept the old layout still clicks the right item). GTK's and Qt's
// hosts call AboutToShow(0) before they show the menu: its answer waits for
// the program's menu to come.
#include "shell/status_notifier_menu.h"

#include "kernel/session_bus.h"
#include "shell/notify_icon.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace layer::shell {
namespace {

using Item = StatusNotifier::Item;

// Exports the program's own menu to the host and carries the host's choice back. A host about to
// show the menu has its call held while request_menu() gives the program a right click; the rows
// the program then tracks are flattened into item.menu, announced and the held calls answered. The
// layout and property calls read item.menu, and an event ends in chosen(), which gives the waiting
// program its command. menu_open is set when the rows arrive and cleared by whatever answers
// first, so that one menu gets one answer.
const session_bus::Calls& bus_calls() { return *session_bus::calls(); }

// The platform's mnemonic (&) as the bus's (_).
std::string bus_label(const std::string& label) {
    std::string out;
    for (size_t k = 0; k < label.size(); ++k) {
        char ch = label[k];
        if (ch == '\t') break; // the accelerator's text: not shown by hosts
        // A single underscore would mark a mnemonic, so a real one is doubled. "&Save && Close_1"
        // with a tab and "Ctrl+S" after it becomes "_Save & Close__1".
        if (ch == '_') out += "__";
        else if (ch == '&' && k + 1 < label.size() && label[k + 1] == '&') out += label[++k];
        else if (ch == '&') out += '_';
        else out += ch;
    }
    return out;
}

// Depth first, each parent before its children, so that a node's id is its index. File with Open
// and Exit, then Help, become 1, 2, 3 and 4; the root's children are 1 and 4, File's are 2 and 3.
void flatten(std::vector<MenuNode>& nodes, int parent, const std::vector<host_menu::Row>& rows) {
    for (const host_menu::Row& r : rows) {
        int id = static_cast<int>(nodes.size());
        nodes.push_back(MenuNode{r, {}});
        // The parent is reached by index, since push_back() may have moved the nodes and a
        // reference kept from before would dangle.
        nodes[static_cast<size_t>(parent)].children.push_back(id);
        // The recursion reads the children from r; the copy's own are dropped, as the tree is kept
        // in the ids.
        nodes.back().row.children.clear();
        flatten(nodes, id, r.children);
    }
}

// Writes one {sv} entry. The same `type` is the variant's signature and the format of a variadic
// call, so T must be the C type it stands for: const char* for "s", int for "b" and "i".
template <class T> int append_entry(sd_bus_message* m, const char* name, const char* type, T value) {
    const session_bus::Calls& c = bus_calls();
    int r = c.message_open_container(m, 'e', "sv");
    if (r < 0 || (r = c.message_append(m, "s", name)) < 0 || (r = c.message_open_container(m, 'v', type)) < 0 ||
        (r = c.message_append(m, type, value)) < 0 || (r = c.message_close_container(m)) < 0)
        return r;
    return c.message_close_container(m);
}

int append_properties(sd_bus_message* m, const std::vector<MenuNode>& nodes, int id) {
    const session_bus::Calls& c = bus_calls();
    // The id is not checked here: callers pass one that valid() accepted or one taken from a
    // node's children.
    const MenuNode& node = nodes[static_cast<size_t>(id)];
    const host_menu::Row& row = node.row;
    int r = c.message_open_container(m, 'a', "{sv}");
    if (r < 0) return r;
    // The root has no row of the program's behind it; it is only marked as holding a menu, even
    // while it has no children.
    if (id == 0) {
        r = append_entry(m, "children-display", "s", "submenu");
    } else if (row.separator) {
        r = append_entry(m, "type", "s", "separator");
    } else {
        std::string label = bus_label(row.label);
        if ((r = append_entry(m, "label", "s", label.c_str())) >= 0) r = append_entry(m, "enabled", "b", row.enabled ? 1 : 0);
        if (r >= 0 && !node.children.empty()) r = append_entry(m, "children-display", "s", "submenu");
        // An unchecked row gets no toggle properties at all, so it goes out like any plain
        // command.
        if (r >= 0 && row.checked) {
            if ((r = append_entry(m, "toggle-type", "s", row.radio ? "radio" : "checkmark")) >= 0)
                r = append_entry(m, "toggle-state", "i", 1);
        }
    }
    return r < 0 ? r : c.message_close_container(m);
}

// (ia{sv}av): an item, its properties and its children down to `depth` (-1: all).
int append_layout(sd_bus_message* m, const std::vector<MenuNode>& nodes, int id, int depth) {
    const session_bus::Calls& c = bus_calls();
    int r = c.message_open_container(m, 'r', "ia{sv}av");
    if (r < 0 || (r = c.message_append(m, "i", id)) < 0 || (r = append_properties(m, nodes, id)) < 0 ||
        (r = c.message_open_container(m, 'a', "v")) < 0)
        return r;
    // At depth 0 the array of children is still written, but empty, as the type demands. Depth 1
    // gives the direct children, each with an empty array; -1 is passed on unchanged and so never
    // runs out.
    if (depth != 0)
        for (int child : nodes[static_cast<size_t>(id)].children) {
            // Each child is wrapped in a variant, since a D-Bus type cannot contain itself.
            if ((r = c.message_open_container(m, 'v', "(ia{sv}av)")) < 0 ||
                (r = append_layout(m, nodes, child, depth < 0 ? -1 : depth - 1)) < 0 ||
                (r = c.message_close_container(m)) < 0)
                return r;
        }
    if ((r = c.message_close_container(m)) < 0) return r;
    return c.message_close_container(m);
}

// Ids from a host may belong to an older, longer menu, so they have to pass this before they index
// item.menu.
bool valid(const Item& item, int id) { return id >= 0 && static_cast<size_t>(id) < item.menu.size(); }

void answer_about_to_show(Item& item) {
    const session_bus::Calls& c = bus_calls();
    for (sd_bus_message* m : item.about_to_show) {
        // Calls of both methods wait in one list but need different replies. For the group, 1, 0,
        // 0 reads as an array of one id, the root, that needs an update, followed by an empty
        // array of errors.
        if (std::strcmp(bus_calls().message_get_member(m), "AboutToShowGroup") == 0)
            c.reply_method_return(m, "aiai", 1, 0, 0);
        else
            c.reply_method_return(m, "b", 1);
        // Gives back the reference on_about_to_show() took.
        c.message_unref(m);
    }
    item.about_to_show.clear();
}

// The host asks for the menu: the program gets its right click, and the
// menu it tracks comes back here (menu_shown) instead of on the screen.
} // namespace

void request_menu(Item& item, UINT preset, bool look) {
    // Copied out because the callback runs later, when the Item may be gone; it looks the icon up
    // again by window and id.
    StatusNotifier* owner = item.owner;
    HWND hwnd = item.data.hwnd;
    UINT id = item.data.id;
    // The expectation is set before the click is sent, or the program could open its menu before
    // anyone waits for it.
    host_menu::expect(
        hwnd,
        [owner, hwnd, id, look](std::vector<host_menu::Row> rows) {
            // The rows may arrive on the program's thread, while the Item and its connection
            // belong to the backend's.
            owner->post([owner, hwnd, id, look, rows = std::move(rows)] {
                Item* i = owner->find(hwnd, id);
                if (i == nullptr || i->bus == nullptr) {
                    // The icon left the bus meanwhile: the program is told 0, no choice, or it
                    // would wait on in TrackPopupMenu. A look leaves nobody waiting.
                    if (!look) host_menu::answer(hwnd, 0);
                    return;
                }
                std::vector<MenuNode> nodes{MenuNode{}};
                flatten(nodes, 0, rows);
                i->menu = std::move(nodes);
                ++i->revision;
                // Parent 0 declares the whole tree changed; the revision is the one
                // on_get_layout() then sends with it.
                bus_calls().emit_signal(i->bus, menu_path, menu_interface, "LayoutUpdated", "ui", i->revision, 0);
                if (look) return;
                i->menu_open = true;
                // Only now that the new rows are stored, so that a host fetching the layout upon
                // this reply gets them.
                answer_about_to_show(*i);
            });
        },
        preset, look);
    for (UINT message : {WM_RBUTTONDOWN, WM_RBUTTONUP}) icon_mouse(hwnd, id, message);
}

void withdraw_menu(Item& item) {
    // Released without a reply: unpublish() closes the connection right after.
    for (sd_bus_message* m : item.about_to_show) bus_calls().message_unref(m);
    item.about_to_show.clear();
    // Covers both a menu waiting for the host's choice and one asked for that has not come yet.
    if (item.menu_open || host_menu::pending(item.data.hwnd)) host_menu::answer(item.data.hwnd, 0);
    item.menu_open = false;
}

namespace {

void chosen(Item& item, UINT command) {
    // The first answer counts: after a click the host's "closed" finds the flag down and does not
    // overwrite the command with 0.
    if (!item.menu_open) return;
    item.menu_open = false;
    host_menu::answer(item.data.hwnd, command);
}

int on_about_to_show(sd_bus_message* m, void* userdata, sd_bus_error*) {
    Item& item = *static_cast<Item*>(userdata);
    const session_bus::Calls& c = bus_calls();
    bool root = false;
    bool group = std::strcmp(bus_calls().message_get_member(m), "AboutToShowGroup") == 0;
    if (group) {
        if (c.message_enter_container(m, 'a', "i") >= 0) {
            int id;
            while (c.message_read(m, "i", &id) > 0) root = root || id == 0;
            c.message_exit_container(m);
        }
    } else {
        int id = -1;
        c.message_read(m, "i", &id);
        root = id == 0;
    }
    // Only the whole menu is fetched from the program. A host that shows
    // it again is done with the one before, whatever it said of it.
    if (!root) return group ? c.reply_method_return(m, "aiai", 0, 0) : c.reply_method_return(m, "b", 0);
    bool asked = !item.about_to_show.empty();
    // The extra reference keeps the call alive past this handler, until it is answered or
    // withdrawn.
    item.about_to_show.push_back(c.message_ref(m));
    // A request is already under way and its menu will answer this call too. Returning 1 tells
    // sd-bus that the call is taken care of, though the reply goes out later.
    if (asked) return 1;
    // Lets the program out of a menu still open before it gets the next right click; does nothing
    // if none is.
    chosen(item, 0);
    request_menu(item, 0);
    return 1;
}

int on_get_layout(sd_bus_message* m, void* userdata, sd_bus_error*) {
    Item& item = *static_cast<Item*>(userdata);
    const session_bus::Calls& c = bus_calls();
    int parent = 0, depth = -1;
    c.message_read(m, "ii", &parent, &depth);
    if (!valid(item, parent)) return c.reply_method_errorf(m, "com.canonical.dbusmenu.Error", "no item %d", parent);
    sd_bus_message* reply = nullptr;
    int r = c.message_new_method_return(m, &reply);
    // The list of wanted property names is not read: each item goes out with all it has.
    if (r >= 0 && (r = c.message_append(reply, "u", item.revision)) >= 0 &&
        (r = append_layout(reply, item.menu, parent, depth)) >= 0)
        r = c.send(nullptr, reply, nullptr);
    if (reply != nullptr) c.message_unref(reply);
    // The reply has been sent by hand, so 1 marks the call as handled; a negative value makes
    // sd-bus answer with an error.
    return r < 0 ? r : 1;
}

int on_get_group_properties(sd_bus_message* m, void* userdata, sd_bus_error*) {
    Item& item = *static_cast<Item*>(userdata);
    const session_bus::Calls& c = bus_calls();
    std::vector<int> ids;
    if (c.message_enter_container(m, 'a', "i") >= 0) {
        int id;
        while (c.message_read(m, "i", &id) > 0) ids.push_back(id);
        c.message_exit_container(m);
    }
    // An empty list asks for every item, the root included.
    if (ids.empty())
        for (size_t k = 0; k < item.menu.size(); ++k) ids.push_back(static_cast<int>(k));
    sd_bus_message* reply = nullptr;
    int r = c.message_new_method_return(m, &reply);
    if (r >= 0) r = c.message_open_container(reply, 'a', "(ia{sv})");
    for (int id : ids) {
        if (r < 0) break;
        // An unknown id is left out without failing the rest: of 2 and 9 in a menu of four nodes,
        // only 2 is answered.
        if (!valid(item, id)) continue;
        if ((r = c.message_open_container(reply, 'r', "ia{sv}")) >= 0 && (r = c.message_append(reply, "i", id)) >= 0 &&
            (r = append_properties(reply, item.menu, id)) >= 0)
            r = c.message_close_container(reply);
    }
    if (r >= 0 && (r = c.message_close_container(reply)) >= 0) r = c.send(nullptr, reply, nullptr);
    if (reply != nullptr) c.message_unref(reply);
    return r < 0 ? r : 1;
}

// GTK's and Qt's hosts report the menu closed before the click on it: a
// click on a menu no longer open is taken as on one the host kept, which
// the program is asked for again, with the choice made.
void menu_event(Item& item, int id, const char* event) {
    if (std::strcmp(event, "clicked") == 0 && valid(item, id) && id != 0) {
        UINT command = item.menu[static_cast<size_t>(id)].row.command;
        if (item.menu_open) chosen(item, command);
        else if (!host_menu::pending(item.data.hwnd)) request_menu(item, command);
    } else if (std::strcmp(event, "closed") == 0 && id == 0) {
        chosen(item, 0);
    }
}

// The host has its answer before the program hears of the event: a click
// on Exit ends the program, and with it any reply still to be written.
int reply_now(sd_bus_message* m, const char* types) {
    const session_bus::Calls& c = bus_calls();
    // The 0 is the length of the "ai" array: no id is reported as unknown.
    int r = types[0] == 0 ? c.reply_method_return(m, "") : c.reply_method_return(m, types, 0);
    if (r >= 0) c.flush(c.message_get_bus(m));
    return r;
}

int on_event(sd_bus_message* m, void* userdata, sd_bus_error*) {
    Item& item = *static_cast<Item*>(userdata);
    const session_bus::Calls& c = bus_calls();
    int id = 0;
    const char* event = "";
    // An event that cannot be read is answered and otherwise ignored.
    if (c.message_read(m, "is", &id, &event) < 0) return c.reply_method_return(m, "");
    const std::string name = event;
    int r = reply_now(m, "");
    menu_event(item, id, name.c_str());
    return r;
}

int on_event_group(sd_bus_message* m, void* userdata, sd_bus_error*) {
    Item& item = *static_cast<Item*>(userdata);
    const session_bus::Calls& c = bus_calls();
    // All events are read and copied before the reply, and acted on after it, since the first of
    // them may already end the program.
    std::vector<std::pair<int, std::string>> events;
    if (c.message_enter_container(m, 'a', "(isvu)") >= 0) {
        while (c.message_enter_container(m, 'r', "isvu") > 0) {
            int id = 0;
            const char* event = "";
            c.message_read(m, "is", &id, &event);
            events.emplace_back(id, event);
            // The data and timestamp are not used, but a container can only be left once it has
            // been read to its end.
            c.message_skip(m, "vu");
            c.message_exit_container(m);
        }
        c.message_exit_container(m);
    }
    int r = reply_now(m, "ai");
    // The order is kept, and it matters: "closed" on 0 and then "clicked" on 3 first gives the
    // program 0, and the click then asks for the menu again with its command preset.
    for (const auto& [id, name] : events) menu_event(item, id, name.c_str());
    return r;
}

int get_menu_property(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void*,
                      sd_bus_error*) {
    const session_bus::Calls& c = bus_calls();
    std::string p = property;
    if (p == "Version") return c.message_append(reply, "u", 3);
    if (p == "TextDirection") return c.message_append(reply, "s", "ltr");
    if (p == "Status") return c.message_append(reply, "s", "normal");
    return c.message_append(reply, "as", 0); // IconThemePath
}

} // namespace

// Static and shared by all items, like item_table(). Both AboutToShow methods lead to one handler,
// which tells them apart by the member's name, so renaming an entry here means changing it there.
const sd_bus_vtable* menu_table() {
    static sd_bus_vtable table[] = {
        {},
        SD_BUS_METHOD("GetLayout", "iias", "u(ia{sv}av)", on_get_layout, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("GetGroupProperties", "aias", "a(ia{sv})", on_get_group_properties, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Event", "isvu", "", on_event, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("EventGroup", "a(isvu)", "ai", on_event_group, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("AboutToShow", "i", "b", on_about_to_show, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("AboutToShowGroup", "ai", "aiai", on_about_to_show, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_PROPERTY("Version", "u", get_menu_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("TextDirection", "s", get_menu_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("Status", "s", get_menu_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("IconThemePath", "as", get_menu_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_SIGNAL("ItemsPropertiesUpdated", "a(ia{sv})a(ias)", 0),
        SD_BUS_SIGNAL("LayoutUpdated", "ui", 0),
        SD_BUS_SIGNAL("ItemActivationRequested", "iu", 0),
        SD_BUS_VTABLE_END,
    };
    table[0] = session_bus::vtable_start(bus_calls());
    return table;
}

} // namespace layer::shell
