// The Time_Date_Edit window class: a composite time or date field of small
// edit boxes with a spinner, or one edit box whose text the parent gives
// for the spinner's position.
#pragma once

#include "win32.h"

// Style bits, in the low word of the window style.
#define TDS_DATE 0x0001
#define TDS_LONG 0x0010
#define TDS_NOSPIN 0x0020
#define TDS_SPINNUMBER 0x0100
#define TDS_SPINTEXT 0x0200
#define TDS_NOEDIT 0x0800

// Messages to the control.
#define TDM_SETSTYLE 1282
#define TDM_SETTIME 1283
#define TDM_GETTIME 1284
#define TDM_SETRANGE 1285
#define TDM_GETRANGE 1286
#define TDM_SETPOS 1287
#define TDM_GETPOS 1288
#define TDM_SETTEXT 1291
#define TDM_GETTEXT 1292

// Notifications to its parent, as WM_NOTIFY.
#define TDN_DELTAPOS 1281
#define TDN_UPDATE 1282

// Registers the class for `instance`; zero on failure, with the reason in
// GetLastError.
ATOM RegisterTimeDateEditClass(HINSTANCE instance);
