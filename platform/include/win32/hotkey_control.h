// The hot-key control ("msctls_hotkey32"): a field that shows the key
// combination typed into it ("Ctrl + Alt + F5"). Its value is a WORD: the
// virtual key in the low byte, the HOTKEYF_* flags (win32/keyboard.h) in
// the high byte.
#pragma once

#include "win32/keyboard.h"
#include "win32/types.h"
#include "win32/user.h"

#define HOTKEY_CLASSA "msctls_hotkey32"
#define HOTKEY_CLASS HOTKEY_CLASSA

#define HKM_SETHOTKEY (WM_USER + 1)
#define HKM_GETHOTKEY (WM_USER + 2)
#define HKM_SETRULES (WM_USER + 3)

// HKM_SETRULES's combinations that are not allowed; lParam's low word has
// the HOTKEYF_* modifiers that replace them.
#define HKCOMB_NONE 0x0001
#define HKCOMB_S 0x0002
#define HKCOMB_C 0x0004
#define HKCOMB_A 0x0008
#define HKCOMB_SC 0x0010
#define HKCOMB_SA 0x0020
#define HKCOMB_CA 0x0040
#define HKCOMB_SCA 0x0080
