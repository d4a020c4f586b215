// SetLocalTime on the system clock asks timedated, non-interactively, so
// the user's rights are checked by the system's policy and not by us.
#include "kernel/time_service.h"

#include "kernel/calendar.h"
#include "kernel/system_bus.h"
#include "win32/kernel.h"


#include <cstring>
#include <ctime>

namespace layer::time_service {

// The fields are read as local time and turned into a UTC time_t by mktime, which has no place for
// milliseconds.
DWORD set_system_time(const SYSTEMTIME& local) {
    tm parts = calendar::to_tm(local);
    time_t when = mktime(&parts);
    // mktime reports failure as -1, so the second just before 1 January 1970 UTC is refused as
    // well.
    if (when == static_cast<time_t>(-1)) return ERROR_INVALID_PARAMETER;

    const system_bus::Calls* b = system_bus::calls();
    sd_bus* bus = nullptr;
    if (b == nullptr || b->open_system(&bus) < 0) return ERROR_NOT_SUPPORTED;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // Microseconds since the epoch, widened before multiplying: second 100 with 250 ms gives
    // 100250000.
    int64_t usec = static_cast<int64_t>(when) * 1000000 + local.wMilliseconds * 1000;
    // The signature "xbb" needs a 64-bit integer and two booleans. The first zero makes the time
    // absolute rather than relative, the second forbids an interactive prompt.
    int r = b->call_method(bus, "org.freedesktop.timedate1", "/org/freedesktop/timedate1",
                               "org.freedesktop.timedate1", "SetTime", &error, nullptr, "xbb",
                               usec, 0, 0);
    DWORD result = ERROR_SUCCESS;
    if (r < 0) {
        const char* name = error.name != nullptr ? error.name : "";
        if (std::strstr(name, "ServiceUnknown") != nullptr || std::strstr(name, "NameHasNoOwner") != nullptr)
            result = ERROR_NOT_SUPPORTED;
        else
            result = ERROR_PRIVILEGE_NOT_HELD;
    }
    // Freed only now, because name points into error.
    b->error_free(&error);
    b->unref(bus);
    return result;
}

} // namespace layer::time_service
