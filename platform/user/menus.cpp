// Menu objects: the handle table, items and their flags, templates (the
// standard and the extended form) and the calls that read and change
// menus. One lock guards the table; it is never held while a message is
// sent.
#include "user/menus.h"

#include "kernel/resources.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace layer::menus {
namespace {

constexpr DWORD menu_item_not_found = 1456; // ERROR_MENU_ITEM_NOT_FOUND

// Items refer to their pop-ups by handle, not by pointer, so each step down a menu tree is a fresh
// lookup in the table and a pop-up that is gone shows up as a failed lookup.
struct Menu {
    HMENU handle = nullptr;
    bool popup = false;
    bool system = false;
    std::vector<Item> items;
};

struct Table {
    std::recursive_mutex mutex;
    // Each Menu lives in its own allocation, so a pointer from find_locked stays good while other
    // menus are added or erased. It ends when that menu itself is destroyed.
    std::unordered_map<HMENU, std::unique_ptr<Menu>> menus;
    // Only ever counts up, by 4 per menu, so the handle of a destroyed menu is not given to a
    // later one and a stale handle fails its lookup.
    uintptr_t next_handle = 0x30010;
};

Table& table() {
    static Table t;
    return t;
}

// The caller must hold the table's mutex and keep holding it while it uses the result, because
// another thread could otherwise destroy the menu. Null for an unknown handle, with the last error
// untouched.
Menu* find_locked(HMENU h) {
    auto& menus = table().menus;
    auto it = menus.find(h);
    return it == menus.end() ? nullptr : it->second.get();
}

// For handles that come straight from a caller: the same lookup, but a failure also sets the last
// error.
Menu* checked_locked(HMENU h) {
    Menu* m = find_locked(h);
    if (m == nullptr) SetLastError(ERROR_INVALID_MENU_HANDLE);
    return m;
}

// Takes the lock itself, unlike the _locked helpers. The new menu belongs to no parent until an
// item is given its handle.
HMENU make_menu(bool popup) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto m = std::make_unique<Menu>();
    m->handle = reinterpret_cast<HMENU>(t.next_handle);
    m->popup = popup;
    t.next_handle += 4;
    HMENU h = m->handle;
    t.menus[h] = std::move(m);
    return h;
}

// Destroys the menu and, through its items, the whole tree of pop-ups below it. An unknown handle
// is ignored, which lets the recursion meet pop-ups that are already gone.
void destroy_locked(HMENU h) {
    Table& t = table();
    auto it = t.menus.find(h);
    if (it == t.menus.end()) return;
    // The menu is moved out and its entry erased before the recursion. The items stay alive for
    // the loop, and a menu reached a second time is no longer found, so the recursion ends there.
    std::unique_ptr<Menu> m = std::move(it->second);
    t.menus.erase(it);
    for (Item& item : m->items)
        if (item.submenu != nullptr) destroy_locked(item.submenu);
}

// Where an item is: its menu and index.
struct Place {
    Menu* menu;
    // An index rather than a reference to the item, so the place can also serve to insert or
    // erase. It holds only until the menu's item list changes.
    size_t index;
    Item& item() const { return menu->items[index]; }
};

// By command, submenus are searched too, depth first, as on the platform.
std::optional<Place> locate_locked(Menu* m, UINT which, UINT flags) {
    // Accepting null lets callers pass the result of checked_locked straight in. The last error is
    // then already set.
    if (m == nullptr) return std::nullopt;
    // MF_BYCOMMAND is zero, so a search by command is simply the absence of this bit. A position
    // counts in the given menu alone and never reaches into a pop-up.
    if (flags & MF_BYPOSITION) {
        if (which >= m->items.size()) return std::nullopt;
        return Place{m, which};
    }
    for (size_t k = 0; k < m->items.size(); ++k) {
        Item& item = m->items[k];
        if (item.submenu != nullptr) {
            // The contents of a pop-up are searched before its own id is compared, so an item
            // inside wins over the pop-up that holds it when both have the same id.
            if (auto inner = locate_locked(find_locked(item.submenu), which, flags)) return inner;
            // Id 0 never matches a pop-up, while a plain item with id 0 can be found. Separators
            // are passed over in either case.
            if (item.id == which && item.id != 0) return Place{m, k};
        } else if (!item.separator() && item.id == which) {
            return Place{m, k};
        }
    }
    return std::nullopt;
}

// The MF_* flags of an item, as GetMenuState and the standard calls see them.
UINT flags_of(const Item& item) {
    UINT f = (item.type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW | MFT_MENUBREAK |
                           MFT_MENUBARBREAK | MFT_RADIOCHECK | MFT_RIGHTJUSTIFY)) |
             (item.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT));
    // MF_POPUP is not stored in the item. It is derived from the submenu handle, so the two can't
    // disagree.
    if (item.submenu != nullptr) f |= MF_POPUP;
    return f;
}

// An item made from the standard calls' flags and their id-or-handle and
// text-or-data argument.
std::optional<Item> item_from_flags(UINT flags, UINT_PTR id_or_popup, LPCSTR content) {
    // The caller must hold the lock, because a pop-up handle is looked up in the table. Nothing is
    // returned if that lookup fails, and callers do this before they touch the menu.
    Item item;
    if (flags & MF_POPUP) {
        item.submenu = reinterpret_cast<HMENU>(id_or_popup);
        if (find_locked(item.submenu) == nullptr) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return std::nullopt;
        }
    } else {
        item.id = static_cast<UINT>(id_or_popup);
    }
    // The flags are split here into type and state, and flags_of joins them again. MF_BYPOSITION
    // and MF_POPUP are dropped: the first only says where to look, the second is carried by the
    // submenu handle.
    item.type = flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBREAK | MF_MENUBARBREAK |
                         MF_RIGHTJUSTIFY);
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
    if (item.type & MF_SEPARATOR) {
        item.id = 0;
    } else if (item.type & (MF_BITMAP | MF_OWNERDRAW)) {
        // For these types the argument is a bitmap handle or the program's own value, not a
        // string. It is stored as a number and never read through.
        item.data = reinterpret_cast<ULONG_PTR>(content);
    } else if (content != nullptr) {
        item.text = content;
    }
    // A string item without text is drawn and treated as a separator.
    if (!(item.type & (MF_BITMAP | MF_OWNERDRAW)) && item.text.empty() && item.submenu == nullptr &&
        item.id == 0)
        item.type |= MFT_SEPARATOR;
    return item;
}

// Template reading. Texts are UTF-16, zero-terminated, little-endian.
class TemplateReader {
  public:
    explicit TemplateReader(std::span<const BYTE> data) : data_(data) {}
    // Once a read or seek has failed this stays false, so a caller can read several fields in a
    // row and test once at the end.
    bool ok() const { return ok_; }
    size_t offset() const { return at_; }
    // The very end of the data is a valid target; the next read then fails. A target past the end
    // leaves the position where it was.
    void seek(size_t at) {
        if (at > data_.size())
            ok_ = false;
        else
            at_ = at;
    }
    // Past the end it gives 0 and does not advance, so callers must ask ok() before they trust a
    // zero.
    WORD word() {
        if (at_ + 2 > data_.size()) {
            ok_ = false;
            return 0;
        }
        // Built byte by byte, so neither the alignment of the data nor the byte order of the
        // machine matters: 0x34 0x12 gives 0x1234.
        WORD v = static_cast<WORD>(data_[at_] | (data_[at_ + 1] << 8));
        at_ += 2;
        return v;
    }
    DWORD dword() {
        // The low word is read in a statement of its own, because C++ doesn't fix the order in
        // which the two sides of | are evaluated.
        DWORD lo = word();
        return lo | (static_cast<DWORD>(word()) << 16);
    }
    // Ends at the zero word or when the data runs out. In the second case the part read so far is
    // returned and ok() is false.
    std::string text() {
        std::u16string s;
        for (WORD c = word(); ok_ && c != 0; c = word())
            s.push_back(static_cast<char16_t>(c));
        return resources::to_ansi(s);
    }
    // Rounds up, counted from the start of the resource: 10 becomes 12, and 12 stays 12. The
    // result may lie past the end without an error, so a last item needs no padding after it; only
    // a further read would fail.
    void align(size_t n) { at_ = (at_ + n - 1) / n * n; }

  private:
    std::span<const BYTE> data_;
    size_t at_ = 0;
    bool ok_ = true;
};

constexpr WORD template_popup = 0x0010; // MF_POPUP
constexpr WORD template_end = 0x0080;   // MF_END

// Reads one level of items and calls itself for each pop-up, whose items follow its record
// directly. On failure the items already added stay in the menu, and the caller destroys it. No
// lock is held across the read; the menu calls take it one by one.
bool read_standard(TemplateReader& r, HMENU into, int depth) {
    // Bounds the recursion, since the nesting comes from the data. The top level is 0, so levels 0
    // to 32 are read.
    if (depth > 32) return false;
    for (;;) {
        WORD flags = r.word();
        if (!r.ok()) return false;
        UINT_PTR id = 0;
        HMENU sub = nullptr;
        // A pop-up's record has no id word; its text follows the flags at once. Reading an id here
        // would shift everything after it.
        if (!(flags & template_popup)) id = r.word();
        std::string text = r.text();
        if (!r.ok()) return false;
        if (flags & template_popup) {
            sub = make_menu(true);
            if (!read_standard(r, sub, depth + 1)) {
                // The pop-up is not attached to its parent yet, so destroying the parent would not
                // reach it. Once it has been appended, the parent's destruction covers it.
                DestroyMenu(sub);
                return false;
            }
            id = reinterpret_cast<UINT_PTR>(sub);
        }
        // The end mark has to go because its bit, 0x80, is also MF_HILITE, and the last item of
        // each level would come out highlighted. The pop-up bit is put back from the handle:
        // 0x0090, a last pop-up, becomes 0x0010.
        UINT item_flags = (flags & ~(template_end | template_popup)) | (sub ? MF_POPUP : 0);
        if (!sub && id == 0 && text.empty()) item_flags |= MF_SEPARATOR;
        AppendMenuA(into, item_flags, id, text.c_str());
        // Tested after the append, because the mark sits on the last item itself. It ends this
        // level only, and the parent goes on with its next item.
        if (flags & template_end) return true;
    }
}

// The same scheme as read_standard for the extended records: type, state, id, a word of marks,
// text and padding, and for a pop-up a help id and then its items.
bool read_extended(TemplateReader& r, HMENU into, int depth) {
    if (depth > 32) return false;
    for (;;) {
        DWORD type = r.dword();
        DWORD state = r.dword();
        DWORD id = r.dword();
        WORD res_info = r.word();
        std::string text = r.text();
        // The next field, be it a help id or another item, starts on a multiple of four, so this
        // comes before the pop-up test.
        r.align(4);
        if (!r.ok()) return false;
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
        info.fType = type;
        info.fState = state;
        info.wID = id;
        // Points into the local string. That is enough, because apply_info copies the text before
        // the insert returns.
        info.dwTypeData = text.data();
        if (res_info & 0x01) {
            // If the data ends here, the nested read notices it at its first ok() test and fails.
            r.dword(); // the pop-up's help id
            HMENU sub = make_menu(true);
            if (!read_extended(r, sub, depth + 1)) {
                DestroyMenu(sub);
                return false;
            }
            info.fMask |= MIIM_SUBMENU;
            info.hSubMenu = sub;
        }
        // Position -1 is clamped to the item count, so the item goes to the end of this menu.
        InsertMenuItemA(into, static_cast<UINT>(-1), TRUE, &info);
        if (res_info & 0x80) return true;
    }
}

HMENU load_template(std::span<const BYTE> data) {
    TemplateReader r(data);
    WORD version = r.word();
    WORD header = r.word();
    // A resource too short for its two header words gives up before a menu has been made, so there
    // is nothing to destroy.
    if (!r.ok()) return nullptr;
    HMENU menu = make_menu(false);
    bool ok;
    if (version == 0) {
        // Skips as many header bytes as the second word states. With 0 the items begin at offset
        // 4, with 4 at offset 8.
        r.seek(4 + header);
        ok = r.ok() && read_standard(r, menu, 0);
    } else if (version == 1) {
        // The offset counts from the end of the offset field.
        r.seek(4 + header);
        ok = r.ok() && read_extended(r, menu, 0);
    } else {
        ok = false;
    }
    if (!ok) {
        // Takes the half-built menu and the pop-ups already attached to it. The last error is set
        // afterwards, so it is the one the caller sees.
        DestroyMenu(menu);
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return menu;
}

// Insert, modify and the MENUITEMINFOA calls share this.
bool apply_info(Item& item, const MENUITEMINFOA& info) {
    // Only the fields named in the mask are touched. That lets one function fill a fresh item and
    // change an existing one. The caller must hold the lock for the submenu lookup.
    UINT mask = info.fMask;
    if (mask & MIIM_TYPE) {
        // The old form: the type, and the text when it is a string item.
        item.type = info.fType;
        // What dwTypeData means depends on the type: text to copy for a string item (null gives an
        // empty one), a plain value for a bitmap or owner-drawn item, and nothing for a separator.
        if (!(info.fType & (MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW)))
            item.text = info.dwTypeData != nullptr ? info.dwTypeData : "";
        else if (info.fType & (MFT_BITMAP | MFT_OWNERDRAW))
            item.data = reinterpret_cast<ULONG_PTR>(info.dwTypeData);
    }
    // In the newer form type and text have mask bits of their own, so either can change without
    // the other.
    if (mask & MIIM_FTYPE) item.type = info.fType;
    if (mask & MIIM_STRING) item.text = info.dwTypeData != nullptr ? info.dwTypeData : "";
    if (mask & MIIM_STATE)
        item.state = info.fState & (MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT);
    if (mask & MIIM_ID) item.id = info.wID;
    if (mask & MIIM_DATA) item.data = info.dwItemData;
    if (mask & MIIM_SUBMENU) {
        // A null handle detaches the pop-up, and any other must be in the table. Destroying the
        // pop-up that was there before is left to SetMenuItemInfoA.
        if (info.hSubMenu != nullptr && find_locked(info.hSubMenu) == nullptr) return false;
        item.submenu = info.hSubMenu;
    }
    return true;
}

bool info_size_ok(UINT size) {
    // Without hbmpItem it is the older record, which the platform takes too.
    return size == sizeof(MENUITEMINFOA) || size == offsetof(MENUITEMINFOA, hbmpItem);
}

} // namespace

// Returns a copy, so the caller can walk the items after the lock is released. An unknown handle
// gives an empty list, just as a menu without items does.
std::vector<Item> items_of(HMENU menu) {
    std::lock_guard lock(table().mutex);
    Menu* m = find_locked(menu);
    return m != nullptr ? m->items : std::vector<Item>{};
}

bool is_system_menu(HMENU menu) {
    std::lock_guard lock(table().mutex);
    Menu* m = find_locked(menu);
    return m != nullptr && m->system;
}

// Marks the copy that GetSystemMenu hands out.
void mark_system_menu(HMENU menu) {
    std::lock_guard lock(table().mutex);
    if (Menu* m = find_locked(menu)) m->system = true;
}

// A doubled ampersand is a literal one and is skipped as a pair: "&File" gives 'f' and "A && &B"
// gives 'b'. A single one at the very end marks nothing. The result is 0 when there is no
// mnemonic.
char mnemonic_of(const std::string& text) {
    for (size_t k = 0; k + 1 < text.size(); ++k) {
        if (text[k] != '&') continue;
        if (text[k + 1] == '&') {
            ++k;
            continue;
        }
        // The cast to unsigned char matters where char is signed: tolower is undefined for
        // negative values, which letters outside ASCII would give.
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[k + 1])));
    }
    return 0;
}

} // namespace layer::menus

using namespace layer::menus;

HMENU WINAPI CreateMenu(void) {
    return make_menu(false);
}

HMENU WINAPI CreatePopupMenu(void) {
    return make_menu(true);
}

BOOL WINAPI DestroyMenu(HMENU hMenu) {
    std::lock_guard lock(table().mutex);
    if (checked_locked(hMenu) == nullptr) return FALSE;
    destroy_locked(hMenu);
    return TRUE;
}

// Uses the plain lookup, so asking about an unknown handle does not change the last error.
BOOL WINAPI IsMenu(HMENU hMenu) {
    std::lock_guard lock(table().mutex);
    return find_locked(hMenu) != nullptr ? TRUE : FALSE;
}

HMENU WINAPI LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName) {
    // A null instance stands for the program's own module. Each call builds a new menu from the
    // template, and the caller gets a handle of its own.
    HMODULE module = hInstance != nullptr ? hInstance : layer::resources::program_module();
    std::span<const BYTE> data = layer::resources::load(module, lpMenuName, RT_MENU);
    if (data.empty()) return nullptr;
    return load_template(data);
}

BOOL WINAPI InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem,
                        LPCSTR lpNewItem) {
    std::lock_guard lock(table().mutex);
    Menu* m = checked_locked(hMenu);
    if (m == nullptr) return FALSE;
    // The item is made before the place is looked up, so a bad pop-up handle fails with the menu
    // unchanged.
    std::optional<Item> item = item_from_flags(uFlags, uIDNewItem, lpNewItem);
    if (!item) return FALSE;
    Menu* into = m;
    size_t at = m->items.size();
    if (uFlags & MF_BYPOSITION) {
        // A position past the end means append: with 3 items, 7 becomes 3. By command, -1 also
        // leaves the place at the end.
        at = std::min<size_t>(uPosition, m->items.size());
    } else if (uPosition != static_cast<UINT>(-1)) {
        auto place = locate_locked(m, uPosition, MF_BYCOMMAND);
        if (!place) {
            SetLastError(menu_item_not_found);
            return FALSE;
        }
        // The item with that command may sit in a pop-up, and the new one then goes in front of it
        // there, not into the menu that was passed.
        into = place->menu;
        at = place->index;
    }
    into->items.insert(into->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(*item));
    return TRUE;
}

// By position, -1 is clamped to the item count, so the item always lands at the end of this very
// menu and no search by command takes place.
BOOL WINAPI AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
    return InsertMenuA(hMenu, static_cast<UINT>(-1), (uFlags & ~MF_BYPOSITION) | MF_BYPOSITION,
                       uIDNewItem, lpNewItem);
}

BOOL WINAPI ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem,
                        LPCSTR lpNewItem) {
    std::lock_guard lock(table().mutex);
    auto place = locate_locked(checked_locked(hMnu), uPosition, uFlags);
    if (!place) {
        SetLastError(menu_item_not_found);
        return FALSE;
    }
    // Built completely before the old item is touched, so a failure leaves that one as it was. The
    // same flags word says how to find the item and what the new one is like.
    std::optional<Item> item = item_from_flags(uFlags, uIDNewItem, lpNewItem);
    if (!item) return FALSE;
    Item& old = place->item();
    // A pop-up replaced by something else is destroyed, as on the platform.
    if (old.submenu != nullptr && old.submenu != item->submenu) destroy_locked(old.submenu);
    old = std::move(*item);
    return TRUE;
}

// Only detaches: a pop-up on the removed item stays in the table and its handle remains usable.
// DeleteMenu destroys it too.
BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
    std::lock_guard lock(table().mutex);
    auto place = locate_locked(checked_locked(hMenu), uPosition, uFlags);
    if (!place) return FALSE;
    place->menu->items.erase(place->menu->items.begin() +
                             static_cast<std::ptrdiff_t>(place->index));
    return TRUE;
}

BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
    std::lock_guard lock(table().mutex);
    auto place = locate_locked(checked_locked(hMenu), uPosition, uFlags);
    if (!place) return FALSE;
    // Fetched before the erase, after which the place no longer refers to this item.
    HMENU sub = place->item().submenu;
    place->menu->items.erase(place->menu->items.begin() +
                             static_cast<std::ptrdiff_t>(place->index));
    if (sub != nullptr) destroy_locked(sub);
    return TRUE;
}

HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos) {
    std::lock_guard lock(table().mutex);
    Menu* m = checked_locked(hMenu);
    // The sign is tested before the cast, which would turn a negative position into a huge one. A
    // plain item yields whatever submenu handle it holds, null when it has none.
    if (m == nullptr || nPos < 0 || static_cast<size_t>(nPos) >= m->items.size()) return nullptr;
    return m->items[static_cast<size_t>(nPos)].submenu;
}

int WINAPI GetMenuItemCount(HMENU hMenu) {
    std::lock_guard lock(table().mutex);
    Menu* m = checked_locked(hMenu);
    return m != nullptr ? static_cast<int>(m->items.size()) : -1;
}

UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos) {
    std::lock_guard lock(table().mutex);
    Menu* m = checked_locked(hMenu);
    if (m == nullptr || nPos < 0 || static_cast<size_t>(nPos) >= m->items.size())
        return static_cast<UINT>(-1);
    const Item& item = m->items[static_cast<size_t>(nPos)];
    // A pop-up answers -1, the same as a bad handle or position, so callers can't tell these cases
    // apart by the result.
    return item.submenu != nullptr ? static_cast<UINT>(-1) : item.id;
}

UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
    std::lock_guard lock(table().mutex);
    auto place = locate_locked(checked_locked(hMenu), uId, uFlags);
    if (!place) return static_cast<UINT>(-1);
    const Item& item = place->item();
    UINT flags = flags_of(item);
    if (item.submenu != nullptr) {
        // A pop-up: its item count in the high byte, its flags in the low.
        Menu* sub = find_locked(item.submenu);
        UINT count = sub != nullptr ? static_cast<UINT>(sub->items.size()) : 0;
        // The mask keeps higher flags such as MF_OWNERDRAW (0x100) out of the count. A grayed
        // pop-up with 3 items gives 0x0311: 3 items, MF_POPUP and MF_GRAYED.
        return (count << 8) | (flags & 0xFF);
    }
    return flags;
}

int WINAPI GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags) {
    std::lock_guard lock(table().mutex);
    auto place = locate_locked(checked_locked(hMenu), uIDItem, flags);
    if (!place) return 0;
    const std::string& text = place->item().text;
    // Without a buffer the answer is the full length, not counting the final zero, so a caller can
    // size its buffer first.
    if (lpString == nullptr) return static_cast<int>(text.size());
    if (cchMax <= 0) return 0;
    // One place is kept for the zero: "Open" with room for 4 is cut to "Ope" and returns 3. The
    // test above is what keeps this subtraction from wrapping around when there is no room at all.
    size_t n = std::min(text.size(), static_cast<size_t>(cchMax) - 1);
    std::memcpy(lpString, text.data(), n);
    lpString[n] = 0;
    return static_cast<int>(n);
}

DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
    std::lock_guard lock(table().mutex);
    // One argument carries both the way to find the item and the new state. The result is the
    // former check bit, or -1 if no item was found, so 0 means found and unchecked.
    auto place = locate_locked(checked_locked(hMenu), uIDCheckItem, uCheck);
    if (!place) return static_cast<DWORD>(-1);
    Item& item = place->item();
    DWORD old = item.state & MF_CHECKED;
    if (uCheck & MF_CHECKED)
        item.state |= MF_CHECKED;
    else
        item.state &= ~MF_CHECKED;
    return old;
}

BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
    std::lock_guard lock(table().mutex);
    auto place = locate_locked(checked_locked(hMenu), uIDEnableItem, uEnable);
    if (!place) return -1;
    Item& item = place->item();
    UINT old = item.state & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together, so MF_ENABLED, which is zero, clears them. The former pair
    // is returned, and -1 stands for no such item.
    item.state = (item.state & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(old);
}

BOOL WINAPI SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos) {
    std::lock_guard lock(table().mutex);
    Menu* m = checked_locked(hMenu);
    if (m == nullptr) return FALSE;
    std::optional<size_t> chosen;
    // An item of -1 skips the choice, and the loop below then clears the default from every item.
    if (uItem != static_cast<UINT>(-1)) {
        if (fByPos) {
            if (uItem >= m->items.size()) return FALSE;
            chosen = uItem;
        } else {
            // By command, only this menu's own items can be its default.
            for (size_t k = 0; k < m->items.size() && !chosen; ++k)
                if (m->items[k].id == uItem && !m->items[k].separator()) chosen = k;
            if (!chosen) return FALSE;
        }
    }
    // Setting one item and clearing all others in the same pass leaves at most one default. An
    // item that can't be found has returned before this, with the old default kept.
    for (size_t k = 0; k < m->items.size(); ++k) {
        if (chosen && *chosen == k)
            m->items[k].state |= MF_DEFAULT;
        else
            m->items[k].state &= ~MF_DEFAULT;
    }
    return TRUE;
}

UINT WINAPI GetMenuDefaultItem(HMENU hMenu, UINT fByPos, UINT gmdiFlags) {
    std::lock_guard lock(table().mutex);
    Menu* m = checked_locked(hMenu);
    // Each round goes one pop-up deeper. The limit ends the walk even if menus contain each other,
    // and the answer is then -1.
    for (int depth = 0; m != nullptr && depth < 32; ++depth) {
        auto it = std::find_if(m->items.begin(), m->items.end(),
                               [](const Item& i) { return (i.state & MF_DEFAULT) != 0; });
        if (it == m->items.end()) return static_cast<UINT>(-1);
        if (it->disabled() && !(gmdiFlags & GMDI_USEDISABLED)) return static_cast<UINT>(-1);
        // A position counts within the menu reached so far, so after going into a pop-up it is not
        // an index into the menu that was passed.
        UINT answer = fByPos ? static_cast<UINT>(it - m->items.begin()) : it->id;
        if (it->submenu == nullptr || !(gmdiFlags & GMDI_GOINTOPOPUPS)) return answer;
        // Into the pop-up when it has a default of its own.
        Menu* sub = find_locked(it->submenu);
        // Checked before going down: a pop-up without a default must yield the answer already
        // found, whereas the next round would return -1.
        bool inner = sub != nullptr &&
                     std::any_of(sub->items.begin(), sub->items.end(),
                                 [](const Item& i) { return (i.state & MF_DEFAULT) != 0; });
        if (!inner) return answer;
        m = sub;
    }
    return static_cast<UINT>(-1);
}

BOOL WINAPI GetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOA lpmii) {
    if (lpmii == nullptr || !info_size_ok(lpmii->cbSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(table().mutex);
    auto place =
        locate_locked(checked_locked(hmenu), item, fByPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!place) {
        SetLastError(menu_item_not_found);
        return FALSE;
    }
    const Item& it = place->item();
    UINT mask = lpmii->fMask;
    if (mask & (MIIM_TYPE | MIIM_FTYPE)) lpmii->fType = it.type;
    if (mask & MIIM_STATE) lpmii->fState = it.state;
    if (mask & MIIM_ID) lpmii->wID = it.id;
    if (mask & MIIM_SUBMENU) lpmii->hSubMenu = it.submenu;
    // Always null, since no check mark bitmaps are kept for items.
    if (mask & MIIM_CHECKMARKS) lpmii->hbmpChecked = lpmii->hbmpUnchecked = nullptr;
    if (mask & MIIM_DATA) lpmii->dwItemData = it.data;
    // The newer mask bit asks for the text of any item, the older one only for that of string
    // items.
    bool wants_text =
        (mask & MIIM_STRING) ||
        ((mask & MIIM_TYPE) && !(it.type & (MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW)));
    if (wants_text) {
        if (lpmii->dwTypeData != nullptr && lpmii->cch > 0) {
            // On entry cch is the room including the zero, on return the length without it. A
            // caller can pass a null buffer, get 4 for "Open", and call again with cch 5.
            size_t n = std::min<size_t>(it.text.size(), lpmii->cch - 1);
            std::memcpy(lpmii->dwTypeData, it.text.data(), n);
            lpmii->dwTypeData[n] = 0;
            lpmii->cch = static_cast<UINT>(n);
        } else {
            lpmii->cch = static_cast<UINT>(it.text.size());
        }
    }
    return TRUE;
}

BOOL WINAPI SetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFOA lpmii) {
    if (lpmii == nullptr || !info_size_ok(lpmii->cbSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(table().mutex);
    auto place =
        locate_locked(checked_locked(hmenu), item, fByPositon ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!place) {
        SetLastError(menu_item_not_found);
        return FALSE;
    }
    Item& it = place->item();
    // Must be read before apply_info, which may overwrite it. The old pop-up is destroyed only if
    // the change succeeded and really put something else in its place.
    HMENU old_sub = it.submenu;
    if (!apply_info(it, *lpmii)) return FALSE;
    if (old_sub != nullptr && old_sub != it.submenu) destroy_locked(old_sub);
    return TRUE;
}

BOOL WINAPI InsertMenuItemA(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOA lpmi) {
    if (lpmi == nullptr || !info_size_ok(lpmi->cbSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(table().mutex);
    Menu* m = checked_locked(hmenu);
    if (m == nullptr) return FALSE;
    Item fresh;
    // Filled before it enters any menu, so a failure here only drops the local item.
    if (!apply_info(fresh, *lpmi)) return FALSE;
    Menu* into = m;
    // The end is also the fallback for a command that is not found: the item is appended, whereas
    // InsertMenuA fails in that case.
    size_t at = m->items.size();
    if (fByPosition) {
        at = std::min<size_t>(item, m->items.size());
    } else if (auto place = locate_locked(m, item, MF_BYCOMMAND)) {
        into = place->menu;
        at = place->index;
    }
    into->items.insert(into->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(fresh));
    return TRUE;
}
