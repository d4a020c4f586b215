// The process's token: the privileges it holds and which of them are
// enabled, and the version the layer reports. Also the test API's seams:
// calls made to fail, and the platform reported.
#pragma once

#include "win32.h"

#include <string>

namespace layer::privileges {

bool shutdown_enabled();
DWORD reported_platform();

// True (with `error` set) when this call of `function` is one that a test
// made to fail.
bool fails_now(const char* function, DWORD* error);

void fail_call(const std::string& function, DWORD error, int nth);
void report_platform(DWORD platform_id);
// Drops the failures, reports NT again and disables the privilege.
void reset();

} // namespace layer::privileges
