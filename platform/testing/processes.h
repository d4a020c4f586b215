// The test API's view of started programs: every CreateProcessA of the
// process since the last reset(), whether it started or not.
#pragma once

#include "win32.h"

#include <string>
#include <vector>

namespace dawnrig::test {

struct ProcessRecord {
    std::vector<std::string> argv; // as the program received it
    DWORD error = 0;               // 0 when it started, else the error code
};
std::vector<ProcessRecord> processes();

// A helper program for tests, at DAWNRIG_RECORD_ARGS: `record_args FILE
// ARGS...` writes ARGS, each followed by a zero byte, to FILE (complete
// once it exists). read_recorded_args waits up to `ms` of real time for
// FILE and returns the arguments; empty when it never came.
std::vector<std::string> read_recorded_args(const std::string& file, int ms = 20000);

} // namespace dawnrig::test
