// The sound loops, the probe for sound devices and the stop request.
// StopSoundRequested is cleared when a loop begins, so a button pressed
// before it has no effect, and when it ends, for the next loop; it is
// examined only after each pause, so a press ends the loop after the
// current repetition.
#include "alarm/sounds.h"

#include "alarm/alarm.h"
#include "frame/program.h"
#include "resources/resource.h"

std::atomic<int> StopSoundRequested{0};

namespace {

constexpr DWORD PauseLength = 500;
constexpr UINT SimpleBeep = 0xFFFFFFFF;

} // namespace

int ProbeSoundDevices() {
    int found = 0;
    if (waveOutGetNumDevs() != 0) found |= 1;
    if (midiOutGetNumDevs() != 0) found |= 2;
    return found;
}

void PauseAfterSound() {
    DWORD start = GetTickCount();
    for (DWORD waited = 0; waited < PauseLength; waited = GetTickCount() - start)
        Sleep(PauseLength - waited);
}

void RepeatBeep(int times) {
    StopSoundRequested = 0;
    for (int i = 0; i < times; ++i) {
        MessageBeep(SimpleBeep);
        PauseAfterSound();
        if (StopSoundRequested != 0) break;
    }
    StopSoundRequested = 0;
}

void RepeatSound(const void* sound, int times) {
    StopSoundRequested = 0;
    for (int i = 0; i < times; ++i) {
        if (!sndPlaySoundA(static_cast<LPCSTR>(sound), SND_MEMORY)) {
            ShowSoundError(IDS_PLAY_SOUND_FAILED);
            break;
        }
        PauseAfterSound();
        if (StopSoundRequested != 0) break;
    }
    StopSoundRequested = 0;
}

void ShowSoundError(int stringId) {
    char text[256] = "";
    LoadStringA(ProgramInstance, stringId, text, sizeof text);
    MessageBoxA(MainWindow, text, ProgramCaption, MB_ICONERROR);
}
