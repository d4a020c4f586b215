// The Time_Date_Edit class. The control builds its children itself: two
// or three numeric edit boxes with painted separators between them (a
// time hh:mm[:ss] or a date dd.mm.yy[yy]) or, in the spin styles, one edit
// box whose text its parent keeps in step with the spinner. Each edit box
// is subclassed for the paging keys and for refusing typing; a restyle
// replaces every child and makes the control refuse typing for good.
#include "controls/time_date_edit.h"

#include <cstdio>
#include <new>
#include <utility>

namespace {

// Window messages enter at TimeDateEditProc, whose handlers work on a TimeDateState kept in the
// control's GWLP_USERDATA. BuildControl attaches that state only once the children exist, so
// handlers that use it test for null first. The edit boxes run through FieldProc, which finds the
// state by way of the parent window and keeps the edit class's own procedure in the field's
// GWLP_USERDATA. In a time or date, the field that takes the focus borrows the one spinner, whose
// WM_VSCROLL then writes the new number into it. In the spin styles, scrolling and position
// changes are passed on to the control's parent instead.
constexpr int OwnStyleBits = 0x0B71;
constexpr int SpinnerId = 115;
constexpr int FieldCount = 3;

// Made by BuildControl and deleted by FreeState. Null handles are normal here: a short time has no
// third field, a spin style has only the first, and TDS_NOSPIN leaves out the spinner. The
// separator rectangles are in client coordinates and stay zero in the spin styles.
struct TimeDateState {
    HWND Fields[FieldCount];
    RECT Separator0;
    RECT Separator1;
    HWND Spinner;
};

struct FieldRange {
    int Lower;
    int Upper;
};

// Null until the build has finished, after a failed build, and once WM_DESTROY has been handled.
TimeDateState* StateOf(HWND window) {
    return reinterpret_cast<TimeDateState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

DWORD StyleOf(HWND window) {
    return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
}

bool IsDate(DWORD style) {
    return (style & TDS_DATE) != 0;
}

// The date layout wins over the spin styles.
bool IsSpinStyle(DWORD style) {
    return !IsDate(style) && (style & (TDS_SPINNUMBER | TDS_SPINTEXT)) != 0;
}

// A number as the fields show it: a "0" in front below 10.
void FormatTwoDigits(int value, char* text) {
    // The buffer must hold 16 bytes. 7 gives 07, 12 gives 12 and 2024 gives 2024, so the
    // four-digit year needs no format of its own.
    std::snprintf(text, 16, value < 10 ? "0%d" : "%d", value);
}

// The leading decimal number of an edit box's text, 0 when it has none.
int FieldValue(HWND field) {
    char text[16] = "";
    // A null field leaves the text empty and so counts as 0. OnGetTime relies on this, since it
    // reads all three slots even when a short time has filled only two.
    if (field != nullptr) GetWindowTextA(field, text, sizeof text);
    int value = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p) value = value * 10 + (*p - '0');
    return value;
}

int FieldIndex(const TimeDateState* state, HWND field) {
    for (int i = 0; i < FieldCount; ++i)
        if (state->Fields[i] != nullptr && state->Fields[i] == field) return i;
    // A null handle also ends here, so OnVScroll can pass the result of GetFocus without testing
    // it.
    return -1;
}

LRESULT OnGetTime(HWND window, SYSTEMTIME* time);

// The month's length as the fields show the month and the year: a
// two-digit year is one of 2000 to 2099, so that 29 February can be set in
// a leap year. Any month that is not a short one has 31 days.
int MonthLength(HWND window) {
    SYSTEMTIME shown = {};
    OnGetTime(window, &shown);
    int year = (StyleOf(window) & TDS_LONG) ? shown.wYear : 2000 + shown.wYear;
    bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (shown.wMonth == 2) return leap ? 29 : 28;
    if (shown.wMonth == 4 || shown.wMonth == 6 || shown.wMonth == 9 || shown.wMonth == 11) return 30;
    return 31;
}

FieldRange RangeOfField(HWND window, int index) {
    DWORD style = StyleOf(window);
    // Hours run to 23; minutes and seconds share the second range.
    if (!IsDate(style)) return index == 0 ? FieldRange{0, 23} : FieldRange{0, 59};
    switch (index) {
    // Worked out afresh on each call: with 04 in the month field the day runs from 1 to 30, with
    // 05 from 1 to 31.
    case 0: return FieldRange{1, MonthLength(window)};
    case 1: return FieldRange{1, 12};
    }
    return FieldRange{0, (style & TDS_LONG) ? 9999 : 99};
}

// The limits the paging keys jump to: the field's range, or in the spin
// styles the range its parent gave the spinner.
FieldRange PagingRange(HWND window, const TimeDateState* state, HWND field) {
    if (IsSpinStyle(StyleOf(window))) {
        // UDM_GETRANGE packs the upper limit in the low word and the lower in the high word. The
        // casts to short keep negative limits negative. The spinner must exist; FieldProc checks
        // that before it calls.
        LRESULT range = SendMessageA(state->Spinner, UDM_GETRANGE, 0, 0);
        return FieldRange{static_cast<short>(HIWORD(range)), static_cast<short>(LOWORD(range))};
    }
    return RangeOfField(window, FieldIndex(state, field));
}

LRESULT CALLBACK FieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam);

WNDPROC PreviousFieldProc(HWND field) {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(field, GWLP_USERDATA));
}

HWND MakeEdit(HWND window, int id, DWORD style, int x, int y, int cx, int cy) {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, cx, cy, window,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (edit == nullptr) return nullptr;
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    // A box is two digits and two pixels wide: one pixel of margin each
    // side, whatever the font would give, or the second digit neither
    // shows nor can be typed.
    SendMessageA(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(1, 1));
    LONG_PTR previous = SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FieldProc));
    SetWindowLongPtrA(edit, GWLP_USERDATA, previous);
    return edit;
}

// The size of `digits` in the boxes' font, which sizes the boxes.
SIZE DigitsSize(HWND window, const char* digits) {
    HDC dc = GetDC(window);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {};
    GetTextExtentPoint32A(dc, digits, lstrlenA(digits), &size);
    SelectObject(dc, oldFont);
    ReleaseDC(window, dc);
    return size;
}

int MakeFieldLayout(HWND window, TimeDateState* state, DWORD style) {
    bool date = IsDate(style);
    bool longForm = (style & TDS_LONG) != 0;
    const SIZE two = DigitsSize(window, "99"), four = DigitsSize(window, "9999");
    const int w = two.cx, h = two.cy, step = w + w / 2;
    int fields = date || longForm ? 3 : 2;
    for (int k = 0; k < fields; ++k) {
        bool fourDigits = date && longForm && k == 2;
        HWND edit = MakeEdit(window, k, ES_NUMBER, 2 + k * step, 2, (fourDigits ? four.cx : w) + 2, h + 2);
        if (edit == nullptr) return 0;
        state->Fields[k] = edit;
        SendMessageA(edit, EM_LIMITTEXT, fourDigits ? 4 : 2, 0);
    }
    state->Separator0 = RECT{2 + w, 2, 2 + w + w / 2, h};
    state->Separator1 = state->Separator0;
    OffsetRect(&state->Separator1, step, 0);
    return 1;
}

// The single box stands where the fields of the other layouts stand, so
// that its text lines up with the hh:mm field under it in the editor.
int MakeSpinField(HWND window, TimeDateState* state, DWORD style, int cx) {
    if (state->Spinner == nullptr) return 0;
    RECT spinner;
    GetWindowRect(state->Spinner, &spinner);
    DWORD number = (style & TDS_SPINNUMBER) ? ES_NUMBER : 0;
    HWND edit =
        MakeEdit(window, 0, number, 2, 2, cx - (spinner.right - spinner.left) - 11, DigitsSize(window, "99").cy + 2);
    if (edit == nullptr) return 0;
    state->Fields[0] = edit;
    SendMessageA(state->Spinner, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    return 1;
}

// Each slot is cleared before DestroyWindow is entered, so messages handled during the destruction
// no longer find the dying window in the state. The state itself is left for its owner to delete.
void DestroyChildren(TimeDateState* state) {
    for (HWND& field : state->Fields)
        if (field != nullptr) DestroyWindow(std::exchange(field, nullptr));
    if (state->Spinner != nullptr) DestroyWindow(std::exchange(state->Spinner, nullptr));
}

// The creation steps, for WM_CREATE and for every restyle.
int BuildControl(HWND window, DWORD style, int cx, int cy) {
    auto* state = new (std::nothrow) TimeDateState{};
    if (state == nullptr) return 0;
    if (!(style & TDS_NOSPIN)) {
        HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
        int scroll = GetSystemMetrics(SM_CXHSCROLL);
        state->Spinner = CreateWindowExA(0, "msctls_updown32", nullptr,
                                         WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS | UDS_WRAP,
                                         cx - 2 * GetSystemMetrics(SM_CXEDGE) - scroll, 0, scroll, cy - 4, window,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(SpinnerId)), instance, nullptr);
    }
    int built = (style & TDS_NOSPIN) || state->Spinner != nullptr;
    if (built) {
        if (IsDate(style))
            built = MakeFieldLayout(window, state, style);
        else if (IsSpinStyle(style))
            built = MakeSpinField(window, state, style, cx);
        else
            built = MakeFieldLayout(window, state, style);
    }
    if (!built) {
        DestroyChildren(state);
        delete state;
        return 0;
    }
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(style | WS_CLIPCHILDREN));
    SetWindowLongA(window, GWL_EXSTYLE, GetWindowLongA(window, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    return 1;
}

void FreeState(HWND window) {
    // Deleting null is harmless, so this also serves a control whose build failed. Clearing the
    // pointer afterwards keeps later messages from reaching freed memory.
    delete StateOf(window);
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
}

LRESULT OnCreate(HWND window, const CREATESTRUCTA* create) {
    // Returning -1 from WM_CREATE makes the window's creation fail, so the creator gets a null
    // handle.
    return BuildControl(window, static_cast<DWORD>(create->style), create->cx, create->cy) ? 0 : -1;
}

LRESULT OnSetStyle(HWND window, WPARAM bits) {
    // The control's own bits are replaced and the rest kept: 0x50000010 with bits 0x0001 becomes
    // 0x50000001. The new bits are not masked, so anything else set in them is added too.
    DWORD style = (StyleOf(window) & ~static_cast<DWORD>(OwnStyleBits)) | static_cast<DWORD>(bits);
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(style));
    RECT r;
    // The outer size, matching the cx and cy that WM_CREATE hands to BuildControl.
    GetWindowRect(window, &r);
    if (TimeDateState* state = StateOf(window)) DestroyChildren(state);
    FreeState(window);
    // Nothing shown is carried over: the new fields are empty and the new spinner has no range
    // from before, so the caller sets them again. The result is 0 when the rebuild fails, and the
    // control is then left without children.
    return BuildControl(window, style | TDS_NOEDIT, r.right - r.left, r.bottom - r.top);
}

void SetField(HWND field, int value) {
    char text[16];
    // WM_SETTEXT is not among the messages FieldProc refuses, so this works under TDS_NOEDIT as
    // well.
    FormatTwoDigits(value, text);
    SetWindowTextA(field, text);
}

LRESULT OnSetTime(HWND window, const SYSTEMTIME* time) {
    TimeDateState* state = StateOf(window);
    DWORD style = StyleOf(window);
    if (state == nullptr || time == nullptr || IsSpinStyle(style)) return 0;
    if (IsDate(style)) {
        SetField(state->Fields[0], time->wDay);
        SetField(state->Fields[1], time->wMonth);
        // The short form drops the century: 2024 is shown as 24, and OnGetTime later returns 24,
        // not 2024.
        SetField(state->Fields[2], (style & TDS_LONG) ? time->wYear : time->wYear % 100);
    } else {
        SetField(state->Fields[0], time->wHour);
        SetField(state->Fields[1], time->wMinute);
        if (style & TDS_LONG) SetField(state->Fields[2], time->wSecond);
    }
    return 1;
}

LRESULT OnGetTime(HWND window, SYSTEMTIME* time) {
    // Apart from a null pointer, the structure is cleared even when the answer is 0, so parts the
    // control does not show read as 0.
    if (time == nullptr) return 0;
    *time = SYSTEMTIME{};
    TimeDateState* state = StateOf(window);
    DWORD style = StyleOf(window);
    if (state == nullptr || IsSpinStyle(style)) return 0;
    WORD values[FieldCount] = {};
    for (int i = 0; i < FieldCount; ++i) values[i] = static_cast<WORD>(FieldValue(state->Fields[i]));
    if (IsDate(style)) {
        time->wDay = values[0];
        time->wMonth = values[1];
        time->wYear = values[2];
    } else {
        time->wHour = values[0];
        time->wMinute = values[1];
        if (style & TDS_LONG) time->wSecond = values[2];
    }
    return 1;
}

LRESULT ToSpinner(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TimeDateState* state = StateOf(window);
    // This 0 looks the same as a real position or range of 0.
    if (state == nullptr || state->Spinner == nullptr) return 0;
    // In a time or date, a range set this way lasts only until a field next takes the focus, when
    // OnFieldSetFocus puts its own in.
    return SendMessageA(state->Spinner, message, wParam, lParam);
}

LRESULT ToSpinField(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TimeDateState* state = StateOf(window);
    if (state == nullptr || !IsSpinStyle(StyleOf(window)) || state->Fields[0] == nullptr) return 0;
    return SendMessageA(state->Fields[0], message, wParam, lParam);
}

LRESULT OnVScroll(HWND window, WPARAM wParam, LPARAM lParam) {
    TimeDateState* state = StateOf(window);
    if (state == nullptr) return 0;
    if (IsSpinStyle(StyleOf(window))) {
        // The parent receives the spinner's message unchanged, with the spinner's handle still in
        // lParam.
        SendMessageA(GetParent(window), WM_VSCROLL, wParam, lParam);
        return 0;
    }
    HWND focus = GetFocus();
    if (FieldIndex(state, focus) < 0) {
        // With no field focused there is nothing to write to, so the first click only chooses the
        // first field. Taking the focus also loads the spinner with that field's range and value,
        // ready for the next click.
        SetFocus(state->Fields[0]);
        return 0;
    }
    // The high word carries the spinner's new position.
    SetField(focus, static_cast<short>(HIWORD(wParam)));
    return DefWindowProcA(window, WM_VSCROLL, wParam, lParam);
}

// A day beyond the month's end, once the month or the year is changed,
// becomes the month's last day: 31.04 would be no date at all.
void BringDayIntoMonth(HWND window, TimeDateState* state) {
    if (!IsDate(StyleOf(window)) || state->Fields[0] == nullptr) return;
    int last = MonthLength(window);
    if (FieldValue(state->Fields[0]) > last) SetField(state->Fields[0], last);
}

// A month or a year typed is complete when its box is full; a shorter one
// is taken when the box loses the focus.
bool IsMonthOrYear(const TimeDateState* state, HWND field) {
    int index = FieldIndex(state, field);
    return index == 1 || index == 2;
}

// What the user typed into the focused box is where the spinner goes on
// from; and a complete month or year brings the day into its month.
void OnFieldChange(HWND window, HWND field) {
    TimeDateState* state = StateOf(window);
    if (state == nullptr || IsSpinStyle(StyleOf(window)) || FieldIndex(state, field) < 0) return;
    if (state->Spinner != nullptr &&
        reinterpret_cast<HWND>(SendMessageA(state->Spinner, UDM_GETBUDDY, 0, 0)) == field)
        SendMessageA(state->Spinner, UDM_SETPOS, 0, MAKELPARAM(FieldValue(field), 0));
    if (IsMonthOrYear(state, field) &&
        GetWindowTextLengthA(field) >= static_cast<int>(SendMessageA(field, EM_GETLIMITTEXT, 0, 0)))
        BringDayIntoMonth(window, state);
}

LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == EN_CHANGE) OnFieldChange(window, reinterpret_cast<HWND>(lParam));
    if (HIWORD(wParam) == EN_UPDATE) {
        NMHDR header = {window, static_cast<UINT_PTR>(GetDlgCtrlID(window)), TDN_UPDATE};
        SendMessageA(GetParent(window), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    }
    return 0;
}

LRESULT OnNotify(HWND window, LPARAM lParam) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    // A time or date answers 0, which lets the spinner move; its new position then arrives as
    // WM_VSCROLL.
    if (header->idFrom != SpinnerId || header->code != UDN_DELTAPOS || !IsSpinStyle(StyleOf(window))) return 0;
    // The parent gets a copy under the control's own identity. Changes it makes to the copy do not
    // reach the spinner; only the returned value does, and nonzero stops the move.
    NMUPDOWN change = *reinterpret_cast<const NMUPDOWN*>(lParam);
    change.hdr.hwndFrom = window;
    change.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(window));
    change.hdr.code = TDN_DELTAPOS;
    return SendMessageA(GetParent(window), WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change));
}

LRESULT OnEraseBackground(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    return 1;
}

LRESULT OnPaint(HWND window) {
    TimeDateState* state = StateOf(window);
    DWORD style = StyleOf(window);
    // There are no separators to draw here, and DefWindowProcA validates the window so that
    // WM_PAINT does not keep coming.
    if (state == nullptr || IsSpinStyle(style)) return DefWindowProcA(window, WM_PAINT, 0, 0);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    SetBkMode(dc, OPAQUE);
    const char* separator = IsDate(style) ? "." : ":";
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    DrawTextA(dc, separator, 1, &state->Separator0, format);
    // A short time has only two fields and so no second separator, though its rectangle is
    // computed anyway.
    if (style & (TDS_LONG | TDS_DATE)) DrawTextA(dc, separator, 1, &state->Separator1, format);
    SelectObject(dc, oldFont);
    EndPaint(window, &ps);
    return 0;
}

LRESULT OnDestroy(HWND window) {
    // WM_DESTROY reaches a parent before its children, so the edit boxes go through their own
    // destruction with a null state and FieldProc just passes their messages on.
    FreeState(window);
    return 0;
}

LRESULT CALLBACK TimeDateEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return OnCreate(window, reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_DESTROY: return OnDestroy(window);
    case WM_ERASEBKGND: return OnEraseBackground(window, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: return OnPaint(window);
    case WM_COMMAND: return OnCommand(window, wParam, lParam);
    case WM_NOTIFY: return OnNotify(window, lParam);
    case WM_VSCROLL: return OnVScroll(window, wParam, lParam);
    case TDM_SETSTYLE: return OnSetStyle(window, wParam);
    case TDM_SETTIME: return OnSetTime(window, reinterpret_cast<const SYSTEMTIME*>(wParam));
    case TDM_GETTIME: return OnGetTime(window, reinterpret_cast<SYSTEMTIME*>(wParam));
    case TDM_SETRANGE: return ToSpinner(window, UDM_SETRANGE, 0, lParam);
    case TDM_GETRANGE: return ToSpinner(window, UDM_GETRANGE, 0, 0);
    case TDM_SETPOS: return ToSpinner(window, UDM_SETPOS, 0, lParam);
    case TDM_GETPOS: return ToSpinner(window, UDM_GETPOS, 0, 0);
    case TDM_SETTEXT: return ToSpinField(window, WM_SETTEXT, 0, lParam);
    case TDM_GETTEXT: return ToSpinField(window, WM_GETTEXT, wParam, lParam);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The edit boxes: focus hands the spinner to the field with its range,
// the paging keys become arrow keys from one end of the range, and with
// TDS_NOEDIT nothing that changes the text gets through.
void OnFieldSetFocus(HWND field, HWND control, TimeDateState* state) {
    if (!IsSpinStyle(StyleOf(control)) && state->Spinner != nullptr) {
        FieldRange range = RangeOfField(control, FieldIndex(state, field));
        SendMessageA(state->Spinner, UDM_SETBUDDY, reinterpret_cast<WPARAM>(field), 0);
        // The range must come before the position, because the spinner holds a position to its
        // current range: moving from hours to minutes showing 45, the old range would cut it to
        // 23.
        SendMessageA(state->Spinner, UDM_SETRANGE, 0, MAKELPARAM(range.Upper, range.Lower));
        SendMessageA(state->Spinner, UDM_SETPOS, 0, MAKELPARAM(FieldValue(field), 0));
    }
}

bool IsPagingToLower(WPARAM key) {
    return key == VK_PRIOR || key == VK_HOME;
}

bool IsPagingToUpper(WPARAM key) {
    return key == VK_NEXT || key == VK_END;
}

LRESULT CALLBACK FieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC previous = PreviousFieldProc(field);
    HWND control = GetParent(field);
    TimeDateState* state = control != nullptr ? StateOf(control) : nullptr;
    if (state != nullptr) {
        bool noEdit = (StyleOf(control) & TDS_NOEDIT) != 0;
        bool paging = IsPagingToLower(wParam) || IsPagingToUpper(wParam);
        switch (message) {
        case WM_SETFOCUS: OnFieldSetFocus(field, control, state); break;
        case WM_KILLFOCUS:
            if (IsMonthOrYear(state, field)) BringDayIntoMonth(control, state);
            break;
        case WM_KEYDOWN:
            if (state->Spinner != nullptr && paging) {
                FieldRange range = PagingRange(control, state, field);
                bool lower = IsPagingToLower(wParam);
                SendMessageA(state->Spinner, UDM_SETPOS, 0, MAKELPARAM(lower ? range.Lower : range.Upper, 0));
                SendMessageA(field, WM_KEYDOWN, lower ? VK_DOWN : VK_UP, 0);
                return 0;
            }
            if (noEdit && wParam == VK_DELETE) return 1;
            break;
        case WM_KEYUP:
            if (state->Spinner != nullptr && paging) {
                SendMessageA(field, WM_KEYUP, IsPagingToLower(wParam) ? VK_DOWN : VK_UP, 0);
                return 0;
            }
            if (noEdit && wParam == VK_DELETE) return 1;
            break;
        case WM_CHAR:
        case WM_CUT:
        case WM_PASTE:
        case WM_CLEAR:
            if (noEdit) return 1;
            break;
        }
    }
    if (message == WM_NCDESTROY && previous != nullptr) {
        SetWindowLongPtrA(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        SetWindowLongPtrA(field, GWLP_USERDATA, 0);
    }
    if (previous == nullptr) return DefWindowProcA(field, message, wParam, lParam);
    return CallWindowProcA(previous, field, message, wParam, lParam);
}

} // namespace

ATOM RegisterTimeDateEditClass(HINSTANCE instance) {
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    // No background brush is given, because OnEraseBackground does the filling.
    wc.lpfnWndProc = TimeDateEditProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "Time_Date_Edit";
    return RegisterClassA(&wc);
}
