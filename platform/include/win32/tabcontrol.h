// The tab control, "SysTabControl32": a row of tabs, each an icon of the
// control's image list and a label, over the panel its pages sit on.
#pragma once

#include "win32/commctrl.h"
#include "win32/imagelist.h"
#include "win32/types.h"

#define WC_TABCONTROLA "SysTabControl32"
#define WC_TABCONTROL WC_TABCONTROLA

// Styles.
#define TCS_SCROLLOPPOSITE 0x0001
#define TCS_BOTTOM 0x0002
#define TCS_RIGHT 0x0002
#define TCS_MULTISELECT 0x0004
#define TCS_FLATBUTTONS 0x0008
#define TCS_FORCEICONLEFT 0x0010
#define TCS_FORCELABELLEFT 0x0020
#define TCS_HOTTRACK 0x0040
#define TCS_VERTICAL 0x0080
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
#define TCN_SELCHANGE (TCN_FIRST - 1)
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

typedef struct tagTCITEMHEADERA {
    UINT mask;
    UINT lpReserved1;
    UINT lpReserved2;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
} TCITEMHEADERA, *LPTCITEMHEADERA;

typedef struct tagTCITEMA {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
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
    POINT pt;
    UINT flags;
} TCHITTESTINFO, *LPTCHITTESTINFO;

typedef TCHITTESTINFO TC_HITTESTINFO;

#pragma pack(push, 1)
typedef struct tagTCKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
} NMTCKEYDOWN;
#pragma pack(pop)

typedef NMTCKEYDOWN TC_KEYDOWN;

// An owner-drawn tab's WM_DRAWITEM.
#define ODT_TAB 101

// The messages as calls.
#define TabCtrl_GetImageList(hwnd) ((HIMAGELIST)SendMessageA((hwnd), TCM_GETIMAGELIST, 0, 0))
#define TabCtrl_SetImageList(hwnd, himl)                                                           \
    ((HIMAGELIST)SendMessageA((hwnd), TCM_SETIMAGELIST, 0, (LPARAM)(HIMAGELIST)(himl)))
#define TabCtrl_GetItemCount(hwnd) ((int)SendMessageA((hwnd), TCM_GETITEMCOUNT, 0, 0))
#define TabCtrl_GetItem(hwnd, iItem, pitem)                                                        \
    ((BOOL)SendMessageA((hwnd), TCM_GETITEMA, (WPARAM)(int)(iItem), (LPARAM)(TCITEMA*)(pitem)))
#define TabCtrl_SetItem(hwnd, iItem, pitem)                                                        \
    ((BOOL)SendMessageA((hwnd), TCM_SETITEMA, (WPARAM)(int)(iItem), (LPARAM)(TCITEMA*)(pitem)))
#define TabCtrl_InsertItem(hwnd, iItem, pitem)                                                     \
    ((int)SendMessageA((hwnd), TCM_INSERTITEMA, (WPARAM)(int)(iItem),                              \
                       (LPARAM)(const TCITEMA*)(pitem)))
#define TabCtrl_DeleteItem(hwnd, i)                                                                \
    ((BOOL)SendMessageA((hwnd), TCM_DELETEITEM, (WPARAM)(int)(i), 0))
#define TabCtrl_DeleteAllItems(hwnd) ((BOOL)SendMessageA((hwnd), TCM_DELETEALLITEMS, 0, 0))
#define TabCtrl_GetItemRect(hwnd, i, prc)                                                          \
    ((BOOL)SendMessageA((hwnd), TCM_GETITEMRECT, (WPARAM)(int)(i), (LPARAM)(RECT*)(prc)))
#define TabCtrl_GetCurSel(hwnd) ((int)SendMessageA((hwnd), TCM_GETCURSEL, 0, 0))
#define TabCtrl_SetCurSel(hwnd, i) ((int)SendMessageA((hwnd), TCM_SETCURSEL, (WPARAM)(i), 0))
#define TabCtrl_HitTest(hwndTC, pinfo)                                                             \
    ((int)SendMessageA((hwndTC), TCM_HITTEST, 0, (LPARAM)(TCHITTESTINFO*)(pinfo)))
#define TabCtrl_SetItemExtra(hwndTC, cb)                                                           \
    ((BOOL)SendMessageA((hwndTC), TCM_SETITEMEXTRA, (WPARAM)(cb), 0))
#define TabCtrl_AdjustRect(hwnd, bLarger, prc)                                                     \
    ((int)SendMessageA((hwnd), TCM_ADJUSTRECT, (WPARAM)(BOOL)(bLarger), (LPARAM)(RECT*)(prc)))
#define TabCtrl_SetItemSize(hwnd, x, y)                                                            \
    ((DWORD)SendMessageA((hwnd), TCM_SETITEMSIZE, 0, MAKELPARAM(x, y)))
#define TabCtrl_RemoveImage(hwnd, i) ((void)SendMessageA((hwnd), TCM_REMOVEIMAGE, (WPARAM)(i), 0))
#define TabCtrl_SetPadding(hwnd, cx, cy)                                                           \
    ((void)SendMessageA((hwnd), TCM_SETPADDING, 0, MAKELPARAM(cx, cy)))
#define TabCtrl_GetRowCount(hwnd) ((int)SendMessageA((hwnd), TCM_GETROWCOUNT, 0, 0))
#define TabCtrl_GetCurFocus(hwnd) ((int)SendMessageA((hwnd), TCM_GETCURFOCUS, 0, 0))
#define TabCtrl_SetCurFocus(hwnd, i) SendMessageA((hwnd), TCM_SETCURFOCUS, (WPARAM)(i), 0)
#define TabCtrl_SetMinTabWidth(hwnd, x)                                                            \
    ((int)SendMessageA((hwnd), TCM_SETMINTABWIDTH, 0, (LPARAM)(x)))
#define TabCtrl_DeselectAll(hwnd, fExcludeFocus)                                                   \
    ((void)SendMessageA((hwnd), TCM_DESELECTALL, (WPARAM)(fExcludeFocus), 0))
#define TabCtrl_HighlightItem(hwnd, i, fHighlight)                                                 \
    ((BOOL)SendMessageA((hwnd), TCM_HIGHLIGHTITEM, (WPARAM)(i), (LPARAM)MAKELONG(fHighlight, 0)))
#define TabCtrl_SetExtendedStyle(hwnd, dw)                                                         \
    ((DWORD)SendMessageA((hwnd), TCM_SETEXTENDEDSTYLE, 0, (LPARAM)(dw)))
#define TabCtrl_GetExtendedStyle(hwnd) ((DWORD)SendMessageA((hwnd), TCM_GETEXTENDEDSTYLE, 0, 0))
