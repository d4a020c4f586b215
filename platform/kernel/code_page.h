// The layer's ANSI code page: UTF-8, as the platform lets a program choose.
// Text is kept as bytes; a character is a valid UTF-8 sequence, and any
// byte that does not start one (text stored under Windows-1252 before) is
// a character of its own, read as Windows-1252. Every walk over text
// (controls, drawing, cutting to fit) goes by these characters, so none
// splits one and nothing stored is lost.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace layer::code_page {

constexpr unsigned ansi = 65001; // CP_UTF8

// The length in bytes of the character starting at `at` (1 to 4); 0 at the end.
size_t char_length(std::string_view text, size_t at);

// The boundary after the character at `at`, and the one before `at`.
inline size_t next(std::string_view text, size_t at) {
    return at >= text.size() ? text.size() : at + char_length(text, at);
}
size_t previous(std::string_view text, size_t at);

// The boundary at or before `at`: where the character holding byte `at` starts.
size_t floor(std::string_view text, size_t at);

// The longest beginning of `text` of at most `bytes` bytes that ends on a boundary.
inline size_t fit(std::string_view text, size_t bytes) {
    return bytes >= text.size() ? text.size() : floor(text, bytes);
}

// The character at `at` as a code point; `at` moves past it.
char32_t decode(std::string_view text, size_t& at);

// Whether every character is a UTF-8 sequence (no byte read as Windows-1252).
bool valid(std::string_view text);

// The text with each byte read as Windows-1252 turned into its UTF-8 form.
std::string as_utf8(std::string_view text);

// A code point's UTF-8 form appended.
void append(std::string& out, char32_t code);

// The code point of a Windows-1252 byte; the five it leaves undefined are
// the C1 controls of the same value.
char32_t windows_1252(unsigned char byte);

// The number of characters in `text`.
size_t count(std::string_view text);

// Gathers the bytes of one character arriving one at a time (WM_CHAR):
// returns the whole character once its last byte is in, else empty. A
// byte that cannot go on the pending sequence drops it and starts afresh.
class Assembler {
  public:
    std::string take(unsigned char byte);
    void reset() { pending_.clear(); }

  private:
    std::string pending_;
    size_t wanted_ = 0;
};

} // namespace layer::code_page
