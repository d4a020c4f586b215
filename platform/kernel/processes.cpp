// CreateProcessA.
#include "kernel/processes.h"

#include <mutex>

namespace layer::processes {
namespace {
std::mutex record_mutex;
std::vector<Started> record;
} // namespace

std::vector<Started> started() {
    std::lock_guard lock(record_mutex);
    return record;
}

void forget() {
    std::lock_guard lock(record_mutex);
    record.clear();
}

} // namespace layer::processes

BOOL WINAPI CreateProcessA(LPCSTR, LPSTR, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD,
                           LPVOID, LPCSTR, LPSTARTUPINFOA, LPPROCESS_INFORMATION) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

BOOL WINAPI GetExitCodeProcess(HANDLE, LPDWORD) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
