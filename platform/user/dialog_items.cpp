// The calls that reach a dialog's control by its id: messages, texts,
// numbers and check marks.
#include "win32.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>

// Returns 0 when the dialog has no such control, so a caller can't tell that from a message whose
// own answer is 0.
LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam,
                                   LPARAM lParam) {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item != nullptr ? SendMessageA(item, Msg, wParam, lParam) : 0;
}

BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item != nullptr ? SetWindowTextA(item, lpString) : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax) {
    if (lpString == nullptr || cchMax <= 0) return 0;
    // Emptied before the lookup, so that a missing control leaves the caller an empty string
    // rather than old buffer contents.
    lpString[0] = '\0';
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item != nullptr ? static_cast<UINT>(GetWindowTextA(item, lpString, cchMax)) : 0;
}

BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
    // The longest text is "-2147483648", 11 characters and the terminator.
    char text[16];
    if (bSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(uValue));
    else
        std::snprintf(text, sizeof text, "%u", uValue);
    return SetDlgItemTextA(hDlg, nIDDlgItem, text);
}

// Leading blanks are passed over; anything after the digits, or a number
// out of range, fails the conversion.
UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
    // Set to FALSE first, so that every early return below reports failure; a returned 0 alone may
    // also be a real value.
    if (lpTranslated != nullptr) *lpTranslated = FALSE;
    char text[64];
    if (GetDlgItemTextA(hDlg, nIDDlgItem, text, sizeof text) == 0) return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    // A minus sign counts only for signed reads; unsigned, "-5" stops at the digit test and fails.
    if (bSigned && *p == '-') {
        negative = true;
        ++p;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
    unsigned long long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        value = value * 10 + static_cast<unsigned>(*p++ - '0');
        // Checked after each digit, so value is at most 4294967295 before the next multiplication
        // and can't overflow its 64 bits.
        if (value > std::numeric_limits<UINT>::max()) return 0;
    }
    if (*p != '\0') return 0;
    if (bSigned) {
        // The negative side reaches one further: 2147483648 against 2147483647. INT_MIN is widened
        // before the negation because its opposite doesn't fit an int.
        long long limit = negative ? -static_cast<long long>(std::numeric_limits<INT>::min())
                                   : static_cast<long long>(std::numeric_limits<INT>::max());
        if (static_cast<long long>(value) > limit) return 0;
    }
    if (lpTranslated != nullptr) *lpTranslated = TRUE;
    // A negative result comes back as its two's complement bits: "-5" gives 0xFFFFFFFB, which the
    // caller casts to int.
    return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}

BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
    HWND item = GetDlgItem(hDlg, nIDButton);
    if (item == nullptr) return FALSE;
    SendMessageA(item, BM_SETCHECK, uCheck, 0);
    return TRUE;
}

// A missing control reads as 0, the same as BST_UNCHECKED.
UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton) {
    return static_cast<UINT>(SendDlgItemMessageA(hDlg, nIDButton, BM_GETCHECK, 0, 0));
}

BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    bool found = false;
    // Both ends are included and ids without a control are skipped. If nIDCheckButton lies outside
    // the range, the whole range ends up unchecked.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
        HWND item = GetDlgItem(hDlg, id);
        if (item == nullptr) continue;
        found = true;
        SendMessageA(item, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return found ? TRUE : FALSE;
}
