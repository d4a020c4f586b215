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

// The settings sheet: its caption, the chime kinds in the order of their
// values, and the Open dialog's filters ("#" stands for a zero byte).
#define IDS_SETTINGS_CAPTION 14
#define IDS_CHIME_NONE 15
#define IDS_CHIME_EACH_30_MIN 16
#define IDS_CHIME_EACH_HOUR 17
#define IDS_CHIME_STROKE 18
#define IDS_SOUND_FILTER 19
#define IDS_PROGRAM_FILTER 20

// The event editor's captions and the labels of its first field, by
// frequency.
#define IDS_ADD_EVENT 30
#define IDS_EDIT_EVENT 31
#define IDS_COPY_EVENT 32
#define IDS_LABEL_DATE 38
#define IDS_LABEL_MINUTES 39
#define IDS_LABEL_TIME 40
#define IDS_LABEL_WEEKDAY 41
#define IDS_LABEL_MONTH_DAY 42
#define IDS_LABEL_PERIOD 63

// The scheduler page's column captions.
#define IDS_COLUMN_EVENTS 27
#define IDS_COLUMN_FREQUENCY 28
#define IDS_COLUMN_SCHEDULER 29
#define IDS_COLUMN_HOT_KEY 60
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

// The settings sheet's pages; their controls' ids repeat from page to page.
#define IDD_ALARM_PAGE 107
#define IDD_CLOCK_PAGE 1548
#define IDD_SCHEDULER_PAGE 1549

// The alarm page.
#define IDC_ALARM_SOUND 1004
#define IDC_ALARM_PROGRAM 1005
#define IDC_ALARM_SOUND_FILE 1006
#define IDC_ALARM_PROGRAM_FILE 1007
#define IDC_ALARM_BROWSE_SOUND 1008
#define IDC_ALARM_BROWSE_PROGRAM 1009
#define IDC_ALARM_MESSAGE 1010
#define IDC_ALARM_CONFIRMATION 1011
#define IDC_ALARM_INLINE_SOUND 1012
#define IDC_ALARM_MESSAGE_TEXT 1013
#define IDC_ALARM_CLOSE_WINDOWS 1014
#define IDC_ALARM_SOUND_LABEL 1015
#define IDC_ALARM_INLINE_MESSAGE 1016
#define IDC_ALARM_PROGRAM_LABEL 1017
#define IDC_ALARM_MESSAGE_LABEL 1018

// The chime page.
#define IDC_CLOCK_SOUND_FILE 1006
#define IDC_CLOCK_BROWSE 1008
#define IDC_CLOCK_SOUND_LABEL 1015
#define IDC_CLOCK_KIND 1012

// The scheduler page.
#define IDC_EVENT_LIST 1023
#define IDC_EVENT_ADD 1024
#define IDC_EVENT_EDIT 1025
#define IDC_EVENT_COPY 1010
#define IDC_EVENT_DELETE 1011
#define IDC_EVENT_LAUNCH 1012

// The event editor.
#define IDD_EVENT_EDITOR 129
#define IDC_EDITOR_COMMAND 1007
#define IDC_EDITOR_BROWSE 1009
#define IDC_EDITOR_DESCRIPTION 1008
#define IDC_EDITOR_HOT_KEY 1041
#define IDC_EDITOR_DISABLED 1011
#define IDC_EDITOR_FREQUENCY 1027
#define IDC_EDITOR_FIRST_FIELD 1040
#define IDC_EDITOR_SECOND_FIELD 1039
#define IDC_EDITOR_FIRST_LABEL 1028
#define IDC_EDITOR_SECOND_LABEL 1030

// Menus.
#define IDM_TRAY 102
#define IDM_EVENT_LIST 131

// Icons, bitmaps, cursors.
#define IDI_WATCH 103
#define IDI_ALARM_PAGE 104
#define IDI_CLOCK_PAGE 105
#define IDI_SCHEDULER_PAGE 106
#define IDB_FLAG 117
#define IDB_EVENT_EDIT 125
#define IDB_EVENT_COPY 126
#define IDB_EVENT_DELETE 127
#define IDB_EVENT_ADD 128
#define IDB_EVENT_LAUNCH 129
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
