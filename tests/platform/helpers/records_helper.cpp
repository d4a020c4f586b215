// A process made as the program is made, with the layer and without the
// test API: for a while of its clock (run it fast) it starts a trivial
// program every minute and shows a message box, an Open dialog, a sound,
// a beep and a caption animation each time; then it prints how many of
// each the layer's records hold, one "name count" line each. Given
// "keep", it has the layer keep them, as the test API does.
#include "win32.h"

#include "comdlg/open_dialog_recorder.h"
#include "kernel/processes.h"
#include "kernel/test_records.h"
#include "sound/record.h"
#include "user/caption_animations.h"
#include "user/message_box_recorder.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[2], "keep") == 0) layer::test_records::keep();
    int minutes = argc > 1 ? std::atoi(argv[1]) : 0;
    for (int i = 0; i < minutes; ++i) {
        char command[] = "true";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &started)) {
            CloseHandle(started.hThread);
            CloseHandle(started.hProcess);
        }
        MessageBoxA(nullptr, "Time is up", "Dawnrig", MB_OK);
        char file[MAX_PATH] = "";
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        GetOpenFileNameA(&ofn);
        sndPlaySoundA("missing.wav", SND_NODEFAULT);
        MessageBeep(MB_OK);
        RECT from{0, 0, 10, 10}, to{100, 100, 110, 110};
        DrawAnimatedRects(nullptr, IDANI_CAPTION, &from, &to);
        Sleep(60 * 1000);
    }
    std::printf("processes %zu\n", layer::processes::started().size());
    std::printf("message_boxes %zu\n", layer::message_boxes::shown().size());
    std::printf("open_dialogs %zu\n", layer::comdlg::asked().size());
    std::printf("sounds %zu\n", layer::sound::played().size());
    std::printf("beeps %zu\n", layer::sound::beeped().size());
    std::printf("animations %zu\n", layer::caption_animations::recorded().size());
    return 0;
}
