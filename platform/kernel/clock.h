// The one clock behind GetLocalTime, GetTickCount, timers and Sleep. Its
// source is the system clock, the process clock of DAWNRIG_CLOCK (its own
// start moment and speed, keeping universal time with local time following
// TZ), or the virtual clock that tests move by hand.
#pragma once

#include "win32/types.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace layer::clock {

enum class Source { system, process, virtual_time };

Source source();

// Local time in milliseconds since 1601-01-01 (see calendar.h).
int64_t local_ms();
SYSTEMTIME local_time();

// Moves the process or virtual clock; on the system source asks the
// system's time service. Sets the last error and returns false on failure.
bool set_local_time(const SYSTEMTIME& st);

// Milliseconds since an arbitrary start; GetTickCount is its low 32 bits.
uint64_t tick_ms();

// Blocks on `cv` (with `lock` held) until the clock reaches `deadline`
// (a tick_ms value), a notification arrives, or a spurious wake-up. The
// caller re-checks its condition.
void wait_until(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                uint64_t deadline);

void sleep_ms(DWORD ms);

// Sleep that ends early once `stop` holds; `stop` is looked at whenever
// wake_sleepers() is called and must only read atomics. False when it
// ended early.
bool sleep_ms_unless(DWORD ms, bool (*stop)(const void* context), const void* context);
void wake_sleepers();

// Threads asleep on the virtual clock whose wake-up lies ahead, and the
// earliest of those wake-ups (a tick_ms value; UINT64_MAX when none).
size_t virtual_sleepers();
uint64_t earliest_virtual_wakeup();

// Reads a DAWNRIG_CLOCK value: "YYYY-MM-DD HH:MM:SS" with an optional
// " xN", N from 1 to 3600.
bool parse_setting(const char* text, int64_t* local, unsigned* speed);

// The virtual clock. use_virtual switches the process to it for good.
void use_virtual(const SYSTEMTIME& local);
void set_virtual_local(const SYSTEMTIME& local);
// The virtual clock keeping universal time, local time following TZ with
// its daylight-saving changes; set_virtual_local keeps that mode, a local
// time that a fall-back repeats being taken in its first pass.
void use_virtual_zoned(const SYSTEMTIME& universal);
// Universal time of the process clock and of the zoned virtual clock;
// false on the others, whose universal time comes from the local time.
bool universal_ms(int64_t* universal);
void advance_virtual(uint64_t ms);
// Called, without the clock's lock, after the virtual clock moved, so that
// threads waiting for a virtual deadline look again.
void set_advance_hook(void (*hook)());

} // namespace layer::clock
