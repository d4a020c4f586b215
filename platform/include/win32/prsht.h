// Property sheets: a dialog of pages behind a row of tabs, with OK, Cancel,
// Apply and Help below. Pages hear of what happens through WM_NOTIFY
// (PSN_*) and answer through DWLP_MSGRESULT; they talk to the sheet with
// the PSM_* messages.
#pragma once

#include "win32/commctrl.h"
#include "win32/dialogs.h"
#include "win32/types.h"
#include "win32/user.h"

#define MAXPROPPAGES 100

struct _PSP;
typedef struct _PSP* HPROPSHEETPAGE;

struct _PROPSHEETPAGEA;
typedef UINT(CALLBACK* LPFNPSPCALLBACKA)(HWND hwnd, UINT uMsg, struct _PROPSHEETPAGEA* ppsp);
typedef int(CALLBACK* PFNPROPSHEETCALLBACK)(HWND hwndDlg, UINT uMsg, LPARAM lParam);

// Page flags.
#define PSP_DEFAULT 0x00000000
#define PSP_DLGINDIRECT 0x00000001
#define PSP_USEHICON 0x00000002
#define PSP_USEICONID 0x00000004
#define PSP_USETITLE 0x00000008
#define PSP_RTLREADING 0x00000010
#define PSP_HASHELP 0x00000020
#define PSP_USEREFPARENT 0x00000040
#define PSP_USECALLBACK 0x00000080
#define PSP_PREMATURE 0x00000400
#define PSP_HIDEHEADER 0x00000800
#define PSP_USEHEADERTITLE 0x00001000
#define PSP_USEHEADERSUBTITLE 0x00002000
#define PSP_USEFUSIONCONTEXT 0x00004000

// A page's callback: when its handle is made and destroyed, and before its
// window is made (a zero answer keeps it from being made).
#define PSPCB_ADDREF 0
#define PSPCB_RELEASE 1
#define PSPCB_CREATE 2

typedef struct _PROPSHEETPAGEA {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    union {
        LPCSTR pszTemplate;
        LPCDLGTEMPLATEA pResource;
    };
    union {
        HICON hIcon;
        LPCSTR pszIcon;
    };
    LPCSTR pszTitle;
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    LPFNPSPCALLBACKA pfnCallback;
    UINT* pcRefParent;
    LPCSTR pszHeaderTitle;
    LPCSTR pszHeaderSubTitle;
    HANDLE hActCtx;
    union {
        HBITMAP hbmHeader;
        LPCSTR pszbmHeader;
    };
} PROPSHEETPAGEA, *LPPROPSHEETPAGEA;

typedef const PROPSHEETPAGEA* LPCPROPSHEETPAGEA;
typedef PROPSHEETPAGEA PROPSHEETPAGE;
typedef LPPROPSHEETPAGEA LPPROPSHEETPAGE;
typedef LPCPROPSHEETPAGEA LPCPROPSHEETPAGE;
typedef PROPSHEETPAGEA PROPSHEETPAGEA_LATEST;

// The sizes of the record's earlier versions, which are accepted too.
#define PROPSHEETPAGEA_V1_SIZE (offsetof(PROPSHEETPAGEA, pcRefParent) + sizeof(UINT*))
#define PROPSHEETPAGEA_V2_SIZE (offsetof(PROPSHEETPAGEA, pszHeaderSubTitle) + sizeof(LPCSTR))
#define PROPSHEETPAGEA_V3_SIZE (offsetof(PROPSHEETPAGEA, hActCtx) + sizeof(HANDLE))
#define PROPSHEETPAGEA_V4_SIZE sizeof(PROPSHEETPAGEA)
#define PROPSHEETPAGE_V1_SIZE PROPSHEETPAGEA_V1_SIZE

// Sheet flags.
#define PSH_DEFAULT 0x00000000
#define PSH_PROPTITLE 0x00000001
#define PSH_USEHICON 0x00000002
#define PSH_USEICONID 0x00000004
#define PSH_PROPSHEETPAGE 0x00000008
#define PSH_WIZARDHASFINISH 0x00000010
#define PSH_WIZARD 0x00000020
#define PSH_USEPSTARTPAGE 0x00000040
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_USECALLBACK 0x00000100
#define PSH_HASHELP 0x00000200
#define PSH_MODELESS 0x00000400
#define PSH_RTLREADING 0x00000800
#define PSH_WIZARDCONTEXTHELP 0x00001000
#define PSH_WATERMARK 0x00008000
#define PSH_USEHBMWATERMARK 0x00010000
#define PSH_USEHPLWATERMARK 0x00020000
#define PSH_STRETCHWATERMARK 0x00040000
#define PSH_HEADER 0x00080000
#define PSH_USEHBMHEADER 0x00100000
#define PSH_USEPAGELANG 0x00200000
#define PSH_WIZARD_LITE 0x00400000
#define PSH_WIZARD97 0x01000000
#define PSH_NOCONTEXTHELP 0x02000000

// The sheet's callback (PSH_USECALLBACK).
#define PSCB_INITIALIZED 1
#define PSCB_PRECREATE 2
#define PSCB_BUTTONPRESSED 3

typedef struct _PROPSHEETHEADERA {
    DWORD dwSize;
    DWORD dwFlags;
    HWND hwndParent;
    HINSTANCE hInstance;
    union {
        HICON hIcon;
        LPCSTR pszIcon;
    };
    LPCSTR pszCaption;
    UINT nPages;
    union {
        UINT nStartPage;
        LPCSTR pStartPage;
    };
    union {
        LPCPROPSHEETPAGEA ppsp;
        HPROPSHEETPAGE* phpage;
    };
    PFNPROPSHEETCALLBACK pfnCallback;
    union {
        HBITMAP hbmWatermark;
        LPCSTR pszbmWatermark;
    };
    HPALETTE hplWatermark;
    union {
        HBITMAP hbmHeader;
        LPCSTR pszbmHeader;
    };
} PROPSHEETHEADERA, *LPPROPSHEETHEADERA;

typedef const PROPSHEETHEADERA* LPCPROPSHEETHEADERA;
typedef PROPSHEETHEADERA PROPSHEETHEADER;
typedef LPPROPSHEETHEADERA LPPROPSHEETHEADER;
typedef LPCPROPSHEETHEADERA LPCPROPSHEETHEADER;

#define PROPSHEETHEADERA_V1_SIZE                                                                   \
    (offsetof(PROPSHEETHEADERA, pfnCallback) + sizeof(PFNPROPSHEETCALLBACK))
#define PROPSHEETHEADERA_V2_SIZE sizeof(PROPSHEETHEADERA)
#define PROPSHEETHEADER_V1_SIZE PROPSHEETHEADERA_V1_SIZE

// Makes a page handle from a copy of the record (and of any bytes a
// program keeps after it, as far as dwSize goes); null when dwSize is none
// of the accepted sizes.
HPROPSHEETPAGE WINAPI CreatePropertySheetPageA(LPCPROPSHEETPAGEA constPropSheetPagePointer);
// For a page that was never given to a sheet: a sheet destroys its own.
BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE hPSPage);
// Modal: a positive value after OK (or after an Apply that took effect),
// 0 after Cancel, -1 when the sheet could not be made. Modeless
// (PSH_MODELESS): the sheet's window.
INT_PTR WINAPI PropertySheetA(LPCPROPSHEETHEADERA lppsph);
#define CreatePropertySheetPage CreatePropertySheetPageA
#define PropertySheet PropertySheetA

// Notifications to the pages: WM_NOTIFY with a PSHNOTIFY whose hwndFrom is
// the sheet.
#define PSN_FIRST (0U - 200U)
#define PSN_LAST (0U - 299U)
#define PSN_SETACTIVE (PSN_FIRST - 0)
#define PSN_KILLACTIVE (PSN_FIRST - 1)
#define PSN_APPLY (PSN_FIRST - 2)
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_WIZBACK (PSN_FIRST - 6)
#define PSN_WIZNEXT (PSN_FIRST - 7)
#define PSN_WIZFINISH (PSN_FIRST - 8)
#define PSN_QUERYCANCEL (PSN_FIRST - 9)
#define PSN_GETOBJECT (PSN_FIRST - 10)
#define PSN_TRANSLATEACCELERATOR (PSN_FIRST - 12)
#define PSN_QUERYINITIALFOCUS (PSN_FIRST - 13)

#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2
#define PSNRET_MESSAGEHANDLED 3

typedef struct _PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam;
} PSHNOTIFY, *LPPSHNOTIFY;

// Messages to the sheet.
#define PSM_SETCURSEL (WM_USER + 101)
#define PSM_REMOVEPAGE (WM_USER + 102)
#define PSM_ADDPAGE (WM_USER + 103)
#define PSM_CHANGED (WM_USER + 104)
#define PSM_RESTARTWINDOWS (WM_USER + 105)
#define PSM_REBOOTSYSTEM (WM_USER + 106)
#define PSM_CANCELTOCLOSE (WM_USER + 107)
#define PSM_QUERYSIBLINGS (WM_USER + 108)
#define PSM_UNCHANGED (WM_USER + 109)
#define PSM_APPLY (WM_USER + 110)
#define PSM_SETTITLEA (WM_USER + 111)
#define PSM_SETWIZBUTTONS (WM_USER + 112)
#define PSM_PRESSBUTTON (WM_USER + 113)
#define PSM_SETCURSELID (WM_USER + 114)
#define PSM_SETFINISHTEXTA (WM_USER + 115)
#define PSM_GETTABCONTROL (WM_USER + 116)
#define PSM_ISDIALOGMESSAGE (WM_USER + 117)
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)
#define PSM_INSERTPAGE (WM_USER + 119)
#define PSM_HWNDTOINDEX (WM_USER + 129)
#define PSM_INDEXTOHWND (WM_USER + 130)
#define PSM_PAGETOINDEX (WM_USER + 131)
#define PSM_INDEXTOPAGE (WM_USER + 132)
#define PSM_IDTOINDEX (WM_USER + 133)
#define PSM_INDEXTOID (WM_USER + 134)
#define PSM_GETRESULT (WM_USER + 135)
#define PSM_SETTITLE PSM_SETTITLEA

// PSM_PRESSBUTTON's buttons.
#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6
#define PSBTN_MAX 6

// The ids of the sheet's own buttons and its special results.
#define ID_APPLY_NOW 0x3021
#define ID_PSRESTARTWINDOWS 0x2
#define ID_PSREBOOTSYSTEM (ID_PSRESTARTWINDOWS | 0x1)

// The messages as calls (macros on the platform; functions here, so that
// a call whose answer is not wanted is no unused value).
inline BOOL PropSheet_SetCurSel(HWND hDlg, HPROPSHEETPAGE hpage, int index) {
    return (BOOL)SendMessageA(hDlg, PSM_SETCURSEL, (WPARAM)index, (LPARAM)hpage);
}
inline void PropSheet_RemovePage(HWND hDlg, int index, HPROPSHEETPAGE hpage) {
    SendMessageA(hDlg, PSM_REMOVEPAGE, (WPARAM)index, (LPARAM)hpage);
}
inline BOOL PropSheet_AddPage(HWND hDlg, HPROPSHEETPAGE hpage) {
    return (BOOL)SendMessageA(hDlg, PSM_ADDPAGE, 0, (LPARAM)hpage);
}
inline BOOL PropSheet_Changed(HWND hDlg, HWND hwnd) {
    return (BOOL)SendMessageA(hDlg, PSM_CHANGED, (WPARAM)hwnd, 0);
}
inline void PropSheet_RestartWindows(HWND hDlg) {
    SendMessageA(hDlg, PSM_RESTARTWINDOWS, 0, 0);
}
inline void PropSheet_RebootSystem(HWND hDlg) {
    SendMessageA(hDlg, PSM_REBOOTSYSTEM, 0, 0);
}
inline BOOL PropSheet_CancelToClose(HWND hDlg) {
    return PostMessageA(hDlg, PSM_CANCELTOCLOSE, 0, 0);
}
inline LRESULT PropSheet_QuerySiblings(HWND hDlg, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(hDlg, PSM_QUERYSIBLINGS, wParam, lParam);
}
inline void PropSheet_UnChanged(HWND hDlg, HWND hwnd) {
    SendMessageA(hDlg, PSM_UNCHANGED, (WPARAM)hwnd, 0);
}
inline BOOL PropSheet_Apply(HWND hDlg) {
    return (BOOL)SendMessageA(hDlg, PSM_APPLY, 0, 0);
}
inline void PropSheet_SetTitle(HWND hDlg, DWORD wStyle, LPCSTR lpszText) {
    SendMessageA(hDlg, PSM_SETTITLEA, (WPARAM)wStyle, (LPARAM)lpszText);
}
inline BOOL PropSheet_PressButton(HWND hDlg, int iButton) {
    return PostMessageA(hDlg, PSM_PRESSBUTTON, (WPARAM)iButton, 0);
}
inline BOOL PropSheet_SetCurSelByID(HWND hDlg, int id) {
    return (BOOL)SendMessageA(hDlg, PSM_SETCURSELID, 0, (LPARAM)id);
}
inline HWND PropSheet_GetTabControl(HWND hDlg) {
    return (HWND)SendMessageA(hDlg, PSM_GETTABCONTROL, 0, 0);
}
inline BOOL PropSheet_IsDialogMessage(HWND hDlg, MSG* pMsg) {
    return (BOOL)SendMessageA(hDlg, PSM_ISDIALOGMESSAGE, 0, (LPARAM)pMsg);
}
inline HWND PropSheet_GetCurrentPageHwnd(HWND hDlg) {
    return (HWND)SendMessageA(hDlg, PSM_GETCURRENTPAGEHWND, 0, 0);
}
// `index` is an index below 0xFFFF, or the page to insert after.
inline BOOL PropSheet_InsertPage(HWND hDlg, int index, HPROPSHEETPAGE hpage) {
    return (BOOL)SendMessageA(hDlg, PSM_INSERTPAGE, (WPARAM)index, (LPARAM)hpage);
}
inline BOOL PropSheet_InsertPage(HWND hDlg, HPROPSHEETPAGE after, HPROPSHEETPAGE hpage) {
    return (BOOL)SendMessageA(hDlg, PSM_INSERTPAGE, (WPARAM)after, (LPARAM)hpage);
}
inline int PropSheet_HwndToIndex(HWND hDlg, HWND hwnd) {
    return (int)SendMessageA(hDlg, PSM_HWNDTOINDEX, (WPARAM)hwnd, 0);
}
inline HWND PropSheet_IndexToHwnd(HWND hDlg, int i) {
    return (HWND)SendMessageA(hDlg, PSM_INDEXTOHWND, (WPARAM)i, 0);
}
inline int PropSheet_PageToIndex(HWND hDlg, HPROPSHEETPAGE hpage) {
    return (int)SendMessageA(hDlg, PSM_PAGETOINDEX, 0, (LPARAM)hpage);
}
inline HPROPSHEETPAGE PropSheet_IndexToPage(HWND hDlg, int i) {
    return (HPROPSHEETPAGE)SendMessageA(hDlg, PSM_INDEXTOPAGE, (WPARAM)i, 0);
}
inline int PropSheet_IdToIndex(HWND hDlg, int id) {
    return (int)SendMessageA(hDlg, PSM_IDTOINDEX, 0, (LPARAM)id);
}
inline LRESULT PropSheet_IndexToId(HWND hDlg, int i) {
    return SendMessageA(hDlg, PSM_INDEXTOID, (WPARAM)i, 0);
}
inline LRESULT PropSheet_GetResult(HWND hDlg) {
    return SendMessageA(hDlg, PSM_GETRESULT, 0, 0);
}
