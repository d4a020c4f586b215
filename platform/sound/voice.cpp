// The voice: a generation count that every new sound moves on, and the
// device, which one sound at a time holds. A sound on ALSA is written in
// slices of a twentieth of a second and dropped between two slices once a
// newer sound has started.
#include "sound/voice.h"

#include "kernel/clock.h"
#include "sound/output.h"
#include "sound/record.h"

#include "sound/libraries.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace layer::sound {
namespace {

constexpr size_t no_entry = static_cast<size_t>(-1);

std::atomic<uint64_t> generation{0};

struct Current {
    std::mutex mutex;
    size_t entry = no_entry;
    uint64_t end_tick = 0; // when the sound that plays will have ended
};

// The voice and the device are never destroyed: worker threads may still
// play while the process exits.
Current& current() {
    static Current* c = new Current;
    return *c;
}

// Moves the generation on and marks the sound it ends as cut off.
uint64_t begin(size_t entry, DWORD length_ms) {
    Current& c = current();
    uint64_t mine;
    {
        std::lock_guard lock(c.mutex);
        uint64_t now = clock::tick_ms();
        if (c.entry != no_entry && c.end_tick > now) mark_cut_off(c.entry);
        mine = generation.fetch_add(1) + 1;
        c.entry = entry;
        c.end_tick = now + length_ms;
    }
    clock::wake_sleepers();
    return mine;
}

bool superseded(const void* mine) {
    return generation.load() != *static_cast<const uint64_t*>(mine);
}

// The device, held by one sound at a time.
struct Device {
    std::mutex mutex;
    std::condition_variable free;
    bool busy = false;
};

Device& device() {
    static Device* d = new Device;
    return *d;
}

void release_device() {
    Device& d = device();
    {
        std::lock_guard lock(d.mutex);
        d.busy = false;
    }
    d.free.notify_all();
}

snd_pcm_t* open_device(const Pcm& pcm) {
    Device& d = device();
    {
        std::unique_lock lock(d.mutex);
        d.free.wait(lock, [&] { return !d.busy; });
        d.busy = true;
    }
    const Alsa* a = alsa();
    snd_pcm_t* handle = nullptr;
    if (a == nullptr || a->snd_pcm_open(&handle, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) handle = nullptr;
    if (handle != nullptr &&
        a->snd_pcm_set_params(handle, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                           static_cast<unsigned>(pcm.channels), static_cast<unsigned>(pcm.rate), 1,
                           100000) < 0) {
        a->snd_pcm_close(handle);
        handle = nullptr;
    }
    if (handle == nullptr) release_device();
    return handle;
}

void play_on(snd_pcm_t* handle, std::shared_ptr<const Pcm> pcm, uint64_t mine) {
    const Alsa& a = *alsa(); // loaded: the handle was opened with it
    const size_t slice = static_cast<size_t>(pcm->rate / 20 > 0 ? pcm->rate / 20 : 1);
    const size_t frames = pcm->frames();
    const size_t channels = static_cast<size_t>(pcm->channels);
    size_t at = 0;
    bool cut = false;
    while (at < frames) {
        if (superseded(&mine)) {
            cut = true;
            break;
        }
        size_t n = frames - at < slice ? frames - at : slice;
        snd_pcm_sframes_t written = a.snd_pcm_writei(handle, pcm->samples.data() + at * channels, n);
        if (written < 0) written = a.snd_pcm_recover(handle, static_cast<int>(written), 1);
        if (written < 0) break;
        at += static_cast<size_t>(written);
    }
    if (cut)
        a.snd_pcm_drop(handle);
    else
        a.snd_pcm_drain(handle);
    a.snd_pcm_close(handle);
    release_device();
}

} // namespace

bool play(std::shared_ptr<const Pcm> pcm, bool async, size_t entry,
          const std::function<void(bool)>& started) {
    uint64_t mine = begin(entry, pcm->length_ms());
    if (output().output == Output::record) {
        started(true);
        if (!async) clock::sleep_ms_unless(pcm->length_ms(), superseded, &mine);
        return true;
    }
    snd_pcm_t* handle = open_device(*pcm);
    started(handle != nullptr);
    if (handle == nullptr) return false;
    if (async)
        std::thread(play_on, handle, std::move(pcm), mine).detach();
    else
        play_on(handle, std::move(pcm), mine);
    return true;
}

void stop() {
    begin(no_entry, 0);
}

} // namespace layer::sound
