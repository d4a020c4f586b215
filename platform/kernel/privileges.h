// The process's token: the privileges it holds and which of them are
// enabled, and the version the layer reports, which tests may change.
#pragma once

#include "win32.h"

#include <string>

namespace layer::privileges {

bool shutdown_enabled();
DWORD reported_platform();

void report_platform(DWORD platform_id);
// Reports NT again and disables the privilege.
void reset();

} // namespace layer::privileges
