// GetModuleFileNameA: the real path of the running executable, which is the
// program's only module. A path that does not fit is cut to the buffer with
// its terminating zero, and the call reports ERROR_INSUFFICIENT_BUFFER.
#include "kernel/module_path.h"

#include "kernel/faults.h"
#include "kernel/resources.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex override_mutex;
std::string override_path;

std::string executable_path() {
    std::string path(256, '\0');
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) return std::string();
        if (static_cast<size_t>(n) < path.size()) {
            path.resize(static_cast<size_t>(n));
            break;
        }
        path.resize(path.size() * 2);
    }
    // The kernel marks an executable that was replaced since it started.
    const std::string deleted = " (deleted)";
    struct stat st;
    if (path.size() > deleted.size() && path.ends_with(deleted) && lstat(path.c_str(), &st) != 0)
        path.resize(path.size() - deleted.size());
    return path;
}

} // namespace

namespace layer::module_path {

void set_override(const std::string& path) {
    std::lock_guard lock(override_mutex);
    override_path = path;
}

} // namespace layer::module_path

DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
    if (hModule != nullptr && hModule != layer::resources::program_module()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (layer::faults::fails("GetModuleFileNameA")) return 0;
    std::string path;
    {
        std::lock_guard lock(override_mutex);
        path = override_path;
    }
    if (path.empty()) path = executable_path();
    if (path.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    if (lpFilename == nullptr || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() + 1 > nSize) {
        std::memcpy(lpFilename, path.data(), nSize - 1);
        lpFilename[nSize - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    std::memcpy(lpFilename, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}
