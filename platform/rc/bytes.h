// Little-endian byte buffers, the way every resource format is laid out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

using Bytes = std::vector<unsigned char>;

class ByteWriter {
  public:
    void u8(uint32_t v) { out_.push_back(static_cast<unsigned char>(v)); }
    void u16(uint32_t v) {
        u8(v & 0xff);
        u8((v >> 8) & 0xff);
    }
    void u32(uint32_t v) {
        u16(v & 0xffff);
        u16(v >> 16);
    }
    // A zero-terminated UTF-16 string.
    void wstring(const std::u16string& s) {
        for (char16_t c : s)
            u16(c);
        u16(0);
    }
    void bytes(const Bytes& b) { out_.insert(out_.end(), b.begin(), b.end()); }
    void bytes(const Bytes& b, size_t offset, size_t count) {
        out_.insert(out_.end(), b.begin() + offset, b.begin() + offset + count);
    }
    // Pads with zeros to a multiple of `n` from the start of the buffer.
    void align(size_t n) {
        while (out_.size() % n != 0)
            out_.push_back(0);
    }
    size_t size() const { return out_.size(); }
    Bytes take() { return std::move(out_); }

  private:
    Bytes out_;
};

inline uint32_t read_u16(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8);
}
inline uint32_t read_u32(const Bytes& b, size_t at) {
    return read_u16(b, at) | (read_u16(b, at + 2) << 16);
}

} // namespace rc
