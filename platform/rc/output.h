// What the compiler writes: the C++ source of the resource table, and a
// depfile naming every file the script read.
#pragma once

#include "module.h"

#include <string>
#include <vector>

namespace rc {

std::string table_source(const Module& module, const std::string& script);
std::string depfile(const std::string& target, const std::vector<std::string>& inputs);

} // namespace rc
