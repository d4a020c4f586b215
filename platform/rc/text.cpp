// Windows-1252 differs from Latin-1 only in 0x80-0x9F; the five bytes it
// leaves undefined map to the same C1 code points, as the platform's
// conversion does, so every byte survives a round trip.
#include "text.h"

namespace rc {
namespace {

// Converts script text between bytes and UTF-16. decode() picks the reader for the code page, and
// to_windows_1252() goes the other way by searching the same table that decode() indexes, so the
// two directions cannot drift apart. Neither reports failure: what cannot be converted is replaced
// by a substitute character. The table is indexed by the byte minus 0x80.
const char16_t high_controls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void append_utf16(std::u16string& out, char32_t c) {
    if (c >= 0x10000) {
        // Splits into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give
        // 0xD83D and whose lower ten bits 0x200 give 0xDE00.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(c));
    }
}

std::u16string decode_utf8(const std::string& bytes) {
    std::u16string out;
    size_t i = 0;
    while (i < bytes.size()) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        // The number of continuation bytes announced by the first byte, or -1 for a byte that
        // cannot start a sequence.
        int extra = b < 0x80             ? 0
                    : (b & 0xE0) == 0xC0 ? 1
                    : (b & 0xF0) == 0xE0 ? 2
                    : (b & 0xF8) == 0xF0 ? 3
                                         : -1;
        char32_t c = extra == 0   ? b
                     : extra == 1 ? (b & 0x1F)
                     : extra == 2 ? (b & 0x0F)
                                  : (b & 0x07);
        bool ok = extra >= 0 && i + extra < bytes.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(bytes[i + k]);
            ok = (n & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips only the first byte, so a character after a broken sequence is kept: C3 41
            // gives U+FFFD and then "A".
            ++i;
            continue;
        }
        append_utf16(out, c);
        i += extra + 1;
    }
    return out;
}

} // namespace

std::u16string decode(const std::string& bytes, CodePage page) {
    if (page == CodePage::utf8) return decode_utf8(bytes);
    std::u16string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        unsigned char b = static_cast<unsigned char>(ch);
        out.push_back(b >= 0x80 && b < 0xA0 ? high_controls[b - 0x80] : char16_t(b));
    }
    return out;
}

std::string to_windows_1252(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // Stays '?' when the table has no match. Units are looked up one by one, so a surrogate
        // pair gives two.
        char mapped = '?';
        for (int i = 0; i < 32; ++i)
            if (high_controls[i] == c) mapped = static_cast<char>(0x80 + i);
        out.push_back(mapped);
    }
    return out;
}

} // namespace rc
