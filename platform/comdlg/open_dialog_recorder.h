// What the test API needs of Open dialogs: answers given in advance (a
// path, or none for Cancel), and a record of every dialog asked for, from
// any thread.
#pragma once

#include "comdlg/folder_listing.h"
#include "win32.h"

#include <optional>
#include <string>
#include <vector>

namespace layer::comdlg {

struct Asked {
    HWND owner = nullptr;
    std::string title;
    std::vector<FilterItem> filter;
    DWORD filter_index = 0; // as given
    DWORD flags = 0;
    std::string initial_folder;
    bool answered = false;             // by an answer given in advance
    std::optional<std::string> result; // the path returned; none for FALSE
};

using Answer = std::optional<std::string>;

// Answers for the next dialogs, first come first served.
void script_answers(const std::vector<Answer>& answers);
// The next answer; none when there is none (not when it is a Cancel).
std::optional<Answer> take_scripted_answer();

// Records a dialog; its number for set_result.
size_t record(const Asked& asked);
void set_result(size_t serial, const std::optional<std::string>& result);
std::vector<Asked> asked();

// Drops the record, the answers not used yet and the remembered folder.
void forget();

} // namespace layer::comdlg
