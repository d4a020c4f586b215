// The settings sheet: three pages for the alarm, the chime and the
// scheduler, opened modally from the tray menu and the main window.
#pragma once

#include "win32.h"

// 1 while the sheet is open; the scheduler starts nothing meanwhile.
extern int SettingsSheetOpen;

// Runs the sheet and returns when it closes; does nothing while a sheet is
// already open.
void OpenSettingsSheet(HINSTANCE instance, HWND owner);
