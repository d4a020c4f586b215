// Trace lines are appended and flushed one by one, so that a test reading
// the file while the program runs sees whole lines only.
#include "kernel/trace.h"

#include "kernel/clock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <mutex>
#include <string>

namespace layer::trace {
namespace {

struct Sink {
    std::mutex mutex;
    FILE* file = nullptr;
};

// The first call opens the file and later calls reuse it, so a change to the environment
// afterwards has no effect. With the variable unset or empty, or the file unopenable, file stays
// null, which is how the rest of the code knows that tracing is off.
Sink& sink() {
    static Sink s;
    static std::once_flag once;
    std::call_once(once, [] {
        const char* path = std::getenv("DAWNRIG_TRACE");
        if (path == nullptr || *path == 0) return;
        s.file = std::fopen(path, "a");
        if (s.file == nullptr)
            std::fprintf(stderr, "dawnrig: DAWNRIG_TRACE %s cannot be opened (%s); nothing is traced\n", path,
                         std::strerror(errno));
    });
    return s;
}

// The backslash is escaped too, so that a backslash followed by the letter n in the text comes out
// as two backslashes and n, distinct from a real newline.
void escape_into(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

// A template so that an initializer list and a vector share one body.
template <class Fields> void write_line(std::string_view kind, const Fields& fields) {
    Sink& s = sink();
    // Leaves before the clock is read or a string built.
    if (s.file == nullptr) return;
    SYSTEMTIME t = clock::local_time();
    char when[64];
    std::snprintf(when, sizeof when, "%04u-%02u-%02u %02u:%02u:%02u.%03u", t.wYear, t.wMonth,
                  t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    std::string line = when;
    line += '\t';
    escape_into(line, kind);
    for (std::string_view f : fields) {
        line += '\t';
        escape_into(line, f);
    }
    line += '\n';
    // Taken after formatting, so threads wait only for the write and flush.
    std::lock_guard lock(s.mutex);
    std::fputs(line.c_str(), s.file);
    std::fflush(s.file);
}

} // namespace

bool enabled() { return sink().file != nullptr; }

void emit(std::string_view kind, std::initializer_list<std::string_view> fields) {
    write_line(kind, fields);
}

void emit_fields(std::string_view kind, const std::vector<std::string_view>& fields) {
    write_line(kind, fields);
}

} // namespace layer::trace
