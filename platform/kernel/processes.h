// Started programs, as the test API sees them.
#pragma once

#include "win32.h"

#include <string>
#include <vector>

namespace layer::processes {

struct Started {
    std::vector<std::string> argv;
    DWORD error = 0;
};
std::vector<Started> started();
void forget();

} // namespace layer::processes
