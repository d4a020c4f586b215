// The clock: one state for the process, chosen once at first use from
// DAWNRIG_CLOCK, and switched to virtual time by the test API.
#include "kernel/clock.h"

#include "kernel/calendar.h"
#include "kernel/time_service.h"
#include "kernel/trace.h"
#include "win32.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <list>
#include <thread>

namespace layer::clock {
namespace {

using steady = std::chrono::steady_clock;

struct State {
    // Guards the fields below once init() has run. It is not recursive: a function that locks it
    // must not be called with it held.
    std::mutex mutex;
    std::condition_variable changed; // virtual moves, for Sleep
    Source source = Source::system;
    // Process clock: universal = base_universal + elapsed * speed, tick
    // likewise; local time follows TZ.
    int64_t base_universal = 0;
    uint64_t base_tick = 0;
    // The real moment that belongs to base_universal and base_tick; elapsed time is measured from
    // here.
    steady::time_point base_steady;
    unsigned speed = 1;
    // Virtual clock: local = virtual_tick + virtual_offset; or, zoned, that
    // sum is universal time and local time follows TZ.
    uint64_t virtual_tick = 0;
    int64_t virtual_offset = 0;
    bool virtual_zoned = false;
    void (*advance_hook)() = nullptr;
    // Threads asleep on the virtual clock. One that wake_sleepers() roused
    // counts as awake until it has looked and gone back to sleep.
    struct Sleeper {
        // In virtual ticks, so setting the date does not move it.
        uint64_t deadline;
        bool asleep;
    };
    // A list, because each sleeping thread holds an iterator to its own entry while others come
    // and go.
    std::list<Sleeper> sleepers;
};

// Never destroyed: worker threads may still sleep while the process exits.
State& state() {
    static State* s = new State;
    return *s;
}

uint64_t real_uptime_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

int64_t system_local_ms() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    time_t secs = ts.tv_sec;
    tm parts{};
    localtime_r(&secs, &parts);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(parts.tm_year + 1900);
    st.wMonth = static_cast<WORD>(parts.tm_mon + 1);
    st.wDay = static_cast<WORD>(parts.tm_mday);
    st.wHour = static_cast<WORD>(parts.tm_hour);
    st.wMinute = static_cast<WORD>(parts.tm_min);
    // A leap second would read 60, which SYSTEMTIME's range does not hold.
    st.wSecond = static_cast<WORD>(parts.tm_sec > 59 ? 59 : parts.tm_sec);
    st.wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
    return calendar::to_ms(st);
}

// Seconds from the platform's epoch (1601) to the C library's (1970).
constexpr int64_t epoch_gap_s = 11644473600;

// Rounds toward minus infinity: floor_div(-1, 1000) is -1, where plain division gives 0.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Adds the zone's offset at that very moment, so daylight saving is included: an offset of 3600
// seconds adds 3600000. The milliseconds pass through untouched.
int64_t universal_to_local(int64_t utc) {
    time_t secs = static_cast<time_t>(floor_div(utc, 1000) - epoch_gap_s);
    tm parts{};
    localtime_r(&secs, &parts);
    return utc + static_cast<int64_t>(parts.tm_gmtoff) * 1000;
}

// A local time that the fall-back repeats is taken in its first pass; one
// that the spring-forward skips, as mktime moves it.
int64_t local_to_universal(int64_t local) {
    SYSTEMTIME st = calendar::from_ms(local);
    auto universal_of = [&](int isdst) {
        tm parts = calendar::to_tm(st);
        parts.tm_isdst = isdst;
        return (static_cast<int64_t>(mktime(&parts)) + epoch_gap_s) * 1000 + st.wMilliseconds;
    };
    // The answer of last resort, kept when neither candidate below converts back to the local
    // time, as in the skipped hour.
    int64_t best = universal_of(-1);
    bool found = false;
    for (int isdst : {1, 0}) {
        int64_t candidate = universal_of(isdst);
        // mktime shifts the time when the forced flag does not apply then; converting back exposes
        // that.
        if (universal_to_local(candidate) != local) continue;
        // The earlier candidate is the first pass. If clocks go back from 03:00 (UTC+2) to 02:00
        // (UTC+1), 02:30 is 00:30 or 01:30 universal, and 00:30 wins.
        if (!found || candidate < best) best = candidate;
        found = true;
    }
    return best;
}

// The caller holds the mutex.
int64_t virtual_local(const State& s) {
    int64_t v = static_cast<int64_t>(s.virtual_tick) + s.virtual_offset;
    return s.virtual_zoned ? universal_to_local(v) : v;
}

// Runs once, before the first reading of the clock.
State& init() {
    static std::once_flag once;
    State& s = state();
    std::call_once(once, [&s] {
        const char* setting = std::getenv("DAWNRIG_CLOCK");
        // Unset or empty leaves the system clock in place.
        if (setting == nullptr || *setting == 0) return;
        int64_t local = 0;
        unsigned speed = 1;
        if (!parse_setting(setting, &local, &speed)) {
            std::fprintf(stderr, "dawnrig: DAWNRIG_CLOCK \"%s\" is not \"YYYY-MM-DD HH:MM:SS [xN]\"; "
                                 "using the system clock\n", setting);
            return;
        }
        s.source = Source::process;
        s.base_universal = local_to_universal(local);
        // The tick count goes on from the real uptime; only the date comes from the setting.
        s.base_tick = real_uptime_ms();
        s.base_steady = steady::now();
        s.speed = speed;
    });
    return s;
}

// Multiplies before dividing to milliseconds, so fractions are not lost: 1500 microseconds at
// speed 3 give 4 ms, while rounding first would give 3. The caller holds the mutex.
int64_t scaled_elapsed_ms(const State& s) {
    auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(steady::now() - s.base_steady);
    return elapsed.count() * static_cast<int64_t>(s.speed) / 1000;
}

} // namespace

// On a false answer the outputs may already have been written, so the caller must not use them.
bool parse_setting(const char* text, int64_t* local, unsigned* speed) {
    SYSTEMTIME st{};
    if (!calendar::parse(text, &st)) return false;
    *local = calendar::to_ms(st);
    *speed = 1;
    const char* rest = text + 19;
    while (*rest == ' ') ++rest;
    if (*rest == 0) return true;
    if (*rest != 'x') return false;
    char* end = nullptr;
    long n = std::strtol(rest + 1, &end, 10);
    // Requires at least one digit, nothing behind the number, and a speed of 1 to 3600; a number
    // too big for long is capped by strtol and fails the range.
    if (end == rest + 1 || *end != 0 || n < 1 || n > 3600) return false;
    *speed = static_cast<unsigned>(n);
    return true;
}

Source source() {
    State& s = init();
    std::lock_guard lock(s.mutex);
    return s.source;
}

int64_t local_ms() {
    State& s = init();
    std::lock_guard lock(s.mutex);
    switch (s.source) {
    case Source::system: return system_local_ms();
    case Source::process: return universal_to_local(s.base_universal + scaled_elapsed_ms(s));
    case Source::virtual_time: return virtual_local(s);
    }
    return 0;
}

SYSTEMTIME local_time() { return calendar::from_ms(local_ms()); }

// Takes the mutex itself, so code that already holds it works from the State fields instead.
uint64_t tick_ms() {
    State& s = init();
    std::lock_guard lock(s.mutex);
    switch (s.source) {
    case Source::system: return real_uptime_ms();
    case Source::process: return s.base_tick + static_cast<uint64_t>(scaled_elapsed_ms(s));
    case Source::virtual_time: return s.virtual_tick;
    }
    return 0;
}

bool set_local_time(const SYSTEMTIME& st) {
    if (!calendar::is_valid(st)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    int64_t target = calendar::to_ms(st);
    State& s = init();
    std::unique_lock lock(s.mutex);
    switch (s.source) {
    case Source::process:
        // Elapsed time is taken off because each reading adds it again; the tick count does not
        // jump.
        s.base_universal = local_to_universal(target) - scaled_elapsed_ms(s);
        return true;
    case Source::virtual_time:
        if (s.virtual_zoned) target = local_to_universal(target);
        // Only the offset moves. Ticks, and with them the sleepers' deadlines, stay as they are.
        s.virtual_offset = target - static_cast<int64_t>(s.virtual_tick);
        return true;
    case Source::system: break;
    }
    // Released so that other readers of the clock are not held up during the call.
    lock.unlock();
    DWORD error = time_service::set_system_time(st);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return false;
    }
    return true;
}

// Waits at most once and may return early, so the caller must check its condition and the deadline
// in a loop. The caller's lock is held while the clock's mutex is taken inside; taking the two in
// the opposite order elsewhere could deadlock.
void wait_until(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, uint64_t deadline) {
    uint64_t now = tick_ms();
    if (deadline <= now) return;
    Source src = source();
    if (src == Source::virtual_time) {
        // Virtual time moves only by hand; the advance hook wakes us. The
        // bound keeps a missed notification from hanging a thread.
        cv.wait_for(lock, std::chrono::milliseconds(50));
        return;
    }
    unsigned speed = 1;
    if (src == Source::process) {
        State& s = state();
        std::lock_guard clock_lock(s.mutex);
        speed = s.speed;
    }
    if (deadline == UINT64_MAX) {
        // Nothing is due: sleep until someone wakes us.
        cv.wait(lock);
        return;
    }
    // A wait of more than a day is cut short; the caller simply looks again.
    uint64_t ms = std::min<uint64_t>(deadline - now, 86400000);
    // Clock time is turned into real time: 60000 ms at speed 60 is one real second. Above speed
    // 1000 a single millisecond rounds to 0, hence the minimum of 1 below.
    uint64_t real_us = ms * 1000 / speed;
    cv.wait_for(lock, std::chrono::microseconds(real_us > 0 ? real_us : 1));
}

// True when the time ran out, false when stop answered true. Apart from the zero-length real
// sleep, stop runs with the clock's mutex held, so it must not call functions that lock it.
bool sleep_ms_unless(DWORD ms, bool (*stop)(const void*), const void* context) {
    State& s = init();
    std::unique_lock lock(s.mutex);
    auto stopped = [&] { return stop != nullptr && stop(context); };
    if (s.source != Source::virtual_time) {
        unsigned speed = s.source == Source::process ? s.speed : 1;
        // A zero sleep only gives up the processor, and does so without the mutex.
        if (ms == 0) {
            lock.unlock();
            std::this_thread::yield();
            return !stopped();
        }
        // Widened before the multiplication, since a DWORD of milliseconds times 1000 overflows 32
        // bits after about 71 minutes.
        auto until = steady::now() + std::chrono::microseconds(uint64_t{ms} * 1000 / speed);
        // Any notification wakes the wait, so stop is asked again each time while the end time
        // stays fixed.
        while (!stopped())
            if (s.changed.wait_until(lock, until) == std::cv_status::timeout) return !stopped();
        return false;
    }
    uint64_t deadline = s.virtual_tick + ms;
    // Registered under the same lock that wait() releases, so a thread is listed as asleep only
    // once an advance can reach it.
    auto sleeper = s.sleepers.insert(s.sleepers.end(), {deadline, true});
    while (s.source == Source::virtual_time && s.virtual_tick < deadline && !stopped()) {
        // Set again on each round, as wake_sleepers() clears it and the thread may have found
        // nothing to do.
        sleeper->asleep = true;
        s.changed.wait(lock);
    }
    s.sleepers.erase(sleeper);
    return !stopped();
}

void sleep_ms(DWORD ms) { sleep_ms_unless(ms, nullptr, nullptr); }

void wake_sleepers() {
    State& s = init();
    {
        // Under the lock, the caller's change comes before the sleepers' look.
        std::lock_guard lock(s.mutex);
        // Without this, a caller that counts sleepers right after the wake would take roused
        // threads for idle ones.
        for (State::Sleeper& sleeper : s.sleepers) sleeper.asleep = false;
    }
    s.changed.notify_all();
}

// Leaves out threads whose deadline has been reached: they are still listed until they run, but
// are about to leave.
size_t virtual_sleepers() {
    State& s = init();
    std::lock_guard lock(s.mutex);
    if (s.source != Source::virtual_time) return 0;
    size_t n = 0;
    for (const State::Sleeper& sleeper : s.sleepers)
        if (sleeper.asleep && sleeper.deadline > s.virtual_tick) ++n;
    return n;
}

uint64_t earliest_virtual_wakeup() {
    State& s = init();
    std::lock_guard lock(s.mutex);
    // This value stays when no thread is waiting, and so means that nothing is due.
    uint64_t earliest = UINT64_MAX;
    for (const State::Sleeper& sleeper : s.sleepers)
        if (sleeper.asleep && sleeper.deadline > s.virtual_tick && sleeper.deadline < earliest)
            earliest = sleeper.deadline;
    return earliest;
}

namespace {

// The caller holds the mutex and sets virtual_offset and virtual_zoned afterwards as needed.
// Already virtual, the clock keeps its tick.
void switch_to_virtual(State& s) {
    if (s.source != Source::virtual_time) {
        // Keep the tick count where it is, so nothing sees it run backwards.
        uint64_t tick = s.source == Source::process ? s.base_tick + static_cast<uint64_t>(scaled_elapsed_ms(s))
                                                    : real_uptime_ms();
        s.virtual_tick = tick;
        s.source = Source::virtual_time;
    }
}

} // namespace

void use_virtual(const SYSTEMTIME& local) {
    State& s = init();
    std::lock_guard lock(s.mutex);
    switch_to_virtual(s);
    s.virtual_zoned = false;
    // Solves local = tick + offset: at tick 5000, a local time of 90000 gives offset 85000.
    s.virtual_offset = calendar::to_ms(local) - static_cast<int64_t>(s.virtual_tick);
}

void use_virtual_zoned(const SYSTEMTIME& universal) {
    State& s = init();
    std::lock_guard lock(s.mutex);
    switch_to_virtual(s);
    s.virtual_zoned = true;
    s.virtual_offset = calendar::to_ms(universal) - static_cast<int64_t>(s.virtual_tick);
}

// Unlike use_virtual, this keeps the zoned mode, and then stores the universal time that belongs
// to the wanted local time.
void set_virtual_local(const SYSTEMTIME& local) {
    State& s = init();
    std::lock_guard lock(s.mutex);
    switch_to_virtual(s);
    int64_t target = calendar::to_ms(local);
    if (s.virtual_zoned) target = local_to_universal(target);
    s.virtual_offset = target - static_cast<int64_t>(s.virtual_tick);
}

void advance_virtual(uint64_t ms) {
    State& s = init();
    void (*hook)() = nullptr;
    {
        std::lock_guard lock(s.mutex);
        // The other clocks move by themselves, so there is nothing to advance and the hook is not
        // called.
        if (s.source != Source::virtual_time) return;
        s.virtual_tick += ms;
        // Copied under the lock but called after it, so the hook can read the clock without
        // deadlock.
        hook = s.advance_hook;
    }
    s.changed.notify_all();
    if (hook != nullptr) hook();
}

// False for the system clock and for a virtual clock without a zone, which hold no universal time
// of their own; GetSystemTime then derives one.
bool universal_ms(int64_t* universal) {
    State& s = init();
    std::lock_guard lock(s.mutex);
    if (s.source == Source::process) {
        *universal = s.base_universal + scaled_elapsed_ms(s);
        return true;
    }
    if (s.source != Source::virtual_time || !s.virtual_zoned) return false;
    *universal = static_cast<int64_t>(s.virtual_tick) + s.virtual_offset;
    return true;
}

void set_advance_hook(void (*hook)()) {
    // Uses state() rather than init(), so installing a hook does not yet read the environment.
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.advance_hook = hook;
}

} // namespace layer::clock

void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime) {
    if (lpSystemTime != nullptr) *lpSystemTime = layer::clock::local_time();
}

void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime) {
    if (lpSystemTime == nullptr) return;
    int64_t universal = 0;
    if (layer::clock::universal_ms(&universal)) {
        *lpSystemTime = layer::calendar::from_ms(universal);
        return;
    }
    // Falls back to local time less the zone's offset at the C library's current time.
    int64_t local = layer::clock::local_ms();
    time_t now = time(nullptr);
    tm parts{};
    localtime_r(&now, &parts);
    *lpSystemTime = layer::calendar::from_ms(local - static_cast<int64_t>(parts.tm_gmtoff) * 1000);
}

BOOL WINAPI SetLocalTime(const SYSTEMTIME* lpSystemTime) {
    if (lpSystemTime == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        // Refused calls are traced too, with result 0, so the trace shows each attempt.
        layer::trace::emit("clock", {"(null)", "0"});
        return FALSE;
    }
    bool ok = layer::clock::set_local_time(*lpSystemTime);
    char when[64];
    std::snprintf(when, sizeof when, "%04u-%02u-%02u %02u:%02u:%02u", lpSystemTime->wYear,
                  lpSystemTime->wMonth, lpSystemTime->wDay, lpSystemTime->wHour,
                  lpSystemTime->wMinute, lpSystemTime->wSecond);
    char result[16];
    std::snprintf(result, sizeof result, "%u", ok ? 1u : 0u);
    layer::trace::emit("clock", {when, result});
    return ok ? TRUE : FALSE;
}

// Keeps the low 32 bits, which wrap after 4294967296 ms, about 49.7 days. Unsigned subtraction of
// two readings still gives the right interval across one wrap.
DWORD WINAPI GetTickCount(void) { return static_cast<DWORD>(layer::clock::tick_ms()); }

void WINAPI Sleep(DWORD dwMilliseconds) { layer::clock::sleep_ms(dwMilliseconds); }
