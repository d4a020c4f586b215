// Where a token came from, and the one way the compiler fails: an Error with
// a place, reported by main as "file:line: message".
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace rc {

struct Location {
    std::shared_ptr<const std::string> file;
    int line = 0;

    // Places outside any file (the script named on the command line) show
    // as the tool itself.
    std::string str() const {
        return file ? *file + ":" + std::to_string(line) : std::string("dawnrig_rc");
    }
};

struct Error : std::runtime_error {
    Location where;
    Error(Location at, const std::string& message)
        : std::runtime_error(message), where(std::move(at)) {}
};

[[noreturn]] inline void fail(const Location& at, const std::string& message) {
    throw Error(at, message);
}

} // namespace rc
