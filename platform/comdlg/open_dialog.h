// The Open dialog window: a modal "#32770" dialog of the calling thread,
// owned by the program's window, showing one folder at a time. What it is
// asked and what it answers; GetOpenFileNameA turns them into and out of
// OPENFILENAMEA.
#pragma once

#include "comdlg/folder_listing.h"
#include "win32.h"

#include <optional>
#include <string>
#include <vector>

namespace layer::comdlg {

// The controls, with the platform's numbers for them.
constexpr int id_file_types_label = 0x0441; // stc2
constexpr int id_file_name_label = 0x0442;  // stc3
constexpr int id_look_in_label = 0x0443;    // stc4
constexpr int id_file_list = 0x0460;        // lst1
constexpr int id_file_types = 0x0470;       // cmb1
constexpr int id_look_in = 0x0471;          // cmb2
constexpr int id_file_name = 0x0480;        // edt1
constexpr int id_up = 0x04A1;

struct OpenRequest {
    HWND owner = nullptr;
    std::string title;               // "Open" unless the program gave one
    std::vector<FilterItem> filters; // may be empty: every file is listed
    size_t filter = 0;               // the one chosen first
    DWORD flags = 0;
    std::string folder;              // absolute, an existing folder
    std::string name;                // the File name box's first text
    std::string default_ext;
    // nMaxFile: a chosen path must fit with its zero.
    DWORD max_file = 0;
};

struct OpenChoice {
    std::string path; // absolute
    size_t filter = 0;
};

// Shows the dialog and runs its loop until the user chooses a file
// (checked as the flags ask, its path short enough for max_file) or
// cancels. On the headless backend, when
// the loop is idle and no test step waits, nobody is there to answer: the
// dialog is cancelled, and says so on standard error. `failed` is set when
// the dialog could not be made.
std::optional<OpenChoice> run_open_dialog(const OpenRequest& request, bool& failed);

} // namespace layer::comdlg
