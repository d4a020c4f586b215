// Other programs' keys for a registry file of some megabytes, so that
// each save of it takes long enough for a kill to land inside it.
#pragma once

#include <string>

inline std::string OtherProgramsKeys() {
    std::string text;
    for (int k = 0; k < 2000; ++k) {
        text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other\\Program " + std::to_string(k) + "]\n";
        for (int v = 0; v < 20; ++v)
            text += "\"Setting " + std::to_string(v) + "\"=\"a value of some length, as other programs keep them\"\n";
        text += "\n";
    }
    return text;
}
