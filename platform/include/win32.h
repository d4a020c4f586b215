// The platform layer's public interface: the part of the Win32 API (ANSI)
// that Dawnrig uses, with the platform's names, signatures and values.
#pragma once

#include "win32/types.h"
#include "win32/kernel.h"
#include "win32/user.h"
#include "win32/gdi.h"
#include "win32/images.h"
#include "win32/commctrl.h"
#include "win32/draw.h"
#include "win32/scrollbar.h"
#include "win32/registry.h"
#include "win32/dialogs.h"
#include "win32/menus.h"
#include "win32/runtime.h"
#include "win32/shell.h"
#include "win32/find_window.h"
#include "win32/process.h"
#include "win32/files.h"
#include "win32/keyboard.h"
#include "win32/locale.h"
#include "win32/sound.h"
#include "win32/system.h"
