// The scheduler page of the real program on a desktop, worked with xdotool:
// two events added in the event editor, one of them daily for the next
// minute with a hot key; it starts at its minute and again on its key;
// then it is made weekly and the other one deleted, kept by OK and not by
// Cancel. Where the controls stand is measured on the layer itself
// (headless, in this process) from the same templates.
#include "settings_sheet_desktop.h"

#include "controls/time_date_edit.h"

#include <cstring>

namespace e2e {
namespace {

// The scheduler page in the sheet: the command buttons, OK and Cancel, and
// rows 0 and 1 of its list as ids 100 and 101, relative to the sheet's window.
Centres PageCentres() {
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
Centres EditorCentres() {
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

};

TEST_F(SchedulerDesktopTest, AnEventAddedOnThePageRunsAtItsMinuteAndOnItsHotKeyAndEditsAreKeptByOkOnly) {
    Centres page = PageCentres(), editor = EditorCentres();
    ASSERT_EQ(page.size(), 7u);
    fs::create_directories(desktop.Home());
    std::ofstream(desktop.Home() / "registry.reg")
        << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig]\n\"LastPage\"=dword:00000002\n";
    std::string program = DAWNRIG_RECORD_ARGS;
    fs::path out = desktop.Folder() / "event-args";
    desktop.StartProgram("2000-01-03 09:05:00 x3");

    XWin sheet = OpenSheetFromTheTray();
    // A daily event one minute on, with Ctrl+Shift+F9 (Ctrl+Alt with a
    // function key switches the server's consoles), and a second one.
    ClickAt(sheet, page, 1024);
    XWin add = WaitForDialog("the event editor", "Add Event");
    ClickAt(add, editor, 1007);
    desktop.Type(program + " " + out.string() + " daily");
    ClickAt(add, editor, 1027);
    desktop.Key("Down");
    desktop.Key("Down");
    desktop.Key("Return"); // "Daily"
    ClickAt(add, editor, 2001);
    desktop.Key("Up"); // the minute counts on by one
    ClickAt(add, editor, 1041);
    desktop.Key("ctrl+shift+F9");
    ClickAt(add, editor, IDOK);
    WaitGone(add);
    ClickAt(sheet, page, 1024);
    XWin second = WaitForDialog("the event editor", "Add Event");
    ClickAt(second, editor, 1007);
    desktop.Type("/bin/true other");
    ClickAt(second, editor, IDOK);
    WaitGone(second);
    ClickAt(sheet, page, IDOK);
    WaitGone(sheet);

    desktop.WaitUntil("both events stored", [&] { return Events().size() == 2; });
    EXPECT_EQ(Events()[0].first, 2) << "daily";
    desktop.WaitUntil("the event at its minute", [&] { return Starts(program) == 1; });
    EXPECT_NE(desktop.Trace().find("\thotkey\tregister\t"), std::string::npos);
    desktop.Key("ctrl+shift+F9");
    desktop.WaitUntil("the event on its hot key", [&] { return Starts(program) == 2; });

    // Made weekly, the other deleted: OK keeps it.
    sheet = OpenSheetFromTheTray();
    ClickAt(sheet, page, 100);
    ClickAt(sheet, page, 1025);
    XWin edit = WaitForDialog("the event editor", "Edit Event");
    ClickAt(edit, editor, 1027);
    desktop.Key("Down");
    desktop.Key("Return"); // "Weekly"
    ClickAt(edit, editor, IDOK);
    WaitGone(edit);
    ClickAt(sheet, page, 101);
    ClickAt(sheet, page, 1011);
    ClickAt(sheet, page, IDOK);
    WaitGone(sheet);
    desktop.WaitUntil("one weekly event stored", [&] {
        auto events = Events();
        return events.size() == 1 && events[0].first == 3;
    });

    // Deleted and cancelled: the file stays.
    sheet = OpenSheetFromTheTray();
    ClickAt(sheet, page, 1011);
    ClickAt(sheet, page, IDCANCEL);
    WaitGone(sheet);
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, 3);
    EXPECT_EQ(events[0].second, program + " " + out.string() + " daily");
}

} // namespace
} // namespace e2e
