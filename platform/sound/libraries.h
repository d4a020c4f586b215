// ALSA and libsndfile, loaded when a sound is first decoded, played or its
// devices counted. Linked in, they and the codecs libsndfile pulls in keep
// over a megabyte resident in every run, and most runs play nothing.
// The members carry the libraries' own names, so calls read as they would
// linked: `a->snd_pcm_open(...)`.
#pragma once

#include <alsa/asoundlib.h>
#include <sndfile.h>

namespace layer::sound {

#define DAWNRIG_ALSA_CALLS(X)                                                                      \
    X(snd_lib_error_set_handler) X(snd_card_next) X(snd_ctl_open) X(snd_ctl_close)                 \
    X(snd_ctl_pcm_next_device) X(snd_ctl_pcm_info) X(snd_pcm_info_sizeof)                          \
    X(snd_pcm_info_set_device) X(snd_pcm_info_set_subdevice) X(snd_pcm_info_set_stream)            \
    X(snd_ctl_rawmidi_next_device) X(snd_ctl_rawmidi_info) X(snd_rawmidi_info_sizeof)              \
    X(snd_rawmidi_info_set_device) X(snd_rawmidi_info_set_subdevice)                               \
    X(snd_rawmidi_info_set_stream) X(snd_pcm_open) X(snd_pcm_set_params) X(snd_pcm_close)          \
    X(snd_pcm_writei) X(snd_pcm_recover) X(snd_pcm_drop) X(snd_pcm_drain)

#define DAWNRIG_SNDFILE_CALLS(X)                                                                   \
    X(sf_open) X(sf_open_fd) X(sf_open_virtual) X(sf_readf_short) X(sf_writef_short) X(sf_close)   \
    X(sf_format_check)

#define DAWNRIG_SOUND_CALL(name) decltype(&::name) name;
struct Alsa {
    DAWNRIG_ALSA_CALLS(DAWNRIG_SOUND_CALL)
};
struct Sndfile {
    DAWNRIG_SNDFILE_CALLS(DAWNRIG_SOUND_CALL)
};
#undef DAWNRIG_SOUND_CALL

// Null when the library or one of its calls is missing; each loaded once.
const Alsa* alsa();
const Sndfile* sndfile();

} // namespace layer::sound
