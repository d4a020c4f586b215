// The settings sheet: a modal property sheet over the alarm page, the
// chime page and the scheduler page, opening on the page last shown. The
// pages work on the settings in memory and write them back only on OK;
// the caller saves them to the registry whichever way the sheet closes.
#include "settings/settings_sheet.h"

#include "frame/program.h"
#include "frame/settings.h"
#include "resources/resource.h"
#include "scheduler/scheduler_page.h"

int SettingsSheetOpen = 0;
int SoundDevicePresent = 0;

namespace {

struct PageDescription {
    int Template;
    int Icon;
    DLGPROC Procedure;
};

// index  template              tab icon             procedure
const PageDescription Pages[] = {
    {IDD_ALARM_PAGE, IDI_ALARM_PAGE, AlarmPageProc},
    {IDD_CLOCK_PAGE, IDI_CLOCK_PAGE, ClockPageProc},
    {IDD_SCHEDULER_PAGE, IDI_SCHEDULER_PAGE, SchedulerPageProc},
};
constexpr int PageCount = sizeof Pages / sizeof Pages[0];

} // namespace

INT_PTR PageAnswer(HWND page, LRESULT result) {
    SetWindowLongPtrA(page, DWLP_MSGRESULT, result);
    return TRUE;
}

void OpenSettingsSheet(HINSTANCE instance, HWND owner) {
    if (SettingsSheetOpen) return;
    char caption[256];
    LoadStringA(instance, IDS_SETTINGS_CAPTION, caption, sizeof caption);

    PROPSHEETPAGEA pages[PageCount] = {};
    for (int i = 0; i < PageCount; ++i) {
        pages[i].dwSize = sizeof(PROPSHEETPAGEA);
        pages[i].dwFlags = PSP_USEICONID;
        pages[i].hInstance = instance;
        pages[i].pszTemplate = MAKEINTRESOURCEA(Pages[i].Template);
        pages[i].pszIcon = MAKEINTRESOURCEA(Pages[i].Icon);
        pages[i].pfnDlgProc = Pages[i].Procedure;
    }
    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USEICONID | PSH_NOAPPLYNOW;
    header.hwndParent = owner;
    header.hInstance = instance;
    header.pszIcon = MAKEINTRESOURCEA(IDI_WATCH);
    header.pszCaption = caption;
    header.nPages = PageCount;
    header.nStartPage = static_cast<UINT>(LastPage);
    header.ppsp = pages;

    SettingsSheetOpen = 1;
    PropertySheetA(&header);
    SettingsSheetOpen = 0;
}
