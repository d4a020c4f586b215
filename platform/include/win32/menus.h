// Menus and the window frame: menu objects and their items, templates,
// shortcut menus (TrackPopupMenu), the system menu and its commands, and
// the caption animation.
#pragma once

#include "win32/types.h"
#include "win32/user.h"

// Item flags of the standard calls (AppendMenuA, GetMenuState, ...).
#define MF_INSERT 0x00000000L
// Operation bits reuse the values of item flags: 0x80 is also MF_HILITE and MF_END, and 0x100 is
// also MF_OWNERDRAW. A bit's meaning therefore depends on the call or record that carries it.
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
// Being zero, this cannot be tested with &; a lookup is by command when MF_BYPOSITION is absent.
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_SYSMENU 0x00002000L
#define MF_HELP 0x00004000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MF_MOUSESELECT 0x00008000L
// Marks the last item of a menu level in a standard template, where the highlight meaning of 0x80
// does not arise.
#define MF_END 0x00000080L

// Item types and states of MENUITEMINFOA and extended templates.
#define MFT_STRING MF_STRING
#define MFT_BITMAP MF_BITMAP
#define MFT_MENUBARBREAK MF_MENUBARBREAK
#define MFT_MENUBREAK MF_MENUBREAK
#define MFT_OWNERDRAW MF_OWNERDRAW
#define MFT_RADIOCHECK 0x00000200L
#define MFT_SEPARATOR MF_SEPARATOR
#define MFT_RIGHTORDER 0x00002000L
#define MFT_RIGHTJUSTIFY MF_RIGHTJUSTIFY
// Covers both MF_GRAYED (1) and MF_DISABLED (2), so compare the masked value with 3: a state of 1
// alone also gives a nonzero & result.
#define MFS_GRAYED 0x00000003L
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_HILITE MF_HILITE
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED
#define MFS_UNHILITE MF_UNHILITE
#define MFS_DEFAULT MF_DEFAULT

// Bits for fMask, which selects the members of MENUITEMINFOA that a call reads or fills.
#define MIIM_STATE 0x00000001
#define MIIM_ID 0x00000002
#define MIIM_SUBMENU 0x00000004
#define MIIM_CHECKMARKS 0x00000008
#define MIIM_TYPE 0x00000010
#define MIIM_DATA 0x00000020
#define MIIM_STRING 0x00000040
#define MIIM_BITMAP 0x00000080
#define MIIM_FTYPE 0x00000100

typedef struct tagMENUITEMINFOA {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPSTR dwTypeData;
    // For a text query this holds the buffer size on entry and the text length, without the
    // terminating zero, on return.
    UINT cch;
    HBITMAP hbmpItem;
} MENUITEMINFOA, *LPMENUITEMINFOA;
typedef const MENUITEMINFOA* LPCMENUITEMINFOA;
// With 8-byte pointers, five UINTs take 20 bytes and 4 of padding, three handles reach 48, the
// data and text pointers 64, cch with padding 72, and hbmpItem 80. A build with 4-byte pointers
// fails here.
static_assert(sizeof(MENUITEMINFOA) == 80, "MENUITEMINFOA is the platform's 80-byte record");

// GetMenuDefaultItem.
#define GMDI_USEDISABLED 0x0001L
#define GMDI_GOINTOPOPUPS 0x0002L

// TrackPopupMenu and TrackPopupMenuEx.
#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_HORIZONTAL 0x0000L
#define TPM_VERTICAL 0x0040L
#define TPM_NONOTIFY 0x0080L
// Makes the BOOL result of the tracking call the chosen item's id, with 0 when nothing was chosen,
// so an item with id 0 cannot be told from a cancel.
#define TPM_RETURNCMD 0x0100L
#define TPM_RECURSE 0x0001L

typedef struct tagTPMPARAMS {
    UINT cbSize;
    // Screen area the menu should avoid covering.
    RECT rcExclude;
} TPMPARAMS, *LPTPMPARAMS;

// WM_MENUCHAR results, in the high word.
#define MNC_IGNORE 0
#define MNC_CLOSE 1
// The low word carries the item's position: executing item 1 is 0x00020001.
#define MNC_EXECUTE 2
#define MNC_SELECT 3

// System commands (WM_SYSCOMMAND); the low four bits are the platform's own.
#define SC_SIZE 0xF000
// Mask wParam with 0xFFF0 before comparing: 0xF012 becomes 0xF010, which is this command.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_ARRANGE 0xF110
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130
#define SC_SCREENSAVE 0xF140
#define SC_HOTKEY 0xF150
#define SC_DEFAULT 0xF160
#define SC_MONITORPOWER 0xF170
#define SC_CONTEXTHELP 0xF180
// Compare this one unmasked, since 0xF00F & 0xFFF0 is 0xF000, the value of SC_SIZE.
#define SC_SEPARATOR 0xF00F
// An alias by value, so a switch cannot have cases for both names.
#define SC_ICON SC_MINIMIZE
#define SC_ZOOM SC_MAXIMIZE

// Moving a window.
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232

// DrawAnimatedRects.
#define IDANI_OPEN 1
#define IDANI_CAPTION 3

// Menus.
HMENU WINAPI CreateMenu(void);
HMENU WINAPI CreatePopupMenu(void);
// Destroys the submenus along with the menu, so their handles must not be used afterwards.
BOOL WINAPI DestroyMenu(HMENU hMenu);
BOOL WINAPI IsMenu(HMENU hMenu);
HMENU WINAPI LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName);
// uIDNewItem is pointer-sized because with MF_POPUP it carries the submenu's HMENU instead of a
// command id.
BOOL WINAPI AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL WINAPI InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem,
                        LPCSTR lpNewItem);
BOOL WINAPI ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem,
                        LPCSTR lpNewItem);
// Detaches a submenu without destroying it, leaving its handle usable; DeleteMenu destroys the
// submenu too.
BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos);
int WINAPI GetMenuItemCount(HMENU hMenu);
UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos);
// A missing item gives (UINT)-1, which has every flag set, so check for it before testing bits.
UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
int WINAPI GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags);
// Returns the item's previous check state, or (DWORD)-1 when there is no such item.
DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
BOOL WINAPI SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos);
UINT WINAPI GetMenuDefaultItem(HMENU hMenu, UINT fByPos, UINT gmdiFlags);
// fByPosition does the work of MF_BYPOSITION here; the caller sets cbSize and fMask first.
BOOL WINAPI GetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOA lpmii);
BOOL WINAPI SetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFOA lpmii);
BOOL WINAPI InsertMenuItemA(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOA lpmi);

// Shortcut menus.
BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd,
                           const RECT* prcRect);
BOOL WINAPI TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS lptpm);
BOOL WINAPI EndMenu(void);

// The system menu.
HMENU WINAPI GetSystemMenu(HWND hWnd, BOOL bRevert);

// The caption animation of showing and hiding a window.
BOOL WINAPI DrawAnimatedRects(HWND hwnd, int idAni, const RECT* lprcFrom, const RECT* lprcTo);
