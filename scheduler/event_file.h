// The event file beside the executable: a 16-byte header and one 664-byte
// record per scheduler event. The file stays open while the program runs;
// the header is mapped while it is open, and its record count and the
// records are read and written with positioned reads and writes.
#pragma once

#include "win32.h"

#include <cstddef>
#include <cstdint>

enum {
    OneTime = 0,
    Hourly = 1,
    Daily = 2,
    Weekly = 3,
    Monthly = 4,
    Periodically = 5,
};

// Stored exactly as held in memory. In the time blocks only the hour and
// minute (and for OnceDate the year, month and day) are significant.
struct EventRecord {
    int32_t EditorCommand; // the page command that last opened the editor; -1 fresh
    int32_t Frequency;
    int32_t Enabled;
    int32_t HotKey; // virtual key in bits 0-7, HOTKEYF_ flags in bits 8-15; 0 none
    char CommandLine[261];
    char Description[261];
    SYSTEMTIME OnceDate; // two-digit year, compared modulo 100
    SYSTEMTIME OnceTime;
    char Reserved[2];
    int32_t HourlyMinute;
    SYSTEMTIME DailyTime;
    int32_t WeekDay; // 0 Sunday, as wDayOfWeek
    SYSTEMTIME WeeklyTime;
    int32_t MonthDay;
    SYSTEMTIME MonthlyTime;
    SYSTEMTIME Period;
    SYSTEMTIME PeriodLeft;
};

static_assert(sizeof(EventRecord) == 664);
static_assert(offsetof(EventRecord, EditorCommand) == 0);
static_assert(offsetof(EventRecord, Frequency) == 4);
static_assert(offsetof(EventRecord, Enabled) == 8);
static_assert(offsetof(EventRecord, HotKey) == 12);
static_assert(offsetof(EventRecord, CommandLine) == 16);
static_assert(offsetof(EventRecord, Description) == 277);
static_assert(offsetof(EventRecord, OnceDate) == 538);
static_assert(offsetof(EventRecord, OnceTime) == 554);
static_assert(offsetof(EventRecord, Reserved) == 570);
static_assert(offsetof(EventRecord, HourlyMinute) == 572);
static_assert(offsetof(EventRecord, DailyTime) == 576);
static_assert(offsetof(EventRecord, WeekDay) == 592);
static_assert(offsetof(EventRecord, WeeklyTime) == 596);
static_assert(offsetof(EventRecord, MonthDay) == 612);
static_assert(offsetof(EventRecord, MonthlyTime) == 616);
static_assert(offsetof(EventRecord, Period) == 632);
static_assert(offsetof(EventRecord, PeriodLeft) == 648);

struct EventFileHeader {
    unsigned char Magic[10]; // "QD", three zero bytes, "KTZ", two zero bytes
    unsigned char Reserved[2];
    int32_t RecordCount;
};

static_assert(sizeof(EventFileHeader) == 16);
static_assert(offsetof(EventFileHeader, Reserved) == 10);
static_assert(offsetof(EventFileHeader, RecordCount) == 12);

extern const unsigned char EventFileMagic[10];

// INVALID_HANDLE_VALUE while closed; the header view null while unmapped.
extern HANDLE EventFileHandle;
extern EventFileHeader* EventFileHeaderView;

// The executable's path with its extension replaced by ".dbs" (appended
// when the file name has none), into a buffer of MAX_PATH; 0 when the path
// is not available or the name does not fit.
int GetEventFilePath(char* path);

// Each returns 1 on success and 0 on failure; failures of system calls
// have shown their message box. OpenEventFile also loads the scheduler,
// and removes the new file that a replacement cut short left beside it.
int OpenEventFile();
int CloseEventFile();
// Gives an empty file its header; a file without one (shorter, or of
// another magic) is renamed to the first free of <file>.damaged,
// <file>.damaged.1, ... (a link itself, not its target) and a fresh file
// made in its place.
int CheckEventFileHeader();
int MapEventFileHeader();
// The header's count, 0 while the header is not mapped; 0 after the box
// when it cannot be read or counts more records than the file holds.
int ReadEventCount(int* count);
// 0 without a message when `index` is not below RecordCount.
int ReadEventRecord(int index, EventRecord* record);
// At RecordCount appends; 0 without a message above it.
int WriteEventRecord(int index, const EventRecord* record);
int TruncateEventFile();
// Replaces the whole file with `count` records, in order, through a new
// file that takes the old one's name only once it is complete: a failure
// leaves the old records as they were. The new file has a random name,
// is made where nothing stands (never through a link) and has the old
// one's permissions. The table is reloaded either way.
int ReplaceEventFile(EventRecord* const* records, int count);
