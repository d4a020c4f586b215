// The multimedia sound calls: playing a wave sound and counting the
// devices that could play one.
#pragma once

#include "win32/types.h"

#define SND_SYNC 0x0000      // returns when the sound has ended
#define SND_ASYNC 0x0001     // returns at once; the sound plays on
#define SND_NODEFAULT 0x0002 // no default sound when this one cannot play
#define SND_MEMORY 0x0004    // the argument points at a WAVE file in memory

// A new call cuts off the sound that plays; a null sound only stops it.
BOOL WINAPI sndPlaySoundA(LPCSTR pszSound, UINT fuSound);

UINT WINAPI waveOutGetNumDevs(void);
UINT WINAPI midiOutGetNumDevs(void);
