// Decoding and writing sounds with libsndfile. A sound longer than ten
// minutes is cut there: nothing the program plays comes near it.
#include "sound/pcm.h"

#include "sound/libraries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

namespace layer::sound {
namespace {

// Turns a sound file or a RIFF image in memory into one whole Pcm, and writes a Pcm back out as
// WAV. The two decoders only differ in how they open a libsndfile handle, by descriptor or by the
// callbacks over a MemoryImage; both pass it to read_all, which does the decoding and closes it. A
// missing library or a failed decode gives an empty result, while the fallback chime is computed
// and needs no library.
constexpr sf_count_t longest_seconds = 600;
constexpr sf_count_t largest_image = 256 * 1024 * 1024;

struct MemoryImage {
    const unsigned char* data;
    sf_count_t size;
    sf_count_t at = 0;
};

sf_count_t image_length(void* user) {
    return static_cast<MemoryImage*>(user)->size;
}

sf_count_t image_seek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryImage*>(user);
    sf_count_t to = whence == SEEK_SET   ? offset
                    : whence == SEEK_CUR ? m->at + offset
                                         : m->size + offset;
    // Landing exactly on the end is allowed. Keeping `at` within 0..size is what lets image_read
    // subtract and copy without a range check of its own.
    if (to < 0 || to > m->size) return -1;
    m->at = to;
    return m->at;
}

sf_count_t image_read(void* out, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryImage*>(user);
    // With size 100 and at 90, a request for 32 bytes gives 10, and the next one gives 0, the end
    // of the data.
    sf_count_t n = count < m->size - m->at ? count : m->size - m->at;
    if (n <= 0) return 0;
    std::memcpy(out, m->data + m->at, static_cast<size_t>(n));
    m->at += n;
    return n;
}

sf_count_t image_write(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t image_tell(void* user) {
    return static_cast<MemoryImage*>(user)->at;
}

// Takes over `file`: once it is not null, every path closes it. A null one, from a failed open,
// gives nullopt.
std::optional<Pcm> read_all(const Sndfile& sf, SNDFILE* file, const SF_INFO& info) {
    if (file == nullptr) return std::nullopt;
    Pcm pcm;
    pcm.rate = info.samplerate;
    pcm.channels = info.channels;
    pcm.source_format = info.format;
    bool ok = info.samplerate > 0 && info.channels > 0 && info.channels <= 8;
    if (ok) {
        sf_count_t frames = info.frames;
        // The header's frame count is not relied on for the allocation: at 44100 Hz it is held to
        // 26460000 frames.
        if (frames < 0 || frames > longest_seconds * info.samplerate)
            frames = longest_seconds * info.samplerate;
        pcm.samples.resize(static_cast<size_t>(frames * info.channels));
        sf_count_t got = sf.sf_readf_short(file, pcm.samples.data(), frames);
        // Shrinks to what was really decoded, as a header may promise more; no frames at all
        // counts as failure.
        pcm.samples.resize(static_cast<size_t>((got > 0 ? got : 0) * info.channels));
        ok = got > 0;
    }
    sf.sf_close(file);
    if (!ok) return std::nullopt;
    return pcm;
}

uint32_t le32(const unsigned char* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

} // namespace

std::optional<Pcm> decode_file(const char* path) {
    const Sndfile* sf = sndfile();
    if (sf == nullptr || path == nullptr || *path == 0) return std::nullopt;
    // Without O_NONBLOCK, opening a pipe waits for a writer for ever; only
    // a plain file is a sound file, whatever can be opened by its name.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Clearing the flags takes O_NONBLOCK off again before the reads.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    SF_INFO info{};
    // SF_FALSE leaves the descriptor ours, so it is closed here, after read_all is done with it.
    SNDFILE* file = sf->sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
    std::optional<Pcm> pcm = read_all(*sf, file, info);
    ::close(fd);
    return pcm;
}

std::optional<Pcm> decode_memory(const void* data) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (bytes == nullptr || std::memcmp(bytes, "RIFF", 4) != 0) return std::nullopt;
    // The RIFF length leaves out the tag and itself: 2084 means 2092 bytes. Widening first keeps
    // 0xFFFFFFFF from wrapping to 7. The caller must have that many bytes readable.
    sf_count_t size = sf_count_t{le32(bytes + 4)} + 8;
    if (size < 12 || size > largest_image) return std::nullopt;
    const Sndfile* sf = sndfile();
    if (sf == nullptr) return std::nullopt;
    MemoryImage image{bytes, size};
    SF_VIRTUAL_IO io{image_length, image_seek, image_read, image_write, image_tell};
    SF_INFO info{};
    SNDFILE* file = sf->sf_open_virtual(&io, SFM_READ, &info, &image);
    return read_all(*sf, file, info);
}

const Pcm& default_sound() {
    // Never destroyed: worker threads may still play while the process exits.
    static const Pcm& pcm = *new Pcm([] {
        Pcm p;
        p.rate = 22050;
        p.channels = 1;
        p.source_format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        // Two notes of 0.2 s, a fifth apart, each fading out.
        const double notes[2] = {880.0, 1318.5};
        const int note_frames = p.rate / 5;
        const double pi = std::acos(-1.0);
        for (double f : notes)
            for (int i = 0; i < note_frames; ++i) {
                double t = static_cast<double>(i) / p.rate;
                // Time restarts with each note, so each begins at zero and fades to about 3%; 0.6
                // keeps peaks below 19661.
                double v = std::sin(2 * pi * f * t) * std::exp(-t * 18.0) * 0.6;
                p.samples.push_back(static_cast<int16_t>(std::lround(v * 32767)));
            }
        return p;
    }());
    return pcm;
}

bool write_wav(const Pcm& pcm, const std::string& path) {
    const Sndfile* sf = sndfile();
    if (sf == nullptr) return false;
    SF_INFO info{};
    info.samplerate = pcm.rate;
    info.channels = pcm.channels;
    info.format = SF_FORMAT_WAV | (pcm.source_format & SF_FORMAT_SUBMASK);
    // The check reads the rate and channels too, so they are set before it.
    if (!sf->sf_format_check(&info)) info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf->sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return false;
    sf_count_t frames = static_cast<sf_count_t>(pcm.frames());
    bool ok = sf->sf_writef_short(file, pcm.samples.data(), frames) == frames;
    // Closing comes first in the condition, so a short write still closes the file.
    return sf->sf_close(file) == 0 && ok;
}

} // namespace layer::sound
