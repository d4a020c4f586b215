// An event in words, for the scheduler page's list and the event editor:
// the names of frequencies and weekdays, the schedule and the hot key.
#pragma once

#include "scheduler/event_file.h"

// String ids by Frequency and by WeekDay (0 Sunday).
extern const int FrequencyNames[6];
extern const int WeekdayNames[7];

// Write into a buffer of 256 bytes. A Frequency outside the table leaves
// the schedule text as it was; a piece that cannot be made is empty.
void FormatScheduleText(const EventRecord* record, char* text);
void FormatHotKeyText(const EventRecord* record, char* text);
