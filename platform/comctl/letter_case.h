// Letters in the other case, for the controls that keep their text in one
// case (ES_UPPERCASE, ES_LOWERCASE and the combo box's CBS_UPPERCASE,
// CBS_LOWERCASE): by character of the code page, so a byte read as
// Windows-1252 keeps that reading and a UTF-8 letter stays whole. Latin-1,
// Windows-1252's extras, Greek and Cyrillic letters change; other
// characters stay as they are.
#pragma once

#include "kernel/code_page.h"

#include <string>

namespace layer::controls {

inline char32_t upper_letter(char32_t u) {
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) return u - 32;
    if ((u >= 0x3B1 && u <= 0x3C9 && u != 0x3C2) || (u >= 0x430 && u <= 0x44F)) return u - 32;
    if (u >= 0x450 && u <= 0x45F) return u - 80;
    switch (u) {
    case 0x161: return 0x160;
    case 0x153: return 0x152;
    case 0x17E: return 0x17D;
    case 0xFF: return 0x178;
    }
    return u;
}

inline char32_t lower_letter(char32_t u) {
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) return u + 32;
    if ((u >= 0x391 && u <= 0x3A9 && u != 0x3A2) || (u >= 0x410 && u <= 0x42F)) return u + 32;
    if (u >= 0x400 && u <= 0x40F) return u + 80;
    switch (u) {
    case 0x160: return 0x161;
    case 0x152: return 0x153;
    case 0x17D: return 0x17E;
    case 0x178: return 0xFF;
    }
    return u;
}

// A lone byte is written back as the Windows-1252 byte of its new letter.
template <typename Change> std::string in_case(const std::string& text, Change change) {
    namespace cp = code_page;
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t n = cp::char_length(text, i);
        size_t at = i;
        char32_t u = change(cp::decode(text, at));
        if (n == 1 && u >= 0x80) {
            for (int b = 0x80; b < 0x100; ++b)
                if (cp::windows_1252(static_cast<unsigned char>(b)) == u) {
                    out += static_cast<char>(b);
                    break;
                }
        } else {
            cp::append(out, u);
        }
        i = at;
    }
    return out;
}

inline std::string in_upper_case(const std::string& text) {
    return in_case(text, upper_letter);
}

inline std::string in_lower_case(const std::string& text) {
    return in_case(text, lower_letter);
}

} // namespace layer::controls
