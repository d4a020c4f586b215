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
