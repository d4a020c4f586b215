// The settings sheet. Its pages join this file with the alarm, chime and
// scheduler pages; until then opening it returns at once.
#include "settings/settings_sheet.h"

int SettingsSheetOpen = 0;

void OpenSettingsSheet(HINSTANCE, HWND) {
    if (SettingsSheetOpen) return;
}
