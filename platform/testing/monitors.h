// The test API's monitors: the headless screen made of the monitors given
// (in the program's coordinates, the primary at 0,0), as a change of
// display makes it, and told to every window as the backend tells it.
#pragma once

#include "win32.h"

#include <vector>

namespace dawnrig::test {

struct MonitorSetup {
    RECT rect;
    RECT work;
    bool primary;
};
// Empty: the one monitor of 1024 x 768 again. Pumps the calling thread's
// queue afterwards; reset() brings the standard screen back silently.
void set_monitors(const std::vector<MonitorSetup>& monitors);

} // namespace dawnrig::test
