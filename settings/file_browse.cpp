// The Open dialog for the pages' "..." buttons. The filters come from the
// string table with "#" for the zero bytes that a resource string cannot
// hold; each ends in "#", so the filter ends in two zero bytes.
#include "settings/file_browse.h"

#include "frame/program.h"
#include "resources/resource.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int SoundBrowseButton = 1008;
constexpr int SoundFileEdit = 1006;
constexpr int ProgramFileEdit = 1007;

} // namespace

int BrowseForFile(HWND dialog, int buttonId) {
    char file[260] = "";
    char filter[256] = "";
    int filterId = buttonId == SoundBrowseButton ? IDS_SOUND_FILTER : IDS_PROGRAM_FILTER;
    LoadStringA(ProgramInstance, filterId, filter, 255);
    for (char* p = filter; *p; ++p)
        if (*p == '#') *p = '\0';

    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dialog;
    ofn.hInstance = ProgramInstance;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameA(&ofn)) return 0;
    if (buttonId == SoundBrowseButton) {
        SetDlgItemTextA(dialog, SoundFileEdit, file);
        return 1;
    }
    // A program's field holds a command line: a path with a space is
    // quoted, so that the whole path is the program that runs.
    char command[sizeof file + 2];
    if (std::strchr(file, ' ') != nullptr)
        std::snprintf(command, sizeof command, "\"%s\"", file);
    else
        std::snprintf(command, sizeof command, "%s", file);
    SetDlgItemTextA(dialog, ProgramFileEdit, command);
    return 1;
}
