// The list view control ("SysListView32"), in report view: rows of items
// with their subitems under a header of columns, check boxes as state
// images, selection and focus, and the notifications its parent gets.
#pragma once

#include "win32/commctrl.h"
#include "win32/header.h"
#include "win32/types.h"
#include "win32/user.h"

#define WC_LISTVIEWA "SysListView32"
#define WC_LISTVIEW WC_LISTVIEWA

#ifndef CLR_NONE
// win32/imagelist.h defines CLR_NONE and CLR_DEFAULT too, without a guard. The guards here cover
// the order where that header comes first, and in the other order its definitions are accepted
// because they are the same tokens. The values must therefore stay identical in both headers.
#define CLR_NONE 0xFFFFFFFFL
#endif
#ifndef CLR_DEFAULT
#define CLR_DEFAULT 0xFF000000L
#endif

#ifndef WM_MOUSEWHEEL
#define WM_MOUSEWHEEL 0x020A
#endif
#ifndef WHEEL_DELTA
#define WHEEL_DELTA 120
#endif
#ifndef GET_WHEEL_DELTA_WPARAM
// The wheel's movement is signed, so the high word goes through short before it widens: 0x0078
// gives 120, one notch forward, and 0xFF88 gives -120, one notch back. Without the cast the second
// would read as 65416.
#define GET_WHEEL_DELTA_WPARAM(wParam) ((short)HIWORD(wParam))
#endif

// Styles.
#define LVS_ICON 0x0000
#define LVS_REPORT 0x0001
#define LVS_SMALLICON 0x0002
#define LVS_LIST 0x0003
// The four views are the values 0 to 3 of a two-bit field, not separate flags: LVS_LIST has the
// bits of both LVS_REPORT and LVS_SMALLICON. Mask first and compare, as in (style & LVS_TYPEMASK)
// == LVS_REPORT, since a plain bit test for LVS_REPORT also accepts LVS_LIST.
#define LVS_TYPEMASK 0x0003
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_SORTASCENDING 0x0010
#define LVS_SORTDESCENDING 0x0020
#define LVS_SHAREIMAGELISTS 0x0040
#define LVS_NOLABELWRAP 0x0080
#define LVS_AUTOARRANGE 0x0100
#define LVS_EDITLABELS 0x0200
#define LVS_OWNERDRAWFIXED 0x0400
#define LVS_ALIGNTOP 0x0000
#define LVS_ALIGNLEFT 0x0800
// The mask takes in bit 0x0400, which is also LVS_OWNERDRAWFIXED. With that style set, a
// left-aligned list gives 0x0c00 under the mask rather than LVS_ALIGNLEFT.
#define LVS_ALIGNMASK 0x0c00
#define LVS_OWNERDATA 0x1000
#define LVS_NOSCROLL 0x2000
#define LVS_NOCOLUMNHEADER 0x4000
#define LVS_NOSORTHEADER 0x8000
#define LVS_TYPESTYLEMASK 0xfc00

// Extended styles (LVM_SETEXTENDEDLISTVIEWSTYLE).
#define LVS_EX_GRIDLINES 0x00000001
#define LVS_EX_SUBITEMIMAGES 0x00000002
#define LVS_EX_CHECKBOXES 0x00000004
#define LVS_EX_TRACKSELECT 0x00000008
#define LVS_EX_HEADERDRAGDROP 0x00000010
#define LVS_EX_FULLROWSELECT 0x00000020
#define LVS_EX_ONECLICKACTIVATE 0x00000040
#define LVS_EX_TWOCLICKACTIVATE 0x00000080
#define LVS_EX_FLATSB 0x00000100
#define LVS_EX_REGIONAL 0x00000200
#define LVS_EX_INFOTIP 0x00000400
#define LVS_EX_UNDERLINEHOT 0x00000800
#define LVS_EX_UNDERLINECOLD 0x00001000
#define LVS_EX_MULTIWORKAREAS 0x00002000
#define LVS_EX_LABELTIP 0x00004000
#define LVS_EX_BORDERSELECT 0x00008000
#define LVS_EX_DOUBLEBUFFER 0x00010000

// Image lists (LVM_SETIMAGELIST).
#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1
#define LVSIL_STATE 2

// LVITEMA's mask.
#define LVIF_TEXT 0x00000001
#define LVIF_IMAGE 0x00000002
#define LVIF_PARAM 0x00000004
#define LVIF_STATE 0x00000008
#define LVIF_INDENT 0x00000010
#define LVIF_GROUPID 0x00000100
#define LVIF_COLUMNS 0x00000200
#define LVIF_NORECOMPUTE 0x00000800
#define LVIF_DI_SETITEM 0x00001000

// Item states.
#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVIS_CUT 0x0004
#define LVIS_DROPHILITED 0x0008
#define LVIS_ACTIVATING 0x0020
// Bits 8 to 11 of the state hold an overlay index rather than flags, and bits 12 to 15 hold a
// state image index in the same way. To change either, pass its whole mask as stateMask, or bits
// of the old index stay behind.
#define LVIS_OVERLAYMASK 0x0F00
#define LVIS_STATEIMAGEMASK 0xF000

// State images count from one, and index 0 means that the item has none. Index 2 becomes 0x2000;
// an index above 15 would fall outside LVIS_STATEIMAGEMASK.
#define INDEXTOSTATEIMAGEMASK(i) ((i) << 12)
// win32/imagelist.h has the same macro, and neither header guards it. Including both compiles only
// as long as the two definitions match token for token.
#define INDEXTOOVERLAYMASK(i) ((i) << 8)

// A marker, not an address: an item with this as its pszText has its text requested from the
// parent through LVN_GETDISPINFO when it is needed. Compare a pszText with it before reading
// through the pointer.
#define LPSTR_TEXTCALLBACKA ((LPSTR)-1L)
#define LPSTR_TEXTCALLBACK LPSTR_TEXTCALLBACKA
#define I_IMAGECALLBACK (-1)
#define I_IMAGENONE (-2)

// Describes one item or subitem in both directions. The LVIF_* bits in mask say which fields are
// meant, so a field whose bit is clear is neither read when setting nor filled when getting. Set
// mask, iItem and iSubItem before LVM_GETITEM, LVM_SETITEM or LVM_INSERTITEM.
typedef struct tagLVITEMA {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    // Names the bits of state that count; the others are left as they are.
    UINT stateMask;
    LPSTR pszText;
    // The size of the pszText buffer, terminator included, when text is fetched. It has no part in
    // setting text, which ends at its terminator.
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
    int iGroupId;
    UINT cColumns;
    UINT* puColumns;
} LVITEMA, *LPLVITEMA;
typedef LVITEMA LVITEM;
typedef LVITEMA* LPLVITEM;
typedef LVITEMA LV_ITEMA;
typedef LVITEMA LV_ITEM;

// LVCOLUMNA's mask and format.
#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008
#define LVCF_IMAGE 0x0010
#define LVCF_ORDER 0x0020

#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
// Left, right and centre are values of a two-bit field, so mask the format before comparing.
// LVCFMT_LEFT is 0 and cannot be found with a bit test.
#define LVCFMT_JUSTIFYMASK 0x0003
#define LVCFMT_IMAGE 0x0800
#define LVCFMT_BITMAP_ON_RIGHT 0x1000
#define LVCFMT_COL_HAS_IMAGES 0x8000

// Works like LVITEMA: the LVCF_* bits in mask choose the fields that are read or filled. The
// column's index is not among them; it travels in the message's wParam.
typedef struct tagLVCOLUMNA {
    UINT mask;
    int fmt;
    int cx;
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
    int iImage;
    int iOrder;
} LVCOLUMNA, *LPLVCOLUMNA;
typedef LVCOLUMNA LVCOLUMN;
typedef LVCOLUMNA* LPLVCOLUMN;
typedef LVCOLUMNA LV_COLUMNA;
typedef LVCOLUMNA LV_COLUMN;

// LVM_SETCOLUMNWIDTH's special widths.
#define LVSCW_AUTOSIZE (-1)
// Both special widths are negative, so they must survive the 16-bit packing in
// ListView_SetColumnWidth. -1 fits the column to its items' text, and -2 takes the header's text
// into account as well.
#define LVSCW_AUTOSIZE_USEHEADER (-2)

// LVM_GETNEXTITEM.
#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002
#define LVNI_CUT 0x0004
#define LVNI_DROPHILITED 0x0008
// The four directions occupy the second byte and the state criteria above the first, so one of
// each can be combined in a single flags value.
#define LVNI_ABOVE 0x0100
#define LVNI_BELOW 0x0200
#define LVNI_TOLEFT 0x0400
#define LVNI_TORIGHT 0x0800

// LVM_GETITEMRECT and LVM_GETSUBITEMRECT.
#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2
#define LVIR_SELECTBOUNDS 3

// LVM_HITTEST. LVHT_ABOVE shares its value with LVHT_ONITEMSTATEICON.
#define LVHT_NOWHERE 0x0001
#define LVHT_ONITEMICON 0x0002
#define LVHT_ONITEMLABEL 0x0004
#define LVHT_ONITEMSTATEICON 0x0008
// Because LVHT_ABOVE has the value of LVHT_ONITEMSTATEICON, a point above the list's client area
// also matches this mask. The item index tells the two apart: it is -1 when no item was hit.
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)
#define LVHT_ABOVE 0x0008
#define LVHT_BELOW 0x0010
#define LVHT_TORIGHT 0x0020
#define LVHT_TOLEFT 0x0040

// The caller fills in pt, in the list's client coordinates, and the control writes the rest.
// iSubItem is an answer to LVM_SUBITEMHITTEST, so do not read it after a plain LVM_HITTEST.
typedef struct tagLVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
} LVHITTESTINFO, *LPLVHITTESTINFO, LV_HITTESTINFO;

// LVM_FINDITEMA.
#define LVFI_PARAM 0x0001
#define LVFI_STRING 0x0002
#define LVFI_PARTIAL 0x0008
#define LVFI_WRAP 0x0020
#define LVFI_NEARESTXY 0x0040

// flags decides which other fields are used: psz for LVFI_STRING and LVFI_PARTIAL, lParam for
// LVFI_PARAM, pt and vkDirection for LVFI_NEARESTXY.
typedef struct tagLVFINDINFOA {
    UINT flags;
    LPCSTR psz;
    LPARAM lParam;
    POINT pt;
    UINT vkDirection;
} LVFINDINFOA, *LPFINDINFOA;
typedef LVFINDINFOA LVFINDINFO;
typedef LVFINDINFOA LV_FINDINFO;

// Receives the lParam values of two items and then the value given to LVM_SORTITEMS. It returns a
// negative number, zero or a positive one as the first item belongs before, level with or after
// the second.
typedef int(CALLBACK* PFNLVCOMPARE)(LPARAM, LPARAM, LPARAM);

// Messages.
#define LVM_FIRST 0x1000
// The offsets are the platform's fixed message numbers and have gaps, such as 32 and 62 to 65.
// Sender and control must agree on them, so do not renumber to close a gap.
#define LVM_GETBKCOLOR (LVM_FIRST + 0)
#define LVM_SETBKCOLOR (LVM_FIRST + 1)
#define LVM_GETIMAGELIST (LVM_FIRST + 2)
#define LVM_SETIMAGELIST (LVM_FIRST + 3)
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_GETITEMA (LVM_FIRST + 5)
#define LVM_SETITEMA (LVM_FIRST + 6)
#define LVM_INSERTITEMA (LVM_FIRST + 7)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETCALLBACKMASK (LVM_FIRST + 10)
#define LVM_SETCALLBACKMASK (LVM_FIRST + 11)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_FINDITEMA (LVM_FIRST + 13)
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_SETITEMPOSITION (LVM_FIRST + 15)
#define LVM_GETITEMPOSITION (LVM_FIRST + 16)
#define LVM_GETSTRINGWIDTHA (LVM_FIRST + 17)
#define LVM_HITTEST (LVM_FIRST + 18)
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_SCROLL (LVM_FIRST + 20)
#define LVM_REDRAWITEMS (LVM_FIRST + 21)
#define LVM_ARRANGE (LVM_FIRST + 22)
#define LVM_EDITLABELA (LVM_FIRST + 23)
#define LVM_GETEDITCONTROL (LVM_FIRST + 24)
#define LVM_GETCOLUMNA (LVM_FIRST + 25)
#define LVM_SETCOLUMNA (LVM_FIRST + 26)
#define LVM_INSERTCOLUMNA (LVM_FIRST + 27)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_GETHEADER (LVM_FIRST + 31)
#define LVM_CREATEDRAGIMAGE (LVM_FIRST + 33)
#define LVM_GETVIEWRECT (LVM_FIRST + 34)
#define LVM_GETTEXTCOLOR (LVM_FIRST + 35)
#define LVM_SETTEXTCOLOR (LVM_FIRST + 36)
#define LVM_GETTEXTBKCOLOR (LVM_FIRST + 37)
#define LVM_SETTEXTBKCOLOR (LVM_FIRST + 38)
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_GETCOUNTPERPAGE (LVM_FIRST + 40)
#define LVM_GETORIGIN (LVM_FIRST + 41)
#define LVM_UPDATE (LVM_FIRST + 42)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_GETITEMTEXTA (LVM_FIRST + 45)
#define LVM_SETITEMTEXTA (LVM_FIRST + 46)
#define LVM_SETITEMCOUNT (LVM_FIRST + 47)
#define LVM_SORTITEMS (LVM_FIRST + 48)
#define LVM_SETITEMPOSITION32 (LVM_FIRST + 49)
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_GETITEMSPACING (LVM_FIRST + 51)
#define LVM_GETISEARCHSTRINGA (LVM_FIRST + 52)
#define LVM_SETICONSPACING (LVM_FIRST + 53)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVM_GETSUBITEMRECT (LVM_FIRST + 56)
#define LVM_SUBITEMHITTEST (LVM_FIRST + 57)
#define LVM_SETCOLUMNORDERARRAY (LVM_FIRST + 58)
#define LVM_GETCOLUMNORDERARRAY (LVM_FIRST + 59)
#define LVM_SETHOTITEM (LVM_FIRST + 60)
#define LVM_GETHOTITEM (LVM_FIRST + 61)
#define LVM_GETSELECTIONMARK (LVM_FIRST + 66)
#define LVM_SETSELECTIONMARK (LVM_FIRST + 67)
#define LVM_GETITEM LVM_GETITEMA
#define LVM_SETITEM LVM_SETITEMA
#define LVM_INSERTITEM LVM_INSERTITEMA
#define LVM_FINDITEM LVM_FINDITEMA
#define LVM_GETSTRINGWIDTH LVM_GETSTRINGWIDTHA
#define LVM_GETCOLUMN LVM_GETCOLUMNA
#define LVM_SETCOLUMN LVM_SETCOLUMNA
#define LVM_INSERTCOLUMN LVM_INSERTCOLUMNA
#define LVM_GETITEMTEXT LVM_GETITEMTEXTA
#define LVM_SETITEMTEXT LVM_SETITEMTEXTA
#define LVM_GETISEARCHSTRING LVM_GETISEARCHSTRINGA

// Notifications.
#define LVN_FIRST (0U - 100U)
// Notification codes are small negative numbers kept unsigned, and the subtraction wraps by
// design: LVN_FIRST is 0xFFFFFF9C and LVN_ITEMCHANGED, one lower, is 0xFFFFFF9B. They count
// downwards, so LVN_LAST is numerically the smallest of the range.
#define LVN_LAST (0U - 199U)
#define LVN_ITEMCHANGING (LVN_FIRST - 0)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
#define LVN_INSERTITEM (LVN_FIRST - 2)
#define LVN_DELETEITEM (LVN_FIRST - 3)
#define LVN_DELETEALLITEMS (LVN_FIRST - 4)
#define LVN_BEGINLABELEDITA (LVN_FIRST - 5)
#define LVN_ENDLABELEDITA (LVN_FIRST - 6)
#define LVN_COLUMNCLICK (LVN_FIRST - 8)
#define LVN_BEGINDRAG (LVN_FIRST - 9)
#define LVN_BEGINRDRAG (LVN_FIRST - 11)
#define LVN_ITEMACTIVATE (LVN_FIRST - 14)
#define LVN_HOTTRACK (LVN_FIRST - 21)
#define LVN_GETDISPINFOA (LVN_FIRST - 50)
#define LVN_SETDISPINFOA (LVN_FIRST - 51)
#define LVN_KEYDOWN (LVN_FIRST - 55)
#define LVN_MARQUEEBEGIN (LVN_FIRST - 56)
#define LVN_GETDISPINFO LVN_GETDISPINFOA
#define LVN_SETDISPINFO LVN_SETDISPINFOA

// hdr comes first so that the NMHDR pointer a WM_NOTIFY handler receives can be cast to this type
// once hdr.code shows which notification it is.
typedef struct tagNMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    // Compare the new state with the old to see what happened. A box being ticked shows as 0x1000
    // in the old state and 0x2000 in the new, under LVIS_STATEIMAGEMASK.
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
} NMLISTVIEW, *LPNMLISTVIEW, NM_LISTVIEW;

// NMITEMACTIVATE's key flags.
#define LVKF_ALT 0x0001
#define LVKF_CONTROL 0x0002
#define LVKF_SHIFT 0x0004

// Matches NMLISTVIEW field for field up to lParam, then adds the LVKF_* keys held at the time.
typedef struct tagNMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
} NMITEMACTIVATE, *LPNMITEMACTIVATE;

#pragma pack(push, 1)
// Packed to one byte, so flags follows wVKey directly, without the two bytes of padding that would
// normally align it. Sender and receiver need the same packing, or flags is read from the wrong
// place.
typedef struct tagLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
} NMLVKEYDOWN, *LPNMLVKEYDOWN, LV_KEYDOWN;
#pragma pack(pop)

// For LVN_GETDISPINFO, item.mask says what the control wants and iItem and iSubItem say for which
// cell; the parent writes its answer into item.
typedef struct tagLVDISPINFOA {
    NMHDR hdr;
    LVITEMA item;
} NMLVDISPINFOA, *LPNMLVDISPINFOA, LV_DISPINFOA;
typedef NMLVDISPINFOA NMLVDISPINFO;
typedef NMLVDISPINFOA LV_DISPINFO;

// The usual wrappers of the messages, as functions so that their answers
// may go unused.
inline COLORREF ListView_GetBkColor(HWND hwnd) {
    return (COLORREF)SendMessageA(hwnd, LVM_GETBKCOLOR, 0, 0);
}
inline BOOL ListView_SetBkColor(HWND hwnd, COLORREF clrBk) {
    return (BOOL)SendMessageA(hwnd, LVM_SETBKCOLOR, 0, (LPARAM)clrBk);
}
inline COLORREF ListView_GetTextColor(HWND hwnd) {
    return (COLORREF)SendMessageA(hwnd, LVM_GETTEXTCOLOR, 0, 0);
}
inline BOOL ListView_SetTextColor(HWND hwnd, COLORREF clrText) {
    return (BOOL)SendMessageA(hwnd, LVM_SETTEXTCOLOR, 0, (LPARAM)clrText);
}
inline COLORREF ListView_GetTextBkColor(HWND hwnd) {
    return (COLORREF)SendMessageA(hwnd, LVM_GETTEXTBKCOLOR, 0, 0);
}
inline BOOL ListView_SetTextBkColor(HWND hwnd, COLORREF clrTextBk) {
    return (BOOL)SendMessageA(hwnd, LVM_SETTEXTBKCOLOR, 0, (LPARAM)clrTextBk);
}
// The image lists' type comes with the image lists.
#define ListView_GetImageList(hwnd, iImageList)                                                    \
    ((HIMAGELIST)SendMessageA((hwnd), LVM_GETIMAGELIST, (WPARAM)(INT)(iImageList), 0L))
// Answers with the list that was set before, or null. As a macro it needs HIMAGELIST only where it
// is used, so this header does not have to include win32/imagelist.h.
#define ListView_SetImageList(hwnd, himl, iImageList)                                              \
    ((HIMAGELIST)SendMessageA((hwnd), LVM_SETIMAGELIST, (WPARAM)(iImageList),                      \
                              (LPARAM)(HIMAGELIST)(himl)))
inline int ListView_GetItemCount(HWND hwnd) {
    return (int)SendMessageA(hwnd, LVM_GETITEMCOUNT, 0, 0);
}
inline BOOL ListView_GetItem(HWND hwnd, LVITEMA* pitem) {
    return (BOOL)SendMessageA(hwnd, LVM_GETITEMA, 0, (LPARAM)pitem);
}
inline BOOL ListView_SetItem(HWND hwnd, const LVITEMA* pitem) {
    return (BOOL)SendMessageA(hwnd, LVM_SETITEMA, 0, (LPARAM)pitem);
}
// Answers with the new item's index, or -1 on failure. In a sorted list that index can differ from
// the iItem asked for, so use the answer in later calls.
inline int ListView_InsertItem(HWND hwnd, const LVITEMA* pitem) {
    return (int)SendMessageA(hwnd, LVM_INSERTITEMA, 0, (LPARAM)pitem);
}
inline BOOL ListView_DeleteItem(HWND hwnd, int i) {
    return (BOOL)SendMessageA(hwnd, LVM_DELETEITEM, (WPARAM)i, 0);
}
inline BOOL ListView_DeleteAllItems(HWND hwnd) {
    return (BOOL)SendMessageA(hwnd, LVM_DELETEALLITEMS, 0, 0);
}
// The search starts after item i, and -1 starts it at the top. With rows 1 and 3 selected,
// LVNI_SELECTED gives 1 from -1, 3 from 1, and -1 from 3, which ends the loop. Only the low 16
// bits of flags are sent, which hold all the LVNI_* values.
inline int ListView_GetNextItem(HWND hwnd, int i, UINT flags) {
    return (int)SendMessageA(hwnd, LVM_GETNEXTITEM, (WPARAM)i, MAKELPARAM(flags, 0));
}
inline int ListView_FindItem(HWND hwnd, int iStart, const LVFINDINFOA* plvfi) {
    return (int)SendMessageA(hwnd, LVM_FINDITEMA, (WPARAM)iStart, (LPARAM)plvfi);
}
// The rectangle carries the request as well as the answer: the LVIR_* code goes in through left,
// and the control overwrites it with the result. The code must therefore be stored before the
// message is sent.
inline BOOL ListView_GetItemRect(HWND hwnd, int i, RECT* prc, int code) {
    if (prc != 0) prc->left = code;
    return (BOOL)SendMessageA(hwnd, LVM_GETITEMRECT, (WPARAM)i, (LPARAM)prc);
}
// As in ListView_GetItemRect, but top also carries the subitem's index in, because wParam is
// already taken by the row.
inline BOOL ListView_GetSubItemRect(HWND hwnd, int iItem, int iSubItem, int code, RECT* prc) {
    if (prc != 0) {
        prc->top = iSubItem;
        prc->left = code;
    }
    return (BOOL)SendMessageA(hwnd, LVM_GETSUBITEMRECT, (WPARAM)iItem, (LPARAM)prc);
}
inline int ListView_GetStringWidth(HWND hwnd, LPCSTR psz) {
    return (int)SendMessageA(hwnd, LVM_GETSTRINGWIDTHA, 0, (LPARAM)psz);
}
inline int ListView_HitTest(HWND hwnd, LVHITTESTINFO* pinfo) {
    return (int)SendMessageA(hwnd, LVM_HITTEST, 0, (LPARAM)pinfo);
}
inline int ListView_SubItemHitTest(HWND hwnd, LVHITTESTINFO* plvhti) {
    return (int)SendMessageA(hwnd, LVM_SUBITEMHITTEST, 0, (LPARAM)plvhti);
}
inline BOOL ListView_EnsureVisible(HWND hwnd, int i, BOOL fPartialOK) {
    return (BOOL)SendMessageA(hwnd, LVM_ENSUREVISIBLE, (WPARAM)i, MAKELPARAM(fPartialOK, 0));
}
inline BOOL ListView_Scroll(HWND hwnd, int dx, int dy) {
    return (BOOL)SendMessageA(hwnd, LVM_SCROLL, (WPARAM)dx, (LPARAM)dy);
}
inline BOOL ListView_RedrawItems(HWND hwnd, int iFirst, int iLast) {
    return (BOOL)SendMessageA(hwnd, LVM_REDRAWITEMS, (WPARAM)iFirst, (LPARAM)iLast);
}
inline BOOL ListView_Update(HWND hwnd, int i) {
    return (BOOL)SendMessageA(hwnd, LVM_UPDATE, (WPARAM)i, 0);
}
inline BOOL ListView_GetColumn(HWND hwnd, int iCol, LVCOLUMNA* pcol) {
    return (BOOL)SendMessageA(hwnd, LVM_GETCOLUMNA, (WPARAM)iCol, (LPARAM)pcol);
}
inline BOOL ListView_SetColumn(HWND hwnd, int iCol, const LVCOLUMNA* pcol) {
    return (BOOL)SendMessageA(hwnd, LVM_SETCOLUMNA, (WPARAM)iCol, (LPARAM)pcol);
}
inline int ListView_InsertColumn(HWND hwnd, int iCol, const LVCOLUMNA* pcol) {
    return (int)SendMessageA(hwnd, LVM_INSERTCOLUMNA, (WPARAM)iCol, (LPARAM)pcol);
}
inline BOOL ListView_DeleteColumn(HWND hwnd, int iCol) {
    return (BOOL)SendMessageA(hwnd, LVM_DELETECOLUMN, (WPARAM)iCol, 0);
}
inline int ListView_GetColumnWidth(HWND hwnd, int iCol) {
    return (int)SendMessageA(hwnd, LVM_GETCOLUMNWIDTH, (WPARAM)iCol, 0);
}
// The width travels in the low word only, so the control has to read it back as a signed 16-bit
// number: LVSCW_AUTOSIZE arrives as 0xFFFF. Widths above 32767 do not survive this.
inline BOOL ListView_SetColumnWidth(HWND hwnd, int iCol, int cx) {
    return (BOOL)SendMessageA(hwnd, LVM_SETCOLUMNWIDTH, (WPARAM)iCol, MAKELPARAM(cx, 0));
}
inline HWND ListView_GetHeader(HWND hwnd) {
    return (HWND)SendMessageA(hwnd, LVM_GETHEADER, 0, 0);
}
inline int ListView_GetTopIndex(HWND hwnd) {
    return (int)SendMessageA(hwnd, LVM_GETTOPINDEX, 0, 0);
}
inline int ListView_GetCountPerPage(HWND hwnd) {
    return (int)SendMessageA(hwnd, LVM_GETCOUNTPERPAGE, 0, 0);
}
// The new state is the old one with the masked bits replaced by those of data. A focused and
// selected item, 0x0003, given data 0 and mask LVIS_SELECTED ends as 0x0001. The message uses just
// state and stateMask, so the other fields stay unset; the row goes in wParam, where -1 means
// every item.
inline void ListView_SetItemState(HWND hwndLV, int i, UINT data, UINT mask) {
    LVITEMA item;
    item.stateMask = mask;
    item.state = data;
    SendMessageA(hwndLV, LVM_SETITEMSTATE, (WPARAM)i, (LPARAM)&item);
}
// The box is a state image, 1 for empty and 2 for ticked, so TRUE writes 0x2000 and FALSE 0x1000.
// The mask limits the change to those bits and keeps selection and focus.
inline void ListView_SetCheckState(HWND hwndLV, int i, BOOL fCheck) {
    ListView_SetItemState(hwndLV, i, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
}
inline UINT ListView_GetItemState(HWND hwndLV, int i, UINT mask) {
    return (UINT)SendMessageA(hwndLV, LVM_GETITEMSTATE, (WPARAM)i, (LPARAM)mask);
}
// 1 ticked, 0 not; -1 for a row without a box.
inline UINT ListView_GetCheckState(HWND hwndLV, int i) {
    // Undoes the one-based index: 0x2000 gives 2 - 1 = 1, and 0x1000 gives 0. Without a state
    // image, 0 - 1 wraps to 0xFFFFFFFF, which counts as true, so compare with 1 where rows may
    // lack a box.
    return (((UINT)SendMessageA(hwndLV, LVM_GETITEMSTATE, (WPARAM)i, LVIS_STATEIMAGEMASK)) >> 12) -
           1;
}
// The row goes in wParam and the message always means text, so neither iItem nor mask is set.
// cchTextMax must cover the terminator; longer text is cut to fit.
inline void ListView_GetItemText(HWND hwndLV, int i, int iSubItem, LPSTR pszText, int cchTextMax) {
    LVITEMA item;
    item.iSubItem = iSubItem;
    item.cchTextMax = cchTextMax;
    item.pszText = pszText;
    SendMessageA(hwndLV, LVM_GETITEMTEXTA, (WPARAM)i, (LPARAM)&item);
}
inline void ListView_SetItemText(HWND hwndLV, int i, int iSubItem, LPSTR pszText) {
    LVITEMA item;
    item.iSubItem = iSubItem;
    item.pszText = pszText;
    SendMessageA(hwndLV, LVM_SETITEMTEXTA, (WPARAM)i, (LPARAM)&item);
}
inline void ListView_SetItemCount(HWND hwndLV, int cItems) {
    SendMessageA(hwndLV, LVM_SETITEMCOUNT, (WPARAM)cItems, 0);
}
// The parameters swap places: the caller's value goes in wParam and the function in lParam. The
// function sees items only through their lParam, so each needs one that identifies its data.
// Indices kept from before the sort may name other rows afterwards.
inline BOOL ListView_SortItems(HWND hwndLV, PFNLVCOMPARE pfnCompare, LPARAM lPrm) {
    return (BOOL)SendMessageA(hwndLV, LVM_SORTITEMS, (WPARAM)lPrm, (LPARAM)pfnCompare);
}
inline UINT ListView_GetSelectedCount(HWND hwndLV) {
    return (UINT)SendMessageA(hwndLV, LVM_GETSELECTEDCOUNT, 0, 0);
}
inline int ListView_GetSelectionMark(HWND hwnd) {
    return (int)SendMessageA(hwnd, LVM_GETSELECTIONMARK, 0, 0);
}
inline int ListView_SetSelectionMark(HWND hwnd, int i) {
    return (int)SendMessageA(hwnd, LVM_SETSELECTIONMARK, 0, (LPARAM)i);
}
// A wParam of 0 means no mask, so dw replaces the whole set of extended styles. With grid lines
// and full-row select on, 0x21, passing LVS_EX_CHECKBOXES leaves just 0x04.
inline DWORD ListView_SetExtendedListViewStyle(HWND hwndLV, DWORD dw) {
    return (DWORD)SendMessageA(hwndLV, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, (LPARAM)dw);
}
// Changes only the styles in dwMask: from 0x21, a mask and value of LVS_EX_CHECKBOXES give 0x25. A
// mask of 0 acts like the function above and replaces them all. The answer is the previous set.
inline DWORD ListView_SetExtendedListViewStyleEx(HWND hwndLV, DWORD dwMask, DWORD dw) {
    return (DWORD)SendMessageA(hwndLV, LVM_SETEXTENDEDLISTVIEWSTYLE, (WPARAM)dwMask, (LPARAM)dw);
}
inline DWORD ListView_GetExtendedListViewStyle(HWND hwndLV) {
    return (DWORD)SendMessageA(hwndLV, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
}
