// Calendar arithmetic: days from the civil date and back (H. Hinnant's
// algorithms), shifted to the 1601 epoch.
#include "kernel/calendar.h"

#include <cstdio>

namespace layer::calendar {
namespace {

constexpr int64_t ms_per_day = 86400000;

// Days since 1970-01-01.
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so that a leap day falls at its end; January and February
    // belong to the year before.
    y -= m <= 2;
    // Rounds down for negative years as well, which keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Month lengths from March on follow a pattern that 153 days in 5 months reproduces: April is
    // month 1, and (153 + 2) / 5 = 31 days come before it.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days. For 1970-01-01, era 4 and doe 135080 make 584388 + 135080 =
    // 719468, and the result is 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civil_from_days(int64_t z, int* year, int* month, int* day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days counted so far, so that the division by 365 does not run ahead to
    // the next year near an era's end.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula of days_from_civil; mp counts from March, and the last step adds a
    // year for January and February.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    *year = static_cast<int>(y + (m <= 2));
    *month = static_cast<int>(m);
    *day = static_cast<int>(d);
}

// Equals -134774, as 1601 lies before 1970.
const int64_t epoch_days = days_from_civil(1601, 1, 1);

} // namespace

int days_in_month(int year, int month) {
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Zero for a month out of range makes any day fail in a comparison and keeps the table index
    // valid.
    if (month < 1 || month > 12) return 0;
    if (month == 2) {
        // 1900 is no leap year, 2000 is one.
        bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return lengths[month - 1];
}

tm to_tm(const SYSTEMTIME& st) {
    tm parts{};
    parts.tm_year = st.wYear - 1900;
    parts.tm_mon = st.wMonth - 1;
    parts.tm_mday = st.wDay;
    parts.tm_hour = st.wHour;
    parts.tm_min = st.wMinute;
    parts.tm_sec = st.wSecond;
    parts.tm_isdst = -1;
    return parts;
}

bool is_valid(const SYSTEMTIME& st) {
    return st.wYear >= 1601 && st.wYear <= 30827 && st.wMonth >= 1 && st.wMonth <= 12 &&
           st.wDay >= 1 && st.wDay <= days_in_month(st.wYear, st.wMonth) && st.wHour < 24 &&
           st.wMinute < 60 && st.wSecond < 60 && st.wMilliseconds < 1000;
}

// Does not check its fields; callers with outside input use is_valid first. One second into
// 1601-01-02 gives 86401000.
int64_t to_ms(const SYSTEMTIME& st) {
    int64_t days = days_from_civil(st.wYear, st.wMonth, st.wDay) - epoch_days;
    return days * ms_per_day + ((st.wHour * 60 + st.wMinute) * 60 + st.wSecond) * 1000LL +
           st.wMilliseconds;
}

SYSTEMTIME from_ms(int64_t ms) {
    int64_t days = ms / ms_per_day;
    int64_t rest = ms % ms_per_day;
    // Division truncates toward zero, so a moment before the epoch needs a borrow: -1 becomes day
    // -1 with rest 86399999, the last millisecond of 1600.
    if (rest < 0) {
        rest += ms_per_day;
        days -= 1;
    }
    int year, month, day;
    civil_from_days(days + epoch_days, &year, &month, &day);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    // 1601-01-01 was a Monday.
    st.wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 1) % 7);
    st.wHour = static_cast<WORD>(rest / 3600000);
    st.wMinute = static_cast<WORD>(rest / 60000 % 60);
    st.wSecond = static_cast<WORD>(rest / 1000 % 60);
    st.wMilliseconds = static_cast<WORD>(rest % 1000);
    return st;
}

bool parse(const char* text, SYSTEMTIME* st) {
    unsigned y, mo, d, h, mi, s;
    int used = 0;
    // Text after the seconds is accepted here, which lets the clock's parse_setting read a speed
    // behind the date.
    if (std::sscanf(text, "%4u-%2u-%2u %2u:%2u:%2u%n", &y, &mo, &d, &h, &mi, &s, &used) != 6)
        return false;
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(mo);
    t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(mi);
    t.wSecond = static_cast<WORD>(s);
    // Must come before to_ms, which would turn a day such as February 30 into one in March. The
    // round trip that follows fills in wDayOfWeek.
    if (!is_valid(t)) return false;
    *st = from_ms(to_ms(t));
    return true;
}

} // namespace layer::calendar
