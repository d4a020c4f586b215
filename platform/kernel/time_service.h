// Setting the machine's clock through the system's time service
// (systemd-timedated over D-Bus), never directly.
#pragma once

#include "win32/types.h"

namespace layer::time_service {

// Returns ERROR_SUCCESS, or the error for SetLocalTime to report:
// ERROR_PRIVILEGE_NOT_HELD when the service refuses us, ERROR_NOT_SUPPORTED
// when there is no such service.
DWORD set_system_time(const SYSTEMTIME& local);

} // namespace layer::time_service
