// The scheduler's engine: events started on their hot keys and at their
// moments.
#pragma once

#include "win32.h"

// WM_HOTKEY of the main window: starts the event of that hot key.
INT_PTR EventHotKey(int id);
