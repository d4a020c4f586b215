// The alarm page: what the alarm does (a sound, a program, a message or
// closing Windows) with its file, program or text. The controls are filled
// from AlarmSettings when the page is made and written back on OK only.
#include "alarm/alarm.h"
#include "frame/settings.h"
#include "resources/resource.h"
#include "settings/file_browse.h"
#include "settings/settings_sheet.h"

namespace {

// Fills the page at WM_INITDIALOG, follows clicks while it is open and reads it back at PSN_APPLY.
// The chosen action decides which controls are enabled: UpdateAlarmPageControls hands over to one
// of the four Show functions, both for a click and for the first fill. Those functions read check
// boxes and SoundDevicePresent, so the device is probed first, the boxes are set next and the
// enable rules run last.
int Checked(HWND page, int id) {
    return static_cast<int>(SendDlgItemMessageA(page, id, BM_GETCHECK, 0, 0));
}

// A disabled control keeps its text and check mark, so ApplyAlarmPage can still read the fields of
// an action that is not chosen.
void Enable(HWND page, std::initializer_list<int> ids, bool enable) {
    for (int id : ids) EnableWindow(GetDlgItem(page, id), enable ? TRUE : FALSE);
}

// The radio button that stands for each action.
int RadioOfNotification(int notification) {
    switch (notification) {
    case ExecuteProgram: return IDC_ALARM_PROGRAM;
    case Message: return IDC_ALARM_MESSAGE;
    case CloseWindows: return IDC_ALARM_CLOSE_WINDOWS;
    }
    // A value without a button of its own, such as 7, selects Sound, and OK then stores Sound in
    // its place.
    return IDC_ALARM_SOUND;
}

void ShowSoundControls(HWND page) {
    bool device = SoundDevicePresent == 1;
    bool file = device && !Checked(page, IDC_ALARM_INLINE_SOUND);
    Enable(page, {IDC_ALARM_SOUND_FILE, IDC_ALARM_BROWSE_SOUND}, file);
    // The label follows the device here, but the file name on a click of
    // Inline Sound (below).
    Enable(page, {IDC_ALARM_SOUND_LABEL, IDC_ALARM_INLINE_SOUND}, device);
    // Each Show function sets the same eleven controls, on or off, so the result does not depend
    // on the action chosen before. A new control has to be added to all four.
    Enable(page,
           {IDC_ALARM_PROGRAM_FILE, IDC_ALARM_BROWSE_PROGRAM, IDC_ALARM_PROGRAM_LABEL, IDC_ALARM_MESSAGE_TEXT,
            IDC_ALARM_CONFIRMATION, IDC_ALARM_INLINE_MESSAGE, IDC_ALARM_MESSAGE_LABEL},
           false);
}

void ShowProgramControls(HWND page) {
    Enable(page, {IDC_ALARM_PROGRAM_FILE, IDC_ALARM_BROWSE_PROGRAM, IDC_ALARM_PROGRAM_LABEL}, true);
    Enable(page,
           {IDC_ALARM_SOUND_FILE, IDC_ALARM_BROWSE_SOUND, IDC_ALARM_SOUND_LABEL, IDC_ALARM_INLINE_SOUND,
            IDC_ALARM_MESSAGE_TEXT, IDC_ALARM_CONFIRMATION, IDC_ALARM_INLINE_MESSAGE, IDC_ALARM_MESSAGE_LABEL},
           false);
}

void ShowMessageControls(HWND page) {
    Enable(page, {IDC_ALARM_INLINE_MESSAGE}, true);
    // Ticking Inline Message greys the text, while the box itself stays enabled so that it can be
    // unticked.
    Enable(page, {IDC_ALARM_MESSAGE_TEXT, IDC_ALARM_MESSAGE_LABEL}, !Checked(page, IDC_ALARM_INLINE_MESSAGE));
    Enable(page,
           {IDC_ALARM_SOUND_FILE, IDC_ALARM_BROWSE_SOUND, IDC_ALARM_PROGRAM_FILE, IDC_ALARM_BROWSE_PROGRAM,
            IDC_ALARM_CONFIRMATION, IDC_ALARM_INLINE_SOUND, IDC_ALARM_SOUND_LABEL, IDC_ALARM_PROGRAM_LABEL},
           false);
}

void ShowCloseWindowsControls(HWND page) {
    Enable(page, {IDC_ALARM_CONFIRMATION}, true);
    Enable(page,
           {IDC_ALARM_SOUND_FILE, IDC_ALARM_BROWSE_SOUND, IDC_ALARM_PROGRAM_FILE, IDC_ALARM_BROWSE_PROGRAM,
            IDC_ALARM_MESSAGE_TEXT, IDC_ALARM_INLINE_SOUND, IDC_ALARM_INLINE_MESSAGE, IDC_ALARM_SOUND_LABEL,
            IDC_ALARM_PROGRAM_LABEL, IDC_ALARM_MESSAGE_LABEL},
           false);
}

// The enable rules, for a click on `id` (with its window) or, without a
// window, for the action `id` stands for.
void UpdateAlarmPageControls(HWND page, int id, HWND control) {
    bool radio = id == IDC_ALARM_SOUND || id == IDC_ALARM_PROGRAM || id == IDC_ALARM_MESSAGE ||
                 id == IDC_ALARM_CLOSE_WINDOWS;
    // A radio button's click counts only if the button is now checked. The first fill passes no
    // window and skips this test.
    if (radio && control != nullptr && SendMessageA(control, BM_GETCHECK, 0, 0) != BST_CHECKED) return;
    switch (id) {
    case IDC_ALARM_SOUND: ShowSoundControls(page); break;
    case IDC_ALARM_PROGRAM: ShowProgramControls(page); break;
    case IDC_ALARM_MESSAGE: ShowMessageControls(page); break;
    case IDC_ALARM_CLOSE_WINDOWS: ShowCloseWindowsControls(page); break;
    // The box is enabled only under the Sound action with a device present, so a click on it needs
    // no look at the radio buttons.
    case IDC_ALARM_INLINE_SOUND:
        if (control == nullptr) break;
        Enable(page, {IDC_ALARM_SOUND_FILE, IDC_ALARM_BROWSE_SOUND, IDC_ALARM_SOUND_LABEL},
               SoundDevicePresent == 1 && !Checked(page, IDC_ALARM_INLINE_SOUND));
        break;
    case IDC_ALARM_INLINE_MESSAGE:
        if (control == nullptr) break;
        Enable(page, {IDC_ALARM_MESSAGE_TEXT, IDC_ALARM_MESSAGE_LABEL}, !Checked(page, IDC_ALARM_INLINE_MESSAGE));
        break;
    }
}

void FillAlarmPage(HWND page) {
    const AlarmSettingsRecord& a = AlarmSettings;
    SetDlgItemTextA(page, IDC_ALARM_SOUND_FILE, a.FileName1);
    SetDlgItemTextA(page, IDC_ALARM_PROGRAM_FILE, a.FileName2);
    SetDlgItemTextA(page, IDC_ALARM_MESSAGE_TEXT, a.MessageText);
    SendDlgItemMessageA(page, IDC_ALARM_CONFIRMATION, BM_SETCHECK, static_cast<WPARAM>(a.Confirmation), 0);
    // Without a device the alarm can only beep: the box says so.
    WPARAM inlineSound = SoundDevicePresent == 1 ? static_cast<WPARAM>(a.InlineSound) : BST_CHECKED;
    SendDlgItemMessageA(page, IDC_ALARM_INLINE_SOUND, BM_SETCHECK, inlineSound, 0);
    SendDlgItemMessageA(page, IDC_ALARM_INLINE_MESSAGE, BM_SETCHECK, static_cast<WPARAM>(a.InlineMessage), 0);
    int radio = RadioOfNotification(a.Notification);
    SendDlgItemMessageA(page, radio, BM_SETCHECK, BST_CHECKED, 0);
    // BM_SETCHECK sends no BN_CLICKED, so the enable rules are run by hand here, after the two
    // Inline boxes that they read have been set.
    UpdateAlarmPageControls(page, radio, nullptr);
}

void ApplyAlarmPage(HWND page) {
    AlarmSettingsRecord& a = AlarmSettings;
    a.Confirmation = Checked(page, IDC_ALARM_CONFIRMATION);
    a.InlineSound = Checked(page, IDC_ALARM_INLINE_SOUND);
    a.InlineMessage = Checked(page, IDC_ALARM_INLINE_MESSAGE);
    // The counts include the closing zero: at most 259 characters of a path and 254 of the message
    // are stored, and longer text is cut.
    GetDlgItemTextA(page, IDC_ALARM_SOUND_FILE, a.FileName1, 260);
    GetDlgItemTextA(page, IDC_ALARM_PROGRAM_FILE, a.FileName2, 260);
    GetDlgItemTextA(page, IDC_ALARM_MESSAGE_TEXT, a.MessageText, 255);
    // With no radio button checked, Notification keeps its former value.
    if (Checked(page, IDC_ALARM_PROGRAM))
        a.Notification = ExecuteProgram;
    else if (Checked(page, IDC_ALARM_MESSAGE))
        a.Notification = Message;
    else if (Checked(page, IDC_ALARM_CLOSE_WINDOWS))
        a.Notification = CloseWindows;
    else if (Checked(page, IDC_ALARM_SOUND))
        a.Notification = Sound;
}

INT_PTR OnInitDialog(HWND page) {
    // The mask leaves 0 or 1, the form that the comparisons with 1 expect.
    SoundDevicePresent = ProbeSoundDevices() & 1;
    FillAlarmPage(page);
    return TRUE;
}

INT_PTR OnCommand(HWND page, WPARAM wParam, LPARAM lParam) {
    int id = LOWORD(wParam);
    // BrowseForFile puts the chosen path into the edit field only; it reaches AlarmSettings with
    // the rest on OK.
    if (id == IDC_ALARM_BROWSE_SOUND || id == IDC_ALARM_BROWSE_PROGRAM)
        BrowseForFile(page, id);
    else if (HIWORD(wParam) == BN_CLICKED)
        UpdateAlarmPageControls(page, id, reinterpret_cast<HWND>(lParam));
    return PageAnswer(page, 0);
}

INT_PTR OnNotify(HWND page, LPARAM lParam) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code == PSN_APPLY) ApplyAlarmPage(page);
    // This page's index in the sheet's Pages table; OpenSettingsSheet starts on the page that
    // LastPage names.
    if (header->code == PSN_SETACTIVE) LastPage = 0;
    return PageAnswer(page, PSNRET_NOERROR);
}

} // namespace

INT_PTR CALLBACK AlarmPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog(page);
    case WM_COMMAND: return OnCommand(page, wParam, lParam);
    case WM_NOTIFY: return OnNotify(page, lParam);
    }
    return FALSE;
}
