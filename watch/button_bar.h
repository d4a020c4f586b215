// The bar of the four watch buttons (control 1022): drawn from two
// bitmaps, pressed with the mouse; a press sends its command at once, and
// DATE and ALARM repeat while a field is being set.
#pragma once

#include "win32.h"

int SubclassButtonBar(HWND control);
int UnsubclassButtonBar(HWND control);

// The bar's state, for those who look at it.
extern int PressedZone;  // 0 none, 1-4
extern int LastLeftZone; // the zone last left by dragging, never cleared
extern int BarCaptured;
