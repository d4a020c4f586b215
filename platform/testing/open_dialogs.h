// The test API's Open dialogs (GetOpenFileNameA): answers given in
// advance, the record of the dialogs asked for, and the numbers of the
// dialog's controls for tests that drive it.
#pragma once

#include "win32.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dawnrig::test {

// The next dialogs, of any thread, return at once as if the user had
// typed the path in the File name box and pressed Open (relative to the
// folder it starts in, "~" for the home folder), with the same checks:
// a missing file under OFN_FILEMUSTEXIST shows its message box and the
// dialog then returns FALSE. std::nullopt is Cancel. Without an answer
// the dialog is shown; on the headless backend it is cancelled as soon as
// its loop is idle with no test step waiting (when_modal_idle).
void answer_open_dialogs(std::initializer_list<std::optional<std::string>> answers);

struct OpenDialogRecord {
    HWND owner = nullptr;
    std::string title;
    std::vector<std::pair<std::string, std::string>> filter; // description, patterns
    DWORD filter_index = 0;                                  // nFilterIndex as given
    DWORD flags = 0;
    std::string initial_folder;
    bool answered = false;             // by answer_open_dialogs
    std::optional<std::string> result; // the path returned; none when FALSE
};
// The dialogs asked for since the last reset(), in order, from every
// thread. reset() also forgets the answers left and the folder that the
// next dialog would start in.
std::vector<OpenDialogRecord> open_dialogs();

// The dialog's controls (GetDlgItem), and IDOK and IDCANCEL for Open and
// Cancel.
namespace open_dialog {
constexpr int look_in = 0x0471;
constexpr int up = 0x04A1;
constexpr int file_list = 0x0460;
constexpr int file_name = 0x0480;
constexpr int file_types = 0x0470;
} // namespace open_dialog

} // namespace dawnrig::test
