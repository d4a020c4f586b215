// Ids of the image resources at the end of test.rc, shared with the
// bitmap and icon tests.
#pragma once

#define IDB_BARS 600
#define IDB_MONO 601
#define IDB_TOP_DOWN 602
#define IDB_DIRECT 603
#define IDB_RGB555 604
#define IDI_LAYERS 610
#define IDI_MASKED 611
#define IDI_WIDE 612
#define IDC_POINTER 620
#define IDD_ICON 630
#define IDC_ICON_CONTROL 631
