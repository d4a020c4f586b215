// The scheduler's engine. Events are matched by local date, hour and
// minute; seconds play no part.
//
// The tick is aligned: timer 1999 is armed for just after the next minute
// boundary at every load and again at every tick, so a free-running
// 60-second timer cannot drift across a boundary and skip a minute or
// handle one twice. Should a tick still come late enough to skip a minute,
// it handles the skipped minute first, also when the clocks change for
// daylight saving time between the two ticks (the gap is measured in
// universal time); a larger gap (the clock set forward, a suspended
// machine) is not replayed. Each entry remembers the
// minute it last started in. An event at a time of day starts once per
// local date and minute: not from two ticks in one minute, and not again
// when daylight saving time ends and an hour of local time comes again.
// An hourly event starts once per real minute, so it runs in both passes
// of the repeated hour; periodic events count ticks, which are real minutes.
//
// A failure box of LaunchEventCommand (or of WriteEventRecord) runs a
// message loop in which further ticks, hot keys and the settings sheet's
// apply can reload or release the table; a walk over the table ends when
// the table has changed under it.
#include "scheduler/engine.h"

#include "frame/program.h"
#include "resources/resource.h"
#include "settings/settings_sheet.h"

#include <chrono>
#include <cstdio>
#include <cstring>

EventRecord* EventTable = nullptr;
int EventCount = -1;

namespace {

UINT_PTR SchedulerTimerId = 0;
// The minute last started in, per entry of EventTable: the universal
// minute for an hourly event, the local one for the others.
long long* LastStartMinute = nullptr;
// The universal minute of the previous tick, -1 before the first, and the
// zone's offset then, in minutes.
long long LastTickMinute = -1;
long long LastTickOffset = 0;
// Changes whenever the table is loaded or released.
unsigned TableGeneration = 0;

// A moment just after the boundary, so that the tick reads the new minute.
const DWORD TickMargin = 50;

long long MinuteNumber(const SYSTEMTIME& t) {
    using namespace std::chrono;
    sys_days day = year_month_day{year{t.wYear}, month{t.wMonth}, std::chrono::day{t.wDay}};
    return static_cast<long long>(day.time_since_epoch().count()) * 1440 + t.wHour * 60 + t.wMinute;
}

// The zone's offset in minutes at the local time `now`, whose minute is
// `local`: the two clocks are read one after the other.
long long ZoneOffset(long long local, const SYSTEMTIME& now) {
    SYSTEMTIME universal;
    GetSystemTime(&universal);
    long long apart = (local - MinuteNumber(universal)) * 60000 + (now.wSecond - universal.wSecond) * 1000 +
                      (now.wMilliseconds - universal.wMilliseconds);
    return apart >= 0 ? (apart + 30000) / 60000 : -((-apart + 30000) / 60000);
}

SYSTEMTIME MinuteTime(long long minute) {
    using namespace std::chrono;
    long long days = minute >= 0 ? minute / 1440 : -((-minute + 1439) / 1440);
    long long inDay = minute - days * 1440;
    sys_days day{std::chrono::days{days}};
    year_month_day ymd{day};
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
    t.wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
    t.wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
    t.wDayOfWeek = static_cast<WORD>(weekday{day}.c_encoding());
    t.wHour = static_cast<WORD>(inDay / 60);
    t.wMinute = static_cast<WORD>(inDay % 60);
    return t;
}

void ArmSchedulerTimer(const SYSTEMTIME& now) {
    DWORD intoMinute = now.wSecond * 1000u + now.wMilliseconds;
    SchedulerTimerId = SetTimer(MainWindow, SchedulerTimer, 60000 - intoMinute + TickMargin, SchedulerTick);
}

int AtTime(const SYSTEMTIME& block, const SYSTEMTIME& t) { return block.wHour == t.wHour && block.wMinute == t.wMinute; }

int EventDue(const EventRecord& e, const SYSTEMTIME& t) {
    switch (e.Frequency) {
    case OneTime:
        return e.OnceDate.wYear % 100 == t.wYear % 100 && e.OnceDate.wMonth == t.wMonth && e.OnceDate.wDay == t.wDay &&
               AtTime(e.OnceTime, t);
    case Hourly: return e.HourlyMinute == t.wMinute;
    case Daily: return AtTime(e.DailyTime, t);
    case Weekly: return e.WeekDay == t.wDayOfWeek && AtTime(e.WeeklyTime, t);
    case Monthly: return e.MonthDay == t.wDay && AtTime(e.MonthlyTime, t);
    }
    return 0;
}

// Starts the entries due in the local minute `minute`, whose universal
// minute is `universal`, and counts the periodic ones down when
// `countPeriods` is set. 0 when the table changed under the walk.
int HandleMinute(long long minute, long long universal, int countPeriods) {
    SYSTEMTIME t = MinuteTime(minute);
    unsigned generation = TableGeneration;
    for (int i = 0; i < EventCount; ++i) {
        EventRecord* e = &EventTable[i];
        if (!e->Enabled || e->Frequency < OneTime || e->Frequency > Periodically) continue;
        if (e->Frequency == Periodically) {
            if (!countPeriods || !CountDownPeriod(&e->PeriodLeft)) continue;
            e->PeriodLeft = e->Period;
        } else {
            long long key = e->Frequency == Hourly ? universal : minute;
            if (!EventDue(*e, t) || LastStartMinute[i] == key) continue;
            LastStartMinute[i] = key;
        }
        // The boxes below may replace the table: the entry is copied first.
        EventRecord started = *e;
        if (e->Frequency == OneTime) {
            // Disabled before it starts, so that it has run once whatever the
            // command or a box in between does; stored even if it fails.
            e->Enabled = 0;
            started.Enabled = 0;
            WriteEventRecord(i, &started);
        }
        LaunchEventCommand(&started);
        if (generation != TableGeneration) return 0;
    }
    return 1;
}

} // namespace

int ReloadEventTable() {
    if (EventTable != nullptr) ReleaseEventTable();
    int count = 0;
    if (!ReadEventCount(&count)) return 0;
    EventCount = count;
    if (EventCount <= 0) return 1;
    EventTable = new EventRecord[EventCount];
    LastStartMinute = new long long[EventCount];
    ++TableGeneration;
    for (int i = 0; i < EventCount; ++i) {
        LastStartMinute[i] = -1;
        if (!ReadEventRecord(i, &EventTable[i])) {
            // Only the entries read so far have their hot keys.
            EventCount = i;
            ReleaseEventTable();
            return 0;
        }
        RegisterEventHotKey(&EventTable[i]);
    }
    // The minute of loading has passed; the first tick handles the next.
    SYSTEMTIME now;
    GetLocalTime(&now);
    LastTickOffset = ZoneOffset(MinuteNumber(now), now);
    LastTickMinute = MinuteNumber(now) - LastTickOffset;
    ArmSchedulerTimer(now);
    return 1;
}

void ReleaseEventTable() {
    if (SchedulerTimerId != 0) KillTimer(MainWindow, SchedulerTimerId);
    SchedulerTimerId = 0;
    if (EventTable != nullptr) {
        for (int i = 0; i < EventCount; ++i) UnregisterEventHotKey(&EventTable[i]);
        delete[] EventTable;
        delete[] LastStartMinute;
    }
    EventTable = nullptr;
    LastStartMinute = nullptr;
    EventCount = -1;
    ++TableGeneration;
}

void CALLBACK SchedulerTick(HWND, UINT, UINT_PTR, DWORD) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    ArmSchedulerTimer(now);
    const long long minute = MinuteNumber(now);
    const long long offset = ZoneOffset(minute, now);
    const long long universal = minute - offset;
    const long long previous = LastTickMinute;
    const long long previousOffset = LastTickOffset;
    LastTickMinute = universal;
    LastTickOffset = offset;
    // The minutes that pass while the sheet is open are gone for good.
    if (SettingsSheetOpen) return;
    if (previous >= 0 && universal - previous == 2) {
        // An offset changes at a whole hour of local time: at the start of
        // this minute, or else at the start of the one skipped.
        const long long skippedOffset = offset != previousOffset && minute % 60 == 0 ? previousOffset : offset;
        if (!HandleMinute(universal - 1 + skippedOffset, universal - 1, 0)) return;
    }
    HandleMinute(minute, universal, 1);
}

int CountDownPeriod(SYSTEMTIME* periodLeft) {
    if (periodLeft->wHour > 0 || periodLeft->wMinute > 0) {
        if (periodLeft->wMinute == 0) {
            periodLeft->wHour--;
            periodLeft->wMinute = 59;
        } else {
            periodLeft->wMinute--;
        }
    }
    return periodLeft->wHour == 0 && periodLeft->wMinute == 0;
}

INT_PTR EventHotKey(int id) {
    if (SettingsSheetOpen) return 0;
    unsigned generation = TableGeneration;
    for (int i = 0; i < EventCount; ++i) {
        if (EventTable[i].HotKey != id) continue;
        EventRecord started = EventTable[i];
        LaunchEventCommand(&started);
        if (generation != TableGeneration) break;
    }
    return 1;
}

void LaunchEventCommand(const EventRecord* record) {
    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    std::memset(&process, 0, sizeof process);
    // The record's text may lack its terminator; CreateProcessA may write.
    char command[sizeof record->CommandLine];
    lstrcpynA(command, record->CommandLine, sizeof command);
    if (CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        return;
    }
    char format[256] = "";
    LoadStringA(ProgramInstance, IDS_CANNOT_EXECUTE, format, 255);
    lstrcpynA(command, record->CommandLine, sizeof command);
    char text[256];
    std::snprintf(text, sizeof text, format, command);
    MessageBoxA(MainWindow, text, ProgramCaption, MB_ICONERROR);
}

void RegisterEventHotKey(const EventRecord* record) {
    if (record->HotKey == 0) return;
    UINT flags = (record->HotKey >> 8) & 0xFF;
    UINT modifiers = ((flags & HOTKEYF_SHIFT) ? MOD_SHIFT : 0) | ((flags & HOTKEYF_CONTROL) ? MOD_CONTROL : 0) |
                     ((flags & HOTKEYF_ALT) ? MOD_ALT : 0);
    // Taken by another program, or by an earlier record with this hot key.
    RegisterHotKey(MainWindow, record->HotKey, modifiers, record->HotKey & 0xFF);
}

void UnregisterEventHotKey(const EventRecord* record) {
    if (record->HotKey != 0) UnregisterHotKey(MainWindow, record->HotKey);
}
