// The settings store. The records hold zeros and empty texts until
// LoadSettings fills them once at start-up; from then on memory is the
// truth, and SaveSettings copies it to the registry.
#include "frame/settings.h"

#include "watch/main_window.h"
#include "watch/watch_state.h"

#include <cstdio>

// Moves the alarm, chime and last-page values between these records and named registry values
// under one base key and its subkeys. Both directions go value by value through BuildKeyPath: a
// read opens an existing key and falls back if it cannot, while a write creates the key when
// needed. LoadSettings also resets the watch, in either of its modes. SaveSettings does not look
// at SettingsLoaded, so whoever calls it decides whether there is anything worth saving.
AlarmSettingsRecord AlarmSettings = {};
ChimeSettingsRecord ChimeSettings = {};
int32_t LastPage = 0;
int SettingsLoaded = 0;

namespace {

const char BaseKey[] = "SOFTWARE\\KTZ\\Dawnrig";
const char AlarmTimeKey[] = "Alarm Time";
const char AlarmNotificationKey[] = "Alarm Notification";
const char ClockNotificationKey[] = "Clock Notification";

// Taking the array by reference lets sizeof give the full 260, so a longer path is cut rather than
// written past the end.
void BuildKeyPath(const char* subkey, char (&path)[260]) {
    if (subkey == nullptr) std::snprintf(path, sizeof path, "%s", BaseKey);
    else std::snprintf(path, sizeof path, "%s\\%s", BaseKey, subkey);
}

// The caller closes the key. Null covers a missing key and refused access alike; full access is
// asked for even though only the readers call this.
HKEY OpenSettingKey(const char* subkey) {
    char path[260];
    BuildKeyPath(subkey, path);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return nullptr;
    return key;
}

HKEY CreateSettingKey(const char* subkey) {
    char path[260];
    BuildKeyPath(subkey, path);
    HKEY key = nullptr;
    // Opens the key if it is there and otherwise creates it along with any missing parent keys, so
    // a first save needs no preparation.
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

// Values above the bound, or negative when read as signed, become 0.
int32_t Bounded(DWORD value, DWORD bound) { return value > bound ? 0 : static_cast<int32_t>(value); }

} // namespace

// The fallback stands in for a missing key, a missing value, a value of another type and one too
// long for four bytes.
DWORD ReadSettingDword(const char* subkey, const char* name, DWORD fallback) {
    HKEY key = OpenSettingKey(subkey);
    if (key == nullptr) return fallback;
    DWORD value = 0, type = 0, size = sizeof value;
    DWORD result = fallback;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD)
        result = value;
    RegCloseKey(key);
    return result;
}

void ReadSettingString(const char* subkey, const char* name, char* buffer, DWORD size) {
    HKEY key = OpenSettingKey(subkey);
    // Without the key the buffer keeps what it held, whereas a missing or unsuitable value empties
    // it. The size must be at least 1.
    if (key == nullptr) return;
    DWORD type = 0, length = size;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &length) != ERROR_SUCCESS ||
        type != REG_SZ) {
        buffer[0] = 0;
    } else {
        // A value stored without its zero still ends inside the buffer.
        buffer[length < size ? length : size - 1] = 0;
    }
    RegCloseKey(key);
}

void WriteSettingDword(const char* subkey, const char* name, DWORD value) {
    HKEY key = CreateSettingKey(subkey);
    if (key == nullptr) return;
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

void WriteSettingString(const char* subkey, const char* name, const char* text) {
    HKEY key = CreateSettingKey(subkey);
    if (key == nullptr) return;
    // The added 1 stores the terminating zero along with the text.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(lstrlenA(text) + 1));
    RegCloseKey(key);
}

// The two modes share only the final reset; with a nonzero argument neither the records nor the
// registry are touched.
void LoadSettings(int resetOnly) {
    if (resetOnly == 0) {
        WatchVisible = 0;
        AlarmSettingsRecord& a = AlarmSettings;
        a.Active = static_cast<int32_t>(ReadSettingDword(AlarmTimeKey, "Active", 0));
        // An out-of-range part becomes 0, not the nearest limit: a stored 75 gives 0 and 59 stays
        // 59. The other numbers are taken as stored.
        a.Second = Bounded(ReadSettingDword(AlarmTimeKey, "Second", 0), 59);
        a.Minute = Bounded(ReadSettingDword(AlarmTimeKey, "Minute", 0), 59);
        a.Hour = Bounded(ReadSettingDword(AlarmTimeKey, "Hour", 0), 23);
        a.Notification = static_cast<int32_t>(ReadSettingDword(AlarmNotificationKey, "Notification", 0));
        // The one setting that starts out on when nothing has been stored.
        a.Confirmation = static_cast<int32_t>(ReadSettingDword(AlarmNotificationKey, "Confirmation", 1));
        a.InlineMessage = static_cast<int32_t>(ReadSettingDword(AlarmNotificationKey, "InlineMessage", 0));
        a.InlineSound = static_cast<int32_t>(ReadSettingDword(AlarmNotificationKey, "InlineSound", 0));
        ReadSettingString(AlarmNotificationKey, "FileName1", a.FileName1, 260);
        ReadSettingString(AlarmNotificationKey, "FileName2", a.FileName2, 260);
        ReadSettingString(AlarmNotificationKey, "MessageText", a.MessageText, 255);
        ChimeSettings.Notification = static_cast<int32_t>(ReadSettingDword(ClockNotificationKey, "Notification", 0));
        ReadSettingString(ClockNotificationKey, "FileName1", ChimeSettings.FileName1, 260);
        // LastPage sits directly in the base key, hence the null subkey.
        LastPage = static_cast<int32_t>(ReadSettingDword(nullptr, "LastPage", 0));
        // Set only after every value has been read, so nonzero means the records are filled.
        SettingsLoaded = 1;
    }
    ResetWatchState();
}

// The subkeys and value names must match those in LoadSettings, or a setting silently returns to
// its fallback at the next start. Notification and FileName1 each occur under two subkeys, so the
// subkey is what tells alarm from chime.
void SaveSettings() {
    const AlarmSettingsRecord& a = AlarmSettings;
    // The casts keep the bits, so a negative number comes back the same through LoadSettings.
    WriteSettingDword(AlarmTimeKey, "Active", static_cast<DWORD>(a.Active));
    WriteSettingDword(AlarmTimeKey, "Second", static_cast<DWORD>(a.Second));
    WriteSettingDword(AlarmTimeKey, "Minute", static_cast<DWORD>(a.Minute));
    WriteSettingDword(AlarmTimeKey, "Hour", static_cast<DWORD>(a.Hour));
    WriteSettingDword(AlarmNotificationKey, "Notification", static_cast<DWORD>(a.Notification));
    WriteSettingDword(AlarmNotificationKey, "Confirmation", static_cast<DWORD>(a.Confirmation));
    WriteSettingDword(AlarmNotificationKey, "InlineMessage", static_cast<DWORD>(a.InlineMessage));
    WriteSettingDword(AlarmNotificationKey, "InlineSound", static_cast<DWORD>(a.InlineSound));
    WriteSettingString(AlarmNotificationKey, "FileName1", a.FileName1);
    WriteSettingString(AlarmNotificationKey, "FileName2", a.FileName2);
    WriteSettingString(AlarmNotificationKey, "MessageText", a.MessageText);
    WriteSettingDword(ClockNotificationKey, "Notification", static_cast<DWORD>(ChimeSettings.Notification));
    WriteSettingString(ClockNotificationKey, "FileName1", ChimeSettings.FileName1);
    WriteSettingDword(nullptr, "LastPage", static_cast<DWORD>(LastPage));
}
