// Ids of Dawnrig's resources, shared by resources/dawnrig.rc and the program.
#pragma once

// Strings.
#define IDS_PROGRAM_CAPTION 1
#define IDS_DAY_SUNDAY 5
#define IDS_DAY_MONDAY 6
#define IDS_DAY_TUESDAY 7
#define IDS_DAY_WEDNESDAY 8
#define IDS_DAY_THURSDAY 9
#define IDS_DAY_FRIDAY 10
#define IDS_DAY_SATURDAY 11
#define IDS_ALARM_OFF 12
#define IDS_ALARM_ON 13
