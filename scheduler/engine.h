// The scheduler's engine: a copy of the event file's records in memory,
// their global hot keys, and the minute tick that starts the events whose
// moment has come. Everything here runs on the user-interface thread.
#pragma once

#include "scheduler/event_file.h"

// The scheduler's timer on the main window.
const UINT_PTR SchedulerTimer = 1999;

// null and -1 while there is no table; 0 and -1 both mean no events.
extern EventRecord* EventTable;
extern int EventCount;

// 1, or 0 when a record cannot be read (its message has been shown; the
// table is released). Registers the hot keys and starts the timer.
int ReloadEventTable();
void ReleaseEventTable();

void CALLBACK SchedulerTick(HWND hwnd, UINT message, UINT_PTR id, DWORD time);
// Counts a period down by one minute; 1 when it has reached 0:00.
int CountDownPeriod(SYSTEMTIME* periodLeft);
// WM_HOTKEY of the main window: starts the events of that hot key. 0 while
// the settings sheet is open, else 1.
INT_PTR EventHotKey(int id);
// Starts the record's command line and does not wait for it; a failure is
// shown in a box.
void LaunchEventCommand(const EventRecord* record);
void RegisterEventHotKey(const EventRecord* record);
void UnregisterEventHotKey(const EventRecord* record);
