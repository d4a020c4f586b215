// The test API's reach into modal loops and message boxes.
#include "dawnrig_test.h"

#include "kernel/clock.h"
#include "kernel/test_records.h"
#include "user/dialogs.h"
#include "user/message_box_recorder.h"

namespace dawnrig::test {
namespace {

// Linked into a test, this reader has the layer keep its record from the start.
const bool keeping = layer::test_records::keep();

} // namespace

void when_modal_idle(std::function<void(HWND dialog)> step) {
    layer::dialogs::add_idle_step([step = std::move(step)](HWND dialog) {
        step(dialog);
        return false;
    });
}

void while_modal_idle(std::function<bool(HWND dialog)> step) {
    layer::dialogs::add_idle_step(std::move(step));
}

void advance_clock(DWORD ms) {
    if (layer::clock::source() != layer::clock::Source::virtual_time)
        layer::clock::use_virtual(layer::clock::local_time());
    layer::clock::advance_virtual(ms);
}

void answer_message_boxes(std::initializer_list<int> answers) {
    layer::message_boxes::script_answers(std::vector<int>(answers));
}

std::vector<MessageBoxRecord> message_boxes() {
    std::vector<MessageBoxRecord> out;
    for (const auto& box : layer::message_boxes::shown())
        out.push_back(MessageBoxRecord{box.caption, box.text, box.style, box.answer});
    return out;
}

} // namespace dawnrig::test
