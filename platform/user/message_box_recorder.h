// What the test API needs of message boxes: answers given in advance, and
// a record of every box shown, from any thread.
#pragma once

#include "win32.h"

#include <optional>
#include <string>
#include <vector>

namespace layer::message_boxes {

struct Shown {
    std::string caption;
    std::string text;
    UINT style = 0;
    int answer = 0;
};

// Answers for the next boxes, first come first served.
void script_answers(const std::vector<int>& answers);
std::optional<int> take_scripted_answer();

void record(const Shown& box);
std::vector<Shown> shown();

// Drops the record and the answers not used yet.
void forget();

} // namespace layer::message_boxes
