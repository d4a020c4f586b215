// The layer's side of the clipboard, for the backends and the test API.
#pragma once

namespace layer::clipboard {

// Another program of the desktop took the clipboard: what the program put
// there is gone (unless it is putting something there right now).
void taken_elsewhere();

// Empties the clipboard and closes it, whoever had it open (tests).
void forget();

} // namespace layer::clipboard
