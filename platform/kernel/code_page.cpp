// UTF-8 characters with the Windows-1252 reading of bytes outside them.
#include "kernel/code_page.h"

#include <algorithm>

namespace layer::code_page {
namespace {

// Splits byte strings into characters, mixing UTF-8 sequences with lone bytes read as
// Windows-1252. The length rule in char_length decides where characters end, and the walks,
// decoding, validation and conversion rest on it, so they agree on boundaries. A byte from 0x80 up
// with length 1 is the sign of a lone byte, and this table gives the code points of 0x80 to 0x9F.
// The lead byte rule is shared with Assembler, whose pending bytes are the state kept between
// calls.
constexpr char32_t high_1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The length a lead byte announces, 0 for one that starts no sequence;
// the second byte's range shuts out overlong forms, surrogates and codes
// past U+10FFFF.
size_t announced(unsigned char lead, unsigned char& low, unsigned char& high) {
    low = 0x80;
    high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only spell codes below 0x80 in two bytes. The
    // narrowed ranges below work alike: 0xE0 followed by 0x80 would be overlong, so its second
    // byte starts at 0xA0.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
        return 4;
    }
    return 0;
}

} // namespace

size_t char_length(std::string_view text, size_t at) {
    if (at >= text.size()) return 0;
    auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    unsigned char low, high;
    size_t n = announced(lead, low, high);
    // A sequence cut off by the end of the text falls apart into single bytes: E2 82 at the end is
    // two characters.
    if (n == 0 || at + n > text.size()) return 1;
    auto second = static_cast<unsigned char>(text[at + 1]);
    // Both limits lie within 0x80 to 0xBF, so this also proves the second byte a continuation, and
    // the loop starts at the third.
    if (second < low || second > high) return 1;
    for (size_t k = 2; k < n; ++k)
        if (!continuation(static_cast<unsigned char>(text[at + k]))) return 1;
    return n;
}

// Every byte that is not a continuation starts a character; a run of
// continuations after a sequence's end are characters of one byte each.
size_t previous(std::string_view text, size_t at) {
    if (at == 0) return 0;
    at = std::min(at, text.size());
    for (size_t back = 1; back <= 4 && back <= at; ++back) {
        size_t start = at - back;
        if (!continuation(static_cast<unsigned char>(text[start]))) {
            // The lead counts only if its character ends exactly at `at`. In E2 82 AC AC, going
            // back from 3 gives 0, but from 4 it gives 3, since the last AC stands alone.
            return start + char_length(text, start) == at ? start : at - 1;
        }
    }
    return at - 1;
}

size_t floor(std::string_view text, size_t at) {
    if (at >= text.size()) return text.size();
    // A character has at most four bytes, so its lead is at most three back. For 61 E2 82 AC and
    // `at` 2, the lead at 1 reaches to 4, and the result is 1.
    for (size_t back = 0; back < 4 && back <= at; ++back) {
        size_t start = at - back;
        if (!continuation(static_cast<unsigned char>(text[start])))
            return start + char_length(text, start) > at ? start : at;
    }
    return at;
}

char32_t decode(std::string_view text, size_t& at) {
    size_t n = char_length(text, at);
    // At the end `at` stays put, while a stored zero byte also gives 0 but moves it; loops must
    // therefore test the position, not the result.
    if (n == 0) return 0;
    auto lead = static_cast<unsigned char>(text[at]);
    if (n == 1) {
        ++at;
        return windows_1252(lead);
    }
    // The shift leaves the lead's payload bits: 0x1F, 0x0F or 0x07 for two, three or four bytes.
    // E2 82 AC goes 0x2, 0x82, 0x20AC.
    char32_t code = lead & (0x7F >> n);
    for (size_t k = 1; k < n; ++k)
        code = (code << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    at += n;
    return code;
}

bool valid(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        size_t n = char_length(text, i);
        if (n == 1 && static_cast<unsigned char>(text[i]) >= 0x80) return false;
        i += n;
    }
    return true;
}

std::string as_utf8(std::string_view text) {
    std::string out;
    // Only a first guess, as a lone byte grows: 0xE9 becomes two bytes and 0x80 three.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t n = char_length(text, i);
        if (n == 1 && static_cast<unsigned char>(text[i]) >= 0x80)
            append(out, windows_1252(static_cast<unsigned char>(text[i])));
        else
            out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

void append(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

char32_t windows_1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? high_1252[byte - 0x80] : byte;
}

size_t count(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); i = next(text, i))
        ++n;
    return n;
}

std::string Assembler::take(unsigned char byte) {
    if (!pending_.empty() && continuation(byte)) {
        pending_ += static_cast<char>(byte);
        // Empty means either still waiting or dropped; callers cannot tell which.
        if (pending_.size() < wanted_) return {};
        std::string whole;
        // A sequence the lead's ranges refuse is dropped whole.
        if (char_length(pending_, 0) == pending_.size()) whole = pending_;
        pending_.clear();
        return whole;
    }
    pending_.clear();
    unsigned char low, high;
    // The second byte's limits go unused here; char_length applies them once the sequence is
    // complete.
    size_t n = byte >= 0x80 ? announced(byte, low, high) : 1;
    if (n == 1) return std::string(1, static_cast<char>(byte));
    // A stray continuation is dropped; any other lone byte is taken as it is.
    if (n == 0) return continuation(byte) ? std::string{} : std::string(1, static_cast<char>(byte));
    pending_ = static_cast<char>(byte);
    wanted_ = n;
    return {};
}

} // namespace layer::code_page
