// The Open dialog for the pages' "..." buttons. The filters come from the
// string table with "#" for the zero bytes that a resource string cannot
// hold; each ends in "#", so the filter ends in two zero bytes.
#include "settings/file_browse.h"

#include "frame/program.h"
#include "resources/resource.h"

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
    SetDlgItemTextA(dialog, buttonId == SoundBrowseButton ? SoundFileEdit : ProgramFileEdit, file);
    return 1;
}
