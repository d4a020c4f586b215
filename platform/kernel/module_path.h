// The path GetModuleFileNameA reports, which tests may replace.
#pragma once

#include <string>

namespace layer::module_path {

// An empty path restores the executable's own.
void set_override(const std::string& path);

} // namespace layer::module_path
