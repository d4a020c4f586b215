// The record of Open dialogs and the answers scripted for them, shared by
// every thread.
#include "comdlg/open_dialog_recorder.h"

#include "comdlg/file_paths.h"
#include "kernel/test_records.h"

#include <deque>
#include <mutex>

namespace layer::comdlg {
namespace {

// One process-wide queue and log behind a single mutex, which each function holds for its whole
// access. An answer is taken from the front of the queue; a dialog is logged under a serial,
// through which its result is attached later. The serial counter is never reset, so an old number
// cannot match a newer entry.
struct Recorder {
    std::mutex mutex;
    std::deque<Answer> answers;
    std::vector<Asked> asked;
    std::vector<size_t> serials; // of `asked`, so that a result finds its dialog after a reset
    size_t next_serial = 0;
};

Recorder& recorder() {
    static Recorder r;
    return r;
}

} // namespace

void script_answers(const std::vector<Answer>& answers) {
    Recorder& r = recorder();
    std::lock_guard lock(r.mutex);
    r.answers.insert(r.answers.end(), answers.begin(), answers.end());
}

std::optional<Answer> take_scripted_answer() {
    Recorder& r = recorder();
    std::lock_guard lock(r.mutex);
    if (r.answers.empty()) return std::nullopt;
    Answer a = std::move(r.answers.front());
    r.answers.pop_front();
    // The answer is wrapped in an outer optional, so a queued Cancel comes back as a present value
    // holding none.
    return a;
}

size_t record(const Asked& asked) {
    Recorder& r = recorder();
    std::lock_guard lock(r.mutex);
    // A serial is used up even when nothing is kept, so the later set_result finds no match and
    // does nothing.
    if (!test_records::kept()) return r.next_serial++;
    r.asked.push_back(asked);
    r.serials.push_back(r.next_serial);
    return r.next_serial++;
}

void set_result(size_t serial, const std::optional<std::string>& result) {
    Recorder& r = recorder();
    std::lock_guard lock(r.mutex);
    // Serials are not indexes: after a reset, serial 6 may sit at index 0.
    for (size_t i = 0; i < r.serials.size(); ++i)
        if (r.serials[i] == serial) r.asked[i].result = result;
}

std::vector<Asked> asked() {
    Recorder& r = recorder();
    std::lock_guard lock(r.mutex);
    return r.asked;
}

void forget() {
    {
        Recorder& r = recorder();
        std::lock_guard lock(r.mutex);
        r.answers.clear();
        r.asked.clear();
        r.serials.clear();
    }
    forget_remembered_folder();
}

} // namespace layer::comdlg
