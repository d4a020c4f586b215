// Ids of Dawnrig's resources and commands, shared by resources/dawnrig.rc
// and the program.
#pragma once

// Strings.
#define IDS_PROGRAM_CAPTION 1
#define IDS_ALREADY_RUNNING 2
#define IDS_ABOUT_ITEM 4
#define IDS_DAY_SUNDAY 5
#define IDS_DAY_MONDAY 6
#define IDS_DAY_TUESDAY 7
#define IDS_DAY_WEDNESDAY 8
#define IDS_DAY_THURSDAY 9
#define IDS_DAY_FRIDAY 10
#define IDS_DAY_SATURDAY 11
#define IDS_ALARM_OFF 12
#define IDS_ALARM_ON 13
#define IDS_PLAY_SOUND_FAILED 21
#define IDS_CANNOT_EXECUTE 22
#define IDS_ALARM_ACTIVE 23
#define IDS_NO_SOUND_DEVICE 24
#define IDS_ALWAYS_ON_TOP 26
#define IDS_CANNOT_REGISTER_CLASS 50
#define IDS_CANNOT_OPEN_EVENT_FILE 51
#define IDS_EVENT_FILE_IO_ERROR 52
#define IDS_OUT_OF_MEMORY 53
#define IDS_UNHANDLED_EXCEPTION 54
#define IDS_SHUTDOWN_FAILED 66

// The scheduler: the names of frequencies and weekdays, the schedule
// texts.
#define IDS_FREQ_ONE_TIME 33
#define IDS_FREQ_HOURLY 34
#define IDS_FREQ_DAILY 35
#define IDS_FREQ_WEEKLY 36
#define IDS_FREQ_MONTHLY 37
#define IDS_FREQ_PERIODICALLY 62
#define IDS_WEEKDAY_MONDAY 43
#define IDS_WEEKDAY_TUESDAY 44
#define IDS_WEEKDAY_WEDNESDAY 45
#define IDS_WEEKDAY_THURSDAY 46
#define IDS_WEEKDAY_FRIDAY 47
#define IDS_WEEKDAY_SATURDAY 48
#define IDS_WEEKDAY_SUNDAY 49
#define IDS_SCHEDULE_ONE_TIME 55
#define IDS_SCHEDULE_HOURLY 56
#define IDS_SCHEDULE_DAILY 57
#define IDS_SCHEDULE_WEEKLY 58
#define IDS_SCHEDULE_MONTHLY 59
#define IDS_NO_HOT_KEY 61
#define IDS_SCHEDULE_PERIODICALLY 64

// Dialogs and their controls.
#define IDD_MAIN 104
#define IDD_ABOUT 105
#define IDC_WATCH_DISPLAY 1000
#define IDC_BUTTON_BAR 1022

// Menus.
#define IDM_TRAY 102

// Icons, bitmaps, cursors.
#define IDI_WATCH 103
#define IDB_BAR 123
#define IDB_BAR_PRESSED 124
#define IDC_HAND 245

// Sounds, of the resource type "WAVE".
#define IDR_ALARM_SOUND 113
#define IDR_BELL_STROKE 115

// Commands.
#define IDM_EXIT 40007
#define IDM_SHOW 40009
#define IDM_ALARM 40009
#define IDM_SET 40010
#define IDM_DATE 40011
#define IDM_SETTINGS 40012
#define IDM_ALTM 40013
#define IDM_ABOUT 40014
#define IDM_ON_TOP 40015
