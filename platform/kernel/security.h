// Users and groups as SIDs of the platform's binary form: revision 1, the
// authority 22, and the sub-authorities 1 (users) or 2 (groups) and the id.
#pragma once

#include "win32.h"

#include <cstdint>

namespace layer::security {

constexpr DWORD sid_size = 16;
enum SidKind : DWORD { user_sid = 1, group_sid = 2 };

// Writes sid_size bytes at `out`.
void write_sid(void* out, SidKind kind, uint32_t id);

} // namespace layer::security
