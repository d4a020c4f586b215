// Ids of the platform tests' resources (test.rc), shared with the tests.
#pragma once

#define IDS_ESCAPES 40
#define IDS_LATIN 41
#define IDS_UTF8 42
#define IDS_BRACES 300

#define IDD_PLAIN 101
#define IDD_EXTENDED 102
#define IDD_CONTROLS 103
#define IDM_TRAY 110
#define IDM_EXTENDED 111
#define IDI_WATCH 120
#define IDB_PICTURE 121
#define IDC_HAND 122
#define IDR_SOUND 113
#define IDR_BLOCK 130

// Dialogs of the dialog manager's tests.
#define IDD_FORM 140
#define IDD_SIMPLE 141
#define IDD_MODAL 142
#define IDD_WATCHLIKE 143
#define IDC_CHOICE 200
#define IDC_FIRST 201
#define IDC_SECOND 202
#define IDC_THIRD 203
#define IDC_LOUD 204
#define IDC_PLAIN 205
#define IDC_APPLY 206
#define IDC_SETTINGS 40012
#define IDC_FACE 1000
#define IDC_BAR 1022

// Pages of the property sheet's tests.
#define IDD_PAGE_ONE 160
#define IDD_PAGE_TWO 161
#define IDD_PAGE_THREE 162
#define IDC_PAGE_ONCE 1601
#define IDC_PAGE_DAILY 1602
#define IDC_PAGE_BEEP 1603
#define IDC_PAGE_TRY 1604
#define IDC_PAGE_HOURLY 1611
#define IDC_PAGE_RUN 1621
