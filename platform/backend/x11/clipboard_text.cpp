// Conversions of clipboard text between Windows-1252 and the X encodings.
#include "backend/x11/clipboard_text.h"

#include <cstdint>

namespace layer::x11 {
namespace {

// Windows-1252's 0x80-0x9F; the rest of its codes are Latin-1's.
constexpr char32_t high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t unicode_of(unsigned char c) {
    return c >= 0x80 && c < 0xA0 ? high[c - 0x80] : c;
}

// Codes equal in both sets pass straight through. 0x80 to 0x9F must go through the table: U+20AC
// is found at index 0 and gives 0x80, while U+0080 is not in it and gives '?'.
char ansi_of(char32_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
    for (int k = 0; k < 32; ++k)
        if (high[k] == u) return static_cast<char>(0x80 + k);
    return '?';
}

// Three bytes are enough, since the input comes from unicode_of(), whose largest value is 0x2122.
// The euro sign, 0x20AC, becomes E2 82 AC.
void put_utf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// CR LF is a line end of the layer's; a lone LF is the X side's.
template <typename Put> void each_line_char(std::string_view ansi, Put put) {
    for (size_t i = 0; i < ansi.size(); ++i) {
        // Only the CR of a pair is dropped, so "a\r\nb" is put as a, LF, b; a lone CR is kept.
        if (ansi[i] == '\r' && i + 1 < ansi.size() && ansi[i + 1] == '\n') continue;
        put(static_cast<unsigned char>(ansi[i]));
    }
}

void put_ansi(std::string& out, char32_t u) {
    // Restores the CR that the callers skip before an LF, so LF and CR LF both come out as CR LF.
    if (u == '\n' && (out.empty() || out.back() != '\r')) out += '\r';
    out += ansi_of(u);
}

} // namespace

std::string utf8_of_ansi(std::string_view ansi) {
    std::string out;
    each_line_char(ansi, [&](unsigned char c) { put_utf8(out, unicode_of(c)); });
    return out;
}

std::string latin1_of_ansi(std::string_view ansi) {
    std::string out;
    each_line_char(
        ansi, [&](unsigned char c) { out += c >= 0x80 && c < 0xA0 ? '?' : static_cast<char>(c); });
    return out;
}

std::string ansi_of_utf8(std::string_view utf8) {
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        auto c = static_cast<unsigned char>(utf8[i]);
        int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        if (extra < 0) {
            out += '?';
            ++i;
            continue;
        }
        // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
        // further bytes. C2 A3 gives 2, then 2 * 64 + 0x23 = 0xA3.
        char32_t u = extra == 0 ? c : c & (0x3F >> extra);
        size_t k = 1;
        for (; k <= static_cast<size_t>(extra); ++k) {
            if (i + k >= utf8.size() || (static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80)
                break;
            u = (u << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        // A sequence cut short gives one '?' for the bytes read so far, and the byte that broke it
        // is decoded afresh: E2 82 41 becomes "?A".
        if (k <= static_cast<size_t>(extra)) {
            out += '?';
            i += k;
            continue;
        }
        i += k;
        // The index has already moved past this character, so utf8[i] is the one after it.
        if (u == '\r' && i < utf8.size() && utf8[i] == '\n') continue;
        put_ansi(out, u);
    }
    return out;
}

std::string ansi_of_latin1(std::string_view latin1) {
    std::string out;
    for (size_t i = 0; i < latin1.size(); ++i) {
        if (latin1[i] == '\r' && i + 1 < latin1.size() && latin1[i + 1] == '\n') continue;
        auto c = static_cast<unsigned char>(latin1[i]);
        // Latin-1 has control codes at 0x80 to 0x9F where Windows-1252 has printable characters,
        // so copying them would change their meaning.
        put_ansi(out, c >= 0x80 && c < 0xA0 ? U'?' : c);
    }
    return out;
}

} // namespace layer::x11
