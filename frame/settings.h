// The settings in memory: the alarm and its action, the chime, and the
// page the settings sheet opens on. They persist in the registry under
// HKEY_LOCAL_MACHINE\SOFTWARE\KTZ\Dawnrig; registry failures are silent.
#pragma once

#include "win32.h"

#include <cstdint>

// NotificationKind: what the alarm does.
enum NotificationKind : int32_t { Sound = 0, ExecuteProgram = 1, Message = 2, CloseWindows = 3 };

// ChimeKind: when the watch chimes.
enum ChimeKind : int32_t { None = 0, Each30Min = 1, EachHour = 2, Stroke = 3 };

struct AlarmSettingsRecord {
    int32_t Active;       // nonzero: the alarm is on
    int32_t Second;       // 0-59
    int32_t Minute;       // 0-59
    int32_t Hour;         // 0-23
    int32_t Notification; // a NotificationKind
    char FileName1[260];  // sound file
    char FileName2[260];  // program's command line
    char MessageText[256];
    int32_t Confirmation;
    int32_t InlineSound;
    int32_t InlineMessage;
};

struct ChimeSettingsRecord {
    int32_t Notification; // a ChimeKind
    char FileName1[260];   // sound file
};

extern AlarmSettingsRecord AlarmSettings;
extern ChimeSettingsRecord ChimeSettings;
extern int32_t LastPage;

// One value each, with the key opened (or created) and closed around it.
// A null subkey means the base key itself.
DWORD ReadSettingDword(const char* subkey, const char* name, DWORD fallback);
void ReadSettingString(const char* subkey, const char* name, char* buffer, DWORD size);
void WriteSettingDword(const char* subkey, const char* name, DWORD value);
void WriteSettingString(const char* subkey, const char* name, const char* text);

// resetOnly zero reads every setting, then resets the watch; nonzero only
// resets the watch to the time display.
void LoadSettings(int resetOnly);
void SaveSettings();
// Set by the first full load; a start-up that gives up before it has no
// settings of its own to save.
extern int SettingsLoaded;
