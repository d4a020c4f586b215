// waveOutGetNumDevs and midiOutGetNumDevs. On the system's output the
// devices are counted from ALSA's control interface of each card, which
// plays nothing: every PCM device that can play, and every raw MIDI device
// that can send. The counts are taken afresh at each call.
#include "sound/output.h"
#include "win32.h"

#include "sound/libraries.h"

#include <alloca.h>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace layer::sound {
namespace {

void quiet(const char*, int, const char*, int, const char*, ...) {}

// Calls `count_card` with the control handle of every sound card.
template <typename Count> UINT count_on_cards(Count count_card) {
    const Alsa* a = alsa();
    if (a == nullptr) return 0;
    static std::once_flag once;
    std::call_once(once, [a] { a->snd_lib_error_set_handler(quiet); });
    UINT total = 0;
    int card = -1;
    while (a->snd_card_next(&card) == 0 && card >= 0) {
        char name[32];
        std::snprintf(name, sizeof name, "hw:%d", card);
        snd_ctl_t* ctl = nullptr;
        if (a->snd_ctl_open(&ctl, name, 0) < 0) continue;
        total += count_card(*a, ctl);
        a->snd_ctl_close(ctl);
    }
    return total;
}

UINT playback_devices(const Alsa& a, snd_ctl_t* ctl) {
    UINT n = 0;
    // What snd_pcm_info_alloca does, through the loaded library.
    auto* info = static_cast<snd_pcm_info_t*>(alloca(a.snd_pcm_info_sizeof()));
    std::memset(info, 0, a.snd_pcm_info_sizeof());
    int device = -1;
    while (a.snd_ctl_pcm_next_device(ctl, &device) == 0 && device >= 0) {
        a.snd_pcm_info_set_device(info, static_cast<unsigned>(device));
        a.snd_pcm_info_set_subdevice(info, 0);
        a.snd_pcm_info_set_stream(info, SND_PCM_STREAM_PLAYBACK);
        if (a.snd_ctl_pcm_info(ctl, info) >= 0) ++n;
    }
    return n;
}

UINT midi_outputs(const Alsa& a, snd_ctl_t* ctl) {
    UINT n = 0;
    auto* info = static_cast<snd_rawmidi_info_t*>(alloca(a.snd_rawmidi_info_sizeof()));
    std::memset(info, 0, a.snd_rawmidi_info_sizeof());
    int device = -1;
    while (a.snd_ctl_rawmidi_next_device(ctl, &device) == 0 && device >= 0) {
        a.snd_rawmidi_info_set_device(info, static_cast<unsigned>(device));
        a.snd_rawmidi_info_set_subdevice(info, 0);
        a.snd_rawmidi_info_set_stream(info, SND_RAWMIDI_STREAM_OUTPUT);
        if (a.snd_ctl_rawmidi_info(ctl, info) >= 0) ++n;
    }
    return n;
}

} // namespace
} // namespace layer::sound

using namespace layer::sound;

UINT WINAPI waveOutGetNumDevs(void) {
    switch (output().output) {
    case Output::none: return 0;
    case Output::record: return 1;
    case Output::automatic: break;
    }
    return count_on_cards(playback_devices);
}

UINT WINAPI midiOutGetNumDevs(void) {
    // The recording device takes wave sounds only.
    if (output().output != Output::automatic) return 0;
    return count_on_cards(midi_outputs);
}
