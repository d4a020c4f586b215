// Ending the session: how ExitWindowsEx goes about it (the layer's
// DAWNRIG_SHUTDOWN setting, which the test API may pin to recording), and
// the record of the calls that went through.
#pragma once

#include "win32.h"

#include <vector>

namespace layer::session_end {

struct Requested {
    UINT flags = 0;
    DWORD reason = 0;
};
std::vector<Requested> requested();
void forget();

// From now on only recorded, whatever the setting says.
void record_only();

} // namespace layer::session_end
