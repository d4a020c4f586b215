// The button bar. Its window procedure is replaced: it paints the bar
// from bitmap 123 with the pressed zone's slice from bitmap 124, and turns
// the left mouse button into watch commands. Everything else goes to the
// owner-draw button it was.
#include "watch/button_bar.h"

#include "frame/program.h"
#include "resources/resource.h"
#include "watch/watch_state.h"

// Runs one subclassed control as a bar of four push zones. BarProc hands paint and left-button
// mouse messages to handlers that share PressedZone: PressZone sets it, redraws, sends the zone's
// command to the main window and starts the repeat timer, and ReleaseZone undoes this. OnPaint and
// RepeatProc only read it. SubclassButtonBar has to come first, and it serves a single control
// until UnsubclassButtonBar is called.
int PressedZone = 0;
int LastLeftZone = 0;
// 1 from a left press, even one that hits no zone, until the button comes up; OnMouseMove needs it
// to press a zone again.
int BarCaptured = 0;

namespace {

constexpr UINT_PTR RepeatTimer = 777;
constexpr UINT RepeatPeriod = 250;
constexpr int BarWidth = 291, BarHeight = 27;

HWND SubclassedBar = nullptr;
WNDPROC PreviousBarProc = nullptr;

struct Zone {
    int left, right;   // hit box x, inclusive
    int command;
    RECT slice;        // pressed slice and redraw rectangle
};

// The hit boxes are inclusive on both ends; y runs from 1 to 25.
const Zone Zones[4] = {
    {1, 71, WatchCommandSet, {0, 0, 72, 26}},
    {74, 144, WatchCommandDate, {73, 0, 145, 26}},
    {147, 217, WatchCommandAlarm, {146, 0, 218, 26}},
    {220, 290, WatchCommandAltm, {219, 0, 291, 26}},
};

// Returns 1 to 4, or 0 for a miss. The zones leave two-pixel gaps: x = 71 gives 1, 72 and 73 give
// 0, and 74 gives 2.
int ZoneAt(int x, int y) {
    if (y < 1 || y > 25) return 0;
    for (int i = 0; i < 4; ++i)
        if (x >= Zones[i].left && x <= Zones[i].right) return i + 1;
    return 0;
}

bool InsideZone(int zone, int x, int y) { return zone != 0 && ZoneAt(x, y) == zone; }

// Needs a zone from 1 to 4, as 0 would index before the table. UpdateWindow paints at once, so the
// new look shows before the caller goes on.
void RedrawZone(HWND bar, int zone) {
    InvalidateRect(bar, &Zones[zone - 1].slice, FALSE);
    UpdateWindow(bar);
}

void SendCommand(HWND bar, int command) {
    SendMessageA(MainWindow, WM_COMMAND, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(bar));
}

// Ticks for whichever zone is held, but sends nothing unless a field is being set, and then only
// for zones 2 and 3.
void CALLBACK RepeatProc(HWND bar, UINT, UINT_PTR, DWORD) {
    if (SetField == 0) return;
    if (PressedZone == 2) SendCommand(bar, WatchCommandDate);
    else if (PressedZone == 3) SendCommand(bar, WatchCommandAlarm);
}

// Steps 4 to 6 of a press, also taken by a drag back into the zone.
void PressZone(HWND bar, int zone) {
    // Set before the redraw because OnPaint reads it to choose the slice.
    PressedZone = zone;
    RedrawZone(bar, zone);
    SendCommand(bar, Zones[zone - 1].command);
    SetTimer(bar, RepeatTimer, RepeatPeriod, RepeatProc);
}

void ReleaseZone(HWND bar) {
    // Kept because the redraw needs the zone after PressedZone is cleared; callers check first
    // that a zone is pressed.
    int zone = PressedZone;
    PressedZone = 0;
    RedrawZone(bar, zone);
    KillTimer(bar, RepeatTimer);
}

// Loads a bar bitmap with the system's colours in place of the four it
// was drawn in.
HBITMAP LoadBarBitmap(int id) {
    COLORMAP map[4] = {
        {RGB(192, 192, 192), GetSysColor(COLOR_BTNFACE)},
        {RGB(255, 255, 255), GetSysColor(COLOR_BTNHIGHLIGHT)},
        {RGB(128, 128, 128), GetSysColor(COLOR_BTNSHADOW)},
        {RGB(0, 0, 128), GetSysColor(COLOR_ACTIVECAPTION)},
    };
    return CreateMappedBitmap(ProgramInstance, id, 0, map, 4);
}

void OnPaint(HWND bar) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar, &ps);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP rest = LoadBarBitmap(IDB_BAR);
    BITMAP info{};
    GetObjectA(rest, sizeof info, &info);
    HGDIOBJ previous = SelectObject(memory, rest);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    // A bitmap still selected into a DC can't be deleted, so the old one goes back first.
    SelectObject(memory, previous);
    DeleteObject(rest);
    if (PressedZone != 0) {
        HBITMAP pressed = LoadBarBitmap(IDB_BAR_PRESSED);
        previous = SelectObject(memory, pressed);
        int left = Zones[PressedZone - 1].slice.left;
        BitBlt(dc, left, 0, 72, 26, memory, left, 0, SRCCOPY);
        SelectObject(memory, previous);
        DeleteObject(pressed);
    }
    DeleteDC(memory);
    EndPaint(bar, &ps);
}

void OnLeftButtonDown(HWND bar, int x, int y) {
    if (PressedZone != 0) return;
    // Capture keeps moves and the release coming here when the pointer leaves the bar.
    SetCapture(bar);
    BarCaptured = 1;
    int zone = ZoneAt(x, y);
    if (zone != 0) PressZone(bar, zone);
}

void OnMouseMove(HWND bar, int x, int y, WPARAM keys) {
    if (PressedZone != 0) {
        if (InsideZone(PressedZone, x, y)) return;
        LastLeftZone = PressedZone;
        ReleaseZone(bar);
        return;
    }
    // An exact match: Ctrl, Shift or a second button held along with the left one blocks the new
    // press.
    if (BarCaptured != 1 || keys != MK_LBUTTON) return;
    int zone = ZoneAt(x, y);
    if (zone != 0 && zone == LastLeftZone) PressZone(bar, zone);
}

void OnLeftButtonUp(HWND bar) {
    ReleaseCapture();
    BarCaptured = 0;
    if (PressedZone != 0) ReleaseZone(bar);
}

LRESULT CALLBACK BarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != SubclassedBar) return CallWindowProcA(PreviousBarProc, window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: OnPaint(window); return 0;
    case WM_SETCURSOR:
        if (ButtonBarCursor != nullptr) SetCursor(ButtonBarCursor);
        return TRUE;
    // The signed macros matter under capture, when coordinates left of or above the bar are
    // negative.
    case WM_MOUSEMOVE: OnMouseMove(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam); return 0;
    case WM_LBUTTONDOWN: OnLeftButtonDown(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_LBUTTONUP: OnLeftButtonUp(window); return 0;
    }
    return CallWindowProcA(PreviousBarProc, window, message, wParam, lParam);
}

} // namespace

int SubclassButtonBar(HWND control) {
    if (control == nullptr || SubclassedBar != nullptr) return 0;
    SubclassedBar = control;
    PreviousBarProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BarProc)));
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW;
    SetWindowPos(control, HWND_NOTOPMOST, 0, 0, BarWidth, BarHeight, flags | SWP_NOMOVE);
    // Centred in the parent's client area; the top stays where it was.
    HWND parent = GetParent(control);
    RECT client, bar;
    GetClientRect(parent, &client);
    GetWindowRect(control, &bar);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bar), 2);
    // In a client area 401 wide this gives 200 - 145 = 55.
    int x = client.right / 2 - (bar.right - bar.left) / 2;
    SetWindowPos(control, HWND_NOTOPMOST, x, bar.top, 0, 0, flags | SWP_NOSIZE);
    return 1;
}

int UnsubclassButtonBar(HWND control) {
    if (control == nullptr || SubclassedBar == nullptr) return 0;
    // The procedure goes back before its pointer is cleared, since BarProc forwards through it.
    SetWindowLongPtrA(SubclassedBar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PreviousBarProc));
    SubclassedBar = nullptr;
    PreviousBarProc = nullptr;
    return 1;
}
