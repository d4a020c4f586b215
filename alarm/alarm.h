// The alarm: the per-tick check of the alarm time and the chime moments,
// and the request to stop a repeating sound, shared with the sound loops.
#pragma once

#include <atomic>

// Set by every watch button, cleared when the watch is reset; the sound
// loops on worker threads poll it.
extern std::atomic<int> StopSoundRequested;

// Called at every tick of the watch timer unless the alarm time is being set.
void CheckAlarmAndChime();
