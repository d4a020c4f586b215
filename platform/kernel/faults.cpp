// The faults that tests inject, kept per call name in order of arrival.
#include "kernel/faults.h"

#include "win32.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace layer::faults {
namespace {

struct Fault {
    std::string call;
    int skip;
    bool short_transfer;
    DWORD value; // the error, or the bytes of a short transfer
};

std::mutex mutex;
std::vector<Fault> waiting;
std::atomic<bool> any{false};

// Every call of a name counts for each of its faults: the first one whose
// skips are used up fires, the others count down.
bool take(const char* call, bool short_transfer, DWORD* value) {
    if (!any.load(std::memory_order_relaxed)) return false;
    std::lock_guard lock(mutex);
    auto fired = waiting.end();
    for (auto it = waiting.begin(); it != waiting.end(); ++it) {
        if (it->call != call || it->short_transfer != short_transfer) continue;
        if (it->skip == 0 && fired == waiting.end())
            fired = it;
        else if (it->skip > 0)
            --it->skip;
    }
    if (fired == waiting.end()) return false;
    *value = fired->value;
    waiting.erase(fired);
    any = !waiting.empty();
    return true;
}

void add(Fault f) {
    std::lock_guard lock(mutex);
    waiting.push_back(std::move(f));
    any = true;
}

} // namespace

void fail_next(const std::string& call, DWORD error, int skip) { add({call, skip, false, error}); }

void shorten_next(const std::string& call, DWORD bytes, int skip) { add({call, skip, true, bytes}); }

void clear() {
    std::lock_guard lock(mutex);
    waiting.clear();
    any = false;
}

bool fails(const char* call) {
    DWORD error = 0;
    if (!take(call, false, &error)) return false;
    SetLastError(error);
    return true;
}

DWORD shortened(const char* call, DWORD bytes) {
    DWORD limit = 0;
    return take(call, true, &limit) ? std::min(bytes, limit) : bytes;
}

} // namespace layer::faults
