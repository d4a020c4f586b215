// Path rules of the Open dialog, on the text of paths; only is_folder and
// exists look at the disk.
#include "comdlg/file_paths.h"

#include <cstdlib>
#include <mutex>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace layer::comdlg {

// A relative or empty HOME is passed over, because callers build absolute paths on the result.
// Both sources go through normalise, so a HOME of "/home/me/" comes back as "/home/me".
std::string home_folder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return normalise(home);
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr &&
                                               pw->pw_dir[0] == '/')
        return normalise(pw->pw_dir);
    return "/";
}

// Works as a stack of parts: a name is pushed, ".." pops the last one, and empty parts and "." are
// skipped. "/a/./b//../c" leaves a and c, giving "/a/c". Since no link is followed, ".." removes
// the name before it even where that name is a link.
std::string normalise(std::string_view absolute) {
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < absolute.size()) {
        size_t end = absolute.find('/', i);
        if (end == std::string_view::npos) end = absolute.size();
        std::string_view part = absolute.substr(i, end - i);
        if (part == "..") {
            // At the root there is nothing to pop, so "/../a" is "/a".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = end + 1;
    }
    if (parts.empty()) return "/";
    std::string out;
    for (std::string_view p : parts) {
        out += '/';
        out += p;
    }
    return out;
}

std::string resolve(std::string_view typed, const std::string& folder) {
    // Only a bare "~" or "~/" counts as home; "~bob" falls through and is a name inside `folder`.
    if (typed == "~" || typed.starts_with("~/")) {
        std::string path = home_folder();
        // The text after "~" keeps its slash. With "/" as home, "~/x" becomes "//x", which
        // normalise reduces to "/x".
        path += typed.substr(1);
        return normalise(path);
    }
    if (typed.starts_with("/")) return normalise(typed);
    std::string path = folder;
    path += '/';
    path += typed;
    return normalise(path);
}

std::string parent_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    if (path == "/") return path;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Cuts `folder` before each later slash and at its end, so it expects a normalised path. For
// "/home/me" the cuts are at 5 and 8.
std::vector<std::string> ancestors(const std::string& folder) {
    std::vector<std::string> chain{"/"};
    for (size_t i = 1; i <= folder.size(); ++i)
        if (i == folder.size() || folder[i] == '/') {
            // For "/" the end is reached at 1, and the root is already in the chain.
            if (i > 1) chain.push_back(folder.substr(0, i));
        }
    return chain;
}

bool is_folder(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
}

namespace {

struct Remembered {
    std::mutex mutex;
    std::string folder;
};

Remembered& remembered() {
    static Remembered r;
    return r;
}

} // namespace

void remember_folder(const std::string& folder) {
    Remembered& r = remembered();
    std::lock_guard lock(r.mutex);
    r.folder = folder;
}

std::string remembered_folder() {
    Remembered& r = remembered();
    std::lock_guard lock(r.mutex);
    // The copy is made while the lock is still held, so another thread cannot change the text
    // midway.
    return r.folder;
}

void forget_remembered_folder() {
    remember_folder({});
}

} // namespace layer::comdlg
