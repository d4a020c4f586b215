// System metrics of the classic look at 96 dpi, and the system colours of
// the standard scheme. SetSysColors changes the colours for every thread
// and repaints every window, as on the platform.
#include "backend/backend.h"
#include "gdi/dc.h"
#include "user/colours.h"
#include "user/window.h"

#include <atomic>

namespace {

// Answers queries about window metrics and system colours. Metrics are fixed numbers, except those
// worked out from the backend's screen size, which is asked for at every call. Colours live in one
// table of atomics shared by all threads, which starts as a copy of the constant scheme:
// SetSysColors overwrites entries, GetSysColor reads them, and restore_standard_colours copies the
// scheme back. An index from a caller is checked against the table's size before it is used.
constexpr int colour_count = 25;

// The position in the array is the COLOR_ index callers pass in, so rows must keep their order.
constexpr COLORREF standard_scheme[colour_count] = {
    RGB(192, 192, 192), // COLOR_SCROLLBAR
    RGB(0, 128, 128),   // COLOR_BACKGROUND
    RGB(0, 0, 128),     // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(192, 192, 192), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(192, 192, 192), // COLOR_ACTIVEBORDER
    RGB(192, 192, 192), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(0, 0, 128),     // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(192, 192, 192), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),       // COLOR_3DDKSHADOW
    RGB(223, 223, 223), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
};

// Atomics cannot be copied as an array, so the entries are spelled out one by one. A colour added
// to the scheme needs an entry here too, or it starts as zero, which is black.
std::atomic<COLORREF> colours[colour_count] = {
#define C(i) standard_scheme[i]
    C(0), C(1), C(2), C(3), C(4), C(5), C(6), C(7), C(8), C(9), C(10), C(11), C(12),
    C(13), C(14), C(15), C(16), C(17), C(18), C(19), C(20), C(21), C(22), C(23), C(24)
#undef C
};

} // namespace

namespace layer {

// Only stores the values: no window is told or repainted, unlike in SetSysColors.
void restore_standard_colours() {
    for (int i = 0; i < colour_count; ++i) colours[i].store(standard_scheme[i]);
}

} // namespace layer

namespace {

// The rectangle around every monitor.
RECT virtual_screen() {
    RECT all{};
    for (const layer::Monitor& m : layer::backend().monitors()) UnionRect(&all, &all, &m.rect);
    return all;
}

} // namespace

int WINAPI GetSystemMetrics(int nIndex) {
    switch (nIndex) {
    case SM_XVIRTUALSCREEN: return virtual_screen().left;
    case SM_YVIRTUALSCREEN: return virtual_screen().top;
    case SM_CXVIRTUALSCREEN: {
        const RECT all = virtual_screen();
        return all.right - all.left;
    }
    case SM_CYVIRTUALSCREEN: {
        const RECT all = virtual_screen();
        return all.bottom - all.top;
    }
    case SM_CMONITORS: return static_cast<int>(layer::backend().monitors().size());
    }
    SIZE screen = layer::backend().screen_size();
    switch (nIndex) {
    case SM_CXSCREEN: return screen.cx;
    case SM_CYSCREEN: return screen.cy;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 16;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXFULLSCREEN: return screen.cx;
    case SM_CYFULLSCREEN: return screen.cy - 19;
    case SM_CXMIN: case SM_CXMINTRACK: return 112;
    case SM_CYMIN: case SM_CYMINTRACK: return 27;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CYSMCAPTION: return 15;
    case SM_CXSMSIZE: case SM_CYSMSIZE: return 12;
    case SM_CXMENUSIZE: case SM_CYMENUSIZE: return 18;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    case SM_CXMAXIMIZED: return screen.cx + 8;
    case SM_CYMAXIMIZED: return screen.cy + 8;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_SWAPBUTTON: return 0;
    case SM_CMETRICS: return SM_CMETRICS;
    }
    return 0;
}

DWORD WINAPI GetSysColor(int nIndex) {
    // Black is 0 as well, so the result alone does not show a bad index.
    if (nIndex < 0 || nIndex >= colour_count) return 0;
    // Each colour stands alone, so no ordering is needed; a read during SetSysColors may find some
    // colours new and others still old.
    return colours[nIndex].load(std::memory_order_relaxed);
}

HBRUSH WINAPI GetSysColorBrush(int nIndex) {
    if (nIndex < 0 || nIndex >= colour_count) return nullptr;
    return layer::gdi::sys_color_brush(nIndex);
}

BOOL WINAPI SetSysColors(int cElements, const INT* lpaElements, const COLORREF* lpaRgbValues) {
    // Null arrays are accepted with a count of 0; such a call changes no colour but still notifies
    // and repaints.
    if (cElements < 0 || (cElements > 0 && (lpaElements == nullptr || lpaRgbValues == nullptr))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // An index out of range is skipped and the rest still apply. The mask keeps the three colour
    // bytes: 0x02FF8000 is stored as 0xFF8000.
    for (int i = 0; i < cElements; ++i)
        if (lpaElements[i] >= 0 && lpaElements[i] < colour_count)
            colours[lpaElements[i]].store(lpaRgbValues[i] & 0xFFFFFF);
    // Posted after all the stores, so a handler that reads the colours finds the whole set in
    // place.
    for (HWND h : layer::top_level_windows()) PostMessageA(h, WM_SYSCOLORCHANGE, 0, 0);
    InvalidateRect(nullptr, nullptr, TRUE);
    return TRUE;
}
