// The command line as the platform hands it over: one string with the
// program's name first.
#include "kernel/command_line.h"

#include "win32.h"

namespace layer {
namespace {

// Keeps one command line for the whole process and converts between an argument array and such a
// string, in both directions. The string is a local static, built on first use, so it can be set
// or read however early a caller runs. It has no lock.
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
        // An empty argument is quoted too, since a bare one would vanish between its blanks.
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
            // The run held back is written once the next character is known: one backslash before
            // a quote becomes 1 * 2 + 1 = 3.
            line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
            backslashes = 0;
            line += c;
        }
        // The closing quote comes next, so a trailing run doubles to keep that quote from reading
        // as a literal one.
        line.append(backslashes * 2, '\\');
        line += '"';
    }
    return line;
}

std::vector<std::string> split_command_line(const char* line) {
    std::vector<std::string> args;
    const char* p = line;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (blank(*p)) ++p;
    if (*p == 0) return args;

    std::string name;
    if (*p == '"') {
        for (++p; *p != 0 && *p != '"'; ++p) name += *p;
        if (*p == '"') ++p;
    } else {
        for (; *p != 0 && !blank(*p); ++p) name += *p;
    }
    args.push_back(name);

    for (;;) {
        while (blank(*p)) ++p;
        if (*p == 0) return args;
        std::string arg;
        // Quotes may open in mid-argument: a"b c"d is the single argument ab cd.
        bool quoted = false;
        while (*p != 0 && (quoted || !blank(*p))) {
            if (*p == '\\') {
                size_t backslashes = 0;
                while (*p == '\\') ++backslashes, ++p;
                if (*p != '"') {
                    arg.append(backslashes, '\\');
                    continue;
                }
                arg.append(backslashes / 2, '\\');
                // An even run leaves the quote unread, and the test below then toggles on it.
                if (backslashes % 2 == 1) {
                    arg += '"';
                    ++p;
                    continue;
                }
            }
            if (*p == '"') {
                if (quoted && p[1] == '"') {
                    arg += '"';
                    p += 2;
                } else {
                    quoted = !quoted;
                    ++p;
                }
                continue;
            }
            arg += *p++;
        }
        args.push_back(arg);
    }
}

} // namespace layer

// The pointer leads into the stored string itself, so a later set_command_line can invalidate it.
LPSTR WINAPI GetCommandLineA(void) { return layer::stored().data(); }
