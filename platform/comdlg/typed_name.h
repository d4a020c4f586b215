// What the text of the "File name" box means when Open is pressed: a file
// to return, a folder to go into, a pattern to list by, or a mistake to
// tell the user about (the box stays open).
#pragma once

#include "win32.h"

#include <string>
#include <string_view>

namespace layer::comdlg {

struct TypedName {
    enum class Kind { nothing, file, folder, pattern, error };
    Kind kind = Kind::nothing;
    std::string path;    // file: the file; folder and pattern: the folder
    std::string pattern; // pattern: the last part of what was typed
    std::string message; // error: the text of the message box
};

// `text` as typed (surrounding blanks and double quotes go), in the shown
// `folder`, under OFN_FILEMUSTEXIST and OFN_PATHMUSTEXIST of `flags`; a
// name without an extension that does not exist gets `default_ext`.
TypedName interpret(std::string_view text, const std::string& folder, DWORD flags,
                    const char* default_ext);

// The text of the box for a chosen file whose path, with its zero, does
// not fit the caller's `max_file` characters; empty when it fits.
std::string too_long_message(const std::string& path, DWORD max_file);

} // namespace layer::comdlg
