// A small program of the layer for the keyboard's end-to-end tests: one
// window with the keyboard focus, which writes one line per keyboard
// message to standard output, as the program sees it:
//   ready                          the window shows with the focus
//   key down|up VK sys ctrl alt    WM_(SYS)KEYDOWN/UP: the virtual key in hex,
//                                  1 for the SYS form, GetKeyState's Ctrl and Alt
//   char XX / syschar XX           WM_CHAR / WM_SYSCHAR: one byte, in hex
//   activate alt                   WM_ACTIVATE (active), GetKeyState's Alt
#include "win32.h"

#include <cstdio>

namespace {

int Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0 ? 1 : 0; }

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
        bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
        bool sys = msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP;
        std::printf("key %s %02X %d ctrl=%d alt=%d\n", down ? "down" : "up", static_cast<unsigned>(wp), sys ? 1 : 0,
                    Down(VK_CONTROL), Down(VK_MENU));
        break;
    }
    case WM_CHAR:
    case WM_SYSCHAR:
        std::printf("%s %02x\n", msg == WM_CHAR ? "char" : "syschar", static_cast<unsigned>(wp));
        break;
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) std::printf("activate alt=%d\n", Down(VK_MENU));
        break;
    case WM_APP: std::printf("ready\n"); break;
    case WM_CLOSE: PostQuitMessage(0); return 0;
    }
    std::fflush(stdout);
    // The keys are the probe's alone: no menu, no close on Alt+F4.
    if (msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP || msg == WM_SYSCHAR) return 0;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

} // namespace

int main() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = MainProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
    wc.lpszClassName = "KeyProbe";
    RegisterClassA(&wc);
    HWND main = CreateWindowExA(0, "KeyProbe", "Key probe", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 100, 100, 320,
                                90, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(main, SW_SHOW);
    SetForegroundWindow(main);
    SetFocus(main);
    UpdateWindow(main);
    PostMessageA(main, WM_APP, 0, 0);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
