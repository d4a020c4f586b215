// The headless desktop's clipboard: the text last handed to the backend,
// kept in the process, and the test API's way to play another program
// that copies text.
#pragma once

#include <optional>
#include <string>

namespace layer::headless {

void clipboard_store(std::optional<std::string> text);
std::optional<std::string> clipboard_load();

// Another program of the desktop takes the clipboard with `text` (none: it
// empties it); the program hears it as from a shared desktop.
void clipboard_taken(std::optional<std::string> text);

} // namespace layer::headless
