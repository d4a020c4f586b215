// Event records and event-file bytes as tests write them.
#pragma once

#include "scheduler/event_file.h"

#include <cstring>
#include <string>
#include <vector>

namespace scheduler_test {

// Builds event records and the file bytes that hold them, so a test can write a file and compare
// the result byte for byte. Records start zero-filled, are laid end to end and stand behind a
// 16-byte header that carries their count.
inline SYSTEMTIME At(int hour, int minute) {
    SYSTEMTIME t{};
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    return t;
}

// An enabled event of `frequency` that starts `command`.
inline EventRecord Event(int frequency, const std::string& command) {
    EventRecord e;
    std::memset(&e, 0, sizeof e);
    e.EditorCommand = -1;
    e.Frequency = frequency;
    e.Enabled = 1;
    // The cleared last byte ends a command that is too long for the field.
    std::strncpy(e.CommandLine, command.c_str(), sizeof e.CommandLine - 1);
    return e;
}

inline std::string Header(int32_t count, unsigned char reserved10 = 0, unsigned char reserved11 = 0) {
    // The explicit length keeps the zero bytes inside the literal; two reserved bytes then put the
    // count at offset 12.
    std::string h("QD\0\0\0KTZ\0\0", 10);
    h += static_cast<char>(reserved10);
    h += static_cast<char>(reserved11);
    h.append(reinterpret_cast<const char*>(&count), 4);
    return h;
}

inline std::string Bytes(const std::vector<EventRecord>& events) {
    std::string out;
    for (const EventRecord& e : events) out.append(reinterpret_cast<const char*>(&e), sizeof e);
    return out;
}

// A whole event file holding `events`.
inline std::string EventFileBytes(const std::vector<EventRecord>& events) {
    return Header(static_cast<int32_t>(events.size())) + Bytes(events);
}

} // namespace scheduler_test
