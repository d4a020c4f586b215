// The kernel's string helpers. Null pointers are tolerated as the platform
// tolerates them (a length of 0, nothing copied). A copy cut short ends on a
// character boundary of the code page, never inside a character.
#include "kernel/code_page.h"
#include "win32.h"

#include <strings.h>

#include <cstring>

int WINAPI lstrlenA(LPCSTR lpString) {
    return lpString == nullptr ? 0 : static_cast<int>(std::strlen(lpString));
}

// The caller must provide room for the whole text and its terminator; no length is checked here.
LPSTR WINAPI lstrcpyA(LPSTR lpString1, LPCSTR lpString2) {
    if (lpString1 == nullptr || lpString2 == nullptr) return nullptr;
    return std::strcpy(lpString1, lpString2);
}

LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
    if (lpString1 == nullptr || lpString2 == nullptr || iMaxLength <= 0) return lpString1;
    size_t n = strnlen(lpString2, static_cast<size_t>(iMaxLength));
    n = layer::code_page::fit(std::string_view(lpString2, n), static_cast<size_t>(iMaxLength) - 1);
    std::memmove(lpString1, lpString2, n);
    lpString1[n] = 0;
    return lpString1;
}

LPSTR WINAPI lstrcatA(LPSTR lpString1, LPCSTR lpString2) {
    if (lpString1 == nullptr || lpString2 == nullptr) return nullptr;
    return std::strcat(lpString1, lpString2);
}

// Null compares as an empty string. strcmp promises only a sign, so the result is brought down to
// -1, 0 or 1.
int WINAPI lstrcmpA(LPCSTR lpString1, LPCSTR lpString2) {
    int r = std::strcmp(lpString1 != nullptr ? lpString1 : "", lpString2 != nullptr ? lpString2 : "");
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int WINAPI lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2) {
    int r = strcasecmp(lpString1 != nullptr ? lpString1 : "", lpString2 != nullptr ? lpString2 : "");
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

UINT WINAPI GetACP() {
    return layer::code_page::ansi;
}

LPSTR WINAPI CharNextA(LPCSTR lpsz) {
    if (lpsz == nullptr || *lpsz == 0) return const_cast<LPSTR>(lpsz);
    std::string_view rest(lpsz, strnlen(lpsz, 4));
    return const_cast<LPSTR>(lpsz + layer::code_page::char_length(rest, 0));
}

LPSTR WINAPI CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent) {
    if (lpszStart == nullptr || lpszCurrent == nullptr || lpszCurrent <= lpszStart)
        return const_cast<LPSTR>(lpszStart);
    std::string_view before(lpszStart, static_cast<size_t>(lpszCurrent - lpszStart));
    return const_cast<LPSTR>(lpszStart + layer::code_page::previous(before, before.size()));
}

// UTF-8 has no lead bytes of double-byte characters.
BOOL WINAPI IsDBCSLeadByte(BYTE TestChar) {
    (void)TestChar;
    return FALSE;
}
