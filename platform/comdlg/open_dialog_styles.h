// Styles, messages and notifications of the edit, list box and combo box
// controls that the Open dialog uses, until their own headers come.
#pragma once

#include "win32.h"

namespace layer::comdlg {

// Typed constants in the widths Windows uses for them: DWORD for styles, UINT for messages, WORD
// for the notification codes that arrive in the high word of WM_COMMAND's wParam.
constexpr DWORD es_autohscroll = 0x0080;

constexpr DWORD lbs_notify = 0x0001;
constexpr DWORD lbs_ownerdrawfixed = 0x0010;
constexpr DWORD lbs_hasstrings = 0x0040;
constexpr DWORD lbs_nointegralheight = 0x0100;
constexpr DWORD lbs_wantkeyboardinput = 0x0400;
constexpr DWORD lbs_nodata = 0x2000;

// Not a single bit: the combo box kind fills the low two bits, so a test must mask with 0x0003 and
// compare. A plain & would also accept CBS_DROPDOWN, 0x0002.
constexpr DWORD cbs_dropdownlist = 0x0003;
constexpr DWORD cbs_ownerdrawfixed = 0x0010;
constexpr DWORD cbs_hasstrings = 0x0200;

constexpr UINT em_setsel = 0x00B1;

constexpr UINT lb_addstring = 0x0180;
constexpr UINT lb_resetcontent = 0x0184;
constexpr UINT lb_setcursel = 0x0186;
constexpr UINT lb_getcursel = 0x0188;
constexpr UINT lb_getcount = 0x018B;
constexpr UINT lb_gettopindex = 0x018E;
constexpr UINT lb_settopindex = 0x0197;
constexpr UINT lb_getitemdata = 0x0199;
constexpr UINT lb_setcount = 0x01A7;
constexpr UINT lb_initstorage = 0x01A8;

constexpr UINT cb_addstring = 0x0143;
constexpr UINT cb_getcount = 0x0146;
constexpr UINT cb_getcursel = 0x0147;
constexpr UINT cb_resetcontent = 0x014B;
constexpr UINT cb_setcursel = 0x014E;
constexpr UINT cb_getitemdata = 0x0150;
constexpr UINT cb_setitemdata = 0x0151;
constexpr UINT cb_getdroppedstate = 0x0157;

// List box and combo box both use 1 for a changed selection, so a handler must tell the control by
// its id first.
constexpr WORD lbn_selchange = 1;
constexpr WORD lbn_dblclk = 2;
constexpr WORD cbn_selchange = 1;
constexpr WORD cbn_closeup = 8;

constexpr UINT wm_vkeytoitem = 0x002E;

} // namespace layer::comdlg
