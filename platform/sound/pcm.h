// Sounds as the layer plays them: whole, decoded to 16-bit samples. Files
// and WAVE images in memory are read with libsndfile, in any format it
// knows.
#pragma once

#include "win32/types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace layer::sound {

struct Pcm {
    int rate = 0;
    int channels = 0;
    int source_format = 0;        // libsndfile's format of the source
    std::vector<int16_t> samples; // interleaved
    uint64_t frames() const {
        return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    }
    DWORD length_ms() const {
        return rate > 0 ? static_cast<DWORD>(frames() * 1000 / static_cast<uint64_t>(rate)) : 0;
    }
};

std::optional<Pcm> decode_file(const char* path);
// A complete RIFF WAVE file at `data`; its length is read from its header.
std::optional<Pcm> decode_memory(const void* data);

// What plays when a sound file cannot: a short two-note chime.
const Pcm& default_sound();

// Writes the sound as a WAV file, in the source's sample format when WAV
// can hold it, else 16-bit.
bool write_wav(const Pcm& pcm, const std::string& path);

} // namespace layer::sound
