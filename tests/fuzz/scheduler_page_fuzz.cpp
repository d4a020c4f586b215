// The scheduler page as the user meets a damaged event file: any bytes as
// dawnrig.dbs, opened and loaded, then the settings sheet on the page,
// whose list the file fills; the editor opened on the first row and
// cancelled, and the sheet confirmed with OK. Nothing was changed, so the
// file must come back with its records as they were.
#include "event_file_input.h"

#include "dawnrig_test.h"

#include "frame/program.h"
#include "frame/settings.h"
#include "resources/resource.h"
#include "scheduler/event_file.h"
#include "settings/settings_sheet.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

void Click(HWND control) {
    RECT r;
    GetClientRect(control, &r);
    dawnrig::test::click(control, r.right / 2, r.bottom / 2);
}

bool Edited = false;

// The step of the modal loop that is idle next: the editor is cancelled,
// and the sheet opens the editor once (when a row is there to edit) and
// is then confirmed. The next step is queued before the click, which may
// run the loop of the editor at once.
void Answer(HWND dialog) {
    if (GetDlgItem(dialog, IDC_EDITOR_COMMAND) != nullptr) {
        dawnrig::test::when_modal_idle(Answer);
        Click(GetDlgItem(dialog, IDCANCEL));
        return;
    }
    HWND edit = GetDlgItem(PropSheet_GetCurrentPageHwnd(dialog), IDC_EVENT_EDIT);
    if (!Edited && IsWindowEnabled(edit)) {
        Edited = true;
        dawnrig::test::when_modal_idle(Answer);
        Click(edit);
        return;
    }
    Click(GetDlgItem(dialog, IDOK));
}

void RunSchedulerPage() {
    LastPage = 2;
    Edited = false;
    dawnrig::test::when_modal_idle(Answer);
    OpenSettingsSheet(ProgramInstance, MainWindow);
    dawnrig::test::drop_modal_steps();
}

std::string StoredBytes() {
    char path[MAX_PATH];
    if (!GetEventFilePath(path)) std::abort();
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUpProgram();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string given = fuzz::PutEventFile(data, size);
    if (OpenEventFile()) {
        int count = 0;
        if (!ReadEventCount(&count)) count = 0;
        RunSchedulerPage();
        std::string stored = StoredBytes();
        for (int i = 0; i < count; ++i) {
            size_t at = sizeof(EventFileHeader) + sizeof(EventRecord) * static_cast<size_t>(i);
            if (stored.size() < at + sizeof(EventRecord) ||
                stored.compare(at, sizeof(EventRecord), given, at, sizeof(EventRecord)) != 0) {
                std::fprintf(stderr, "record %d was not written back as it was\n", i);
                std::abort();
            }
        }
    }
    dawnrig::test::pump();
    CloseEventFile();
    return 0;
}
