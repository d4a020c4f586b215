// The wheel, handed to the layer's input as a backend does.
#include "mouse_wheel.h"

#include "dawnrig_test.h"
#include "user/input.h"

namespace dawnrig::test {

void mouse_wheel(HWND hwnd, int x, int y, int delta) {
    POINT at{x, y};
    ClientToScreen(hwnd, &at);
    WPARAM keys = 0;
    auto held = [](int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; };
    if (held(VK_LBUTTON)) keys |= MK_LBUTTON;
    if (held(VK_RBUTTON)) keys |= MK_RBUTTON;
    if (held(VK_MBUTTON)) keys |= MK_MBUTTON;
    if (held(VK_SHIFT)) keys |= MK_SHIFT;
    if (held(VK_CONTROL)) keys |= MK_CONTROL;
    layer::input::wheel_event(at, delta, keys);
    pump();
}

} // namespace dawnrig::test
