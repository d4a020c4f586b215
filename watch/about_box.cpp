// The About box. Its timer paints a moving frame of the logo four times a
// second over the still logo that WM_PAINT draws; the shade carries over
// from one frame, and one opening, to the next.
#include "watch/about_box.h"

#include "resources/resource.h"

const char LogoText[] = "KTZ";
BYTE LogoShade = 255;

namespace {

constexpr UINT_PTR AboutTimer = 1001;
constexpr UINT AboutPeriod = 250;
constexpr int AboutLogoTop = 55;

INT_PTR Answer(HWND dialog, LRESULT result) {
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR OnInitDialog(HWND dialog) {
    HICON icon = LoadIconA(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE)),
                           MAKEINTRESOURCEA(IDI_WATCH));
    SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    SetTimer(dialog, AboutTimer, AboutPeriod, nullptr);
    return TRUE;
}

INT_PTR OnPaint(HWND dialog) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    POINT at = LogoPosition(dialog, AboutLogoTop);
    DrawLogo(dc, at.x, at.y, LogoText, 5, 255);
    EndPaint(dialog, &ps);
    return Answer(dialog, 0);
}

INT_PTR OnTimer(HWND dialog, UINT_PTR id) {
    if (id != AboutTimer) return FALSE;
    HDC dc = GetDC(dialog);
    POINT at = LogoPosition(dialog, AboutLogoTop);
    LogoShade = DrawLogo(dc, at.x, at.y, LogoText, 15, LogoShade);
    ReleaseDC(dialog, dc);
    return FALSE;
}

INT_PTR OnCommand(HWND dialog, int id) {
    if (id == IDOK || id == IDCANCEL) {
        KillTimer(dialog, AboutTimer);
        EndDialog(dialog, id);
    }
    return Answer(dialog, 0);
}

} // namespace

INT_PTR CALLBACK AboutBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog(dialog);
    case WM_PAINT: return OnPaint(dialog);
    case WM_TIMER: return OnTimer(dialog, wParam);
    case WM_COMMAND: return OnCommand(dialog, LOWORD(wParam));
    }
    return FALSE;
}

POINT LogoPosition(HWND window, int top) {
    RECT client;
    GetClientRect(window, &client);
    // The pixel width's third is mapped once more as if it were dialog
    // units, which with the standard dialog font lands on the middle.
    RECT place = {client.right / 3, top, 0, 0};
    MapDialogRect(window, &place);
    return POINT{place.left, place.top};
}

BYTE DrawLogo(HDC dc, int x, int y, const char* text, int step, BYTE shade) {
    LOGFONTA lf = {};
    lf.lfHeight = 100;
    lf.lfWidth = 50;
    lstrcpyA(lf.lfFaceName, "Times New Roman");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ previousFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    int length = lstrlenA(text);
    BeginPath(dc);
    TextOutA(dc, x, y, text, length);
    EndPath(dc);
    SelectClipPath(dc, RGN_COPY);
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, length, &size);
    for (int top = y; top <= y + size.cy - 2; top += 2) {
        RECT band = {0, top, 2 * x, top + 2};
        HBRUSH brush = CreateSolidBrush(RGB(0, shade, 255));
        FillRect(dc, &band, brush);
        DeleteObject(brush);
        shade = static_cast<BYTE>(shade - step);
    }
    SelectObject(dc, previousFont);
    DeleteObject(font);
    return shade;
}
