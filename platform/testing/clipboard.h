// The test API's view of the desktop's clipboard, as other programs of a
// (headless) desktop share it with the program.
#pragma once

#include <optional>
#include <string>

namespace dawnrig::test {

// The text other programs would paste: what the program's last change of
// the clipboard handed over; none when it holds no text.
std::optional<std::string> desktop_clipboard();

// Another program copies `text` (none: it empties the clipboard). The
// program's own clipboard data go, as on a real desktop.
void copy_elsewhere(std::optional<std::string> text);

} // namespace dawnrig::test
