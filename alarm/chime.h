// The chime: every half and full hour, every full hour, or the hour struck
// with the built-in bell, on a short-lived worker thread.
#pragma once

#include "win32.h"

// The chime check for one moment of the local time.
void CheckChime(int hour, int minute, int second);

// Starts a ChimeThread for `strokes` (1 to 24) with a copy of the chime
// settings as they are now.
void StartChime(unsigned strokes);

// The parameter is the start record made by StartChime, which the thread
// takes over; exit code 1, or 0 when the chime file could not be played.
DWORD WINAPI ChimeThread(LPVOID parameter);
