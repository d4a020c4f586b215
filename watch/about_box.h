// The About box (dialog 105) with its animated logo, and DrawLogo, which
// also paints the still logo on the main window.
#pragma once

#include "win32.h"

extern const char LogoText[];
extern BYTE LogoShade; // where the next frame of the animation begins

INT_PTR CALLBACK AboutBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Paints `text` at (x centre, y top) in a large serif face, filled with
// two-pixel bands from RGB(0, shade, 255) down by `step`; returns the shade
// after the last band.
BYTE DrawLogo(HDC dc, int x, int y, const char* text, int step, BYTE shade);

// The logo's centre and top for a window: a third of its client width
// and `top`, both mapped from dialog units.
POINT LogoPosition(HWND window, int top);
