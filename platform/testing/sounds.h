// The test API's view of sounds, beeps and shutdowns: where sounds go,
// what played, and what the process asked of the session.
#pragma once

#include "win32.h"

#include <string>
#include <vector>

namespace dawnrig::test {

// From now on there is no wave device, or one that writes every sound to
// `folder` as a numbered WAV file and lets it last its length on the clock.
void use_no_sound_device();
void record_sounds(const std::string& folder);

struct SoundRecord {
    std::string source; // the file name; "memory" for SND_MEMORY; empty for a null sound
    UINT flags = 0;
    bool result = false;
    bool fell_back = false; // the default sound played in its place
    bool cut_off = false;   // a later call ended it early
    DWORD length_ms = 0;
    DWORD tick = 0;        // GetTickCount at the call
    std::string recording; // the WAV file written
};
// Every sndPlaySoundA since the last reset(), in order, from every thread.
std::vector<SoundRecord> sounds();

struct BeepRecord {
    UINT type = 0;
    DWORD tick = 0;
};
std::vector<BeepRecord> beeps();

// Stops the sound that plays and forgets the sounds and beeps; reset()
// does it too.
void reset_sounds();

// Shutdowns are only recorded from now on, whatever DAWNRIG_SHUTDOWN says.
void record_shutdowns();
struct ShutdownRecord {
    UINT flags = 0;
    DWORD reason = 0;
};
// Every ExitWindowsEx that went through since the last reset().
std::vector<ShutdownRecord> shutdowns();
// Whether the process's shutdown privilege is enabled now.
bool shutdown_privilege_enabled();

// GetVersionExA reports this platform (VER_PLATFORM_WIN32_NT until
// reset_token()); on VER_PLATFORM_WIN32_WINDOWS no privilege is needed.
void report_platform(DWORD platform_id);
// Reports NT again and disables the shutdown privilege; reset() does it
// too.
void reset_token();

} // namespace dawnrig::test
