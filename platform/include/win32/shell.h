// The shell's notification area: an icon of the program in the taskbar's
// tray, with a tip, that reports mouse events on it to a window.
#pragma once

#include "win32/types.h"

#include <cstddef>

#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002

#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004

// The first, ANSI version of the icon data: 88 bytes in the 32-bit data
// model, 104 in this 64-bit one (the window and icon handles are pointers).
typedef struct _NOTIFYICONDATAA {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    CHAR szTip[64];
} NOTIFYICONDATAA, *PNOTIFYICONDATAA;

static_assert(sizeof(NOTIFYICONDATAA) == (sizeof(void*) == 4 ? 88 : 104),
              "NOTIFYICONDATAA is the platform's first ANSI version");
static_assert(offsetof(NOTIFYICONDATAA, hWnd) == sizeof(void*));
static_assert(offsetof(NOTIFYICONDATAA, uID) == 2 * sizeof(void*));
static_assert(offsetof(NOTIFYICONDATAA, szTip) == sizeof(NOTIFYICONDATAA) - 64);

#define NOTIFYICONDATAA_V1_SIZE sizeof(NOTIFYICONDATAA)

BOOL WINAPI Shell_NotifyIconA(DWORD dwMessage, PNOTIFYICONDATAA lpData);
