// Code pages of scripts: Windows-1252 (the default) and UTF-8.
#pragma once

#include <string>

namespace rc {

enum class CodePage { windows_1252 = 1252, utf8 = 65001 };

std::u16string decode(const std::string& bytes, CodePage page);
// To Windows-1252; characters it lacks become '?'.
std::string to_windows_1252(const std::u16string& text);

} // namespace rc
