// Program-wide values of the application frame: the module instance, the
// caption of every message box, the main window and the button-bar cursor.
#pragma once

#include "win32.h"

extern HINSTANCE ProgramInstance;
extern char ProgramCaption[256];
extern HWND MainWindow;
extern HCURSOR ButtonBarCursor;
