// The alarm's thread and its four actions. The thread takes over a copy of
// the alarm settings made at the moment of firing, so that a change made
// meanwhile in the settings cannot reach an action under way; the actions
// read it from FiringAlarm, which each thread has for itself.
#include "alarm/alarm.h"

#include "alarm/sounds.h"
#include "frame/failures.h"
#include "frame/program.h"
#include "frame/settings.h"
#include "resources/resource.h"

#include <cstdio>

namespace {

constexpr int BuiltInRepetitions = 60;

thread_local AlarmSettingsRecord FiringAlarm = {};

void LoadText(int stringId, char (&text)[256]) {
    text[0] = 0;
    LoadStringA(ProgramInstance, stringId, text, sizeof text);
}

static_assert(sizeof(TOKEN_PRIVILEGES) == 16, "the buffer length the privilege change is given");

// A step of the shutdown that failed: the system's text for its error.
int ReportShutdownFailure(HANDLE token) {
    DWORD error = GetLastError();
    if (token != nullptr) CloseHandle(token);
    ReportSystemError(IDS_SHUTDOWN_FAILED, error, MB_ICONERROR);
    return 0;
}

} // namespace

DWORD WINAPI AlarmThread(LPVOID parameter) {
    FiringAlarm = *static_cast<AlarmSettingsRecord*>(parameter);
    delete static_cast<AlarmSettingsRecord*>(parameter);
    switch (FiringAlarm.Notification) {
    case Sound: return static_cast<DWORD>(PlayAlarmSound());
    case ExecuteProgram: return static_cast<DWORD>(RunAlarmProgram());
    case CloseWindows: return static_cast<DWORD>(ShutDownWindows());
    }
    return static_cast<DWORD>(ShowAlarmMessage());
}

int PlayAlarmSound() {
    const AlarmSettingsRecord& a = FiringAlarm;
    if ((ProbeSoundDevices() & 1) == 0) {
        if (a.InlineSound == 0) {
            ShowSoundError(IDS_NO_SOUND_DEVICE);
            return 0;
        }
        RepeatBeep(BuiltInRepetitions);
        return 1;
    }
    if (a.FileName1[0] != 0 && a.InlineSound == 0) {
        // Without SND_NODEFAULT: a file that cannot be played gives the
        // default sound. The watch buttons do not stop it.
        if (!sndPlaySoundA(a.FileName1, SND_ASYNC)) {
            ShowSoundError(IDS_PLAY_SOUND_FAILED);
            return 0;
        }
        return 1;
    }
    HRSRC found = FindResourceA(ProgramInstance, MAKEINTRESOURCEA(IDR_ALARM_SOUND), "WAVE");
    if (found == nullptr) return 0;
    HGLOBAL loaded = LoadResource(ProgramInstance, found);
    const void* sound = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (sound == nullptr) return 1;
    RepeatSound(sound, BuiltInRepetitions);
    FreeResource(loaded);
    return 1;
}

int RunAlarmProgram() {
    AlarmSettingsRecord& a = FiringAlarm;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, a.FileName2, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        char format[256];
        LoadText(IDS_CANNOT_EXECUTE, format);
        char text[256];
        std::snprintf(text, sizeof text, format, a.FileName2);
        MessageBoxA(MainWindow, text, ProgramCaption, MB_ICONERROR);
        return 0;
    }
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return 1;
}

int ShowAlarmMessage() {
    const AlarmSettingsRecord& a = FiringAlarm;
    char text[256];
    if (a.MessageText[0] != 0 && a.InlineMessage == 0)
        lstrcpynA(text, a.MessageText, sizeof text);
    else
        LoadText(IDS_ALARM_ACTIVE, text);
    MessageBoxA(MainWindow, text, ProgramCaption, MB_ICONINFORMATION | MB_OK);
    return 1;
}

int ShutDownWindows() {
    const AlarmSettingsRecord& a = FiringAlarm;
    // Confirmation lets applications hold the shutdown up; nobody is asked.
    UINT flags = a.Confirmation != 0 ? EWX_SHUTDOWN : EWX_SHUTDOWN | EWX_FORCE;
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version)) return ReportShutdownFailure(nullptr);
    if (version.dwPlatformId != VER_PLATFORM_WIN32_NT) return ExitWindowsEx(flags, 0) ? 1 : 0;

    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return ReportShutdownFailure(nullptr);
    TOKEN_PRIVILEGES privileges = {};
    if (!LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid))
        return ReportShutdownFailure(token);
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!AdjustTokenPrivileges(token, FALSE, &privileges, sizeof privileges, nullptr, nullptr))
        return ReportShutdownFailure(token);
    BOOL shutDown = ExitWindowsEx(flags, 0);
    // A failure of the shutdown itself is not reported.
    if (!AdjustTokenPrivileges(token, TRUE, &privileges, sizeof privileges, nullptr, nullptr))
        return ReportShutdownFailure(token);
    CloseHandle(token);
    return shutDown ? 1 : 0;
}
