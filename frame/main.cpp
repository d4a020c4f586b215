// The entry point: start-up in a fixed order, the message loop of the main
// window, and the shutdown after the quit message.
#include "controls/time_date_edit.h"
#include "frame/failures.h"
#include "frame/program.h"
#include "resources/resource.h"
#include "scheduler/event_file.h"
#include "watch/main_window.h"

// Shared by every process of this executable: the first copy's increment
// gives 0, any later one more.
DECLSPEC_SHARED_SECTION LONG InstanceCounter = -1;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    InstallFailureHandlers();
    MainWindow = nullptr;
    ProgramInstance = instance;
    LoadStringA(ProgramInstance, IDS_PROGRAM_CAPTION, ProgramCaption, sizeof ProgramCaption);

    if (InterlockedIncrement(&InstanceCounter) > 0) {
        InterlockedDecrement(&InstanceCounter);
        char text[256] = "";
        LoadStringA(ProgramInstance, IDS_ALREADY_RUNNING, text, sizeof text);
        MessageBoxA(nullptr, text, ProgramCaption, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (!RegisterTimeDateEditClass(ProgramInstance)) {
        ReportSystemError(IDS_CANNOT_REGISTER_CLASS, GetLastError(), MB_ICONERROR);
        return 0;
    }
    MainWindow = CreateDialogParamA(ProgramInstance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, MainDialogProc, 0);
    if (MainWindow == nullptr) return 0;
    // An initialisation that gave up leaves a hidden window without a tray
    // icon: nothing could show it or end it, so the program ends here.
    if (!MainWindowReady) {
        DestroyWindow(MainWindow);
        return 0;
    }
    if (!OpenEventFile()) {
        DestroyWindow(MainWindow);
        return 0;
    }
    ButtonBarCursor = LoadCursorA(ProgramInstance, MAKEINTRESOURCEA(IDC_HAND));

    MSG msg;
    while (GetMessageA(&msg, MainWindow, 0, 0)) {
        if (!IsDialogMessageA(MainWindow, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    CloseEventFile();
    DestroyWindow(MainWindow);
    DestroyCursor(ButtonBarCursor);
    return 0;
}
