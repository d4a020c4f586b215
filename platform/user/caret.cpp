// The caret: one per thread, in a window of that thread. It is drawn by
// inverting its rectangle on the window's pixels, so drawing it twice takes
// it away; it blinks on a timer of its window (a TIMERPROC, so the window
// procedure never sees it), which modal loops dispatch like any other, and
// it runs on the layer's clock. It is created hidden: each HideCaret needs a
// ShowCaret. It goes with its window.
#include "user/caret.h"

#include "user/queue.h"
#include "user/window.h"

#include <atomic>

namespace layer::caret {
namespace {

constexpr UINT_PTR blink_timer = 0xCA2E7; // a timer id of the window's, kept apart from a program's

std::atomic<UINT> blink_time{530};

struct Caret {
    HWND hwnd = nullptr;
    int width = 0;
    int height = 0;
    POINT pos{0, 0};
    int hidden = 0;        // HideCaret calls not yet shown again; created hidden
    bool drawn = false;    // its pixels are inverted now
    bool painting = false; // its window is between BeginPaint and EndPaint
};

thread_local Caret current;

// A caret whose window went is gone with it.
Caret& live() {
    if (current.hwnd != nullptr && !IsWindow(current.hwnd)) current = Caret{};
    return current;
}

bool showing(const Caret& c) {
    return c.hwnd != nullptr && c.hidden == 0 && !c.painting;
}

void invert(Caret& c) {
    HDC dc = GetDC(c.hwnd);
    if (dc == nullptr) return;
    PatBlt(dc, c.pos.x, c.pos.y, c.width, c.height, DSTINVERT);
    ReleaseDC(c.hwnd, dc);
    c.drawn = !c.drawn;
}

void draw(Caret& c) {
    if (!c.drawn && IsWindowVisible(c.hwnd)) invert(c);
}

void erase(Caret& c) {
    if (c.drawn) invert(c);
}

void CALLBACK blink(HWND hwnd, UINT, UINT_PTR, DWORD) {
    Caret& c = live();
    if (c.hwnd != hwnd || !showing(c)) return;
    if (c.drawn)
        erase(c);
    else
        draw(c);
}

// The caret shows at once and then blinks from that moment.
void restart(Caret& c) {
    if (!showing(c)) return;
    draw(c);
    SetTimer(c.hwnd, blink_timer, blink_time.load(), blink);
}

void stop(Caret& c) {
    erase(c);
    if (c.hwnd != nullptr) KillTimer(c.hwnd, blink_timer);
}

bool owns(const Caret& c, HWND hwnd) {
    return c.hwnd != nullptr && (hwnd == nullptr || hwnd == c.hwnd);
}

} // namespace

void window_paints(HWND hwnd, const RECT& update) {
    Caret& c = live();
    if (c.hwnd != hwnd) return;
    c.painting = true;
    if (!c.drawn) return;
    // Pixels the paint covers are drawn anew; only those outside need putting back.
    RECT r{c.pos.x, c.pos.y, c.pos.x + c.width, c.pos.y + c.height};
    RECT covered;
    if (IntersectRect(&covered, &r, &update) && EqualRect(&covered, &r))
        c.drawn = false;
    else
        erase(c);
}

void window_painted(HWND hwnd) {
    Caret& c = live();
    if (c.hwnd != hwnd || !c.painting) return;
    c.painting = false;
    restart(c);
}

} // namespace layer::caret

using namespace layer;
using namespace layer::caret;

BOOL WINAPI CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight) {
    WindowPtr w = checked_window(hWnd);
    if (!w) return FALSE;
    if (w->thread_id != current_thread_id()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    Caret& c = live();
    stop(c);
    c = Caret{};
    c.hwnd = hWnd;
    c.hidden = 1;
    // A bitmap caret has the bitmap's size; (HBITMAP)1, the grey caret, the size asked for.
    BITMAP bm{};
    if (reinterpret_cast<UINT_PTR>(hBitmap) > 1 &&
        GetObjectA(hBitmap, sizeof bm, &bm) == sizeof bm) {
        nWidth = bm.bmWidth;
        nHeight = bm.bmHeight;
    }
    c.width = nWidth > 0 ? nWidth : GetSystemMetrics(SM_CXBORDER);
    c.height = nHeight > 0 ? nHeight : GetSystemMetrics(SM_CYBORDER);
    return TRUE;
}

BOOL WINAPI DestroyCaret(void) {
    Caret& c = live();
    if (c.hwnd == nullptr) return FALSE;
    stop(c);
    c = Caret{};
    return TRUE;
}

BOOL WINAPI ShowCaret(HWND hWnd) {
    Caret& c = live();
    if (!owns(c, hWnd)) return FALSE;
    if (c.hidden == 0) return TRUE;
    if (--c.hidden == 0) restart(c);
    return TRUE;
}

BOOL WINAPI HideCaret(HWND hWnd) {
    Caret& c = live();
    if (!owns(c, hWnd)) return FALSE;
    if (c.hidden++ == 0) stop(c);
    return TRUE;
}

BOOL WINAPI SetCaretPos(int X, int Y) {
    Caret& c = live();
    if (c.hwnd == nullptr) return FALSE;
    if (c.pos.x == X && c.pos.y == Y) return TRUE;
    erase(c);
    c.pos = POINT{X, Y};
    restart(c);
    return TRUE;
}

BOOL WINAPI GetCaretPos(LPPOINT lpPoint) {
    if (lpPoint == nullptr) return FALSE;
    *lpPoint = live().pos;
    return TRUE;
}

BOOL WINAPI SetCaretBlinkTime(UINT uMSeconds) {
    if (uMSeconds == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    blink_time = uMSeconds;
    Caret& c = live();
    if (showing(c)) SetTimer(c.hwnd, blink_timer, uMSeconds, blink);
    return TRUE;
}

UINT WINAPI GetCaretBlinkTime(void) {
    return blink_time.load();
}
