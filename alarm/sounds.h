// The sound loops that the alarm and the chime share: beeps or a sound
// from memory, repeated with pauses until a watch button asks them to stop.
#pragma once

#include "win32.h"

// A pause of 500 ms from now, as the tick count measures it.
void PauseAfterSound();

// Up to `times` simple beeps, each followed by a pause.
void RepeatBeep(int times);

// Up to `times` synchronous plays of the WAVE image at `sound`, each
// followed by a pause; a play that fails is reported and ends the loop.
void RepeatSound(const void* sound, int times);

// A box with a string-table text and MB_ICONERROR.
void ShowSoundError(int stringId);
