// The process's command line, kept for GetCommandLineA.
#pragma once

#include <string>

namespace layer {

void set_command_line(std::string line);

// Arguments joined with the platform's quoting rules.
std::string join_arguments(int argc, char** argv);

} // namespace layer
