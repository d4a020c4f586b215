// The program's module and its resources. The table comes from the source
// that dawnrig_rc generates for the executable (rc/resource_table.h); the
// layer refers to it weakly, so a program linked without resources has a
// module without any. Resource data is read-only and lives as long as the
// process.
#pragma once

#include "win32.h"

#include <span>
#include <string>
#include <string_view>

namespace layer::resources {

// The program's own module handle, which is also its instance handle.
HMODULE program_module();

// FindResourceA's lookup: null on failure, with the platform's last error.
HRSRC find(HMODULE module, LPCSTR name, LPCSTR type);

// The bytes of a resource found with find(); empty for an invalid handle.
std::span<const BYTE> bytes(HRSRC resource);

// The name of the type's first resource as the platform orders them (named
// ones alphabetically, then ordinals upwards), for FindResourceA; null when
// the program has none. The first group icon is the executable's icon.
LPCSTR first_name(LPCSTR type);

// find() and bytes() together: empty (last error set) when not found.
std::span<const BYTE> load(HMODULE module, LPCSTR name, LPCSTR type);

// Resource texts are UTF-16; the ANSI calls hand them out in the ANSI code
// page, UTF-8 (a lone surrogate becomes '?').
std::string to_ansi(std::u16string_view text);

} // namespace layer::resources
