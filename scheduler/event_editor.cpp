// The event editor: one event's command, description, hot key, switch and
// schedule, edited in a working copy that goes back over the caller's
// record only on OK. The first schedule field is restyled for each
// frequency; every frequency's values travel in the one record, so
// switching back and forth keeps what was entered for each.
#include "scheduler/event_editor.h"

#include "controls/time_date_edit.h"
#include "frame/program.h"
#include "resources/resource.h"
#include "scheduler/descriptions.h"
#include "settings/file_browse.h"

#include <cstdio>
#include <cstring>

namespace {

// There is a single working copy and a single caller pointer, so only one editor can be open at a
// time.
EventRecord WorkingCopy;
EventRecord* CallerRecord = nullptr;

// Rows are looked up by Frequency, which is also the index in FrequencyNames and in the combo box.
// All three must keep the same order.
struct FrequencyLayout {
    int Label;      // string id of the first field's label
    WPARAM Style;   // the first field's style bits
    bool SecondField;
};

// Frequency     label                style of the first field       second field
const FrequencyLayout Layouts[6] = {
    /* OneTime */ {IDS_LABEL_DATE, TDS_DATE, true},
    /* Hourly */ {IDS_LABEL_MINUTES, TDS_SPINNUMBER, false},
    /* Daily */ {IDS_LABEL_TIME, 0, false},
    /* Weekly */ {IDS_LABEL_WEEKDAY, TDS_SPINTEXT | TDS_NOEDIT, true},
    /* Monthly */ {IDS_LABEL_MONTH_DAY, TDS_SPINNUMBER, true},
    /* Periodically */ {IDS_LABEL_PERIOD, 0, false},
};

// Guards the lookups in Layouts; it also turns away -1, the combo box's answer when nothing is
// selected.
bool KnownFrequency(int frequency) {
    return frequency >= OneTime && frequency <= Periodically;
}

HWND FirstField(HWND dialog) {
    return GetDlgItem(dialog, IDC_EDITOR_FIRST_FIELD);
}

HWND SecondField(HWND dialog) {
    return GetDlgItem(dialog, IDC_EDITOR_SECOND_FIELD);
}

// The leading decimal number of a text, 0 when it has none.
int LeadingNumber(const char* text) {
    // Reading stops at the first character that is not a digit: "07" gives 7 and "12a" gives 12,
    // while a leading space or sign gives 0.
    int value = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p) value = value * 10 + (*p - '0');
    return value;
}

void SetFieldNumber(HWND field, int value, bool twoDigits) {
    char text[16];
    // Minutes are padded, so 5 shows as "05"; LeadingNumber reads that back as decimal 5.
    std::snprintf(text, sizeof text, twoDigits && value < 10 ? "0%d" : "%d", value);
    SendMessageA(field, TDM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// A weekday outside the table shows nothing rather than a stray string.
void SetFieldWeekday(HWND field, int weekday) {
    char text[256] = "";
    if (weekday >= 0 && weekday <= 6) LoadStringA(ProgramInstance, WeekdayNames[weekday], text, 255);
    SendMessageA(field, TDM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void SetFieldTime(HWND field, const SYSTEMTIME& time) {
    SendMessageA(field, TDM_SETTIME, reinterpret_cast<WPARAM>(&time), 0);
}

void GetFieldTime(HWND field, SYSTEMTIME& time) {
    SendMessageA(field, TDM_GETTIME, reinterpret_cast<WPARAM>(&time), 0);
}

int GetFieldNumber(HWND field) {
    char text[256] = "";
    SendMessageA(field, TDM_GETTEXT, 255, reinterpret_cast<LPARAM>(text));
    return LeadingNumber(text);
}

void ShowFrequencyFields(HWND dialog, int frequency) {
    if (!KnownFrequency(frequency)) return;
    HWND first = FirstField(dialog), second = SecondField(dialog);
    // One control serves as date, time, number and weekday in turn, so its style is set before the
    // value that depends on it.
    SendMessageA(first, TDM_SETSTYLE, Layouts[frequency].Style, 0);
    EventRecord& r = WorkingCopy;
    switch (frequency) {
    case OneTime:
        SetFieldTime(first, r.OnceDate);
        SetFieldTime(second, r.OnceTime);
        break;
    case Hourly:
        SetFieldNumber(first, r.HourlyMinute, true);
        // The low word is the upper limit and the high word the lower one, as the month day's 31
        // and 1 below show.
        SendMessageA(first, TDM_SETRANGE, 0, MAKELPARAM(59, 0));
        SendMessageA(first, TDM_SETPOS, 0, MAKELPARAM(r.HourlyMinute, 0));
        break;
    case Daily: SetFieldTime(first, r.DailyTime); break;
    case Weekly:
        SetFieldWeekday(first, r.WeekDay);
        SendMessageA(first, TDM_SETRANGE, 0, MAKELPARAM(6, 0));
        // This position matters more than the text: ReadFrequencyFields takes the weekday from it.
        SendMessageA(first, TDM_SETPOS, 0, MAKELPARAM(r.WeekDay, 0));
        SetFieldTime(second, r.WeeklyTime);
        break;
    case Monthly:
        SetFieldNumber(first, r.MonthDay, false);
        SendMessageA(first, TDM_SETRANGE, 0, MAKELPARAM(31, 1));
        SendMessageA(first, TDM_SETPOS, 0, MAKELPARAM(r.MonthDay, 0));
        SetFieldTime(second, r.MonthlyTime);
        break;
    case Periodically: SetFieldTime(first, r.Period); break;
    }
}

// Call this while the fields still have the style and values of `frequency`, thus before
// ShowFrequencyFields switches them to another. An unknown frequency changes nothing in the
// working copy.
void ReadFrequencyFields(HWND dialog, int frequency) {
    HWND first = FirstField(dialog), second = SecondField(dialog);
    EventRecord& r = WorkingCopy;
    switch (frequency) {
    case OneTime:
        GetFieldTime(first, r.OnceDate);
        GetFieldTime(second, r.OnceTime);
        break;
    case Hourly: r.HourlyMinute = GetFieldNumber(first); break;
    case Daily: GetFieldTime(first, r.DailyTime); break;
    case Weekly:
        // The field shows a weekday's name from the string table, which cannot be read as a
        // number, so the spinner's position is used. The cast keeps the sign: 0xFFFF becomes -1.
        r.WeekDay = static_cast<short>(LOWORD(SendMessageA(first, TDM_GETPOS, 0, 0)));
        GetFieldTime(second, r.WeeklyTime);
        break;
    case Monthly:
        r.MonthDay = GetFieldNumber(first);
        GetFieldTime(second, r.MonthlyTime);
        break;
    case Periodically: GetFieldTime(first, r.Period); break;
    }
}

void OnFrequencyChange(HWND dialog) {
    // The old frequency's entries are saved first, because the fields are about to be reused. With
    // -1 nothing was selected and there is nothing to save.
    if (WorkingCopy.Frequency != -1) ReadFrequencyFields(dialog, WorkingCopy.Frequency);
    WorkingCopy.Frequency = static_cast<int32_t>(SendDlgItemMessageA(dialog, IDC_EDITOR_FREQUENCY, CB_GETCURSEL, 0, 0));
    int frequency = WorkingCopy.Frequency;
    char label[256] = "";
    if (KnownFrequency(frequency)) LoadStringA(ProgramInstance, Layouts[frequency].Label, label, 255);
    SetDlgItemTextA(dialog, IDC_EDITOR_FIRST_LABEL, label);
    // The second field and its label appear and vanish together; with no known frequency both are
    // hidden and the first label is empty.
    int show = KnownFrequency(frequency) && Layouts[frequency].SecondField ? SW_SHOWNORMAL : SW_HIDE;
    ShowWindow(SecondField(dialog), show);
    ShowWindow(GetDlgItem(dialog, IDC_EDITOR_SECOND_LABEL), show);
    ShowFrequencyFields(dialog, frequency);
}

// A damaged file's text may fill its field with no terminator; the edit
// gets it read within the field, as the engine reads a command.
template <size_t Size> void SetFieldText(HWND dialog, int id, const char (&field)[Size]) {
    char text[Size];
    lstrcpynA(text, field, Size);
    SetDlgItemTextA(dialog, id, text);
}

// An unlisted command gives 0, which OnInitDialog takes as no caption.
int CaptionOf(int command) {
    switch (command) {
    case IDC_EVENT_COPY: return IDS_COPY_EVENT;
    case IDC_EVENT_ADD: return IDS_ADD_EVENT;
    case IDC_EVENT_EDIT: return IDS_EDIT_EVENT;
    }
    return 0;
}

INT_PTR OnInitDialog(HWND dialog, LPARAM lParam) {
    HICON icon = LoadIconA(ProgramInstance, MAKEINTRESOURCEA(IDI_SCHEDULER_PAGE));
    SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    auto* record = reinterpret_cast<EventRecord*>(lParam);
    if (record == nullptr) {
        EndDialog(dialog, -1);
        return TRUE;
    }
    std::memcpy(&WorkingCopy, record, sizeof WorkingCopy);
    CallerRecord = record;
    // The editor never stores a frequency outside its list; a record that
    // holds one opens as a one-time event, so no label or name is looked
    // up outside the tables.
    if (!KnownFrequency(WorkingCopy.Frequency)) WorkingCopy.Frequency = OneTime;
    char caption[256] = "";
    if (int id = CaptionOf(WorkingCopy.EditorCommand)) LoadStringA(ProgramInstance, id, caption, 255);
    SetWindowTextA(dialog, caption);

    SetFieldText(dialog, IDC_EDITOR_DESCRIPTION, WorkingCopy.Description);
    SetFieldText(dialog, IDC_EDITOR_COMMAND, WorkingCopy.CommandLine);
    ShowFrequencyFields(dialog, WorkingCopy.Frequency);
    CheckDlgButton(dialog, IDC_EDITOR_DISABLED, WorkingCopy.Enabled == 0 ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessageA(dialog, IDC_EDITOR_HOT_KEY, HKM_SETHOTKEY, static_cast<WPARAM>(WorkingCopy.HotKey), 0);
    for (int id : FrequencyNames) {
        char name[256];
        LoadStringA(ProgramInstance, static_cast<UINT>(id), name, 255);
        SendDlgItemMessageA(dialog, IDC_EDITOR_FREQUENCY, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    SendDlgItemMessageA(dialog, IDC_EDITOR_FREQUENCY, CB_SETCURSEL, static_cast<WPARAM>(WorkingCopy.Frequency), 0);
    OnFrequencyChange(dialog);
    return TRUE;
}

// Nothing is checked: what can be typed is the fields' business.
void OnOk(HWND dialog) {
    EventRecord& r = WorkingCopy;
    ReadFrequencyFields(dialog, r.Frequency);
    // The limits here and below include the terminator, so at most 254 and 259 characters are
    // taken.
    GetDlgItemTextA(dialog, IDC_EDITOR_DESCRIPTION, r.Description, 255);
    GetDlgItemTextA(dialog, IDC_EDITOR_COMMAND, r.CommandLine, 260);
    r.HotKey = static_cast<int32_t>(SendDlgItemMessageA(dialog, IDC_EDITOR_HOT_KEY, HKM_GETHOTKEY, 0, 0));
    // OK restarts the countdown even if only the description changed: a period of 1:30 has 1:30
    // left again.
    r.PeriodLeft = r.Period;
    r.Enabled = IsDlgButtonChecked(dialog, IDC_EDITOR_DISABLED) == BST_UNCHECKED ? 1 : 0;
    // The caller's record is written through the pointer kept since OnInitDialog, so it must stay
    // valid as long as the dialog is open.
    std::memcpy(CallerRecord, &r, sizeof r);
    EndDialog(dialog, IDOK);
}

INT_PTR OnCommand(HWND dialog, WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case IDC_EDITOR_FREQUENCY:
        if (HIWORD(wParam) == CBN_SELCHANGE) OnFrequencyChange(dialog);
        break;
    case IDOK: OnOk(dialog); break;
    case IDC_EDITOR_BROWSE: BrowseForFile(dialog, IDC_EDITOR_BROWSE); break;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); break;
    }
    // For a dialog procedure TRUE means handled, and the message's result is taken from this slot.
    // The window still exists here after EndDialog, which only marks it for closing.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
    return TRUE;
}

// The spin styles pass the spinner's moves on; the text follows the
// frequency chosen.
INT_PTR OnVScroll(HWND dialog, WPARAM wParam) {
    // The spinner's new position is in the high word, read as signed to match the weekday's
    // reading.
    int position = static_cast<short>(HIWORD(wParam));
    HWND first = FirstField(dialog);
    // Only the text changes here; the working copy gets the value when ReadFrequencyFields next
    // runs. The default case serves the month day, shown without padding.
    switch (SendDlgItemMessageA(dialog, IDC_EDITOR_FREQUENCY, CB_GETCURSEL, 0, 0)) {
    case Hourly: SetFieldNumber(first, position, true); break;
    case Weekly: SetFieldWeekday(first, position); break;
    default: SetFieldNumber(first, position, false); break;
    }
    return FALSE;
}

} // namespace

// The creation parameter of WM_INITDIALOG must be the EventRecord to edit. FALSE leaves a message
// to the default dialog handling.
INT_PTR CALLBACK EventEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog(dialog, lParam);
    case WM_COMMAND: return OnCommand(dialog, wParam);
    case WM_VSCROLL: return OnVScroll(dialog, wParam);
    }
    return FALSE;
}
