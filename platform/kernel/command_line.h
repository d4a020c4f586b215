// The process's command line, kept for GetCommandLineA.
#pragma once

#include <string>
#include <vector>

namespace layer {

void set_command_line(std::string line);

// Arguments joined with the platform's quoting rules.
std::string join_arguments(int argc, char** argv);

// The other way: a command line split into its arguments. The first is the
// program's name, where double quotes group and nothing escapes; after it
// the C runtime's rules hold: 2n backslashes before a quote give n and the
// quote toggles quoting, 2n+1 give n and a literal quote, "" inside quotes
// is a literal quote, other backslashes are literal.
std::vector<std::string> split_command_line(const char* line);

} // namespace layer
