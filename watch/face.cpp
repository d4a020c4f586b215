// The face is drawn whole at every redraw, straight into the control's DC,
// without erasing first: every segment and text cell is painted over in its
// current colour. Brushes live for one redraw, so a change of the system
// colours shows at the next one.
#include "watch/face.h"

#include "frame/program.h"
#include "frame/settings.h"
#include "resources/resource.h"
#include "watch/main_window.h"
#include "watch/watch_state.h"

namespace {

// Paints a subclassed control as a clock face. DisplayProc catches WM_PAINT, DrawWatch chooses
// between WorkingTime and the local time, and DrawFace splits the values into digit pairs and
// calls the smaller drawing functions. Drawing also moves the watch on: a redraw can count
// AlarmView or DateView down, clear ValueEdited, advance the stopwatch and take a blink step, so
// an extra redraw changes how long a view lasts. The strings loaded by SubclassWatchDisplay and
// the brushes made by DrawWatch must exist before the parts are drawn.
char DayLabels[7][3];
char OffWord[10];
char OnWord[10];

HWND SubclassedDisplay = nullptr;
WNDPROC PreviousDisplayProc = nullptr;

// Both brushes are null except while DrawWatch runs, so DrawSegment and DrawColon depend on being
// called from within it.
HBRUSH LitBrush = nullptr;
HBRUSH UnlitBrush = nullptr;

// Digit origins and colon positions, left to right.
constexpr int DigitX[6] = {15, 56, 112, 153, 209, 250};
constexpr int ColonX[2] = {97, 194};
constexpr int FaceY = 28;
constexpr int LabelX = 15, LabelY = 4, LabelStep = 35;
constexpr int FlagX = 260, FlagY = 4;

// The order gives each segment its bit number: digit 1 is UpperRight and LowerRight, bits 2 and 5,
// so 4 + 32 = 36.
enum Segment { Top, UpperLeft, UpperRight, Middle, LowerLeft, LowerRight, Bottom };

constexpr unsigned Bit(Segment s) { return 1u << s; }

// Lit segments per digit value.
constexpr unsigned DigitSegments[10] = {
    Bit(Top) | Bit(UpperLeft) | Bit(UpperRight) | Bit(LowerLeft) | Bit(LowerRight) | Bit(Bottom),
    Bit(UpperRight) | Bit(LowerRight),
    Bit(Top) | Bit(UpperRight) | Bit(Middle) | Bit(LowerLeft) | Bit(Bottom),
    Bit(Top) | Bit(UpperRight) | Bit(Middle) | Bit(LowerRight) | Bit(Bottom),
    Bit(UpperLeft) | Bit(UpperRight) | Bit(Middle) | Bit(LowerRight),
    Bit(Top) | Bit(UpperLeft) | Bit(Middle) | Bit(LowerRight) | Bit(Bottom),
    Bit(Top) | Bit(UpperLeft) | Bit(Middle) | Bit(LowerLeft) | Bit(LowerRight) | Bit(Bottom),
    Bit(Top) | Bit(UpperRight) | Bit(LowerRight),
    Bit(Top) | Bit(UpperLeft) | Bit(UpperRight) | Bit(Middle) | Bit(LowerLeft) | Bit(LowerRight) | Bit(Bottom),
    Bit(Top) | Bit(UpperLeft) | Bit(UpperRight) | Bit(Middle) | Bit(LowerRight) | Bit(Bottom),
};

// Where each segment is anchored relative to the digit's origin, in the
// order the digit is drawn.
struct SegmentPlace {
    Segment segment;
    int dx, dy;
    bool vertical;
};
constexpr SegmentPlace SegmentOrder[7] = {
    {UpperLeft, 0, 0, true},   {LowerLeft, 0, 28, true}, {UpperRight, 26, 0, true},
    {LowerRight, 26, 28, true}, {Top, 0, 0, false},      {Middle, 0, 26, false},
    {Bottom, 0, 53, false},
};

COLORREF LitColor() { return GetSysColor(COLOR_BTNTEXT); }

// One integer subtraction, as the face has always done it.
COLORREF UnlitColor() { return GetSysColor(COLOR_3DLIGHT) - 0x101010; }

HBRUSH SolidBrush(COLORREF colour) {
    LOGBRUSH lb = {BS_SOLID, colour, 0};
    return CreateBrushIndirect(&lb);
}

void PaintDisplay(HWND control) {
    // While the window is minimised or hidden nothing is drawn from here, so this path leaves the
    // view countdowns alone too.
    if (IsIconic(MainWindow) || WatchVisible != 1) return;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(control, &ps);
    DrawWatch(dc);
    EndPaint(control, &ps);
}

LRESULT CALLBACK DisplayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == SubclassedDisplay && message == WM_PAINT) {
        PaintDisplay(window);
        return 0;
    }
    return CallWindowProcA(PreviousDisplayProc, window, message, wParam, lParam);
}

} // namespace

int SubclassWatchDisplay(HWND control) {
    if (control == nullptr || SubclassedDisplay != nullptr) return 0;
    LoadStringA(ProgramInstance, IDS_ALARM_OFF, OffWord, sizeof OffWord);
    LoadStringA(ProgramInstance, IDS_ALARM_ON, OnWord, sizeof OnWord);
    // Counts on seven consecutive string ids from Sunday on, the order of wDayOfWeek, where Sunday
    // is 0. Each label keeps two characters and a terminator.
    for (int i = 0; i < 7; ++i) LoadStringA(ProgramInstance, IDS_DAY_SUNDAY + i, DayLabels[i], sizeof DayLabels[i]);
    SubclassedDisplay = control;
    PreviousDisplayProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DisplayProc)));
    return 1;
}

int UnsubclassWatchDisplay(HWND control) {
    if (control == nullptr || SubclassedDisplay == nullptr) return 0;
    SetWindowLongPtrA(SubclassedDisplay, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PreviousDisplayProc));
    SubclassedDisplay = nullptr;
    PreviousDisplayProc = nullptr;
    return 1;
}

void DrawWatch(HDC dc) {
    HGDIOBJ previousPen = SelectObject(dc, GetStockObject(NULL_PEN));
    UnlitBrush = SolidBrush(UnlitColor());
    LitBrush = SolidBrush(LitColor());
    // Text is drawn with an opaque background, the DC default, so this colour wipes the old
    // letters in each cell.
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    // WM_GETFONT answers null for the system font; selecting null changes nothing and returns
    // null, hence the test before the font is put back.
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(MainWindow, WM_GETFONT, 0, 0));
    HGDIOBJ previousFont = SelectObject(dc, font);

    // The first match wins: with AlarmView set, a stopwatch in state 2 is not advanced by this
    // redraw.
    if (ValueEdited == 1 || StopwatchState == 1 || StopwatchState == 3 || AlarmView != 0) {
        DrawFace(dc, WorkingTime);
        // Counted down after drawing, since DrawFace reads it: a value of 3 keeps the view for
        // three redraws. While a field is being set it doesn't run out.
        if (AlarmView != 0 && SetField == 0) --AlarmView;
        ValueEdited = 0;
    } else if (StopwatchState == 2) {
        AdvanceStopwatch();
        DrawFace(dc, WorkingTime);
    } else {
        SYSTEMTIME now;
        GetLocalTime(&now);
        DrawFace(dc, now);
    }

    SelectObject(dc, previousPen);
    if (previousFont != nullptr) SelectObject(dc, previousFont);
    DeleteObject(LitBrush);
    DeleteObject(UnlitBrush);
    LitBrush = UnlitBrush = nullptr;
}

void DrawFace(HDC dc, const SYSTEMTIME& time) {
    int values[3];
    // AlarmView forces hours, minutes and seconds. Otherwise fields up to 3 belong to the time and
    // higher ones to the date, unless DateView asks for the date anyway.
    if (AlarmView != 0 || (DateView == 0 && SetField <= 3)) {
        values[0] = time.wHour;
        values[1] = time.wMinute;
        values[2] = time.wSecond;
    } else {
        values[0] = time.wDay;
        values[1] = time.wMonth;
        values[2] = time.wYear % 100;
        // Zero here means the date is up because a date field is being set; there is nothing to
        // count down.
        if (DateView != 0) --DateView;
    }
    int pairs[3][2];
    for (int i = 0; i < 3; ++i) {
        pairs[i][0] = values[i] / 10;
        pairs[i][1] = values[i] % 10;
    }
    if (SetField != 0) BlinkStep(pairs);

    DrawDigit(dc, DigitX[0], FaceY, pairs[0][0]);
    DrawDigit(dc, DigitX[1], FaceY, pairs[0][1]);
    DrawColon(dc, ColonX[0], FaceY, true);
    DrawDigit(dc, DigitX[2], FaceY, pairs[1][0]);
    DrawDigit(dc, DigitX[3], FaceY, pairs[1][1]);
    DrawColon(dc, ColonX[1], FaceY, true);
    DrawDigit(dc, DigitX[4], FaceY, pairs[2][0]);
    DrawDigit(dc, DigitX[5], FaceY, pairs[2][1]);

    DrawDayLabels(dc, LabelX, LabelY, time.wDayOfWeek);
    // Read after the blink step, which may have ended the setting.
    bool blinking = SetField == 4 && AlarmView != 0;
    DrawAlarmFlag(dc, FlagX, FlagY, AlarmSettings.Active != 0, !blinking || BlinkPhase == 1);
}

void DrawDigit(HDC dc, int x, int y, int value) {
    // A value outside 0 to 9 lights nothing, which draws a blank digit in the unlit colour.
    unsigned lit = value >= 0 && value <= 9 ? DigitSegments[value] : 0;
    for (const SegmentPlace& place : SegmentOrder)
        DrawSegment(dc, x + place.dx, y + place.dy, place.vertical, (lit & Bit(place.segment)) != 0);
}

void DrawSegment(HDC dc, int x, int y, bool vertical, bool lit) {
    HGDIOBJ previous = SelectObject(dc, lit ? LitBrush : UnlitBrush);
    // An upright fills 7 by 25. A bar starts 7 to the right and ends at 26, where the right-hand
    // uprights begin, so the pieces don't overlap.
    if (vertical) RoundRect(dc, x, y, x + 7, y + 25, 7, 7);
    else RoundRect(dc, x + 7, y - 3, x + 26, y + 4, 7, 7);
    SelectObject(dc, previous);
}

void DrawColon(HDC dc, int x, int y, bool lit) {
    HGDIOBJ previous = SelectObject(dc, lit ? LitBrush : UnlitBrush);
    Ellipse(dc, x, y + 11, x + 7, y + 18);
    Ellipse(dc, x, y + 35, x + 7, y + 42);
    SelectObject(dc, previous);
}

void DrawDayLabels(HDC dc, int x, int y, int litIndex) {
    for (int i = 0; i < 7; ++i) {
        // An index outside 0 to 6 leaves all seven unlit.
        SetTextColor(dc, i == litIndex ? LitColor() : UnlitColor());
        TextOutA(dc, x + LabelStep * i, y, DayLabels[i], 2);
    }
}

void DrawAlarmFlag(HDC dc, int x, int y, bool on, bool lit) {
    COLORREF wordColor = lit ? LitColor() : UnlitColor();
    // The word not in force goes first, faint; the one in force covers it
    // as far as it reaches, so "ON" leaves the last letter of "OFF" showing.
    const char* hidden = on ? OffWord : OnWord;
    const char* shown = on ? OnWord : OffWord;
    SetTextColor(dc, GetSysColor(COLOR_3DLIGHT));
    TextOutA(dc, x, y, hidden, lstrlenA(hidden));
    SetTextColor(dc, wordColor);
    TextOutA(dc, x, y, shown, lstrlenA(shown));
}
