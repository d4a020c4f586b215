// FindFirstFileA, FindNextFileA and FindClose over a folder's entries.
// Each entry is looked at without following it, so a listing never tells
// a link for what it leads to; the search keeps its folder open, so the
// entries all come from the folder that was named at the start.
#include "kernel/faults.h"
#include "kernel/file_errors.h"
#include "kernel/handles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace layer::files {
namespace {

struct Search : handles::Object {
    DIR* folder = nullptr;
    std::string pattern;
    ~Search() override {
        if (folder != nullptr) closedir(folder);
    }
};

// * is any run of characters, ? any one; "*.*" is every name, as on the
// platform, dot or none.
bool matches(const char* pattern, const char* name) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != 0) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

FILETIME file_time(const timespec& t) {
    // 100-nanosecond steps since 1601-01-01.
    uint64_t ticks = (static_cast<uint64_t>(t.tv_sec) + 11644473600ull) * 10000000ull +
                     static_cast<uint64_t>(t.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

void describe(int folder, const char* name, const struct stat& st, WIN32_FIND_DATAA& data) {
    std::memset(&data, 0, sizeof data);
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode)) {
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    } else if (S_ISLNK(st.st_mode)) {
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
        data.dwReserved0 = IO_REPARSE_TAG_SYMLINK;
        struct stat target;
        if (fstatat(folder, name, &target, 0) == 0 && S_ISDIR(target.st_mode))
            attributes |= FILE_ATTRIBUTE_DIRECTORY;
    } else if (!S_ISREG(st.st_mode)) {
        attributes |= FILE_ATTRIBUTE_DEVICE;
    }
    if ((st.st_mode & S_IWUSR) == 0 && !S_ISLNK(st.st_mode)) attributes |= FILE_ATTRIBUTE_READONLY;
    if (name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    data.dwFileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    data.ftCreationTime = file_time(st.st_mtim);
    data.ftLastAccessTime = file_time(st.st_atim);
    data.ftLastWriteTime = file_time(st.st_mtim);
    if (S_ISREG(st.st_mode)) {
        data.nFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(st.st_size) >> 32);
        data.nFileSizeLow = static_cast<DWORD>(st.st_size);
    }
    std::strcpy(data.cFileName, name);
}

// The next entry that matches, or false with the last error set.
bool next_match(Search& s, WIN32_FIND_DATAA& data, DWORD none_left) {
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(s.folder);
        if (entry == nullptr) {
            SetLastError(errno != 0 ? error_of(errno) : none_left);
            return false;
        }
        // A name the record cannot hold is not a name on the platform.
        if (std::strlen(entry->d_name) >= MAX_PATH || !matches(s.pattern.c_str(), entry->d_name))
            continue;
        struct stat st;
        // Gone since it was read: as if it had never been there.
        if (fstatat(dirfd(s.folder), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        describe(dirfd(s.folder), entry->d_name, st, data);
        return true;
    }
}

} // namespace
} // namespace layer::files

using namespace layer;
using namespace layer::files;

HANDLE WINAPI FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
    if (faults::fails("FindFirstFileA")) return INVALID_HANDLE_VALUE;
    if (lpFileName == nullptr || lpFindFileData == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string path = lpFileName;
    auto slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : path.substr(0, slash);
    auto search = std::make_shared<Search>();
    search->pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    if (search->pattern == "*.*") search->pattern = "*";
    if (search->pattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    search->folder = opendir(folder.c_str());
    if (search->folder == nullptr) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : error_of(errno));
        return INVALID_HANDLE_VALUE;
    }
    if (!next_match(*search, *lpFindFileData, ERROR_FILE_NOT_FOUND)) return INVALID_HANDLE_VALUE;
    return handles::insert(std::move(search));
}

BOOL WINAPI FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
    auto search = handles::lookup_as<Search>(hFindFile);
    if (!search) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (lpFindFileData == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return next_match(*search, *lpFindFileData, ERROR_NO_MORE_FILES) ? TRUE : FALSE;
}

BOOL WINAPI FindClose(HANDLE hFindFile) {
    if (!handles::lookup_as<Search>(hFindFile) || !handles::remove(hFindFile)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
