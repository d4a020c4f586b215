// Finding windows by class name and title: top-level windows, or the
// children of a given parent.
#pragma once

#include "win32/types.h"

HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName);
HWND WINAPI FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpszClass,
                          LPCSTR lpszWindow);
