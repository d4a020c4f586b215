// The chime. The check runs on the user-interface thread inside
// CheckAlarmAndChime; the sound is made on a detached thread that works on
// the stroke count and a copy of the chime kind and file.
#include "alarm/chime.h"

#include "alarm/alarm.h"
#include "alarm/sounds.h"
#include "frame/program.h"
#include "frame/settings.h"
#include "resources/resource.h"
#include "watch/watch_state.h"

namespace {

struct ChimeStart {
    unsigned Strokes;
    ChimeSettingsRecord Settings;
};

} // namespace

void CheckChime(int hour, int minute, int second) {
    int kind = ChimeSettings.Notification;
    if (kind != Each30Min && kind != EachHour && kind != Stroke) return;
    // A moment missed while the stopwatch is in use or a field is set is
    // not made up later.
    if (StopwatchState != 0 || SetField != 0) return;
    if (second != 0) return;
    if (minute == 30 && kind != EachHour) {
        StartChime(1);
        return;
    }
    if (minute == 0) StartChime(hour == 0 ? 24 : static_cast<unsigned>(hour));
}

void StartChime(unsigned strokes) {
    ChimeStart* start = new ChimeStart{strokes, ChimeSettings};
    HANDLE thread = CreateThread(nullptr, 0, ChimeThread, start, 0, nullptr);
    if (thread == nullptr) {
        delete start;
        return;
    }
    CloseHandle(thread);
}

DWORD WINAPI ChimeThread(LPVOID parameter) {
    ChimeStart start = *static_cast<ChimeStart*>(parameter);
    delete static_cast<ChimeStart*>(parameter);
    const int strokes = static_cast<int>(start.Strokes);

    if ((ProbeSoundDevices() & 1) == 0) {
        RepeatBeep(strokes);
        return 1;
    }
    if (start.Settings.Notification == Stroke) {
        HRSRC found = FindResourceA(ProgramInstance, MAKEINTRESOURCEA(IDR_BELL_STROKE), "WAVE");
        HGLOBAL loaded = found != nullptr ? LoadResource(ProgramInstance, found) : nullptr;
        const void* sound = loaded != nullptr ? LockResource(loaded) : nullptr;
        if (sound == nullptr) return 1;
        RepeatSound(sound, strokes);
        FreeResource(loaded);
        return 1;
    }
    if (!sndPlaySoundA(start.Settings.FileName1, SND_ASYNC)) {
        ShowSoundError(IDS_PLAY_SOUND_FAILED);
        return 0;
    }
    return 1;
}
