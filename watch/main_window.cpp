// The main window's dialog procedure. It lives hidden for most of the run;
// the tray icon shows it, and its own buttons, Enter, Esc and the close box
// hide it again. Only the tray menu's Exit ends the program.
#include "watch/main_window.h"

#include "alarm/alarm.h"
#include "frame/program.h"
#include "frame/settings.h"
#include "resources/resource.h"
#include "scheduler/engine.h"
#include "settings/settings_sheet.h"
#include "watch/about_box.h"
#include "watch/button_bar.h"
#include "watch/face.h"
#include "watch/watch_state.h"

// Sets up the dialog once and then routes its messages. OnInitDialog builds the system menu, the
// two subclassed controls, the timer, the settings and the tray icon; MainWindowTeardown removes
// the timer, the subclasses and the icon. In between, ShowWatchWindow and HideWatchWindow keep
// WatchVisible in step with the window, and the face paints only while it is 1. Settings are
// loaded at start and at each showing, and saved on hiding, after the settings sheet and at the
// end.
int WatchVisible = 0;
HWND WatchDisplay = nullptr;
// The About box is modal but runs its own message loop, so the tray menu can still ask for it;
// this flag turns away a second one.
int AboutBoxOpen = 0;
// Becomes 1 only when OnInitDialog has passed all its checks.
int MainWindowReady = 0;

namespace {

constexpr int MainLogoTop = 10;
constexpr int TrayStripWidth = 50;

// A dialog procedure's return value only says whether the message was handled; the actual result
// travels in DWLP_MSGRESULT.
INT_PTR Answer(HWND dialog, LRESULT result) {
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
    return TRUE;
}

// The window and id together name the icon, so adding and deleting must both start from this.
NOTIFYICONDATAA TrayIconData(HWND window) {
    NOTIFYICONDATAA nid = {};
    nid.cbSize = sizeof nid;
    nid.hWnd = window;
    nid.uID = TrayIconId;
    return nid;
}

// Initialisation gives up by ending the dialog; the window stays, hidden.
INT_PTR GiveUp(HWND dialog) { return EndDialog(dialog, IDCANCEL); }

INT_PTR OnInitDialog(HWND dialog) {
    // A live MainWindow means setup has been done, so nothing is added twice.
    if (IsWindow(MainWindow)) return TRUE;
    HMENU systemMenu = GetSystemMenu(dialog, FALSE);
    if (systemMenu == nullptr) return GiveUp(dialog);
    char text[256];
    AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
    LoadStringA(ProgramInstance, IDS_ALWAYS_ON_TOP, text, sizeof text);
    AppendMenuA(systemMenu, MF_STRING, IDM_ON_TOP, text);
    LoadStringA(ProgramInstance, IDS_ABOUT_ITEM, text, sizeof text);
    AppendMenuA(systemMenu, MF_STRING, IDM_ABOUT, text);
    InitCommonControls();
    WatchDisplay = GetDlgItem(dialog, IDC_WATCH_DISPLAY);
    if (!SubclassWatchDisplay(WatchDisplay)) return GiveUp(dialog);
    if (!SubclassButtonBar(GetDlgItem(dialog, IDC_BUTTON_BAR))) return GiveUp(dialog);
    WatchTimerId = static_cast<int>(SetTimer(dialog, WatchTimerNormal, 1000, WatchTimerProc));
    LoadSettings(0);
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
    HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_WATCH));
    NOTIFYICONDATAA nid = TrayIconData(dialog);
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nid.uCallbackMessage = WM_TRAYICON;
    nid.hIcon = icon;
    lstrcpynA(nid.szTip, ProgramCaption, sizeof nid.szTip);
    if (!Shell_NotifyIconA(NIM_ADD, &nid)) return GiveUp(dialog);
    SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    MainWindowReady = 1;
    return TRUE;
}

// The 50-pixel strip at the notification area and the window's caption
// strip; false when there is no taskbar to animate from.
bool AnimationRects(HWND window, RECT* tray, RECT* caption) {
    HWND taskbar = FindWindowA("Shell_TrayWnd", nullptr);
    HWND area = taskbar != nullptr ? FindWindowExA(taskbar, nullptr, "TrayNotifyWnd", nullptr) : nullptr;
    if (area == nullptr) return false;
    RECT n, w;
    GetWindowRect(area, &n);
    GetWindowRect(window, &w);
    // With the area at (900, 740) and a caption 20 high, the tray strip is 900 to 950 across and
    // 740 to 760 down.
    int captionHeight = GetSystemMetrics(SM_CYCAPTION);
    *tray = RECT{n.left, n.top, n.left + TrayStripWidth, n.top + captionHeight};
    *caption = RECT{w.left, w.top, w.right, w.top + captionHeight};
    return true;
}

void ShowAboutBox() {
    if (AboutBoxOpen != 0) return;
    AboutBoxOpen = 1;
    DialogBoxParamA(ProgramInstance, MAKEINTRESOURCEA(IDD_ABOUT), MainWindow, AboutBoxProc, 0);
    AboutBoxOpen = 0;
}

void OpenSettings() {
    OpenSettingsSheet(ProgramInstance, MainWindow);
    SaveSettings();
}

void ShowTrayMenu(HWND window) {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
    HMENU menu = LoadMenuA(instance, MAKEINTRESOURCEA(IDM_TRAY));
    HMENU popup = GetSubMenu(menu, 0);
    // Without the foreground, a click elsewhere wouldn't close the menu; the WM_NULL posted
    // afterwards completes the same well-known tray routine.
    SetForegroundWindow(window);
    POINT at;
    GetCursorPos(&at);
    SetMenuDefaultItem(popup, 0, TRUE);
    // Returns the chosen id rather than posting WM_COMMAND; 0, when the menu is dismissed, matches
    // no case below.
    UINT command = static_cast<UINT>(
        TrackPopupMenu(popup, TPM_RETURNCMD | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr));
    DestroyMenu(popup);
    DestroyMenu(menu);
    PostMessageA(window, WM_NULL, 0, 0);
    switch (command) {
    case IDM_EXIT: PostQuitMessage(1); break;
    case IDM_SHOW: ShowWatchWindow(); break;
    case IDM_SETTINGS: OpenSettings(); break;
    case IDM_ABOUT: ShowAboutBox(); break;
    }
}

INT_PTR OnTrayIcon(HWND window, LPARAM mouseMessage) {
    switch (mouseMessage) {
    case WM_RBUTTONUP: ShowTrayMenu(window); break;
    case WM_LBUTTONDBLCLK: ShowWatchWindow(); break;
    }
    return TRUE;
}

void WatchCommand(void (*command)(HWND)) {
    // Set before the command runs, so any of the four watch buttons also asks for the sound to
    // stop.
    StopSoundRequested = 1;
    command(MainWindow);
}

// Every command id in one place.
INT_PTR OnCommand(HWND dialog, int id) {
    switch (id) {
    case IDOK:
    case IDCANCEL: HideWatchWindow(); break;
    case IDM_SET: WatchCommand(WatchSetCommand); break;
    case IDM_DATE: WatchCommand(WatchDateCommand); break;
    case IDM_ALARM: WatchCommand(WatchAlarmCommand); break;
    case IDM_ALTM: WatchCommand(WatchAltmCommand); break;
    case IDM_SETTINGS: OpenSettings(); break;
    }
    return Answer(dialog, 0);
}

void ToggleAlwaysOnTop() {
    HMENU systemMenu = GetSystemMenu(MainWindow, FALSE);
    if (systemMenu == nullptr) return;
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW;
    // The check mark serves as the record of the topmost state, so mark and window position change
    // together.
    if (GetMenuState(systemMenu, IDM_ON_TOP, MF_BYCOMMAND) & MF_CHECKED) {
        CheckMenuItem(systemMenu, IDM_ON_TOP, MF_BYCOMMAND | MF_UNCHECKED);
        SetWindowPos(MainWindow, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
    } else {
        CheckMenuItem(systemMenu, IDM_ON_TOP, MF_BYCOMMAND | MF_CHECKED);
        SetWindowPos(MainWindow, HWND_TOPMOST, 0, 0, 0, 0, flags);
    }
}

INT_PTR OnSysCommand(WPARAM command) {
    if (command == IDM_ON_TOP) ToggleAlwaysOnTop();
    else if (command == IDM_ABOUT) ShowAboutBox();
    // That default handling also turns the close box into IDCANCEL, which OnCommand answers by
    // hiding the window.
    return FALSE; // the default handling follows
}

INT_PTR OnPaint(HWND dialog) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    POINT at = LogoPosition(dialog, MainLogoTop);
    // The returned shade is dropped, so LogoShade stays with the About box's animation.
    DrawLogo(dc, at.x, at.y, LogoText, 5, 255);
    EndPaint(dialog, &ps);
    return Answer(dialog, 0);
}

INT_PTR OnShowWindow(HWND dialog, BOOL shown) {
    // ShowWindow with SW_HIDE ends up here, so HideWatchWindow needs no save of its own.
    if (!shown) SaveSettings();
    return Answer(dialog, TRUE);
}

} // namespace

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog(dialog);
    case WM_SHOWWINDOW: return OnShowWindow(dialog, static_cast<BOOL>(wParam));
    case WM_COMMAND: return OnCommand(dialog, LOWORD(wParam));
    case WM_SYSCOMMAND: return OnSysCommand(wParam);
    case WM_PAINT: return OnPaint(dialog);
    case WM_HOTKEY: return EventHotKey(static_cast<int>(wParam));
    case WM_TRAYICON: return OnTrayIcon(dialog, lParam);
    case WM_DESTROY:
        MainWindowTeardown(dialog);
        return Answer(dialog, 0);
    }
    return FALSE;
}

void ShowWatchWindow() {
    LoadSettings(1);
    RECT w;
    GetWindowRect(MainWindow, &w);
    int x = (GetSystemMetrics(SM_CXSCREEN) - (w.right - w.left)) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - (w.bottom - w.top)) / 2;
    SetWindowPos(MainWindow, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    RECT tray, caption;
    // Tested before the window is shown: one already on screen skips the animation.
    if (!IsWindowVisible(MainWindow) && AnimationRects(MainWindow, &tray, &caption))
        DrawAnimatedRects(MainWindow, IDANI_CAPTION, &tray, &caption);
    // Set before ShowWindow, because the face draws nothing on a paint that finds it at 0.
    WatchVisible = 1;
    ShowWindow(MainWindow, SW_RESTORE);
    SetForegroundWindow(MainWindow);
}

void HideWatchWindow() {
    RECT tray, caption;
    // The same rectangles as on showing, swapped, so the caption shrinks into the tray.
    if (IsWindowVisible(MainWindow) && AnimationRects(MainWindow, &tray, &caption))
        DrawAnimatedRects(MainWindow, IDANI_CAPTION, &caption, &tray);
    ShowWindow(MainWindow, SW_HIDE);
    WatchVisible = 0;
}

void MainWindowTeardown(HWND window) {
    if (!IsWindow(window)) return;
    KillTimer(window, static_cast<UINT_PTR>(WatchTimerId));
    // Records never loaded hold zeros, not the user's settings.
    if (SettingsLoaded) SaveSettings();
    // WM_DESTROY reaches the dialog before its children go, so the two controls can still be found
    // and given back their procedures.
    UnsubclassWatchDisplay(GetDlgItem(window, IDC_WATCH_DISPLAY));
    UnsubclassButtonBar(GetDlgItem(window, IDC_BUTTON_BAR));
    NOTIFYICONDATAA nid = TrayIconData(window);
    Shell_NotifyIconA(NIM_DELETE, &nid);
}
