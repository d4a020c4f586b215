// The event editor: a modal dialog over one EventRecord.
#pragma once

#include "scheduler/event_file.h"
#include "win32.h"

// Opened with DialogBoxParamA and the record as its parameter; ends with
// IDOK after copying the edit over the record, IDCANCEL leaving it as it
// was, or -1 for a null record.
INT_PTR CALLBACK EventEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
