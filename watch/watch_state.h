// The watch's state machine: the four buttons, the three watch timers and
// the steps each redraw of the face takes on the state (stopwatch counting,
// view countdowns, blinking and the automatic end of a setting).
#pragma once

#include "win32.h"

// The commands of the four buttons.
constexpr int WatchCommandAlarm = 40009;
constexpr int WatchCommandSet = 40010;
constexpr int WatchCommandDate = 40011;
constexpr int WatchCommandAltm = 40013;

// The watch timers of the main window and their periods.
constexpr UINT_PTR WatchTimerNormal = 115;    // 1000 ms
constexpr UINT_PTR WatchTimerSetting = 225;   // 250 ms, while a field is set
constexpr UINT_PTR WatchTimerStopwatch = 333; // 100 ms, the stopwatch

extern int SetField;       // 0 none; 1 s, 2 min, 3 h, 4 year or alarm ON/OFF, 5 month, 6 day
extern int AlarmView;      // redraws the alarm view still lasts; 5 while the alarm is set
extern int DateView;       // redraws the date view still lasts
extern int StopwatchState; // 0 off, 1 zero, 2 running, 3 stopped
extern SYSTEMTIME WorkingTime;
extern int ValueEdited;    // the next redraw shows WorkingTime once
extern int BlinkCount;     // blink periods left before a setting ends by itself
extern int BlinkPhase;
extern int WatchTimerId;

void WatchSetCommand(HWND window);
void WatchDateCommand(HWND window);
void WatchAlarmCommand(HWND window);
void WatchAltmCommand(HWND window);

void CALLBACK WatchTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

void ResetWatchState();
void AdvanceStopwatch();

// pairs[i] holds the tens and units of the left, middle and right pair
// about to be drawn; a blanked pair gets -1 in both.
void BlinkStep(int pairs[3][2]);

int MonthLength(int month, int year);
