// The chime page: when the watch chimes and with which sound file, and a
// picture whose light grey becomes the button face of the moment.
#include "alarm/alarm.h"
#include "frame/program.h"
#include "frame/settings.h"
#include "resources/resource.h"
#include "settings/file_browse.h"
#include "settings/settings_sheet.h"

namespace {

// The combo box's items stand in the order of the chime kinds' values.
const int KindStrings[] = {IDS_CHIME_NONE, IDS_CHIME_EACH_30_MIN, IDS_CHIME_EACH_HOUR, IDS_CHIME_STROKE};

constexpr COLORREF PictureBackground = RGB(192, 192, 192);

// A file can be chosen only for the two plain chimes, and only when there
// is a device to play it; any other value, no selection included, counts
// as a plain chime.
void UpdateClockPageControls(HWND page, int kind) {
    if (kind == -1) kind = static_cast<int>(SendDlgItemMessageA(page, IDC_CLOCK_KIND, CB_GETCURSEL, 0, 0));
    BOOL enable = kind != None && kind != Stroke && SoundDevicePresent == 1;
    for (int id : {IDC_CLOCK_SOUND_FILE, IDC_CLOCK_SOUND_LABEL, IDC_CLOCK_BROWSE})
        EnableWindow(GetDlgItem(page, id), enable);
}

void FillClockPage(HWND page) {
    for (int id : KindStrings) {
        char text[256];
        LoadStringA(ProgramInstance, static_cast<UINT>(id), text, 255);
        SendDlgItemMessageA(page, IDC_CLOCK_KIND, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    SendDlgItemMessageA(page, IDC_CLOCK_KIND, CB_SETCURSEL, static_cast<WPARAM>(ChimeSettings.Notification), 0);
    SetDlgItemTextA(page, IDC_CLOCK_SOUND_FILE, ChimeSettings.FileName1);
    UpdateClockPageControls(page, ChimeSettings.Notification);
}

// The file stays stored also when the kind leaves it unused.
void ApplyClockPage(HWND page) {
    GetDlgItemTextA(page, IDC_CLOCK_SOUND_FILE, ChimeSettings.FileName1, 260);
    ChimeSettings.Notification =
        static_cast<int32_t>(SendDlgItemMessageA(page, IDC_CLOCK_KIND, CB_GETCURSEL, 0, 0));
}

// Made and dropped at every paint, so a change of the colour scheme shows
// at the next one.
void PaintClockPicture(HWND page) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(page, &ps);
    COLORMAP map = {PictureBackground, GetSysColor(COLOR_BTNFACE)};
    HBITMAP picture = CreateMappedBitmap(ProgramInstance, IDB_FLAG, 0, &map, 1);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, picture);
    BITMAP bm = {};
    GetObjectA(picture, sizeof bm, &bm);
    RECT at = {200, 15, 0, 0};
    MapDialogRect(page, &at);
    BitBlt(dc, at.left, at.top, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(picture);
    EndPaint(page, &ps);
}

INT_PTR OnInitDialog(HWND page) {
    SoundDevicePresent = ProbeSoundDevices() & 1;
    FillClockPage(page);
    return TRUE;
}

INT_PTR OnCommand(HWND page, WPARAM wParam) {
    int id = LOWORD(wParam);
    if (id == IDC_CLOCK_BROWSE)
        BrowseForFile(page, id);
    else if (id == IDC_CLOCK_KIND && HIWORD(wParam) == CBN_SELCHANGE)
        UpdateClockPageControls(page, -1);
    return PageAnswer(page, 0);
}

INT_PTR OnNotify(HWND page, LPARAM lParam) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code == PSN_APPLY) ApplyClockPage(page);
    if (header->code == PSN_SETACTIVE) LastPage = 1;
    return PageAnswer(page, PSNRET_NOERROR);
}

} // namespace

INT_PTR CALLBACK ClockPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog(page);
    case WM_COMMAND: return OnCommand(page, wParam);
    case WM_NOTIFY: return OnNotify(page, lParam);
    case WM_PAINT:
        PaintClockPicture(page);
        return PageAnswer(page, 0);
    }
    return FALSE;
}
