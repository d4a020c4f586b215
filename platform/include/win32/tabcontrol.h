// The tab control, "SysTabControl32": a row of tabs, each an icon of the
// control's image list and a label, over the panel its pages sit on.
#pragma once

#include "win32/commctrl.h"
#include "win32/imagelist.h"
#include "win32/types.h"
#include "win32/user.h"

#define WC_TABCONTROLA "SysTabControl32"
#define WC_TABCONTROL WC_TABCONTROLA

// Styles.
#define TCS_SCROLLOPPOSITE 0x0001
// TCS_BOTTOM and TCS_RIGHT are one bit: it means the bottom edge on a horizontal control and the
// right edge when TCS_VERTICAL is set too.
#define TCS_BOTTOM 0x0002
#define TCS_RIGHT 0x0002
#define TCS_MULTISELECT 0x0004
#define TCS_FLATBUTTONS 0x0008
#define TCS_FORCEICONLEFT 0x0010
#define TCS_FORCELABELLEFT 0x0020
#define TCS_HOTTRACK 0x0040
#define TCS_VERTICAL 0x0080
// A style of value 0 names a default and cannot be tested with a mask: a control shows tabs when
// TCS_BUTTONS is clear, and one row when TCS_MULTILINE is clear.
#define TCS_TABS 0x0000
#define TCS_BUTTONS 0x0100
#define TCS_SINGLELINE 0x0000
#define TCS_MULTILINE 0x0200
#define TCS_RIGHTJUSTIFY 0x0000
#define TCS_FIXEDWIDTH 0x0400
#define TCS_RAGGEDRIGHT 0x0800
#define TCS_FOCUSONBUTTONDOWN 0x1000
#define TCS_OWNERDRAWFIXED 0x2000
#define TCS_TOOLTIPS 0x4000
#define TCS_FOCUSNEVER 0x8000

#define TCS_EX_FLATSEPARATORS 0x00000001
#define TCS_EX_REGISTERDROP 0x00000002

// Messages.
#define TCM_FIRST 0x1300
#define TCM_GETIMAGELIST (TCM_FIRST + 2)
#define TCM_SETIMAGELIST (TCM_FIRST + 3)
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_GETITEMA (TCM_FIRST + 5)
#define TCM_SETITEMA (TCM_FIRST + 6)
#define TCM_INSERTITEMA (TCM_FIRST + 7)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_HITTEST (TCM_FIRST + 13)
#define TCM_SETITEMEXTRA (TCM_FIRST + 14)
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_SETITEMSIZE (TCM_FIRST + 41)
#define TCM_REMOVEIMAGE (TCM_FIRST + 42)
#define TCM_SETPADDING (TCM_FIRST + 43)
#define TCM_GETROWCOUNT (TCM_FIRST + 44)
#define TCM_GETTOOLTIPS (TCM_FIRST + 45)
#define TCM_SETTOOLTIPS (TCM_FIRST + 46)
#define TCM_GETCURFOCUS (TCM_FIRST + 47)
#define TCM_SETCURFOCUS (TCM_FIRST + 48)
#define TCM_SETMINTABWIDTH (TCM_FIRST + 49)
#define TCM_DESELECTALL (TCM_FIRST + 50)
#define TCM_HIGHLIGHTITEM (TCM_FIRST + 51)
#define TCM_SETEXTENDEDSTYLE (TCM_FIRST + 52)
#define TCM_GETEXTENDEDSTYLE (TCM_FIRST + 53)
#define TCM_GETITEM TCM_GETITEMA
#define TCM_SETITEM TCM_SETITEMA
#define TCM_INSERTITEM TCM_INSERTITEMA

// Notifications, by WM_NOTIFY to the parent.
#define TCN_FIRST (0U - 550U)
#define TCN_LAST (0U - 580U)
#define TCN_KEYDOWN (TCN_FIRST - 0)
// The codes count down from TCN_FIRST in unsigned arithmetic, which wraps: 0 - 550 is 4294966746,
// so this one is 4294966745. Compare them with an unsigned code.
#define TCN_SELCHANGE (TCN_FIRST - 1)
// Sent before the selection moves; a nonzero answer from the parent keeps the old tab.
#define TCN_SELCHANGING (TCN_FIRST - 2)
#define TCN_GETOBJECT (TCN_FIRST - 3)
#define TCN_FOCUSCHANGE (TCN_FIRST - 4)

// Items.
#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
#define TCIF_RTLREADING 0x0004
#define TCIF_PARAM 0x0008
#define TCIF_STATE 0x0010

#define TCIS_BUTTONPRESSED 0x0001
#define TCIS_HIGHLIGHTED 0x0002

// The item without its lParam, for controls whose items carry extra bytes set by
// TabCtrl_SetItemExtra: the program's own record starts with this header and its data follows. The
// members up to iImage must lie as in TCITEMA, since the same messages take both.
typedef struct tagTCITEMHEADERA {
    UINT mask;
    UINT lpReserved1;
    UINT lpReserved2;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
} TCITEMHEADERA, *LPTCITEMHEADERA;

typedef struct tagTCITEMA {
    // TCIF_ bits that say which members count. A member whose bit is clear is neither read by a
    // set or insert nor filled by a get.
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    // For a get with TCIF_TEXT the caller supplies this buffer and its size in cchTextMax; for a
    // set it is a null-terminated label.
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
} TCITEMA, *LPTCITEMA;

typedef TCITEMA TCITEM;
typedef LPTCITEMA LPTCITEM;
typedef TCITEMA TC_ITEMA;
typedef TCITEMA TC_ITEM;
typedef TCITEMHEADERA TCITEMHEADER;
typedef TCITEMHEADERA TC_ITEMHEADER;

#define TCHT_NOWHERE 0x0001
#define TCHT_ONITEMICON 0x0002
#define TCHT_ONITEMLABEL 0x0004
#define TCHT_ONITEM (TCHT_ONITEMICON | TCHT_ONITEMLABEL)

typedef struct tagTCHITTESTINFO {
    // Input, in the control's client coordinates; flags is the output, made of TCHT_ bits.
    POINT pt;
    UINT flags;
} TCHITTESTINFO, *LPTCHITTESTINFO;

typedef TCHITTESTINFO TC_HITTESTINFO;

#pragma pack(push, 1)
// Packed to one byte, so flags follows the 2-byte key code directly; natural alignment would put 2
// bytes of padding between them and move flags.
typedef struct tagTCKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
} NMTCKEYDOWN;
#pragma pack(pop)

typedef NMTCKEYDOWN TC_KEYDOWN;

// An owner-drawn tab's WM_DRAWITEM.
#define ODT_TAB 101

// The messages as calls (macros on the platform; functions here, so that
// a call whose answer is not wanted is no unused value).
inline HIMAGELIST TabCtrl_GetImageList(HWND hwnd) {
    return (HIMAGELIST)SendMessageA(hwnd, TCM_GETIMAGELIST, 0, 0);
}
// Answers the list that was set before. The control does not take ownership, so the caller still
// destroys its list.
inline HIMAGELIST TabCtrl_SetImageList(HWND hwnd, HIMAGELIST himl) {
    return (HIMAGELIST)SendMessageA(hwnd, TCM_SETIMAGELIST, 0, (LPARAM)himl);
}
inline int TabCtrl_GetItemCount(HWND hwnd) {
    return (int)SendMessageA(hwnd, TCM_GETITEMCOUNT, 0, 0);
}
// The caller fills in pitem->mask before the call, as it selects what is fetched.
inline BOOL TabCtrl_GetItem(HWND hwnd, int iItem, TCITEMA* pitem) {
    return (BOOL)SendMessageA(hwnd, TCM_GETITEMA, (WPARAM)iItem, (LPARAM)pitem);
}
inline BOOL TabCtrl_SetItem(HWND hwnd, int iItem, const TCITEMA* pitem) {
    return (BOOL)SendMessageA(hwnd, TCM_SETITEMA, (WPARAM)iItem, (LPARAM)pitem);
}
// Answers the new tab's index, or -1 on failure. Tabs at and after iItem move up by one, so
// indexes kept elsewhere go stale.
inline int TabCtrl_InsertItem(HWND hwnd, int iItem, const TCITEMA* pitem) {
    return (int)SendMessageA(hwnd, TCM_INSERTITEMA, (WPARAM)iItem, (LPARAM)pitem);
}
inline BOOL TabCtrl_DeleteItem(HWND hwnd, int i) {
    return (BOOL)SendMessageA(hwnd, TCM_DELETEITEM, (WPARAM)i, 0);
}
inline BOOL TabCtrl_DeleteAllItems(HWND hwnd) {
    return (BOOL)SendMessageA(hwnd, TCM_DELETEALLITEMS, 0, 0);
}
inline BOOL TabCtrl_GetItemRect(HWND hwnd, int i, RECT* prc) {
    return (BOOL)SendMessageA(hwnd, TCM_GETITEMRECT, (WPARAM)i, (LPARAM)prc);
}
inline int TabCtrl_GetCurSel(HWND hwnd) {
    return (int)SendMessageA(hwnd, TCM_GETCURSEL, 0, 0);
}
// Answers the previous selection, or -1 if there was none. The parent gets no TCN_SELCHANGING or
// TCN_SELCHANGE for it, so the caller must switch the page itself.
inline int TabCtrl_SetCurSel(HWND hwnd, int i) {
    return (int)SendMessageA(hwnd, TCM_SETCURSEL, (WPARAM)i, 0);
}
// Answers the index of the tab under pinfo->pt, or -1 when there is none.
inline int TabCtrl_HitTest(HWND hwndTC, TCHITTESTINFO* pinfo) {
    return (int)SendMessageA(hwndTC, TCM_HITTEST, 0, (LPARAM)pinfo);
}
// The size can be changed only while the control has no tabs.
inline BOOL TabCtrl_SetItemExtra(HWND hwndTC, int cb) {
    return (BOOL)SendMessageA(hwndTC, TCM_SETITEMEXTRA, (WPARAM)cb, 0);
}
// Rewrites prc in place: with bLarger TRUE from a display area to the window that holds it, with
// FALSE from the window to the area left for the pages.
inline int TabCtrl_AdjustRect(HWND hwnd, BOOL bLarger, RECT* prc) {
    return (int)SendMessageA(hwnd, TCM_ADJUSTRECT, (WPARAM)bLarger, (LPARAM)prc);
}
// Both sizes travel in one LPARAM, 16 bits each: 80 by 20 is sent as 20 * 65536 + 80 = 1310800.
// The answer packs the old width and height the same way.
inline DWORD TabCtrl_SetItemSize(HWND hwnd, int x, int y) {
    return (DWORD)SendMessageA(hwnd, TCM_SETITEMSIZE, 0, MAKELPARAM(x, y));
}
// Images after i move down by one, and the control adjusts its tabs' image indexes to match.
inline void TabCtrl_RemoveImage(HWND hwnd, int i) {
    SendMessageA(hwnd, TCM_REMOVEIMAGE, (WPARAM)i, 0);
}
inline void TabCtrl_SetPadding(HWND hwnd, int cx, int cy) {
    SendMessageA(hwnd, TCM_SETPADDING, 0, MAKELPARAM(cx, cy));
}
inline int TabCtrl_GetRowCount(HWND hwnd) {
    return (int)SendMessageA(hwnd, TCM_GETROWCOUNT, 0, 0);
}
inline int TabCtrl_GetCurFocus(HWND hwnd) {
    return (int)SendMessageA(hwnd, TCM_GETCURFOCUS, 0, 0);
}
// Unlike TabCtrl_SetCurSel, this may change the selection with notifications to the parent; on a
// TCS_BUTTONS control it moves only the focus.
inline LRESULT TabCtrl_SetCurFocus(HWND hwnd, int i) {
    return SendMessageA(hwnd, TCM_SETCURFOCUS, (WPARAM)i, 0);
}
// A width of -1 restores the default; the cast to LPARAM keeps its sign.
inline int TabCtrl_SetMinTabWidth(HWND hwnd, int x) {
    return (int)SendMessageA(hwnd, TCM_SETMINTABWIDTH, 0, (LPARAM)x);
}
inline void TabCtrl_DeselectAll(HWND hwnd, BOOL fExcludeFocus) {
    SendMessageA(hwnd, TCM_DESELECTALL, (WPARAM)fExcludeFocus, 0);
}
// The flag goes in the low word of lParam, with the high word zero.
inline BOOL TabCtrl_HighlightItem(HWND hwnd, int i, BOOL fHighlight) {
    return (BOOL)SendMessageA(hwnd, TCM_HIGHLIGHTITEM, (WPARAM)i, (LPARAM)MAKELONG(fHighlight, 0));
}
// The zero wParam is the style mask, and zero means that dw replaces the whole set: a style left
// out of dw is turned off.
inline DWORD TabCtrl_SetExtendedStyle(HWND hwnd, DWORD dw) {
    return (DWORD)SendMessageA(hwnd, TCM_SETEXTENDEDSTYLE, 0, (LPARAM)dw);
}
inline DWORD TabCtrl_GetExtendedStyle(HWND hwnd) {
    return (DWORD)SendMessageA(hwnd, TCM_GETEXTENDEDSTYLE, 0, 0);
}
