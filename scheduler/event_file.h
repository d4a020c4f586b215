// The event file beside the executable, which holds the scheduler's
// events; opening it also starts the scheduler.
#pragma once

// Nonzero on success; a failure has already shown its message box.
int OpenEventFile();
void CloseEventFile();
