// Stepping worker threads through the virtual clock.
#include "worker_threads.h"

#include "kernel/clock.h"
#include "kernel/threads.h"

#include <chrono>
#include <thread>

namespace dawnrig::test {

size_t running_threads() {
    return layer::threads::running();
}

bool wait_for_threads_to_sleep() {
    if (layer::clock::source() != layer::clock::Source::virtual_time)
        layer::clock::use_virtual(layer::clock::local_time());
    for (;;) {
        size_t running = layer::threads::running();
        if (running == 0) return false;
        if (layer::clock::virtual_sleepers() >= running) return true;
        // Threads that are awake run in real time, so this waits in real time too. There is no
        // time limit: a thread that blocks elsewhere than on the virtual clock holds up the
        // caller.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

bool step_threads() {
    if (!wait_for_threads_to_sleep()) return false;
    uint64_t wakeup = layer::clock::earliest_virtual_wakeup();
    uint64_t now = layer::clock::tick_ms();
    // UINT64_MAX means that no wake-up is set. Then, or when the wake-up has already passed, the
    // clock stays put, yet the step still counts.
    if (wakeup != UINT64_MAX && wakeup > now) layer::clock::advance_virtual(wakeup - now);
    return true;
}

int finish_threads() {
    int steps = 0;
    while (step_threads())
        ++steps;
    return steps;
}

} // namespace dawnrig::test
