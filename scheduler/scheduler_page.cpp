// The scheduler's page of the settings sheet. For now it only makes the
// sheet open on it next time; the list of events comes with the editor.
#include "scheduler/scheduler_page.h"

#include "frame/settings.h"
#include "settings/settings_sheet.h"

INT_PTR CALLBACK SchedulerPageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_NOTIFY:
        if (reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE) LastPage = 2;
        return PageAnswer(page, 0);
    }
    return FALSE;
}
