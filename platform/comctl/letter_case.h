// Letters of Windows-1252 in the other case, for the controls that keep
// their text in one case (ES_UPPERCASE, ES_LOWERCASE and the combo box's
// CBS_UPPERCASE, CBS_LOWERCASE); other characters stay as they are.
#pragma once

#include <algorithm>
#include <string>

namespace layer::controls {

inline char upper_letter(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
    switch (u) {
    case 0x9A: return '\x8A';
    case 0x9C: return '\x8C';
    case 0x9E: return '\x8E';
    case 0xFF: return '\x9F';
    }
    return c;
}

inline char lower_letter(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
    switch (u) {
    case 0x8A: return '\x9A';
    case 0x8C: return '\x9C';
    case 0x8E: return '\x9E';
    case 0x9F: return '\xFF';
    }
    return c;
}

inline std::string in_upper_case(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), upper_letter);
    return text;
}

inline std::string in_lower_case(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), lower_letter);
    return text;
}

} // namespace layer::controls
