// The schedule and hot-key texts of an event, from the string table and
// the user's date, time and keyboard settings. Times are always shown on a
// 24-hour clock without seconds.
#include "scheduler/descriptions.h"

#include "frame/program.h"
#include "resources/resource.h"

#include <cstdio>

const int FrequencyNames[6] = {IDS_FREQ_ONE_TIME, IDS_FREQ_HOURLY,  IDS_FREQ_DAILY,
                               IDS_FREQ_WEEKLY,   IDS_FREQ_MONTHLY, IDS_FREQ_PERIODICALLY};
const int WeekdayNames[7] = {IDS_WEEKDAY_SUNDAY,   IDS_WEEKDAY_MONDAY, IDS_WEEKDAY_TUESDAY, IDS_WEEKDAY_WEDNESDAY,
                             IDS_WEEKDAY_THURSDAY, IDS_WEEKDAY_FRIDAY, IDS_WEEKDAY_SATURDAY};

namespace {

void LoadText(int id, char* text) {
    if (LoadStringA(ProgramInstance, id, text, 255) <= 0) text[0] = 0;
}

// Only the hour and minute of a time block count: the formatting call
// would refuse the whole block for a second of 60, say.
void FormatTime(const SYSTEMTIME* time, char* text) {
    SYSTEMTIME shown = {};
    shown.wHour = time->wHour;
    shown.wMinute = time->wMinute;
    if (GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_FORCE24HOURFORMAT | TIME_NOSECONDS, &shown, nullptr, text, 255) == 0)
        text[0] = 0;
}

// The stored two-digit year belongs to the current century.
void FormatOnceDate(const EventRecord* record, const SYSTEMTIME* now, char* text) {
    SYSTEMTIME date = record->OnceDate;
    date.wYear = static_cast<WORD>(record->OnceDate.wYear + (now->wYear - now->wYear % 100));
    if (GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &date, nullptr, text, 255) == 0) text[0] = 0;
}

} // namespace

void FormatScheduleText(const EventRecord* record, char* text) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    if (record->Frequency < OneTime || record->Frequency > Periodically) return;
    char format[256] = "";
    char first[256] = "";
    char second[256] = "";
    switch (record->Frequency) {
    case OneTime:
        LoadText(IDS_SCHEDULE_ONE_TIME, format);
        FormatOnceDate(record, &now, first);
        FormatTime(&record->OnceTime, second);
        std::snprintf(text, 256, format, first, second);
        break;
    case Hourly:
        LoadText(IDS_SCHEDULE_HOURLY, format);
        std::snprintf(text, 256, format, static_cast<int>(record->HourlyMinute));
        break;
    case Daily:
        LoadText(IDS_SCHEDULE_DAILY, format);
        FormatTime(&record->DailyTime, first);
        std::snprintf(text, 256, format, first);
        break;
    case Weekly:
        LoadText(IDS_SCHEDULE_WEEKLY, format);
        if (record->WeekDay >= 0 && record->WeekDay <= 6) LoadText(WeekdayNames[record->WeekDay], first);
        FormatTime(&record->WeeklyTime, second);
        std::snprintf(text, 256, format, first, second);
        break;
    case Monthly:
        LoadText(IDS_SCHEDULE_MONTHLY, format);
        FormatTime(&record->MonthlyTime, first);
        std::snprintf(text, 256, format, static_cast<int>(record->MonthDay), first);
        break;
    case Periodically:
        LoadText(IDS_SCHEDULE_PERIODICALLY, format);
        FormatTime(&record->Period, first);
        std::snprintf(text, 256, format, first);
        break;
    }
}

void FormatHotKeyText(const EventRecord* record, char* text) {
    if (record->HotKey == 0) {
        LoadText(IDS_NO_HOT_KEY, text);
        return;
    }
    UINT scan = MapVirtualKeyA(record->HotKey & 0xFF, MAPVK_VK_TO_VSC);
    // The extended flag is set for every key: a key shared with the keypad
    // is named after the navigation key.
    LONG keyParam = static_cast<LONG>((scan & 0xFF) << 16) | (1L << 24) | (1L << 25);
    char name[256] = "";
    if (GetKeyNameTextA(keyParam, name, 255) == 0) name[0] = 0;
    UINT flags = (record->HotKey >> 8) & 0xFF;
    char prefix[256] = "";
    if (flags & HOTKEYF_CONTROL) lstrcatA(prefix, "Ctrl+");
    if (flags & HOTKEYF_SHIFT) lstrcatA(prefix, "Shift+");
    if (flags & HOTKEYF_ALT) lstrcatA(prefix, "Alt+");
    std::snprintf(text, 256, "%s%s", prefix, name);
}
