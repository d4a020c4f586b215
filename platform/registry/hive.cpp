// The tree of one hive, and the rules for key and value names.
#include "registry/hive.h"

#include "win32/kernel.h"
#include "win32/registry.h"

#include <algorithm>
#include <cstring>

namespace layer::registry {
namespace {

// The platform folds case with its own tables; ASCII folding is the part
// that does not depend on a code page.
char fold(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr size_t max_key_name = 255;

} // namespace

int compare_names(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII whether or not char is
        // signed. Folding is to upper case, which puts "_" (0x5F) after every letter. The children
        // map is ordered by this, so it must stay a consistent order.
        unsigned char x = static_cast<unsigned char>(fold(a[i]));
        unsigned char y = static_cast<unsigned char>(fold(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // When one name is the start of the other, the shorter comes first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool same_name(std::string_view a, std::string_view b) {
    return compare_names(a, b) == 0;
}

Key* Key::child(std::string_view child_name) const {
    // Searches by string_view without building a string, which NameLess allows by being
    // transparent. The result is not owned by the caller.
    auto it = children.find(child_name);
    return it == children.end() ? nullptr : it->second.get();
}

// The pointer goes into the values vector, so adding or erasing a value makes it stale.
Value* Key::value(std::string_view value_name) {
    for (Value& v : values)
        if (same_name(v.name, value_name)) return &v;
    return nullptr;
}

void Key::set_value(std::string_view value_name, DWORD type, std::string data) {
    if (Value* v = value(value_name)) {
        v->type = type;
        v->data = std::move(data);
        return;
    }
    values.push_back(Value{std::string(value_name), type, std::move(data)});
}

bool Key::erase_value(std::string_view value_name) {
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const Value& v) { return same_name(v.name, value_name); });
    if (it == values.end()) return false;
    values.erase(it);
    return true;
}

Key& Key::add_child(std::string_view child_name) {
    // A key that is already there is returned as it is, with the case of its name unchanged.
    if (Key* existing = child(child_name)) return *existing;
    auto key = std::make_shared<Key>();
    key->name = std::string(child_name);
    key->parent = this;
    // Subkeys of a volatile key are volatile too.
    key->is_volatile = is_volatile;
    // Taken before the pointer is moved into the map, since key is empty afterwards.
    Key& made = *key;
    children.emplace(made.name, std::move(key));
    return made;
}

// Climbs to the root and writes the names in reverse. A deleted key has no parent, so its path is
// just its own name.
std::string Key::path() const {
    std::vector<const Key*> chain;
    for (const Key* k = this; k != nullptr; k = k->parent)
        chain.push_back(k);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!out.empty()) out += '\\';
        out += (*it)->name;
    }
    return out;
}

// The names are views into path and live only as long as its text. When an error is returned,
// names may already hold the ones before the bad part.
LONG split_path(std::string_view path, std::vector<std::string_view>& names) {
    names.clear();
    std::string_view rest = path;
    // Takes off one backslash only: "a\" gives "a", while "a\\" leaves an empty name and fails.
    if (!rest.empty() && rest.back() == '\\') rest.remove_suffix(1);
    if (rest.empty()) return ERROR_SUCCESS;
    for (;;) {
        size_t cut = rest.find('\\');
        std::string_view name = rest.substr(0, cut);
        if (name.empty()) return ERROR_BAD_PATHNAME;
        if (name.size() > max_key_name) return ERROR_INVALID_PARAMETER;
        // The file holds one name per line; a line break inside one could not be read back.
        if (name.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
            return ERROR_INVALID_PARAMETER;
        names.push_back(name);
        if (cut == std::string_view::npos) return ERROR_SUCCESS;
        rest.remove_prefix(cut + 1);
    }
}

} // namespace layer::registry
