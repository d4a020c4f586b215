// Conversions of clipboard text between the layer's code page and the X encodings.
#include "backend/x11/clipboard_text.h"

#include "kernel/code_page.h"

namespace layer::x11 {
namespace {

namespace cp = code_page;

// CR LF is a line end of the layer's; a lone LF is the X side's.
template <typename Put> void each_char(std::string_view ansi, Put put) {
    for (size_t i = 0; i < ansi.size();) {
        if (ansi[i] == '\r' && i + 1 < ansi.size() && ansi[i + 1] == '\n') {
            ++i;
            continue;
        }
        put(cp::decode(ansi, i));
    }
}

void put_ansi(std::string& out, char32_t u) {
    if (u == '\n' && (out.empty() || out.back() != '\r')) out += '\r';
    cp::append(out, u);
}

} // namespace

std::string utf8_of_ansi(std::string_view ansi) {
    std::string out;
    each_char(ansi, [&](char32_t u) { cp::append(out, u); });
    return out;
}

std::string latin1_of_ansi(std::string_view ansi) {
    std::string out;
    each_char(ansi, [&](char32_t u) {
        out += u > 0xFF || (u >= 0x80 && u < 0xA0) ? '?' : static_cast<char>(u);
    });
    return out;
}

std::string ansi_of_utf8(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        size_t n = cp::char_length(utf8, i);
        if (n == 1 && static_cast<unsigned char>(utf8[i]) >= 0x80) {
            // A broken sequence is one '?': its lead and the continuations after it.
            out += '?';
            ++i;
            while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80 &&
                   cp::char_length(utf8, i) == 1)
                ++i;
            continue;
        }
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (n == 1)
            put_ansi(out, static_cast<unsigned char>(utf8[i]));
        else
            out.append(utf8.substr(i, n));
        i += n;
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
