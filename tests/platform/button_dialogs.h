// Ids of the dialogs of the buttons' and the dialog manager's nesting tests
// (button_dialogs.rc).
#pragma once

// A page of four push-like radio buttons in one group that no WS_GROUP
// starts, with other controls among them, and a push-like check box.
#define IDD_NOTIFY_PAGE 170
// A dialog for the page: three push buttons, the page made after them.
#define IDD_PAGE_HOST 171
// A page made hidden, as a property sheet makes its pages.
#define IDD_HIDDEN_PAGE 172

#define IDC_SOUND 1004
#define IDC_PROGRAM 1005
#define IDC_MESSAGE 1010
#define IDC_CLOSE_ALL 1014
#define IDC_CONFIRM 1011
#define IDC_BROWSE_SOUND 1008
#define IDC_BROWSE_PROGRAM 1009
#define IDC_INLINE 1012
#define IDC_NOTIFY_BOX 1020
#define IDC_FILE_LABEL 1015
#define IDC_HOST_FIRST 1100
#define IDC_HOST_SECOND 1101
#define IDC_HIDDEN_BOX 1200
