// Text between the layer's clipboard (the ANSI code page, UTF-8, with CR LF
// line ends) and the X selections (UTF-8 or Latin-1, LF line ends).
#pragma once

#include <string>
#include <string_view>

namespace layer::x11 {

// To UTF-8: the layer's text as it is, but for bytes read as Windows-1252
// (text stored before), which become the UTF-8 of what they show.
std::string utf8_of_ansi(std::string_view ansi);
// To Latin-1 (STRING): what Latin-1 lacks becomes '?'.
std::string latin1_of_ansi(std::string_view ansi);

// From UTF-8, kept as it is; a broken sequence becomes '?'.
std::string ansi_of_utf8(std::string_view utf8);
std::string ansi_of_latin1(std::string_view latin1);

} // namespace layer::x11
