// What the Open dialog lists: a folder's sub-folders, then its files that
// match the chosen filter, each part sorted by name without regard to case.
// Names starting with a dot are hidden. Filters come from OPENFILENAMEA's
// lpstrFilter, pairs of a description and patterns ("*.exe;*.com").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace layer::comdlg {

struct Entry {
    std::string name;
    bool folder = false;
};

struct FilterItem {
    std::string description;
    std::string patterns;
};

// The pairs of a list of zero-terminated texts that ends with an empty one;
// a description without its patterns is dropped.
std::vector<FilterItem> parse_filter(const char* filter);

// "*.exe; *.com" gives "*.exe" and "*.com"; empty parts go.
std::vector<std::string> split_patterns(std::string_view patterns);

// '*' stands for any run of characters, '?' for one; letters match without
// regard to case. "*.*" matches every name, with a dot or without, as it
// always has.
bool matches(std::string_view name, std::string_view pattern);
bool matches_any(std::string_view name, const std::vector<std::string>& patterns);

// Name order of the list: without regard to case, then by case so that
// the order is total.
bool name_less(std::string_view a, std::string_view b);

// The entries of `folder`, sub-folders first (a link counts as what it
// points to). Patterns that hold "*.exe" also take the regular files the
// user may execute (access X_OK). Nothing when the folder cannot be read;
// errno then says why.
std::optional<std::vector<Entry>> list_folder(const std::string& folder,
                                              const std::vector<std::string>& patterns,
                                              bool show_hidden);

} // namespace layer::comdlg
