// A small program of the layer for the clipboard's end-to-end tests: a
// window with one edit field holding the text given as its argument, all
// selected, with the keyboard focus. It writes one line per event to
// standard output, bytes outside ASCII as \xHH:
//   ready                the window shows and the field has the focus
//   text <text>          the field's text changed (EN_CHANGE)
//   pasted <text>        a paste ended (WM_PASTE), with the field's text
//   copied               a copy ended (WM_COPY)
#include "win32.h"

#include <cstdio>
#include <string>

namespace {

HWND field = nullptr;
WNDPROC field_proc = nullptr;

std::string Escaped(HWND hwnd) {
    char text[512] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    std::string out;
    for (const char* p = text; *p; ++p) {
        auto c = static_cast<unsigned char>(*p);
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += c >= 0x20 && c < 0x7F && c != '\\' ? std::string(1, static_cast<char>(c))
                                                  : std::string(hex);
    }
    return out;
}

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

LRESULT CALLBACK FieldProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT r = CallWindowProcA(field_proc, hwnd, msg, wp, lp);
    if (msg == WM_PASTE) Say("pasted " + Escaped(hwnd));
    if (msg == WM_COPY) Say("copied");
    return r;
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        if (HIWORD(wp) == EN_CHANGE) Say("text " + Escaped(field));
        return 0;
    case WM_APP: Say("ready"); return 0;
    case WM_CLOSE: PostQuitMessage(0); return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

} // namespace

int main(int argc, char** argv) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = MainProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
    wc.lpszClassName = "ClipboardProbe";
    RegisterClassA(&wc);
    HWND main = CreateWindowExA(0, "ClipboardProbe", "Clipboard probe",
                                WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 100, 100, 320, 90, nullptr,
                                nullptr, nullptr, nullptr);
    field = CreateWindowExA(WS_EX_CLIENTEDGE, "edit", argc > 1 ? argv[1] : "",
                            WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 290, 23, main,
                            reinterpret_cast<HMENU>(1), nullptr, nullptr);
    SendMessageA(field, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
    field_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FieldProc)));
    ShowWindow(main, SW_SHOW);
    SetForegroundWindow(main);
    SetFocus(field);
    SendMessageA(field, EM_SETSEL, 0, -1);
    UpdateWindow(main);
    PostMessageA(main, WM_APP, 0, 0);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
