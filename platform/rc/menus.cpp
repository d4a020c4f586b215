// MENU and MENUEX, in the platform's standard and extended menu templates.
#include "parser.h"

namespace rc {

namespace {

constexpr uint32_t mf_popup = 0x0010;
constexpr uint32_t mf_end = 0x0080;
constexpr uint32_t mft_separator = 0x0800;

const struct {
    const char* keyword;
    uint32_t flag;
} item_options[] = {
    {"GRAYED", 0x0001},       // MF_GRAYED
    {"INACTIVE", 0x0002},     // MF_DISABLED
    {"CHECKED", 0x0008},      // MF_CHECKED
    {"MENUBARBREAK", 0x0020}, // MF_MENUBARBREAK
    {"MENUBREAK", 0x0040},    // MF_MENUBREAK
    {"HELP", 0x4000},         // MF_HELP
};

} // namespace

struct MenuItem {
    bool popup = false;
    std::u16string text;
    uint32_t id = 0;
    uint32_t flags = 0; // standard menus
    uint32_t type = 0;  // extended menus
    uint32_t state = 0;
    uint32_t help_id = 0;
    std::vector<MenuItem> children;
};

std::vector<MenuItem> Parser::menu_items(bool extended) {
    Location at = peek().where;
    expect_begin();
    std::vector<MenuItem> items;
    while (!accept_end()) {
        MenuItem item;
        Location where = peek().where;
        if (accept_keyword("POPUP")) {
            item.popup = true;
        } else if (!accept_keyword("MENUITEM")) {
            unexpected("MENUITEM or POPUP");
        }
        if (!item.popup && accept_keyword("SEPARATOR")) {
            // A standard template marks a separator by nothing: no flags, id 0, no text.
            if (extended) item.type = mft_separator;
            items.push_back(std::move(item));
            continue;
        }
        item.text = text("the item's text");
        if (extended) {
            // Every further field may be left out, or left empty between commas.
            uint32_t* fields[] = {&item.id, &item.type, &item.state, &item.help_id};
            size_t count = item.popup ? 4 : 3;
            for (size_t k = 0; k < count && accept_punct(","); ++k)
                if (at_expression()) *fields[k] = expression();
        } else {
            if (!item.popup) {
                expect_punct(",");
                item.id = expression();
            }
            for (;;) {
                bool comma = accept_punct(",");
                bool found = false;
                for (const auto& o : item_options) {
                    if (accept_keyword(o.keyword)) {
                        item.flags |= o.flag;
                        found = true;
                        break;
                    }
                }
                if (!found) {
                    if (comma) unexpected("a menu item option");
                    break;
                }
            }
            if (!item.popup && item.id > 0xffff) fail(where, "menu item id must be 0 to 65535");
        }
        if (item.popup) {
            item.children = menu_items(extended);
        }
        items.push_back(std::move(item));
    }
    if (items.empty()) fail(at, "empty menu");
    return items;
}

namespace {

void write_standard(ByteWriter& w, const std::vector<MenuItem>& items);
void write_extended(ByteWriter& w, const std::vector<MenuItem>& items);

} // namespace

void Parser::menu(const ResourceId& name, bool extended, const Location& at) {
    uint16_t language = resource_options();
    std::vector<MenuItem> items = menu_items(extended);
    ByteWriter w;
    if (extended) {
        w.u16(1); // version
        w.u16(4); // offset of the items after this field
        w.u32(0); // help id
        write_extended(w, items);
    } else {
        w.u16(0);
        w.u16(0);
        write_standard(w, items);
    }
    add(ResourceId::number(type::menu), name, language, w.take(), at);
}

namespace {

// Each item is a WORD of flags, the id (not for pop-ups) and the text; a
// pop-up's items follow it; MF_END marks the last item of each level.
void write_standard(ByteWriter& w, const std::vector<MenuItem>& items) {
    for (size_t k = 0; k < items.size(); ++k) {
        const MenuItem& item = items[k];
        uint32_t flags = item.flags | (k + 1 == items.size() ? mf_end : 0);
        if (item.popup) {
            w.u16(flags | mf_popup);
            w.wstring(item.text);
            write_standard(w, item.children);
        } else {
            w.u16(flags);
            w.u16(item.id);
            w.wstring(item.text);
        }
    }
}

// MENUEX_TEMPLATE_ITEM: type, state, id, a WORD with 0x80 for the last item
// and 0x01 for a pop-up, the text, padding to a DWORD, and for a pop-up its
// help id and then its items.
void write_extended(ByteWriter& w, const std::vector<MenuItem>& items) {
    for (size_t k = 0; k < items.size(); ++k) {
        const MenuItem& item = items[k];
        w.u32(item.type);
        w.u32(item.state);
        w.u32(item.id);
        w.u16((k + 1 == items.size() ? 0x80 : 0) | (item.popup ? 0x01 : 0));
        w.wstring(item.text);
        w.align(4);
        if (item.popup) {
            w.u32(item.help_id);
            write_extended(w, item.children);
        }
    }
}

} // namespace

} // namespace rc
