// The registry-export text format of the hive's file: "REGEDIT4", then one
// section per key with its full path, then its values:
//
//     [HKEY_LOCAL_MACHINE\SOFTWARE\KTZ\Dawnrig]
//     "LastPage"=dword:00000000
//     "Name"="text with \\ and \" escaped"
//     @="the default value"
//     "Blob"=hex:01,02,03
//     "Path"=hex(2):25,00
//
// A text is written in quotes only when it reads back as the same bytes
// (one terminating zero, no other zero, no line break); anything else is
// written as hex(1). Long hex lists are wrapped with a trailing backslash.
#pragma once

#include "registry/hive.h"

#include <string>
#include <string_view>

namespace layer::registry {

// The file's text for the hive under `root`, whose name is `root_name`
// ("HKEY_LOCAL_MACHINE"). Volatile keys are left out.
std::string format_hive(const Key& root, std::string_view root_name);

// Reads `text` into the tree under `root`, adding to what is there. Lines
// that cannot be read are skipped (a value line as a whole), sections of
// other hives are ignored, and "[-path]" and "Name"=- delete as in an
// import. Returns the number of lines skipped as unreadable.
int parse_hive(std::string_view text, std::string_view root_name, Key& root);

} // namespace layer::registry
