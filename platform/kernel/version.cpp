// GetVersionExA: the layer reports itself as Windows NT 4.0, the newest
// platform the program was written for.
#include "kernel/faults.h"
#include "kernel/privileges.h"
#include "win32.h"

#include <cstring>

// Five DWORDs (20 bytes) and 128 characters; callers' size fields are compared with this.
static_assert(sizeof(OSVERSIONINFOA) == 148, "the platform's record");

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA lpVersionInformation) {
    if (layer::faults::fails("GetVersionExA")) return FALSE;
    // The size must match exactly, so a longer record is refused too, and nothing is written to
    // it.
    if (lpVersionInformation == nullptr ||
        lpVersionInformation->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    OSVERSIONINFOA& v = *lpVersionInformation;
    DWORD platform = layer::privileges::reported_platform();
    v.dwPlatformId = platform;
    if (platform == VER_PLATFORM_WIN32_NT) {
        v.dwMajorVersion = 4;
        v.dwMinorVersion = 0;
        v.dwBuildNumber = 1381;
    } else {
        v.dwMajorVersion = 4;
        v.dwMinorVersion = 10;
        // On this platform the high word repeats the version, 0x04 and 0x0A for 4.10; the low word
        // 0x08AE is build 2222.
        v.dwBuildNumber = 0x040A08AE;
    }
    std::memset(v.szCSDVersion, 0, sizeof v.szCSDVersion);
    return TRUE;
}
