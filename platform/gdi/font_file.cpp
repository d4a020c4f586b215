#include "gdi/font_file.h"

#include FT_SYSTEM_H

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace layer::gdi {
namespace {

// With no count FreeType only seeks: nonzero says the place is past the end.
unsigned long read_at(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                      unsigned long count) {
    if (count == 0) return offset > stream->size ? 1 : 0;
    const int fd = static_cast<int>(stream->descriptor.value);
    unsigned long done = 0;
    while (done < count) {
        ssize_t n = pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<unsigned long>(n);
    }
    return done;
}

// FreeType's last use of the stream, on FT_Done_Face or a failed open.
void close_stream(FT_Stream stream) {
    close(static_cast<int>(stream->descriptor.value));
    delete stream;
}

} // namespace

FT_Face open_face_file(FT_Library library, const char* path, int index) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        close(fd);
        return nullptr;
    }
    auto* stream = new FT_StreamRec{};
    stream->size = static_cast<unsigned long>(st.st_size);
    stream->descriptor.value = fd;
    stream->read = read_at;
    stream->close = close_stream;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    FT_Face face = nullptr;
    if (FT_Open_Face(library, &args, index, &face) != 0) return nullptr; // the stream is closed
    return face;
}

} // namespace layer::gdi
