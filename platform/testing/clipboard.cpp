// The headless desktop's clipboard, for tests.
#include "clipboard.h"

#include "backend/headless/clipboard_store.h"

namespace dawnrig::test {

std::optional<std::string> desktop_clipboard() {
    return layer::headless::clipboard_load();
}

void copy_elsewhere(std::optional<std::string> text) {
    layer::headless::clipboard_taken(std::move(text));
}

} // namespace dawnrig::test
