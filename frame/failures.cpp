// Failure handling. A fault or an exception that reaches the top level, on
// any thread, shows one box and ends the program through EmergencyExit,
// which still saves the settings and removes the tray icon.
#include "frame/failures.h"

#include "frame/program.h"
#include "resources/resource.h"
#include "scheduler/event_file.h"
#include "watch/main_window.h"

#include <cstdlib>

void ReportSystemError(int stringId, DWORD error, UINT style) {
    char system[256] = "";
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error, LANG_USER_DEFAULT, system, sizeof system,
                       nullptr) == 0)
        system[0] = 0;
    char resource[256] = "";
    LoadStringA(ProgramInstance, stringId, resource, 255);
    char text[512];
    lstrcpyA(text, resource);
    lstrcatA(text, system);
    MessageBoxA(MainWindow, text, ProgramCaption, style);
}

void EmergencyExit() {
    try {
        MainWindowTeardown(MainWindow);
        CloseEventFile();
    } catch (...) {
        // Whatever fails during the clean-up, the exit below still happens.
    }
    std::exit(-1);
}

LONG WINAPI UnhandledExceptionHandler(EXCEPTION_POINTERS*) {
    char text[256] = "";
    LoadStringA(ProgramInstance, IDS_UNHANDLED_EXCEPTION, text, 255);
    MessageBoxA(MainWindow, text, ProgramCaption, MB_TASKMODAL | MB_ICONERROR);
    EmergencyExit();
}

void StructuredExceptionTranslator(unsigned int, EXCEPTION_POINTERS* pointers) { throw pointers; }

namespace {

// The size of the allocation the box was last shown for, and how often in
// a row it was.
size_t RetriedSize = 0;
int RetriesOfSize = 0;
const int MostRetriesOfSize = 3;

} // namespace

int OutOfMemoryHandler(size_t size) {
    // The same size failing again and again is one allocation that will
    // not fit however often it is retried (or an answer given without a
    // user): after a few, Retry ends the program as Cancel does.
    RetriesOfSize = size == RetriedSize ? RetriesOfSize + 1 : 1;
    RetriedSize = size;
    char text[256] = "";
    LoadStringA(ProgramInstance, IDS_OUT_OF_MEMORY, text, 255);
    int answer = MessageBoxA(MainWindow, text, ProgramCaption, MB_TASKMODAL | MB_ICONERROR | MB_RETRYCANCEL);
    if (answer == IDRETRY && RetriesOfSize < MostRetriesOfSize) return 1;
    // Cancel, and a box that could not be shown at all (or was ended by a
    // quit request): retrying blindly could go on for ever, so the program
    // ends as for Cancel.
    EmergencyExit();
}

void InstallFailureHandlers() {
    SetUnhandledExceptionFilter(UnhandledExceptionHandler);
    _set_se_translator(StructuredExceptionTranslator);
    _set_new_handler(OutOfMemoryHandler);
    _set_new_mode(1);
}
