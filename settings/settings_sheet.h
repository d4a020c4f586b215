// The settings sheet: three pages for the alarm, the chime and the
// scheduler, opened modally from the tray menu and the main window.
#pragma once

#include "win32.h"

// 1 while the sheet is open; the scheduler starts nothing meanwhile.
extern int SettingsSheetOpen;

// Whether a wave output device exists, asked afresh as the alarm page or
// the chime page is made; the pages' enable rules follow it.
extern int SoundDevicePresent;

// Runs the sheet and returns when it closes; does nothing while a sheet is
// already open. The caller saves the settings afterwards.
void OpenSettingsSheet(HINSTANCE instance, HWND owner);

// The dialog procedures of the alarm page and the chime page; the
// scheduler's page is the scheduler's (scheduler/scheduler_page.h).
INT_PTR CALLBACK AlarmPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ClockPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Answers a page's message: the result goes to DWLP_MSGRESULT.
INT_PTR PageAnswer(HWND page, LRESULT result);
