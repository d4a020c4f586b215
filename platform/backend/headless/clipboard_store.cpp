// The headless desktop's clipboard text.
#include "backend/headless/clipboard_store.h"

#include "user/clipboard.h"

#include <mutex>

namespace layer::headless {
namespace {

// Keeps one text for the whole process behind a mutex, where none stands for an empty clipboard.
struct Store {
    std::mutex mutex;
    std::optional<std::string> text;
};

Store& store() {
    static Store s;
    return s;
}

} // namespace

void clipboard_store(std::optional<std::string> text) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.text = std::move(text);
}

std::optional<std::string> clipboard_load() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.text;
}

void clipboard_taken(std::optional<std::string> text) {
    clipboard_store(std::move(text));
    // The text is stored and the lock released before the notice goes out, so a read it causes
    // finds the new text.
    clipboard::taken_elsewhere();
}

} // namespace layer::headless
