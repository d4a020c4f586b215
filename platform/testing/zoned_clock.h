// The test API's virtual clock in universal time: local time follows the
// time zone of TZ, so a test sees the hour that a daylight-saving fall-back
// repeats and the one that the spring-forward skips.
#pragma once

#include "win32.h"

namespace dawnrig::test {

// As use_virtual_clock, but the clock keeps `universal` time; set it for
// the process's zone (setenv("TZ", ...) and tzset()) first. set_local_time
// keeps this mode; a repeated local time is taken in its first pass.
void use_virtual_clock_universal(const SYSTEMTIME& universal);

} // namespace dawnrig::test
