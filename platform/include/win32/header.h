// The header control ("SysHeader32"): a row of column captions, each a
// raised button, with dividers the mouse can drag. List views keep their
// column captions in one.
#pragma once

#include "win32/commctrl.h"
#include "win32/types.h"
#include "win32/user.h"

// Gives the interface of a column caption row driven by window messages: the owner inserts and
// changes items with HDITEMA records and hears of clicks and divider drags through WM_NOTIFY
// carrying an NMHEADERA. The inline functions only pack their arguments into SendMessageA and cast
// the answer back. The control doesn't place itself in its parent: the owner asks for a layout and
// then moves the window to the position it gets.
#define WC_HEADERA "SysHeader32"
#define WC_HEADER WC_HEADERA

// Styles.
#define HDS_HORZ 0x0000
#define HDS_BUTTONS 0x0002
#define HDS_HOTTRACK 0x0004
#define HDS_HIDDEN 0x0008
#define HDS_DRAGDROP 0x0040
#define HDS_FULLDRAG 0x0080
#define HDS_FILTERBAR 0x0100
#define HDS_FLAT 0x0200

// HDITEMA's mask.
#define HDI_WIDTH 0x0001
#define HDI_HEIGHT HDI_WIDTH
#define HDI_TEXT 0x0002
#define HDI_FORMAT 0x0004
#define HDI_LPARAM 0x0008
#define HDI_BITMAP 0x0010
#define HDI_IMAGE 0x0020
#define HDI_DI_SETITEM 0x0040
#define HDI_ORDER 0x0080
#define HDI_FILTER 0x0100

// HDITEMA's format.
#define HDF_LEFT 0x0000
#define HDF_RIGHT 0x0001
#define HDF_CENTER 0x0002
// Alignment is a number in two bits. HDF_LEFT is 0 and so can only be recognised by masking and
// comparing.
#define HDF_JUSTIFYMASK 0x0003
#define HDF_RTLREADING 0x0004
#define HDF_SORTDOWN 0x0200
#define HDF_SORTUP 0x0400
#define HDF_IMAGE 0x0800
#define HDF_BITMAP_ON_RIGHT 0x1000
#define HDF_BITMAP 0x2000
#define HDF_STRING 0x4000
#define HDF_OWNERDRAW 0x8000

// mask names the fields that count, in both directions: set it before a get as well as before a
// set, since fields it leaves out are not exchanged.
typedef struct _HD_ITEMA {
    UINT mask;
    int cxy;
    LPSTR pszText;
    HBITMAP hbm;
    int cchTextMax;
    int fmt;
    LPARAM lParam;
    int iImage;
    int iOrder;
    UINT type;
    void* pvFilter;
} HDITEMA, *LPHDITEMA, HD_ITEMA;
typedef HDITEMA HDITEM;
typedef HDITEMA* LPHDITEM;
typedef HDITEMA HD_ITEM;

// prc is the space on offer and is cut down to what remains below the header; pwpos receives the
// header's own position. Both point to the caller's storage.
typedef struct _HD_LAYOUT {
    RECT* prc;
    WINDOWPOS* pwpos;
} HDLAYOUT, *LPHDLAYOUT, HD_LAYOUT;

// HDHITTESTINFO's flags.
#define HHT_NOWHERE 0x0001
#define HHT_ONHEADER 0x0002
#define HHT_ONDIVIDER 0x0004
#define HHT_ONDIVOPEN 0x0008
#define HHT_ABOVE 0x0100
#define HHT_BELOW 0x0200
#define HHT_TORIGHT 0x0400
#define HHT_TOLEFT 0x0800

typedef struct _HD_HITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
} HDHITTESTINFO, *LPHDHITTESTINFO, HD_HITTESTINFO;

// Messages.
#define HDM_FIRST 0x1200
#define HDM_GETITEMCOUNT (HDM_FIRST + 0)
#define HDM_INSERTITEMA (HDM_FIRST + 1)
#define HDM_DELETEITEM (HDM_FIRST + 2)
#define HDM_GETITEMA (HDM_FIRST + 3)
#define HDM_SETITEMA (HDM_FIRST + 4)
#define HDM_LAYOUT (HDM_FIRST + 5)
#define HDM_HITTEST (HDM_FIRST + 6)
#define HDM_GETITEMRECT (HDM_FIRST + 7)
#define HDM_SETIMAGELIST (HDM_FIRST + 8)
#define HDM_GETIMAGELIST (HDM_FIRST + 9)
// Order is the place on screen, index the item's own number; they part once columns are
// rearranged.
#define HDM_ORDERTOINDEX (HDM_FIRST + 15)
#define HDM_GETORDERARRAY (HDM_FIRST + 17)
#define HDM_SETORDERARRAY (HDM_FIRST + 18)
#define HDM_INSERTITEM HDM_INSERTITEMA
#define HDM_GETITEM HDM_GETITEMA
#define HDM_SETITEM HDM_SETITEMA

// Notifications, with NMHEADERA.
#define HDN_FIRST (0U - 300U)
// Codes count downwards from 0 and wrap: HDN_FIRST is 0xFFFFFED4 and HDN_LAST is numerically
// smaller. A range test is therefore code <= HDN_FIRST && code >= HDN_LAST.
#define HDN_LAST (0U - 399U)
#define HDN_ITEMCHANGINGA (HDN_FIRST - 0)
#define HDN_ITEMCHANGEDA (HDN_FIRST - 1)
#define HDN_ITEMCLICKA (HDN_FIRST - 2)
#define HDN_ITEMDBLCLICKA (HDN_FIRST - 3)
#define HDN_DIVIDERDBLCLICKA (HDN_FIRST - 5)
#define HDN_BEGINTRACKA (HDN_FIRST - 6)
#define HDN_ENDTRACKA (HDN_FIRST - 7)
#define HDN_TRACKA (HDN_FIRST - 8)
#define HDN_GETDISPINFOA (HDN_FIRST - 9)
#define HDN_BEGINDRAG (HDN_FIRST - 10)
#define HDN_ENDDRAG (HDN_FIRST - 11)
#define HDN_ITEMCHANGING HDN_ITEMCHANGINGA
#define HDN_ITEMCHANGED HDN_ITEMCHANGEDA
#define HDN_ITEMCLICK HDN_ITEMCLICKA
#define HDN_ITEMDBLCLICK HDN_ITEMDBLCLICKA
#define HDN_DIVIDERDBLCLICK HDN_DIVIDERDBLCLICKA
#define HDN_BEGINTRACK HDN_BEGINTRACKA
#define HDN_ENDTRACK HDN_ENDTRACKA
#define HDN_TRACK HDN_TRACKA

typedef struct tagNMHEADERA {
    NMHDR hdr;
    int iItem;
    int iButton; // 0 left, 1 right, 2 middle
    // May be null for notifications that carry no item data; check it before reading, and then go
    // by its mask.
    HDITEMA* pitem;
} NMHEADERA, *LPNMHEADERA, HD_NOTIFYA;
typedef NMHEADERA NMHEADER;
typedef NMHEADERA* LPNMHEADER;
typedef NMHEADERA HD_NOTIFY;

inline int Header_GetItemCount(HWND hwndHD) {
    return (int)SendMessageA(hwndHD, HDM_GETITEMCOUNT, 0, 0);
}
// Returns the new item's index, or -1 on failure. An i at or beyond the item count appends.
inline int Header_InsertItem(HWND hwndHD, int i, const HDITEMA* phdi) {
    return (int)SendMessageA(hwndHD, HDM_INSERTITEMA, (WPARAM)i, (LPARAM)phdi);
}
inline BOOL Header_DeleteItem(HWND hwndHD, int i) {
    return (BOOL)SendMessageA(hwndHD, HDM_DELETEITEM, (WPARAM)i, 0);
}
inline BOOL Header_GetItem(HWND hwndHD, int i, HDITEMA* phdi) {
    return (BOOL)SendMessageA(hwndHD, HDM_GETITEMA, (WPARAM)i, (LPARAM)phdi);
}
inline BOOL Header_SetItem(HWND hwndHD, int i, const HDITEMA* phdi) {
    return (BOOL)SendMessageA(hwndHD, HDM_SETITEMA, (WPARAM)i, (LPARAM)phdi);
}
inline BOOL Header_Layout(HWND hwndHD, HDLAYOUT* playout) {
    return (BOOL)SendMessageA(hwndHD, HDM_LAYOUT, 0, (LPARAM)playout);
}
inline BOOL Header_GetItemRect(HWND hwnd, int iItem, RECT* lprc) {
    return (BOOL)SendMessageA(hwnd, HDM_GETITEMRECT, (WPARAM)iItem, (LPARAM)lprc);
}
