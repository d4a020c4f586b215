// The record of message boxes and the answers scripted for them, shared by
// every thread.
#include "user/message_box_recorder.h"

#include "kernel/test_records.h"

#include <deque>
#include <mutex>

namespace layer::message_boxes {
namespace {

// One mutex guards both lists, so forget() empties answers and record in a single step as other
// threads see it.
struct Recorder {
    std::mutex mutex;
    std::deque<int> answers;
    std::vector<Shown> shown;
};

// Built on first use; the language makes that initialisation happen once even if several threads
// arrive together.
Recorder& recorder() {
    static Recorder r;
    return r;
}

} // namespace

void script_answers(const std::vector<int>& answers) {
    Recorder& r = recorder();
    std::lock_guard lock(r.mutex);
    r.answers.insert(r.answers.end(), answers.begin(), answers.end());
}

std::optional<int> take_scripted_answer() {
    Recorder& r = recorder();
    std::lock_guard lock(r.mutex);
    // An empty script is a normal case: the caller gets nullopt and chooses the answer itself.
    if (r.answers.empty()) return std::nullopt;
    int answer = r.answers.front();
    r.answers.pop_front();
    return answer;
}

void record(const Shown& box) {
    // Tested before locking, so nothing is stored when records are not kept; scripted answers do
    // not depend on this.
    if (!test_records::kept()) return;
    Recorder& r = recorder();
    std::lock_guard lock(r.mutex);
    r.shown.push_back(box);
}

std::vector<Shown> shown() {
    Recorder& r = recorder();
    std::lock_guard lock(r.mutex);
    return r.shown;
}

void forget() {
    Recorder& r = recorder();
    std::lock_guard lock(r.mutex);
    r.answers.clear();
    r.shown.clear();
}

} // namespace layer::message_boxes
