// The main window's values that the watch reads: whether its face may be
// drawn, the face control, and whether the About box is open.
#pragma once

#include "win32.h"

extern int WatchVisible;  // 1 while the window is shown from the tray
extern HWND WatchDisplay; // control 1000, the face
extern int AboutBoxOpen;
