// The standard scroll bars of a window: their ranges, pages and positions.
// Kept per window and bar; the bars are not drawn yet.
#include "win32.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace {

struct Bar {
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
};

std::mutex& bars_lock() {
    static std::mutex m;
    return m;
}

std::map<std::pair<HWND, int>, Bar>& bars() {
    static std::map<std::pair<HWND, int>, Bar> b;
    return b;
}

void clamp(Bar& b) {
    int top = b.max - std::max(static_cast<int>(b.page) - 1, 0);
    b.pos = std::max(b.min, std::min(b.pos, std::max(top, b.min)));
}

} // namespace

int WINAPI SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL) {
    if (!IsWindow(hwnd) || lpsi == nullptr || lpsi->cbSize != sizeof(SCROLLINFO)) return 0;
    std::lock_guard lock(bars_lock());
    Bar& b = bars()[{hwnd, nBar}];
    if (lpsi->fMask & SIF_RANGE) {
        b.min = lpsi->nMin;
        b.max = lpsi->nMax;
    }
    if (lpsi->fMask & SIF_PAGE) b.page = lpsi->nPage;
    if (lpsi->fMask & SIF_POS) b.pos = lpsi->nPos;
    clamp(b);
    return b.pos;
}

BOOL WINAPI GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
    if (!IsWindow(hwnd) || lpsi == nullptr || lpsi->cbSize != sizeof(SCROLLINFO)) return FALSE;
    std::lock_guard lock(bars_lock());
    Bar b = bars()[{hwnd, nBar}];
    if (lpsi->fMask & SIF_RANGE) {
        lpsi->nMin = b.min;
        lpsi->nMax = b.max;
    }
    if (lpsi->fMask & SIF_PAGE) lpsi->nPage = b.page;
    if (lpsi->fMask & SIF_POS) lpsi->nPos = b.pos;
    if (lpsi->fMask & SIF_TRACKPOS) lpsi->nTrackPos = b.pos;
    return TRUE;
}

int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    int old = GetScrollPos(hWnd, nBar);
    si.nPos = nPos;
    SetScrollInfo(hWnd, nBar, &si, bRedraw);
    return old;
}

int WINAPI GetScrollPos(HWND hWnd, int nBar) {
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(hWnd, nBar, &si) ? si.nPos : 0;
}

BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
    SCROLLINFO si{sizeof si, SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
    return SetScrollInfo(hWnd, nBar, &si, bRedraw), IsWindow(hWnd);
}

BOOL WINAPI GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hWnd, nBar, &si)) return FALSE;
    if (lpMinPos) *lpMinPos = si.nMin;
    if (lpMaxPos) *lpMaxPos = si.nMax;
    return TRUE;
}

BOOL WINAPI ShowScrollBar(HWND hWnd, int, BOOL) { return IsWindow(hWnd); }
BOOL WINAPI EnableScrollBar(HWND hWnd, UINT, UINT) { return IsWindow(hWnd); }
