// Reading a folder for the Open dialog. A folder of ten thousand files is
// read, filtered and sorted in a few milliseconds: the type of an entry
// comes from the directory itself, and only links and file systems that do
// not tell it cost a stat (and, under a filter for programs, each file the
// patterns leave out an access check).
#include "comdlg/folder_listing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace layer::comdlg {
namespace {

// Folds ASCII letters only; other bytes, such as those of UTF-8 sequences, stay as they are.
// Returning unsigned values makes bytes above 127 sort after ASCII whether or not char is signed.
unsigned char fold(char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

// Flags of 0 make fstatat follow links, and the name is looked up relative to the open directory,
// so no full path is built. A link whose target is gone fails the call and counts as a file.
bool is_folder_entry(int dir_fd, const dirent& e) {
    if (e.d_type == DT_DIR) return true;
    if (e.d_type != DT_LNK && e.d_type != DT_UNKNOWN) return false;
    struct stat st{};
    return fstatat(dir_fd, e.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

bool same_folded(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return fold(x) == fold(y); });
}

// Programs here carry no extension: a filter that asks for "*.exe" also
// gets what the user may run.
bool asks_for_programs(const std::vector<std::string>& patterns) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [](const std::string& p) { return same_folded(p, "*.exe"); });
}

bool is_program_entry(int dir_fd, const dirent& e) {
    if (e.d_type != DT_REG) {
        if (e.d_type != DT_LNK && e.d_type != DT_UNKNOWN) return false;
        struct stat st;
        if (fstatat(dir_fd, e.d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) return false;
    }
    return faccessat(dir_fd, e.d_name, X_OK, 0) == 0;
}

} // namespace

// Each text is copied up to its zero, and p then steps over that zero to the next one. The list
// must end with an empty text, as nothing else stops the loop.
std::vector<FilterItem> parse_filter(const char* filter) {
    std::vector<FilterItem> items;
    if (filter == nullptr) return items;
    for (const char* p = filter; *p != '\0';) {
        std::string description = p;
        p += description.size() + 1;
        if (*p == '\0') break;
        std::string patterns = p;
        p += patterns.size() + 1;
        items.push_back(FilterItem{std::move(description), std::move(patterns)});
    }
    return items;
}

std::vector<std::string> split_patterns(std::string_view patterns) {
    std::vector<std::string> out;
    size_t start = 0;
    // The last part ends at size(), which puts start at size() + 1 and ends the loop. An empty
    // input makes one pass and adds nothing.
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string_view::npos) end = patterns.size();
        std::string_view part = patterns.substr(start, end - start);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        if (!part.empty()) out.emplace_back(part);
        start = end + 1;
    }
    return out;
}

// On a mismatch the last star takes one more character and matching resumes after it. For "aab"
// and "*ab", the star first takes nothing and 'b' fails against the second 'a'; it then takes one
// 'a' and "ab" fits. Going back to an earlier star is never needed, since the last one can absorb
// whatever the earlier one would have.
bool matches(std::string_view name, std::string_view pattern) {
    if (pattern == "*.*" || pattern == "*") return true;
    // Greedy with one point to go back to: the last star seen.
    size_t n = 0, p = 0;
    size_t star = std::string_view::npos, star_n = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_n = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++star_n;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be stars, which match nothing:
    // "a*" matches "a", "a?" does not.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool matches_any(std::string_view name, const std::vector<std::string>& patterns) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& p) { return matches(name, p); });
}

bool name_less(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = fold(a[i]), y = fold(b[i]);
        if (x != y) return x < y;
    }
    // One name is the start of the other apart from case, and the shorter goes first: "Ab" before
    // "abc".
    if (a.size() != b.size()) return a.size() < b.size();
    // Only names differing in case alone, or equal ones, get here. Bytes decide, so "README" comes
    // before "readme".
    return a < b;
}

std::optional<std::vector<Entry>> list_folder(const std::string& folder,
                                              const std::vector<std::string>& patterns,
                                              bool show_hidden) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    int fd = dirfd(dir);
    bool programs = asks_for_programs(patterns);
    std::vector<Entry> folders, files;
    for (;;) {
        // Only readdir's own errno counts: a stat of a dangling link, or an
        // access check, may leave one behind.
        errno = 0;
        const dirent* e = readdir(dir);
        if (e == nullptr) break;
        const char* name = e->d_name;
        if (name[0] == '.') {
            if (!show_hidden || name[1] == '\0' || (name[1] == '.' && name[2] == '\0')) continue;
        }
        if (is_folder_entry(fd, *e))
            folders.push_back(Entry{name, true});
        else if (matches_any(name, patterns) || (programs && is_program_entry(fd, *e)))
            files.push_back(Entry{name, false});
    }
    int error = errno;
    closedir(dir);
    if (error != 0) {
        errno = error;
        return std::nullopt;
    }
    auto by_name = [](const Entry& a, const Entry& b) { return name_less(a.name, b.name); };
    std::sort(folders.begin(), folders.end(), by_name);
    std::sort(files.begin(), files.end(), by_name);
    folders.reserve(folders.size() + files.size());
    std::move(files.begin(), files.end(), std::back_inserter(folders));
    return folders;
}

} // namespace layer::comdlg
