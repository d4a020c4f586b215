// sndPlaySoundA: the sound is decoded whole first, so that a file that
// cannot be played is known before anything plays; without SND_NODEFAULT
// the default sound then plays in its place. On the recording output each
// sound is written to its own WAV file before it "plays". Each call is
// traced (`sound`: source, flags, result) and recorded for the test API;
// a file that could not be played is never traced as played: when the
// default sound took its place the result reads "default".
#include "kernel/clock.h"
#include "kernel/trace.h"
#include "sound/output.h"
#include "sound/pcm.h"
#include "sound/record.h"
#include "sound/voice.h"
#include "win32.h"

#include <cstdio>
#include <memory>

namespace layer::sound {
namespace {

constexpr UINT known_flags = SND_ASYNC | SND_NODEFAULT | SND_MEMORY;

void trace_call(const Played& p) {
    char flags[16];
    std::snprintf(flags, sizeof flags, "0x%X", p.flags);
    trace::emit("sound", {p.source, flags, !p.result ? "0" : p.fell_back ? "default" : "1"});
}

BOOL finish(const Played& p) {
    record(p);
    trace_call(p);
    return p.result ? TRUE : FALSE;
}

} // namespace
} // namespace layer::sound

using namespace layer::sound;

BOOL WINAPI sndPlaySoundA(LPCSTR pszSound, UINT fuSound) {
    Played p;
    p.flags = fuSound;
    p.tick = static_cast<DWORD>(layer::clock::tick_ms());
    const bool memory = (fuSound & SND_MEMORY) != 0;
    if (pszSound != nullptr) p.source = memory ? "memory" : pszSound;
    OutputSetting out = output();

    if (pszSound == nullptr) {
        stop();
        p.result = true;
        return finish(p);
    }
    if ((fuSound & ~known_flags) != 0 || out.output == Output::none) return finish(p);

    std::optional<Pcm> decoded = memory ? decode_memory(pszSound) : decode_file(pszSound);
    if (!decoded && !memory && (fuSound & SND_NODEFAULT) == 0) {
        decoded = default_sound();
        p.fell_back = true;
    }
    if (!decoded) return finish(p);
    auto pcm = std::make_shared<const Pcm>(std::move(*decoded));
    p.length_ms = pcm->length_ms();

    if (out.output == Output::record) {
        p.recording = next_recording(out.folder);
        if (p.recording.empty() || !write_wav(*pcm, p.recording)) {
            p.recording.clear();
            return finish(p);
        }
    }
    p.result = true;
    size_t entry = record(p);
    bool ok = play(pcm, (fuSound & SND_ASYNC) != 0, entry, [&](bool started) {
        p.result = started;
        if (!started) set_result(entry, false);
        trace_call(p);
    });
    return ok ? TRUE : FALSE;
}
