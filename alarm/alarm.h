// The alarm: the per-tick check of the alarm time and the chime moments,
// the alarm's actions on their worker thread, the probe for sound devices,
// and the request to stop a repeating sound, shared with the sound loops.
#pragma once

#include "win32.h"

#include <atomic>

// Set by every watch button, cleared when the watch is reset and when a
// sound loop begins or ends; the sound loops on worker threads poll it.
extern std::atomic<int> StopSoundRequested;

// Bit 0: a wave output device; bit 1: a MIDI output device. Asked afresh.
int ProbeSoundDevices();

// Called at every tick of the watch timer unless the alarm time is being
// set. 0 when the alarm's thread could not be made, else 1.
int CheckAlarmAndChime();

// The thread of one firing. Its parameter is a copy of the alarm settings
// made with new, which the thread takes over; the exit code is the
// action's result.
DWORD WINAPI AlarmThread(LPVOID parameter);

// The actions, on the firing's copy of the settings: 1 when carried out,
// 0 after a failure.
int PlayAlarmSound();
int RunAlarmProgram();
int ShowAlarmMessage();
int ShutDownWindows();
