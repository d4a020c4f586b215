// The record of caption animations, from any thread.
#include "user/caption_animations.h"

#include "kernel/test_records.h"

#include <mutex>

namespace layer::caption_animations {
namespace {

struct Record {
    std::mutex mutex;
    std::vector<Flight> flights;
};

Record& the_record() {
    static Record r;
    return r;
}

} // namespace

void record(const RECT& from, const RECT& to) {
    // Without a test that asked for records nothing is stored, so the list does not grow in an
    // ordinary run.
    if (!test_records::kept()) return;
    Record& r = the_record();
    std::lock_guard lock(r.mutex);
    r.flights.push_back({from, to});
}

std::vector<Flight> recorded() {
    Record& r = the_record();
    // The caller gets a copy made under the lock, and can walk it while other threads record more.
    std::lock_guard lock(r.mutex);
    return r.flights;
}

void forget() {
    Record& r = the_record();
    std::lock_guard lock(r.mutex);
    r.flights.clear();
}

} // namespace layer::caption_animations
