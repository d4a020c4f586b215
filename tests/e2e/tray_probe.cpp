// A small program of the layer with one notification-area icon, for the
// tray's end-to-end tests: the icon's tip is "Probe" and its picture the
// standard application icon. A double click on it changes both (the tip to
// "Probe changed", the picture to the warning icon); its menu's one item
// "&Delete && forget_it" (with the accelerator's text "Del") takes the icon
// away. It writes one line per event to standard output:
//   added                 the icon was added
//   changed               the double click changed the icon
//   deleted               "Delete" took it away
#include "win32.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr UINT tray_message = WM_USER + 1;

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

NOTIFYICONDATAA Icon(HWND hwnd, HICON icon, const char* tip) {
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = hwnd;
    data.uID = 7;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = tray_message;
    data.hIcon = icon;
    std::strncpy(data.szTip, tip, sizeof data.szTip - 1);
    return data;
}

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == tray_message && lp == WM_LBUTTONDBLCLK) {
        NOTIFYICONDATAA data = Icon(hwnd, LoadIconA(nullptr, IDI_WARNING), "Probe changed");
        if (Shell_NotifyIconA(NIM_MODIFY, &data)) Say("changed");
        return 0;
    }
    if (msg == tray_message && lp == WM_RBUTTONUP) {
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, 1, "&Delete && forget_it\tDel");
        POINT at{};
        GetCursorPos(&at);
        UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, at.x, at.y, 0, hwnd, nullptr));
        DestroyMenu(menu);
        NOTIFYICONDATAA data = Icon(hwnd, nullptr, "");
        if (chosen == 1 && Shell_NotifyIconA(NIM_DELETE, &data)) Say("deleted");
        return 0;
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(hwnd, msg, wp, lp);
}

} // namespace

int main() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.lpszClassName = "TrayProbe";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "TrayProbe", "Tray probe", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
    NOTIFYICONDATAA data = Icon(hwnd, LoadIconA(nullptr, IDI_APPLICATION), "Probe");
    if (!Shell_NotifyIconA(NIM_ADD, &data)) return 1;
    Say("added");
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return 0;
}
