// The alarm's trigger: the comparison of the local time with the alarm
// time at every tick of the watch timer, which then goes on to the chime.
//
// The ticks are not aligned to the seconds. At 250 ms and 100 ms ticks the
// alarm's second holds in several calls, and at 1000 ms ticks two calls
// may fall within one second or none within another. So each second is
// looked at once: a call within the same second as the previous one looks
// at nothing, and a call that comes at most two seconds after the
// previous one, with one whole second between them, looks at that skipped
// second too. The calls are measured in universal time, so that a change
// of daylight saving time between two calls, which moves the local time
// by an hour, still catches the skipped second; a clock set by the user
// across the alarm time leaves a gap of more than two seconds, or runs
// backwards, and fires nothing. The chime's moments follow the same two
// rules; an alarm keeps only the chime of its own second from sounding.
#include "alarm/alarm.h"

#include "alarm/chime.h"
#include "frame/settings.h"

#include <chrono>
#include <cstdint>

namespace {

constexpr int64_t NoCheck = INT64_MIN;
constexpr int64_t LongestSkip = 2000; // ms between two checks that still catch a second

// The universal time of the previous check, in ms of Milliseconds, and
// the zone's offset then (local minus universal time, in ms).
int64_t PreviousCheck = NoCheck;
int64_t PreviousOffset = 0;

// Days from 0000-03-01 of a date of the proleptic Gregorian calendar, so
// that every date of a SYSTEMTIME counts positive.
int64_t DaysOf(int year, int month, int day) {
    using namespace std::chrono;
    const sys_days date = year_month_day{std::chrono::year{year}, std::chrono::month(month), std::chrono::day(day)};
    return (date - sys_days{std::chrono::year{0} / March / 1}).count();
}

int64_t Milliseconds(const SYSTEMTIME& t) {
    int64_t seconds =
        DaysOf(t.wYear, t.wMonth, t.wDay) * 86400 + t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
    return seconds * 1000 + t.wMilliseconds;
}

// The zone's offset at the local time `localMs`, in ms rounded to whole
// minutes: the two clocks are read one after the other.
int64_t ZoneOffset(int64_t localMs) {
    SYSTEMTIME universal;
    GetSystemTime(&universal);
    const int64_t apart = localMs - Milliseconds(universal);
    const int64_t minutes = apart >= 0 ? (apart + 30000) / 60000 : -((-apart + 30000) / 60000);
    return minutes * 60000;
}

int FireAlarm() {
    AlarmSettingsRecord* copy = new AlarmSettingsRecord(AlarmSettings);
    HANDLE thread = CreateThread(nullptr, 0, AlarmThread, copy, 0, nullptr);
    if (thread == nullptr) {
        delete copy;
        return 0;
    }
    CloseHandle(thread);
    return 1;
}

bool AlarmAt(int64_t secondOfDay) {
    return AlarmSettings.Active != 0 && secondOfDay == AlarmSettings.Hour * 3600 +
                                                           AlarmSettings.Minute * 60 +
                                                           AlarmSettings.Second;
}

} // namespace

int CheckAlarmAndChime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    const int64_t localMs = Milliseconds(now);
    const int64_t offset = ZoneOffset(localMs);
    const int64_t nowMs = localMs - offset;
    const int64_t previous = PreviousCheck;
    const int64_t previousOffset = PreviousOffset;
    PreviousCheck = nowMs;
    PreviousOffset = offset;

    // The local seconds this call looks at, the skipped one first.
    int64_t seconds[2];
    int count = 0;
    const int64_t nowSecond = nowMs / 1000;
    if (previous != NoCheck && previous / 1000 == nowSecond) return 1;
    if (previous != NoCheck && nowSecond - previous / 1000 == 2 && nowMs - previous <= LongestSkip) {
        // An offset changes at a whole minute: at the start of this second,
        // or else at the start of the one skipped.
        const int64_t skippedOffset = offset != previousOffset && nowSecond % 60 == 0 ? previousOffset : offset;
        seconds[count++] = nowSecond - 1 + skippedOffset / 1000;
    }
    seconds[count++] = localMs / 1000;

    // The alarm takes the chime of its own second only.
    int result = 1;
    for (int i = 0; i < count; ++i) {
        const int secondOfDay = static_cast<int>(seconds[i] % 86400);
        if (AlarmAt(secondOfDay))
            result = FireAlarm();
        else
            CheckChime(secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
    }
    return result;
}
