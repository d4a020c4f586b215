// The command line as the platform hands it over: one string with the
// program's name first.
#include "kernel/command_line.h"

#include "win32.h"

namespace layer {
namespace {

std::string& stored() {
    static std::string line;
    return line;
}

} // namespace

void set_command_line(std::string line) { stored() = std::move(line); }

std::string join_arguments(int argc, char** argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) line += ' ';
        std::string arg = argv[i];
        bool quote = arg.empty() || arg.find_first_of(" \t\"") != std::string::npos;
        if (!quote) {
            line += arg;
            continue;
        }
        // Backslashes double only in front of a quote, as the platform's
        // own splitting expects.
        line += '"';
        size_t backslashes = 0;
        for (char c : arg) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
            backslashes = 0;
            line += c;
        }
        line.append(backslashes * 2, '\\');
        line += '"';
    }
    return line;
}

} // namespace layer

LPSTR WINAPI GetCommandLineA(void) { return layer::stored().data(); }
