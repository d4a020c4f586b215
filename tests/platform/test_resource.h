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
