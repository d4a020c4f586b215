// Dates and times in the user's own formats (LC_TIME of the environment).
#pragma once

#include "win32/types.h"

typedef DWORD LCID;

#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002

#define TIME_NOMINUTESORSECONDS 0x00000001
#define TIME_NOSECONDS 0x00000002
#define TIME_NOTIMEMARKER 0x00000004
#define TIME_FORCE24HOURFORMAT 0x00000008

// A null date or time is the current local time. The weekday of a date is
// that of its day, whatever wDayOfWeek holds. lpFormat, when given, is a
// picture of the platform's kind ("dddd, MMMM d, yyyy", "HH:mm"). The
// result counts the terminating zero; with a size of 0 it is the size
// needed.
int WINAPI GetDateFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCSTR lpFormat,
                          LPSTR lpDateStr, int cchDate);
int WINAPI GetTimeFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCSTR lpFormat,
                          LPSTR lpTimeStr, int cchTime);
