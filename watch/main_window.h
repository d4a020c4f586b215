// The main window: the modeless dialog 104 that carries the watch face and
// the button bar, its tray icon with the menu, showing and hiding it, and
// its teardown.
#pragma once

#include "win32.h"

constexpr UINT WM_TRAYICON = WM_USER + 100;
constexpr UINT TrayIconId = 103;

extern int WatchVisible;  // 1 while the window is shown from the tray
extern HWND WatchDisplay; // control 1000, the face
extern int AboutBoxOpen;
// 1 once the initialisation has run to its end (the tray icon is there).
extern int MainWindowReady;

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void ShowWatchWindow();
void HideWatchWindow();
// Stops the watch timer, saves the settings, removes the subclasses and
// the tray icon; nothing when `window` is not a window.
void MainWindowTeardown(HWND window);
