// Faults injected by tests into the layer's own calls: the next call of a
// given name fails with a chosen error, or moves fewer bytes than asked.
// Calls without a fault waiting pay one relaxed atomic load.
#pragma once

#include "win32/types.h"

#include <string>

namespace layer::faults {

// The (skip + 1)-th next call of `call` fails with `error`.
void fail_next(const std::string& call, DWORD error, int skip);
// The (skip + 1)-th next ReadFile or WriteFile moves at most `bytes`.
void shorten_next(const std::string& call, DWORD bytes, int skip);
void clear();

// At the start of a call: true (and the last error set) when it is to fail.
bool fails(const char* call);
// For a transfer of `bytes`: what it is cut to.
DWORD shortened(const char* call, DWORD bytes);

} // namespace layer::faults
