// What the test API sees of sounds and beeps: every sndPlaySoundA and
// MessageBeep of the process since the last forget(), from every thread.
#pragma once

#include "win32.h"

#include <string>
#include <vector>

namespace layer::sound {

struct Played {
    std::string source; // the file name; "memory" for SND_MEMORY; empty for a null sound
    UINT flags = 0;
    bool result = false;
    bool fell_back = false; // the default sound played in its place
    bool cut_off = false;   // a later call ended it before its end
    DWORD length_ms = 0;    // of what played
    DWORD tick = 0;         // GetTickCount at the call
    std::string recording;  // the WAV file written, on the recording output
};

struct Beeped {
    UINT type = 0;
    DWORD tick = 0;
};

// Returns the sound's entry number, which stays its own after a forget().
size_t record(const Played& played);
void mark_cut_off(size_t entry);
void set_result(size_t entry, bool result);
void record_beep(UINT type);

std::vector<Played> played();
std::vector<Beeped> beeped();
void forget();

// A new file for a recording in `folder` (made if missing): the first
// free name of 0001.wav, 0002.wav, ...; empty when the folder cannot be made.
std::string next_recording(const std::string& folder);

} // namespace layer::sound
