// Text between the layer's clipboard (Windows-1252, CR LF line ends) and
// the X selections (UTF-8 or Latin-1, LF line ends).
#pragma once

#include <string>
#include <string_view>

namespace layer::x11 {

// To UTF-8; the five codes Windows-1252 leaves undefined become the C1
// controls of the same number, as the platform maps them.
std::string utf8_of_ansi(std::string_view ansi);
// To Latin-1 (STRING): what Latin-1 lacks becomes '?'.
std::string latin1_of_ansi(std::string_view ansi);

// From UTF-8; characters Windows-1252 lacks, and broken sequences, become '?'.
std::string ansi_of_utf8(std::string_view utf8);
std::string ansi_of_latin1(std::string_view latin1);

} // namespace layer::x11
