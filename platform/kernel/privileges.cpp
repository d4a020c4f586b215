// OpenProcessToken, LookupPrivilegeValueA, AdjustTokenPrivileges and
// GetTokenInformation over one token per process. The process holds one
// privilege, the shutdown privilege, disabled until it is enabled; the
// other names the lookup knows are privileges the process does not hold.
#include "kernel/privileges.h"

#include "kernel/faults.h"
#include "kernel/handles.h"
#include "kernel/security.h"

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <vector>

namespace layer::privileges {
namespace {

// The value is only the low half of a LUID; LookupPrivilegeValueA supplies zero as the high half.
struct Known {
    const char* name;
    DWORD luid;
};
// The platform's privilege values.
constexpr Known known[] = {
    {"SeShutdownPrivilege", 19},
    {"SeSystemtimePrivilege", 12},
    {"SeTimeZonePrivilege", 34},
    {"SeRemoteShutdownPrivilege", 24},
};
// Must equal the SeShutdownPrivilege entry in the table: callers get the number from there, and
// AdjustTokenPrivileges recognises the privilege by this constant.
constexpr DWORD shutdown_luid = 19;

// 0 disabled, 1 enabled, 2 removed from the token for good.
std::atomic<int> shutdown_state{0};
std::atomic<DWORD> platform{VER_PLATFORM_WIN32_NT};

// A handle carries nothing but the access it was opened with. The privilege's state is shared in
// shutdown_state, so a change made through one token handle is seen through the others.
class Token final : public handles::Object {
  public:
    explicit Token(DWORD a) : access(a) {}
    const DWORD access;
};

// A request with a bit outside this mask is refused by OpenProcessToken as an invalid parameter.
constexpr DWORD all_token_access = 0x000F01FF;

} // namespace

// Disabled (0) and removed (2) both read as not enabled.
bool shutdown_enabled() {
    return shutdown_state.load() == 1;
}
DWORD reported_platform() {
    return platform.load();
}

void report_platform(DWORD platform_id) {
    platform = platform_id;
}

// Also brings back a removed privilege, which AdjustTokenPrivileges cannot do. Token handles
// already open stay valid.
void reset() {
    platform = VER_PLATFORM_WIN32_NT;
    shutdown_state = 0;
}

} // namespace layer::privileges

using namespace layer;
using namespace layer::privileges;

BOOL WINAPI OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, LPHANDLE TokenHandle) {
    if (faults::fails("OpenProcessToken")) return FALSE;
    if (TokenHandle == nullptr || (DesiredAccess & ~all_token_access) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Tells a handle that names nothing (ERROR_INVALID_HANDLE) from a live one that is not the
    // pseudo-handle of this process. The latter, and null, go on to the access error below.
    if (ProcessHandle != handles::current_process && ProcessHandle != nullptr &&
        handles::lookup(ProcessHandle) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (ProcessHandle != handles::current_process) {
        // Other processes' tokens are not ours to open.
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    *TokenHandle = handles::insert(std::make_shared<Token>(DesiredAccess));
    return TRUE;
}

BOOL WINAPI LookupPrivilegeValueA(LPCSTR lpSystemName, LPCSTR lpName, PLUID lpLuid) {
    if (faults::fails("LookupPrivilegeValueA")) return FALSE;
    if (lpName == nullptr || lpLuid == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Only the local system is served, which callers name by null or an empty string.
    if (lpSystemName != nullptr && *lpSystemName != 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // Names compare without regard to case: "seshutdownprivilege" gives the LUID {19, 0}. Finding
    // a name here does not mean that the process holds the privilege.
    for (const Known& k : known)
        if (strcasecmp(k.name, lpName) == 0) {
            *lpLuid = LUID{k.luid, 0};
            return TRUE;
        }
    SetLastError(ERROR_NO_SUCH_PRIVILEGE);
    return FALSE;
}

BOOL WINAPI AdjustTokenPrivileges(HANDLE TokenHandle, BOOL DisableAllPrivileges,
                                  PTOKEN_PRIVILEGES NewState, DWORD BufferLength,
                                  PTOKEN_PRIVILEGES PreviousState, LPDWORD ReturnLength) {
    if (faults::fails("AdjustTokenPrivileges")) return FALSE;
    auto token = handles::lookup_as<Token>(TokenHandle);
    if (!token) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Changing privileges needs TOKEN_ADJUST_PRIVILEGES; asking for the previous state also reads
    // the token, so it needs TOKEN_QUERY as well.
    if ((token->access & TOKEN_ADJUST_PRIVILEGES) == 0 ||
        (PreviousState != nullptr && (token->access & TOKEN_QUERY) == 0)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!DisableAllPrivileges && NewState == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The request is worked out on `after` and stored only at the end, so that a call failing on
    // its buffer leaves the privilege as it was.
    int before = shutdown_state.load();
    int after = before;
    bool all_assigned = true;
    if (DisableAllPrivileges) {
        // Only an enabled privilege changes here; a removed one stays at 2 and does not become
        // merely disabled.
        if (before == 1) after = 0;
    } else {
        for (DWORD i = 0; i < NewState->PrivilegeCount; ++i) {
            const LUID_AND_ATTRIBUTES& p = NewState->Privileges[i];
            // Testing `after` rather than `before` lets entries of one request act in order: if
            // the first removes the privilege and the second enables it, the second counts as not
            // assigned and the result stays 2.
            if (p.Luid.LowPart != shutdown_luid || p.Luid.HighPart != 0 || after == 2) {
                all_assigned = false;
                continue;
            }
            // Removal wins when an entry carries both the removed and the enabled attribute.
            if (p.Attributes & SE_PRIVILEGE_REMOVED)
                after = 2;
            else
                after = (p.Attributes & SE_PRIVILEGE_ENABLED) ? 1 : 0;
        }
    }
    if (PreviousState != nullptr) {
        // Only the privileges that changed are handed back.
        DWORD changed = after != before ? 1 : 0;
        // With the platform's 12-byte LUID_AND_ATTRIBUTES this is 4 bytes when nothing changed and
        // 16 when the shutdown privilege did.
        DWORD needed = static_cast<DWORD>(sizeof(DWORD) + changed * sizeof(LUID_AND_ATTRIBUTES));
        if (ReturnLength != nullptr) *ReturnLength = needed;
        // The needed size is already in ReturnLength, so the caller can retry with a larger
        // buffer; the state has not been stored yet.
        if (BufferLength < needed) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        PreviousState->PrivilegeCount = changed;
        // A removed privilege never changes again, so `before` is 0 or 1 here and the enabled
        // attribute is all there is to record.
        if (changed)
            PreviousState->Privileges[0] = {LUID{shutdown_luid, 0},
                                            before == 1 ? DWORD{SE_PRIVILEGE_ENABLED} : 0};
    }
    shutdown_state = after;
    // The call succeeds even when some entries were not assigned. Callers have to look at the last
    // error to tell ERROR_NOT_ALL_ASSIGNED from full success.
    SetLastError(all_assigned ? ERROR_SUCCESS : ERROR_NOT_ALL_ASSIGNED);
    return TRUE;
}

BOOL WINAPI GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass,
                                LPVOID TokenInformation, DWORD TokenInformationLength,
                                PDWORD ReturnLength) {
    if (faults::fails("GetTokenInformation")) return FALSE;
    auto token = handles::lookup_as<Token>(TokenHandle);
    if (!token) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if ((token->access & TOKEN_QUERY) == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (TokenInformationClass != TokenUser || ReturnLength == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The SID follows the record in the caller's buffer.
    DWORD needed = static_cast<DWORD>(sizeof(TOKEN_USER)) + security::sid_size;
    *ReturnLength = needed;
    // The size is reported before this test, so a first call with a null buffer learns how much to
    // allocate: on a 64-bit build 16 bytes of TOKEN_USER and 16 of SID, 32 in all.
    if (TokenInformation == nullptr || TokenInformationLength < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    auto* user = static_cast<TOKEN_USER*>(TokenInformation);
    BYTE* sid = static_cast<BYTE*>(TokenInformation) + sizeof(TOKEN_USER);
    security::write_sid(sid, security::user_sid, geteuid());
    // The pointer leads into the caller's own buffer, so it holds only while that buffer stays
    // where it is; a bytewise copy elsewhere would still point back here.
    user->User.Sid = sid;
    user->User.Attributes = 0;
    return TRUE;
}
