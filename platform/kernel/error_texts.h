// The system's message texts for error codes (FormatMessageA's source).
#pragma once

#include "win32.h"

namespace layer::error_texts {

// The English text for `code`, ending in "\r\n"; null for an unknown code.
const char* find(DWORD code);

} // namespace layer::error_texts
