// The test API's mouse wheel.
#pragma once

#include "win32.h"

namespace dawnrig::test {

// Turns the wheel by `delta` (WHEEL_DELTA a notch; forward is positive)
// with the pointer at a point of `hwnd`'s client area, through the same
// path as a real wheel: WM_MOUSEWHEEL goes to the focus window, with the
// buttons held and Shift and Ctrl as the test API last pressed them. Then
// pumps the queue.
void mouse_wheel(HWND hwnd, int x, int y, int delta);

} // namespace dawnrig::test
