// The Time_Date_Edit window class: a composite time and date field.
#pragma once

#include "win32.h"

// Registers the class for `instance`; zero on failure, with the reason in
// GetLastError.
ATOM RegisterTimeDateEditClass(HINSTANCE instance);
