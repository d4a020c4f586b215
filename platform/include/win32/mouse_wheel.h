// The mouse wheel: WM_MOUSEWHEEL goes to the focus window, which hands it
// to its parent when it has no use for it (DefWindowProcA does).
#pragma once

#include "win32/types.h"

#define WM_MOUSEWHEEL 0x020A
// One notch of the wheel; forward (away from the user) is positive.
#define WHEEL_DELTA 120
#define WHEEL_PAGESCROLL ((UINT)0xFFFFFFFF)

// wParam: the key state (MK_*) in the low word, the distance in the high
// word; lParam: the pointer's screen position.
#define GET_WHEEL_DELTA_WPARAM(wParam) ((short)HIWORD(wParam))
#define GET_KEYSTATE_WPARAM(wParam) (LOWORD(wParam))
