// The test API's hold on threads made with CreateThread: they are stepped
// through their pauses on the virtual clock, one wake-up at a time, so a
// test sees every pause without waiting for it.
#pragma once

#include "win32.h"

namespace dawnrig::test {

// Threads made with CreateThread whose start routine has not returned.
size_t running_threads();

// Waits until every such thread has ended or is asleep on the virtual
// clock (in Sleep, or playing a sound synchronously). False when none is
// left.
bool wait_for_threads_to_sleep();

// wait_for_threads_to_sleep, then moves the clock on to the earliest
// wake-up and returns true. False, without moving the clock, once none is
// left. Nothing is pumped.
bool step_threads();

// Steps until every such thread has ended; returns the number of steps.
int finish_threads();

} // namespace dawnrig::test
