// The scheduler's page of the settings sheet.
#pragma once

#include "win32.h"

INT_PTR CALLBACK SchedulerPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
