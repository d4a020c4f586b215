// Global hot keys and the keyboard layout: RegisterHotKey, and the scan
// codes and key names of the layout (a standard US keyboard).
#pragma once

#include "win32/types.h"

#define ERROR_HOTKEY_NOT_REGISTERED 1419L

#define MOD_ALT 0x0001
#define MOD_CONTROL 0x0002
#define MOD_SHIFT 0x0004
#define MOD_WIN 0x0008
#define MOD_NOREPEAT 0x4000

// The modifier flags of a hot-key control's value (its second byte).
#define HOTKEYF_SHIFT 0x01
#define HOTKEYF_CONTROL 0x02
#define HOTKEYF_ALT 0x04
#define HOTKEYF_EXT 0x08

// WM_HOTKEY goes to `hWnd` with wParam `id` and lParam
// MAKELPARAM(modifiers, vk). A combination that this or another program
// holds fails with ERROR_HOTKEY_ALREADY_REGISTERED.
BOOL WINAPI RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk);
BOOL WINAPI UnregisterHotKey(HWND hWnd, int id);

#define VK_OEM_102 0xE2
// A key message that only carries a character: what an input method typed.
#define VK_PACKET 0xE7

#define MAPVK_VK_TO_VSC 0
#define MAPVK_VSC_TO_VK 1
#define MAPVK_VK_TO_CHAR 2
#define MAPVK_VSC_TO_VK_EX 3

UINT WINAPI MapVirtualKeyA(UINT uCode, UINT uMapType);
// lParam as in a key message: scan code in bits 16-23, the extended-key
// flag in bit 24, and in bit 25 the flag that names left and right Shift,
// Ctrl and Alt alike.
int WINAPI GetKeyNameTextA(LONG lParam, LPSTR lpString, int cchSize);
