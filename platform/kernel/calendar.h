// Calendar arithmetic on the proleptic Gregorian calendar: local times as
// milliseconds since 1601-01-01 00:00:00, the platform's epoch.
#pragma once

#include "win32/types.h"

#include <cstdint>
#include <ctime>

namespace layer::calendar {

// Days in a month of the real calendar (not the watch's own rule).
int days_in_month(int year, int month);

// True when every field names a real moment between 1601 and 30827;
// wDayOfWeek is not looked at.
bool is_valid(const SYSTEMTIME& st);

int64_t to_ms(const SYSTEMTIME& st);
SYSTEMTIME from_ms(int64_t ms);

// The C library's broken-down time of a moment, to the second, with
// tm_isdst -1 (for mktime to decide).
tm to_tm(const SYSTEMTIME& st);

// Parses "YYYY-MM-DD HH:MM:SS"; false when it is not a valid moment.
bool parse(const char* text, SYSTEMTIME* st);

} // namespace layer::calendar
