// ExitWindowsEx. With DAWNRIG_SHUTDOWN=logind (the default) shutting down
// and powering off ask systemd-logind over the system bus to power the
// machine off, and restarting to reboot it: EWX_FORCE ignores the
// inhibitors that logind lets the caller ignore, without it they are
// respected (also by root). With DAWNRIG_SHUTDOWN=record the call is only
// traced and recorded, and succeeds. Either way the shutdown privilege must
// be enabled first, as on NT. Each call is traced (`shutdown`: flags,
// result).
#include "user/session_end.h"

#include "kernel/faults.h"
#include "kernel/privileges.h"
#include "kernel/system_bus.h"
#include "kernel/trace.h"


#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace layer::session_end {
namespace {

constexpr UINT known_flags = EWX_SHUTDOWN | EWX_REBOOT | EWX_FORCE | EWX_POWEROFF | EWX_FORCEIFHUNG;
constexpr uint64_t logind_check_inhibitors = 1; // SD_LOGIND_ROOT_CHECK_INHIBITORS

std::atomic<bool> pinned_to_record{false};
// Never destroyed: a worker thread may shut down while the process exits.
std::mutex& record_mutex = *new std::mutex;
std::vector<Requested>& record = *new std::vector<Requested>;

bool recording() {
    if (pinned_to_record) return true;
    static const bool from_setting = [] {
        const char* value = std::getenv("DAWNRIG_SHUTDOWN");
        if (value == nullptr || *value == 0 || std::strcmp(value, "logind") == 0) return false;
        if (std::strcmp(value, "record") != 0)
            std::fprintf(stderr,
                         "dawnrig: DAWNRIG_SHUTDOWN \"%s\" is not logind or record; recording\n",
                         value);
        return true;
    }();
    return from_setting;
}

DWORD error_of(const system_bus::Calls& b, const sd_bus_error& e, int r) {
    if (b.error_has_name(&e, SD_BUS_ERROR_ACCESS_DENIED) ||
        b.error_has_name(&e, SD_BUS_ERROR_INTERACTIVE_AUTHORIZATION_REQUIRED) ||
        r == -EACCES || r == -EPERM)
        return ERROR_ACCESS_DENIED;
    if (e.name != nullptr && std::strstr(e.name, "InProgress") != nullptr)
        return 1115; // ERROR_SHUTDOWN_IN_PROGRESS
    return 31;       // ERROR_GEN_FAILURE
}

DWORD ask_logind(UINT flags) {
    const system_bus::Calls* b = system_bus::calls();
    sd_bus* bus = nullptr;
    if (b == nullptr || b->open_system(&bus) < 0) return ERROR_NOT_SUPPORTED;
    const bool reboot = (flags & EWX_REBOOT) != 0;
    const bool force = (flags & (EWX_FORCE | EWX_FORCEIFHUNG)) != 0;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int r = b->call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1",
                               "org.freedesktop.login1.Manager",
                               reboot ? "RebootWithFlags" : "PowerOffWithFlags", &error, nullptr,
                               "t", force ? uint64_t{0} : logind_check_inhibitors);
    DWORD result = ERROR_SUCCESS;
    if (r < 0 && b->error_has_name(&error, SD_BUS_ERROR_UNKNOWN_METHOD)) {
        // An older logind has no flags and lets root pass its inhibitors,
        // so only a forced shutdown can be asked of it.
        b->error_free(&error);
        error = SD_BUS_ERROR_NULL;
        if (force)
            r = b->call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1",
                                   "org.freedesktop.login1.Manager", reboot ? "Reboot" : "PowerOff",
                                   &error, nullptr, "b", 0);
        else
            result = ERROR_NOT_SUPPORTED;
    }
    if (r < 0 && result == ERROR_SUCCESS) result = error_of(*b, error, r);
    b->error_free(&error);
    b->flush_close_unref(bus);
    return result;
}

BOOL finish(UINT flags, DWORD error) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", flags);
    trace::emit("shutdown", {text, error == ERROR_SUCCESS ? "1" : "0"});
    SetLastError(error);
    return error == ERROR_SUCCESS ? TRUE : FALSE;
}

} // namespace

std::vector<Requested> requested() {
    std::lock_guard lock(record_mutex);
    return record;
}

void forget() {
    std::lock_guard lock(record_mutex);
    record.clear();
}

void record_only() {
    pinned_to_record = true;
}

} // namespace layer::session_end

using namespace layer;
using namespace layer::session_end;

BOOL WINAPI ExitWindowsEx(UINT uFlags, DWORD dwReason) {
    if (faults::fails("ExitWindowsEx")) return finish(uFlags, GetLastError());
    if ((uFlags & ~known_flags) != 0) return finish(uFlags, ERROR_INVALID_PARAMETER);
    const bool ends_machine = (uFlags & (EWX_SHUTDOWN | EWX_REBOOT | EWX_POWEROFF)) != 0;
    if (ends_machine && privileges::reported_platform() == VER_PLATFORM_WIN32_NT &&
        !privileges::shutdown_enabled())
        return finish(uFlags, ERROR_PRIVILEGE_NOT_HELD);
    if (recording()) {
        {
            std::lock_guard lock(record_mutex);
            record.push_back({uFlags, dwReason});
        }
        return finish(uFlags, ERROR_SUCCESS);
    }
    // Logging off alone has no counterpart here.
    if (!ends_machine) return finish(uFlags, ERROR_NOT_SUPPORTED);
    return finish(uFlags, ask_logind(uFlags));
}
