// The test API's Open dialogs, over the layer's recorder.
#include "open_dialogs.h"

#include "comdlg/open_dialog.h"
#include "comdlg/open_dialog_recorder.h"
#include "kernel/test_records.h"

namespace dawnrig::test {
namespace {

// Linked into a test, this reader has the layer keep its record from the start.
const bool keeping = layer::test_records::keep();

} // namespace

static_assert(open_dialog::look_in == layer::comdlg::id_look_in);
static_assert(open_dialog::up == layer::comdlg::id_up);
static_assert(open_dialog::file_list == layer::comdlg::id_file_list);
static_assert(open_dialog::file_name == layer::comdlg::id_file_name);
static_assert(open_dialog::file_types == layer::comdlg::id_file_types);

void answer_open_dialogs(std::initializer_list<std::optional<std::string>> answers) {
    layer::comdlg::script_answers(std::vector<layer::comdlg::Answer>(answers));
}

std::vector<OpenDialogRecord> open_dialogs() {
    std::vector<OpenDialogRecord> out;
    for (const auto& a : layer::comdlg::asked()) {
        OpenDialogRecord r{a.owner, a.title, {}, a.filter_index, a.flags, a.initial_folder,
                           a.answered, a.result};
        for (const auto& f : a.filter)
            r.filter.emplace_back(f.description, f.patterns);
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace dawnrig::test
