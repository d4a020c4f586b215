// The platform's error codes for what the file calls meet: shared by the
// calls on files, on folders and on their owners.
#pragma once

#include "win32.h"

#include <string>

namespace layer::files {

DWORD error_of(int err);
// A missing file in a folder that exists, or a missing folder.
DWORD not_found_error(const std::string& path);

} // namespace layer::files
