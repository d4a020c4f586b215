// The watch's modes, worked like a four-button digital wrist-watch. SET
// steps through the fields of the clock or the alarm; while a field is set,
// DATE counts it up and ALARM down; ALTM ends a setting, closes a view or
// runs the stopwatch. All of it runs on the user-interface thread.
#include "watch/watch_state.h"

#include "alarm/alarm.h"
#include "frame/program.h"
#include "frame/settings.h"
#include "watch/face.h"
#include "watch/main_window.h"

// SetField, the two views and StopwatchState together decide what each button does. The handlers
// keep a setting, a view and the stopwatch apart: a stopwatch starts only with all the others at
// 0, and SET leaves it before a field can be chosen. WorkingTime relies on this, since the alarm
// time, an edited clock time and the stopwatch count all live in it.
int SetField = 0;
int AlarmView = 0;
int DateView = 0;
int StopwatchState = 0;
SYSTEMTIME WorkingTime = {};
int ValueEdited = 0;
int BlinkCount = 0;
int BlinkPhase = 1;
int WatchTimerId = WatchTimerNormal;

namespace {

constexpr UINT NormalPeriod = 1000;
constexpr UINT SettingPeriod = 250;
constexpr UINT StopwatchPeriod = 100;
constexpr WORD NoDayOfWeek = 65535;

// UpdateWindow paints before it returns, so a button press shows at once instead of at the next
// timer tick.
void RedrawFaceNow() {
    InvalidateRect(WatchDisplay, nullptr, FALSE);
    UpdateWindow(WatchDisplay);
}

// SetTimer with an id already running on the window replaces that timer and restarts its period. A
// different id would run beside the old one, so callers kill the old timer first.
void StartWatchTimer(UINT_PTR id, UINT period) {
    SetTimer(MainWindow, id, period, WatchTimerProc);
    WatchTimerId = static_cast<int>(id);
}

void SwitchWatchTimer(bool leave) {
    if (leave) {
        if (WatchTimerId == WatchTimerSetting) KillTimer(MainWindow, WatchTimerSetting);
        StartWatchTimer(WatchTimerNormal, NormalPeriod);
        SetField = 0;
        BlinkCount = 0;
    } else {
        if (WatchTimerId == WatchTimerNormal) KillTimer(MainWindow, WatchTimerNormal);
        StartWatchTimer(WatchTimerSetting, SettingPeriod);
    }
}

// AlarmView is still nonzero here if the alarm was being set, so it must be tested to choose the
// view that follows. Setting it to 5 keeps the new alarm time on show for a few more redraws.
void EndSetting() {
    if (AlarmView != 0) AlarmView = 5;
    else DateView = 0;
    SwitchWatchTimer(true);
}

void LeaveStopwatch() {
    StopwatchState = 0;
    if (WatchTimerId == WatchTimerStopwatch) KillTimer(MainWindow, WatchTimerStopwatch);
    StartWatchTimer(WatchTimerNormal, NormalPeriod);
    RedrawFaceNow();
}

void LoadAlarmTime() {
    WorkingTime.wHour = static_cast<WORD>(AlarmSettings.Hour);
    WorkingTime.wMinute = static_cast<WORD>(AlarmSettings.Minute);
    WorkingTime.wSecond = static_cast<WORD>(AlarmSettings.Second);
    WorkingTime.wDayOfWeek = NoDayOfWeek;
}

void ZeroStopwatch() {
    WorkingTime.wHour = 0;
    WorkingTime.wMinute = 0;
    WorkingTime.wSecond = 0;
    WorkingTime.wDayOfWeek = NoDayOfWeek;
    StopwatchState = 1;
}

// One step of a field within [low, high], wrapping at both ends.
WORD Step(WORD value, int low, int high, int direction) {
    if (direction > 0) return static_cast<WORD>(value >= high ? low : value + 1);
    return static_cast<WORD>(value <= low ? high : value - 1);
}

// DATE (+1) and ALARM (-1) while a field is being set.
void ChangeField(int direction) {
    // Each press restarts the countdown to the automatic end of the setting.
    BlinkCount = 20;
    ValueEdited = 1;
    bool alarm = AlarmView != 0;
    if (alarm) LoadAlarmTime();
    else GetLocalTime(&WorkingTime);
    SYSTEMTIME& t = WorkingTime;
    switch (SetField) {
    case 1: t.wSecond = Step(t.wSecond, 0, 59, direction); break;
    case 2: t.wMinute = Step(t.wMinute, 0, 59, direction); break;
    case 3: t.wHour = Step(t.wHour, 0, 23, direction); break;
    case 4:
        // Flipping the low bit serves both directions, so DATE and ALARM do the same on this
        // field.
        if (alarm) AlarmSettings.Active ^= 1;
        else t.wYear = static_cast<WORD>(t.wYear + direction);
        break;
    case 5: t.wMonth = Step(t.wMonth, 1, 12, direction); break;
    case 6: t.wDay = Step(t.wDay, 1, MonthLength(t.wMonth, t.wYear), direction); break;
    }
    if (alarm) {
        AlarmSettings.Hour = t.wHour;
        AlarmSettings.Minute = t.wMinute;
        AlarmSettings.Second = t.wSecond;
    } else {
        // A date that does not exist is refused and the clock keeps its own.
        SetLocalTime(&t);
    }
}

} // namespace

void WatchSetCommand(HWND) {
    if (StopwatchState != 0) {
        LeaveStopwatch();
        return;
    }
    BlinkCount = 20;
    int last;
    if (AlarmView != 0) {
        AlarmView = 5;
        last = 4;
    } else {
        DateView = 0;
        last = 6;
    }
    // SetField runs past the last field to end the setting: for the alarm the fifth press makes it
    // 5, above 4, and SwitchWatchTimer puts it back to 0.
    ++SetField;
    SwitchWatchTimer(SetField > last);
}

void WatchDateCommand(HWND) {
    if (SetField >= 1 && SetField <= 6) {
        ChangeField(+1);
        return;
    }
    switch (StopwatchState) {
    case 1:
    case 3: LeaveStopwatch(); return;
    case 2: StopwatchState = 3; return;
    }
    AlarmView = 0;
    DateView = DateView != 0 ? 0 : 5;
    RedrawFaceNow();
}

// A running stopwatch is stopped by the first press and zeroed by the second; a third, at zero,
// leaves it.
void WatchAlarmCommand(HWND) {
    if (SetField >= 1 && SetField <= 6) {
        ChangeField(-1);
        return;
    }
    switch (StopwatchState) {
    case 1: LeaveStopwatch(); return;
    case 2: StopwatchState = 3; return;
    case 3:
        ZeroStopwatch();
        RedrawFaceNow();
        return;
    }
    if (AlarmView != 0) {
        AlarmView = 0;
    } else {
        AlarmView = 5;
        LoadAlarmTime();
    }
    RedrawFaceNow();
}

void WatchAltmCommand(HWND) {
    if (SetField >= 1 && SetField <= 6) {
        EndSetting();
        return;
    }
    if (AlarmView != 0) {
        AlarmView = 0;
    } else if (DateView != 0) {
        DateView = 0;
    } else {
        switch (StopwatchState) {
        case 0: ZeroStopwatch(); break;
        case 1:
            StopwatchState = 2;
            // After a stop and a zeroing the stopwatch timer is still running, so only a different
            // timer is killed here.
            if (WatchTimerId != WatchTimerStopwatch) KillTimer(MainWindow, static_cast<UINT_PTR>(WatchTimerId));
            StartWatchTimer(WatchTimerStopwatch, StopwatchPeriod);
            break;
        case 2: StopwatchState = 3; break;
        // Stopping left both the count and the timer in place, so resuming needs only the state.
        case 3: StopwatchState = 2; break;
        }
    }
    RedrawFaceNow();
}

void CALLBACK WatchTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    if (!IsIconic(MainWindow) && WatchVisible == 1) {
        HDC dc = GetDC(WatchDisplay);
        DrawWatch(dc);
        ReleaseDC(WatchDisplay, dc);
    }
    // Read after the redraw: a setting that ended in it no longer holds the
    // check back.
    if (!(SetField != 0 && AlarmView != 0)) CheckAlarmAndChime();
}

void ResetWatchState() {
    ValueEdited = 0;
    StopSoundRequested = 0;
    AlarmView = 0;
    DateView = 0;
    SetField = 0;
    BlinkCount = 0;
    StopwatchState = 0;
    if (WatchTimerId != WatchTimerNormal) {
        KillTimer(MainWindow, static_cast<UINT_PTR>(WatchTimerId));
        StartWatchTimer(WatchTimerNormal, NormalPeriod);
    }
}

// Each call adds one tenth, matching the 100 ms period; no clock is read. After 99 minutes, 59
// seconds and 9 tenths the count returns to zero.
void AdvanceStopwatch() {
    // Tenths in wSecond, seconds in wMinute, minutes in wHour.
    SYSTEMTIME& t = WorkingTime;
    if (t.wSecond != 9) {
        ++t.wSecond;
        return;
    }
    t.wSecond = 0;
    if (t.wMinute != 59) {
        ++t.wMinute;
        return;
    }
    t.wMinute = 0;
    t.wHour = static_cast<WORD>(t.wHour == 99 ? 0 : t.wHour + 1);
}

// Every second call blanks the field and takes one from BlinkCount. With one call per 250 ms tick,
// a count of 20 lasts 40 ticks, or 10 seconds, without a press.
void BlinkStep(int pairs[3][2]) {
    BlinkPhase = 1 - BlinkPhase;
    if (BlinkPhase != 1 || BlinkCount == 0) return;
    // The alarm's ON/OFF field blinks its word instead of a pair.
    if (!(SetField == 4 && AlarmView != 0)) {
        int pair = -1;
        switch (SetField) {
        case 1: case 4: pair = 2; break;
        case 2: case 5: pair = 1; break;
        case 3: case 6: pair = 0; break;
        }
        if (pair >= 0) pairs[pair][0] = pairs[pair][1] = -1;
    }
    // EndSetting clears SetField, so this must follow the blanking that reads it.
    if (--BlinkCount == 0) EndSetting();
}

// A month outside 1 to 12 gives 0. February has 29 days when the year's low two bits are clear:
// 2024 gives 29, 2023 gives 28.
int MonthLength(int month, int year) {
    switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return (year & 3) == 0 ? 29 : 28;
    }
    return month >= 1 && month <= 12 ? 31 : 0;
}
