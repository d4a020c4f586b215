// The registry calls: handles onto keys of the hives in store.h, with the
// platform's rules for names, rights and results. A change to a key kept in
// the file is taken down with what undoes it, for the next save of the
// hive (store.h); RegFlushKey saves at once and reports what the save met.
#include "registry/store.h"

#include "kernel/calendar.h"
#include "kernel/trace.h"
#include "win32/kernel.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

namespace layer::registry {
namespace {

// Implements the registry calls on top of one shared store. Each call takes the store's lock
// before it touches a handle or a key, and the calls that read or change the tree load it first. A
// handle is resolved to a hive, a key and the rights it was opened with; a subkey path is then
// walked name by name from that key. Changes are made in the tree first and then handed to commit
// together with a function that puts the old state back. Asking for either right named here
// requires a hive that can be written.
constexpr REGSAM write_rights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

// What a handle stands for during one call. The shared pointer keeps the key alive even if the
// call takes it out of the tree.
struct Target {
    Hive* hive = nullptr;
    KeyPtr key;
    REGSAM access = 0;
};

// The hive of a predefined key, or null.
Hive* predefined(Store& s, HKEY hkey) {
    // The predefined handles are consecutive numbers, so the distance from HKEY_CLASSES_ROOT is
    // the index of the hive: HKEY_CURRENT_USER, one higher, gives hives[1]. A handle below
    // HKEY_CLASSES_ROOT wraps to a huge unsigned offset and fails the range test.
    uintptr_t offset =
        reinterpret_cast<uintptr_t>(hkey) - reinterpret_cast<uintptr_t>(HKEY_CLASSES_ROOT);
    return offset < std::size(s.hives) ? &s.hives[offset] : nullptr;
}

// Fills `t` from a predefined or an opened handle. Predefined handles need no entry in the handle
// table and carry full access. The caller must hold the store's lock.
LONG resolve(Store& s, HKEY hkey, Target& t) {
    if (Hive* hive = predefined(s, hkey)) {
        t.hive = hive;
        t.key = t.hive->root;
        t.access = KEY_ALL_ACCESS;
        return ERROR_SUCCESS;
    }
    auto it = s.handles.find(reinterpret_cast<uintptr_t>(hkey));
    if (it == s.handles.end()) return ERROR_INVALID_HANDLE;
    // The handle still owns its key after the key is deleted, so the flag can be read here and the
    // caller learns that the key is gone, not that the handle is bad.
    if (it->second.key->deleted) return ERROR_KEY_DELETED;
    t.hive = it->second.hive;
    t.key = it->second.key;
    t.access = it->second.access;
    return ERROR_SUCCESS;
}

// Handle numbers go up by 4 and are not reused here after a close. The entry shares ownership of
// the key and records the rights as they were asked for; later calls check those rights, not the
// ones of the handle the key was reached through.
HKEY new_handle(Store& s, const Target& t, Key& key, REGSAM access) {
    uintptr_t id = s.next_handle;
    s.next_handle += 4;
    s.handles.emplace(id, Handle{key.shared_from_this(), t.hive, access});
    return reinterpret_cast<HKEY>(id);
}

// Takes down a change to `key` for the next save of its hive. The undo
// runs later, if at all, so it holds on to what it needs.
LONG commit(Store& s, const Hive& hive, const Key& key, std::function<void()> undo) {
    // Volatile keys and hives held in memory never reach the file, so their changes succeed at
    // once and the undo is dropped.
    if (!hive.kept_in_file || key.is_volatile) return ERROR_SUCCESS;
    return note_change(s, std::move(undo));
}

// A key taken out of the tree, with everything below it: handles onto
// them find it deleted.
void mark_deleted(Key& key) {
    key.deleted = true;
    for (auto& [name, child] : key.children)
        mark_deleted(*child);
}

// The current time in the unit of Key::last_write_ms.
int64_t utc_ms() {
    SYSTEMTIME st;
    GetSystemTime(&st);
    return calendar::to_ms(st);
}

std::string type_name(DWORD type) {
    switch (type) {
    case REG_NONE: return "REG_NONE";
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_DWORD_BIG_ENDIAN: return "REG_DWORD_BIG_ENDIAN";
    case REG_LINK: return "REG_LINK";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    }
    // A type outside the list is legal and is shown as its number, so type 11 gives "11".
    return std::to_string(type);
}

// Emits one record for a change, with the result as a decimal number: a refused change,
// ERROR_ACCESS_DENIED, shows as "5".
void trace_change(const char* action, const std::string& path, std::string_view value_name,
                  std::string_view type, LONG result) {
    trace::emit("registry", {action, path, value_name, type, std::to_string(result)});
}

// False for a name with a carriage return or line feed in it. The empty name, which is the default
// value, passes.
bool storable_name(std::string_view name) {
    return name.find_first_of("\r\n") == std::string_view::npos;
}

// Copies a name into a caller's buffer of *size characters; on success
// *size becomes its length without the terminating zero.
LONG copy_name(const std::string& name, LPSTR buffer, LPDWORD size) {
    // The terminating zero needs room too: "Fonts" needs *size of at least 6 and sets it to 5.
    // When the buffer is too small, both it and *size are left as they were.
    if (name.size() + 1 > *size) return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Hands out a value's type, size and data, each only if asked for. The size is stored before the
// buffer is looked at, so a null `data` is a way to ask how much room is needed. With 10 bytes of
// data and room for 4, *size becomes 10, nothing is copied and the result is ERROR_MORE_DATA.
LONG copy_data(const Value& v, LPDWORD type, LPBYTE data, LPDWORD size) {
    if (type != nullptr) *type = v.type;
    if (size == nullptr) return ERROR_SUCCESS;
    DWORD room = *size;
    *size = static_cast<DWORD>(v.data.size());
    if (data == nullptr) return ERROR_SUCCESS;
    if (v.data.size() > room) return ERROR_MORE_DATA;
    std::memcpy(data, v.data.data(), v.data.size());
    return ERROR_SUCCESS;
}

// The start of opening or creating a key: the hive loaded, the handle
// resolved and the subkey's path split into names.
LONG resolve_path(Store& s, HKEY hKey, LPCSTR lpSubKey, Target& t, std::vector<std::string_view>& names) {
    // Loading comes first because resolving takes the hive's root from the store. A null subkey
    // counts as an empty path, which gives no names and so means the handle's own key.
    load(s);
    if (LONG r = resolve(s, hKey, t); r != ERROR_SUCCESS) return r;
    return split_path(lpSubKey != nullptr ? lpSubKey : "", names);
}

} // namespace
} // namespace layer::registry

using namespace layer::registry;

LONG WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
    if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    Store& s = store();
    std::lock_guard lock(s.mutex);
    Target t;
    std::vector<std::string_view> names;
    if (LONG r = resolve_path(s, hKey, lpSubKey, t, names); r != ERROR_SUCCESS) return r;
    Key* key = t.key.get();
    for (std::string_view name : names)
        if ((key = key->child(name)) == nullptr) return ERROR_FILE_NOT_FOUND;
    // Tested after the walk, so a missing key is reported as missing even in a hive that cannot be
    // written. Opening for reading still works there.
    if ((samDesired & write_rights) != 0 && !writable(s, *t.hive)) return ERROR_ACCESS_DENIED;
    *phkResult = new_handle(s, t, *key, samDesired);
    return ERROR_SUCCESS;
}

LONG WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD dwOptions,
                            REGSAM samDesired, const LPSECURITY_ATTRIBUTES, PHKEY phkResult,
                            LPDWORD lpdwDisposition) {
    if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    Store& s = store();
    std::lock_guard lock(s.mutex);
    Target t;
    std::vector<std::string_view> names;
    if (LONG r = resolve_path(s, hKey, lpSubKey, t, names); r != ERROR_SUCCESS) return r;
    Key* key = t.key.get();
    // Counts the leading names that exist already. For A\B\C with only A present it ends at 1,
    // `key` is A, and B and C are to be created.
    size_t found = 0;
    for (; found < names.size(); ++found) {
        Key* next = key->child(names[found]);
        if (next == nullptr) break;
        key = next;
    }
    bool creating = found < names.size();
    bool wants_write = (samDesired & write_rights) != 0;
    // A key that exists and is opened without write rights gets past this even when the hive
    // cannot be written.
    if ((creating || wants_write) && !writable(s, *t.hive)) return ERROR_ACCESS_DENIED;
    if (creating) {
        // The right to create comes from the handle passed in, not from samDesired, and matters
        // only when a key is really missing.
        if ((t.access & KEY_CREATE_SUB_KEY) == 0) return ERROR_ACCESS_DENIED;
        bool make_volatile = (dwOptions & REG_OPTION_VOLATILE) != 0;
        // A lasting key may not sit below a volatile one. This is settled before the first key is
        // added, so a refusal leaves the tree unchanged.
        if (key->is_volatile && !make_volatile) return ERROR_CHILD_MUST_BE_VOLATILE;
        Key* top = key;
        int64_t now = utc_ms();
        for (size_t i = found; i < names.size(); ++i) {
            key = &key->add_child(names[i]);
            key->is_volatile = make_volatile;
            key->last_write_ms = now;
        }
        // One undo covers the whole new chain: removing its first key takes the rest along. In the
        // example above, `above` is A and `first` is B. The name is copied because `names` only
        // views the caller's string, which may be gone when the undo runs.
        KeyPtr above = top->shared_from_this();
        // The keys just added share one volatility, so the deepest can stand for them all in
        // commit.
        LONG r = commit(s, *t.hive, *key, [above, first = std::string(names[found])] {
            auto it = above->children.find(first);
            // The key may have been removed by then, which leaves nothing to undo.
            if (it == above->children.end()) return;
            // Marking comes before the erase, which invalidates the iterator and may drop the last
            // reference to the keys. Handles opened on them in the meantime then report
            // ERROR_KEY_DELETED.
            mark_deleted(*it->second);
            it->second->parent = nullptr;
            above->children.erase(it);
        });
        if (r != ERROR_SUCCESS) return r;
    }
    if (lpdwDisposition != nullptr)
        *lpdwDisposition = creating ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *phkResult = new_handle(s, t, *key, samDesired);
    return ERROR_SUCCESS;
}

// Writes nothing, as on the platform: the settings store closes its key
// after every value, and a save here would split OK's changes again.
LONG WINAPI RegCloseKey(HKEY hKey) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    // Closing a predefined key succeeds and does nothing, so it stays usable.
    if (predefined(s, hKey) != nullptr) return ERROR_SUCCESS;
    return s.handles.erase(reinterpret_cast<uintptr_t>(hKey)) == 1 ? ERROR_SUCCESS
                                                                   : ERROR_INVALID_HANDLE;
}

// The platform writes a hive lazily; this writes it now, with every change
// not yet in its file, and tells what the save met (the changes are then
// undone). Hives kept in memory have nothing to write.
LONG WINAPI RegFlushKey(HKEY hKey) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    Target t;
    if (LONG r = resolve(s, hKey, t); r != ERROR_SUCCESS) return r;
    if (!t.hive->kept_in_file) return ERROR_SUCCESS;
    return save_unsaved(s, "flush");
}

LONG WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                             LPBYTE lpData, LPDWORD lpcbData) {
    // A buffer without a size is refused, since nothing would say how much fits in it.
    if (lpReserved != nullptr || (lpData != nullptr && lpcbData == nullptr))
        return ERROR_INVALID_PARAMETER;
    Store& s = store();
    std::lock_guard lock(s.mutex);
    load(s);
    Target t;
    if (LONG r = resolve(s, hKey, t); r != ERROR_SUCCESS) return r;
    if ((t.access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
    const Value* v = t.key->value(lpValueName != nullptr ? lpValueName : "");
    if (v == nullptr) return ERROR_FILE_NOT_FOUND;
    return copy_data(*v, lpType, lpData, lpcbData);
}

LONG WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                           DWORD cbData) {
    if (lpData == nullptr && cbData != 0) return ERROR_INVALID_PARAMETER;
    std::string_view name = lpValueName != nullptr ? lpValueName : "";
    Store& s = store();
    std::lock_guard lock(s.mutex);
    load(s);
    Target t;
    if (LONG r = resolve(s, hKey, t); r != ERROR_SUCCESS) return r;
    Key& key = *t.key;
    // From here on results go through this function, so refused changes are traced as well as
    // successful ones.
    auto finish = [&](LONG r) {
        if (layer::trace::enabled()) trace_change("set", key.path(), name, type_name(dwType), r);
        return r;
    };
    if ((t.access & KEY_SET_VALUE) == 0 || !writable(s, *t.hive))
        return finish(ERROR_ACCESS_DENIED);
    if (!storable_name(name)) return finish(ERROR_INVALID_PARAMETER);
    std::string data(reinterpret_cast<const char*>(lpData), lpData != nullptr ? cbData : 0);
    std::optional<Value> old;
    if (const Value* v = key.value(name)) {
        // Setting what is already there changes neither the tree nor the write time, and leaves
        // nothing to save.
        if (v->type == dwType && v->data == data) return finish(ERROR_SUCCESS);
        // A copy, because set_value replaces the contents `v` points at. If `old` stays empty the
        // value is new, and the undo erases it instead of restoring it.
        old = *v;
    }
    key.set_value(name, dwType, std::move(data));
    int64_t last_write = key.last_write_ms;
    key.last_write_ms = utc_ms();
    return finish(commit(s, *t.hive, key,
                         [held = key.shared_from_this(), value_name = std::string(name),
                          old = std::move(old), last_write]() mutable {
                             if (old)
                                 held->set_value(value_name, old->type, std::move(old->data));
                             else
                                 held->erase_value(value_name);
                             held->last_write_ms = last_write;
                         }));
}

LONG WINAPI RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
    std::string_view name = lpValueName != nullptr ? lpValueName : "";
    Store& s = store();
    std::lock_guard lock(s.mutex);
    load(s);
    Target t;
    if (LONG r = resolve(s, hKey, t); r != ERROR_SUCCESS) return r;
    Key& key = *t.key;
    const Value* v = key.value(name);
    // Taken now for the trace, as `v` no longer points at this value once it is erased.
    std::string type = v != nullptr ? type_name(v->type) : std::string();
    auto finish = [&](LONG r) {
        if (layer::trace::enabled()) trace_change("delete", key.path(), name, type, r);
        return r;
    };
    if ((t.access & KEY_SET_VALUE) == 0 || !writable(s, *t.hive))
        return finish(ERROR_ACCESS_DENIED);
    if (v == nullptr) return finish(ERROR_FILE_NOT_FOUND);
    auto place = key.values.begin() + (v - key.values.data());
    // The value and its index are both kept, so the undo can put it back in its old place in the
    // enumeration order.
    Value old = *v;
    size_t index = static_cast<size_t>(place - key.values.begin());
    key.values.erase(place);
    return finish(commit(
        s, *t.hive, key, [held = key.shared_from_this(), old = std::move(old), index]() mutable {
            // The list may be shorter by the time the undo runs; the value then goes at the end.
            // With index 3 and two values left, it is inserted at 2.
            size_t at = std::min(index, held->values.size());
            held->values.insert(held->values.begin() + static_cast<ptrdiff_t>(at), std::move(old));
        }));
}

LONG WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
    if (lpSubKey == nullptr) return ERROR_INVALID_PARAMETER;
    Store& s = store();
    std::lock_guard lock(s.mutex);
    load(s);
    Target t;
    if (LONG r = resolve(s, hKey, t); r != ERROR_SUCCESS) return r;
    std::vector<std::string_view> names;
    if (LONG r = split_path(lpSubKey, names); r != ERROR_SUCCESS) return r;
    Key* key = t.key.get();
    for (std::string_view name : names)
        if ((key = key->child(name)) == nullptr) return ERROR_FILE_NOT_FOUND;
    // The path is built from the parents, so it has to be taken before the key is cut loose.
    std::string path = layer::trace::enabled() ? key->path() : std::string();
    auto finish = [&](LONG r) {
        if (layer::trace::enabled()) trace_change("delete-key", path, "", "", r);
        return r;
    };
    // As on Windows NT: a key with subkeys, or a hive's root, stays.
    if (key->parent == nullptr || !key->children.empty() || !writable(s, *t.hive))
        return finish(ERROR_ACCESS_DENIED);
    KeyPtr parent = key->parent->shared_from_this();
    // Erasing the map's entry would otherwise free the key while its name is still in use. The
    // undo also needs this same object: putting it back makes handles opened on it valid again.
    KeyPtr hold = key->shared_from_this();
    parent->children.erase(key->name);
    hold->deleted = true;
    hold->parent = nullptr;
    return finish(commit(s, *t.hive, *hold, [hold, parent] {
        hold->deleted = false;
        hold->parent = parent.get();
        parent->children.emplace(hold->name, hold);
    }));
}

LONG WINAPI RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName,
                          LPDWORD lpReserved, LPSTR lpClass, LPDWORD lpcchClass,
                          PFILETIME lpftLastWriteTime) {
    if (lpName == nullptr || lpcchName == nullptr || lpReserved != nullptr)
        return ERROR_INVALID_PARAMETER;
    Store& s = store();
    std::lock_guard lock(s.mutex);
    load(s);
    Target t;
    if (LONG r = resolve(s, hKey, t); r != ERROR_SUCCESS) return r;
    if ((t.access & KEY_ENUMERATE_SUB_KEYS) == 0) return ERROR_ACCESS_DENIED;
    if (dwIndex >= t.key->children.size()) return ERROR_NO_MORE_ITEMS;
    // Subkeys are numbered in name order, so adding or deleting one between calls shifts the index
    // of those after it.
    const Key& child = *std::next(t.key->children.begin(), dwIndex)->second;
    if (LONG r = copy_name(child.name, lpName, lpcchName); r != ERROR_SUCCESS) return r;
    // Keys carry no class.
    if (lpClass != nullptr && lpcchClass != nullptr) {
        // Even an empty class needs room for its terminating zero.
        if (*lpcchClass == 0) return ERROR_MORE_DATA;
        lpClass[0] = 0;
        *lpcchClass = 0;
    }
    if (lpftLastWriteTime != nullptr) {
        // FILETIME counts 100-nanosecond steps, 10000 to a millisecond, also from 1601. The count
        // is split into 32-bit halves: 1000000 ms is 10000000000 steps, stored as high 2 and low
        // 1410065408.
        uint64_t ticks = static_cast<uint64_t>(child.last_write_ms) * 10000;
        lpftLastWriteTime->dwLowDateTime = static_cast<DWORD>(ticks);
        lpftLastWriteTime->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    }
    return ERROR_SUCCESS;
}

LONG WINAPI RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                          LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    if (lpValueName == nullptr || lpcchValueName == nullptr || lpReserved != nullptr ||
        (lpData != nullptr && lpcbData == nullptr))
        return ERROR_INVALID_PARAMETER;
    Store& s = store();
    std::lock_guard lock(s.mutex);
    load(s);
    Target t;
    if (LONG r = resolve(s, hKey, t); r != ERROR_SUCCESS) return r;
    if ((t.access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
    if (dwIndex >= t.key->values.size()) return ERROR_NO_MORE_ITEMS;
    // Values are numbered in the order they were first set. Deleting value 0 makes the former
    // value 1 the new value 0.
    const Value& v = t.key->values[dwIndex];
    // The name is copied first; if it does not fit, the type, data and data size are left alone.
    if (LONG r = copy_name(v.name, lpValueName, lpcchValueName); r != ERROR_SUCCESS) return r;
    return copy_data(v, lpType, lpData, lpcbData);
}
