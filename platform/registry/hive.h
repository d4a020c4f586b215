// The tree of one hive: keys with their subkeys and values. Names compare
// without regard to ASCII case and keep the case they were given. Subkeys
// are kept in name order, values in the order they were first set, as the
// file lists them. The tree does no locking; the store's lock guards it.
#pragma once

#include "win32/types.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace layer::registry {

int compare_names(std::string_view a, std::string_view b);
bool same_name(std::string_view a, std::string_view b);

struct NameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return compare_names(a, b) < 0;
    }
};

struct Value {
    std::string name; // empty for the default value
    DWORD type = 0;
    std::string data;
};

struct Key;
using KeyPtr = std::shared_ptr<Key>;

struct Key : std::enable_shared_from_this<Key> {
    std::string name;
    Key* parent = nullptr; // null for a hive's root and for a deleted key
    std::map<std::string, KeyPtr, NameLess> children;
    std::vector<Value> values;
    bool is_volatile = false;
    bool deleted = false;
    int64_t last_write_ms = 0; // UTC, milliseconds since 1601

    Key* child(std::string_view child_name) const;
    Value* value(std::string_view value_name);
    // Inserts or replaces; a replaced value keeps its place and its name's case.
    void set_value(std::string_view value_name, DWORD type, std::string data);
    bool erase_value(std::string_view value_name);
    Key& add_child(std::string_view child_name);
    // The path from the root, names joined with backslashes.
    std::string path() const;
};

// Splits a subkey path into its names. A trailing backslash is allowed; an
// empty name elsewhere or a name longer than the platform's 255 characters
// is not. An empty path gives no names.
LONG split_path(std::string_view path, std::vector<std::string_view>& names);

} // namespace layer::registry
