// What the desktop tests of the scheduler share: where the scheduler
// page's and the event editor's controls stand, measured on the layer
// itself (headless, in this process) from the program's own templates, and
// what the program did: the commands it started, the events it stored.
#pragma once

#include "settings_sheet_desktop.h"

#include "controls/time_date_edit.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace e2e {

// The scheduler page in the sheet: the command buttons, OK and Cancel, and
// rows 0 and 1 of its list as ids 100 and 101, relative to the sheet's window.
inline Centres PageCentres() {
    return MeasureSheet(2, [](HWND sheet, HWND page, Centres& out) {
        for (int id : {1024, 1025, 1011}) out[id] = CentreIn(sheet, GetDlgItem(page, id));
        // Two rows as the page makes them, with check boxes.
        HWND list = GetDlgItem(page, 1023);
        SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
        LVCOLUMNA column = {};
        column.mask = LVCF_WIDTH | LVCF_TEXT;
        column.cx = 185;
        column.pszText = const_cast<char*>("Events");
        SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
        RECT w;
        GetWindowRect(sheet, &w);
        for (int row = 0; row < 2; ++row) {
            LVITEMA item = {};
            item.mask = LVIF_TEXT;
            item.iItem = row;
            item.pszText = const_cast<char*>("row");
            SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
            RECT r{};
            r.left = LVIR_LABEL;
            SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
            POINT p{r.left + 20, (r.top + r.bottom) / 2};
            ClientToScreen(list, &p);
            out[100 + row] = Point{p.x - w.left, p.y - w.top};
        }
    });
}

// The event editor: command, hot key, frequency, the first field's minute
// box (id 2001) and OK.
inline Centres EditorCentres() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    static ATOM registered = RegisterTimeDateEditClass(instance);
    EXPECT_NE(registered, 0);
    Centres out;
    HWND editor = CreateDialogParamA(instance, MAKEINTRESOURCEA(129), nullptr, QuietDialog, 0);
    if (editor == nullptr) return out;
    for (int id : {1007, 1041, 1027, IDOK}) out[id] = CentreIn(editor, GetDlgItem(editor, id));
    out[2001] = CentreIn(editor, GetDlgItem(GetDlgItem(editor, 1040), 1));
    DestroyWindow(editor);
    return out;
}

class SchedulerDesktopTest : public SheetDesktopTest {
protected:
    // The commands started so far that name `program`.
    int Starts(const std::string& program) const {
        std::string trace = desktop.Trace();
        int n = 0;
        for (size_t at = 0; (at = trace.find("\tprocess\tstarted\t" + program, at)) != std::string::npos; ++at) ++n;
        return n;
    }
    // The event file's records: their frequencies and command lines.
    std::vector<std::pair<int, std::string>> Events() const {
        std::string bytes = ReadAll(desktop.Folder() / "bin" / "dawnrig.dbs");
        std::vector<std::pair<int, std::string>> out;
        if (bytes.size() < 16) return out;
        int32_t count = 0;
        std::memcpy(&count, bytes.data() + 12, 4);
        for (int i = 0; i < count && bytes.size() >= 16 + 664u * (i + 1); ++i) {
            const char* r = bytes.data() + 16 + 664 * i;
            int32_t frequency = 0;
            std::memcpy(&frequency, r + 4, 4);
            out.emplace_back(frequency, std::string(r + 16));
        }
        return out;
    }
    // Whether the stored event `i` is enabled.
    bool Enabled(int i) const {
        std::string bytes = ReadAll(desktop.Folder() / "bin" / "dawnrig.dbs");
        int32_t enabled = 0;
        if (bytes.size() >= 16 + 664u * (i + 1)) std::memcpy(&enabled, bytes.data() + 16 + 664 * i + 8, 4);
        return enabled != 0;
    }
};

} // namespace e2e
