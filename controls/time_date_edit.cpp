// The Time_Date_Edit class. The class is registered at start-up; its
// fields and spinner join this file with the event editor.
#include "controls/time_date_edit.h"

namespace {

LRESULT CALLBACK TimeDateEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

ATOM RegisterTimeDateEditClass(HINSTANCE instance) {
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = TimeDateEditProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "Time_Date_Edit";
    return RegisterClassA(&wc);
}
