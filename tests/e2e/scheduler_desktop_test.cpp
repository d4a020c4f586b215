// The scheduler page of the real program on a desktop, worked with xdotool:
// two events added in the event editor, one of them daily for the next
// minute with a hot key; it starts at its minute and again on its key;
// then it is made weekly and the other one deleted, kept by OK and not by
// Cancel. Where the controls stand is measured on the layer itself
// (headless, in this process) from the same templates.
#include "desktop.h"

#include "controls/time_date_edit.h"
#include "dawnrig_test.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace e2e {
namespace {

struct Point {
    int x, y;
};

INT_PTR CALLBACK QuietDialog(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

Point CentreIn(HWND window, HWND of) {
    RECT w, r;
    GetWindowRect(window, &w);
    GetWindowRect(of, &r);
    return Point{(r.left + r.right) / 2 - w.left, (r.top + r.bottom) / 2 - w.top};
}

// The scheduler page in the sheet: the command buttons, OK and Cancel, and
// rows 0 and 1 of its list as ids 100 and 101, relative to the sheet's window.
std::map<int, Point> PageCentres() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    const int templates[3] = {107, 1548, 1549};
    PROPSHEETPAGEA pages[3] = {};
    for (int i = 0; i < 3; ++i) {
        pages[i].dwSize = sizeof(PROPSHEETPAGEA);
        pages[i].hInstance = instance;
        pages[i].pszTemplate = MAKEINTRESOURCEA(templates[i]);
        pages[i].pfnDlgProc = QuietDialog;
        pages[i].dwFlags = PSP_USEICONID;
        pages[i].pszIcon = MAKEINTRESOURCEA(104 + i);
    }
    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USEICONID | PSH_NOAPPLYNOW;
    header.hInstance = instance;
    header.pszIcon = MAKEINTRESOURCEA(103);
    header.pszCaption = "Alarm Settings";
    header.nPages = 3;
    header.nStartPage = 2;
    header.ppsp = pages;
    std::map<int, Point> out;
    dawnrig::test::when_modal_idle([&](HWND sheet) {
        HWND page = PropSheet_GetCurrentPageHwnd(sheet);
        for (int id : {1024, 1025, 1011})
            out[id] = CentreIn(sheet, GetDlgItem(page, id));
        out[IDOK] = CentreIn(sheet, GetDlgItem(sheet, IDOK));
        out[IDCANCEL] = CentreIn(sheet, GetDlgItem(sheet, IDCANCEL));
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
        PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
    });
    PropertySheetA(&header);
    dawnrig::test::drop_modal_steps();
    return out;
}

// The event editor: command, hot key, frequency, the first field's minute
// box (id 2001) and OK.
std::map<int, Point> EditorCentres() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    static ATOM registered = RegisterTimeDateEditClass(instance);
    EXPECT_NE(registered, 0);
    std::map<int, Point> out;
    HWND editor = CreateDialogParamA(instance, MAKEINTRESOURCEA(129), nullptr, QuietDialog, 0);
    if (editor == nullptr) return out;
    for (int id : {1007, 1041, 1027, IDOK}) out[id] = CentreIn(editor, GetDlgItem(editor, id));
    out[2001] = CentreIn(editor, GetDlgItem(GetDlgItem(editor, 1040), 1));
    DestroyWindow(editor);
    return out;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SchedulerDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        dawnrig::test::reset();
        const char* artifacts = std::getenv("DAWNRIG_ARTIFACTS");
        fs::path folder = fs::path(artifacts ? artifacts : "test-output") / "e2e" /
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
        if (!desktop.Start(folder)) GTEST_SKIP() << "Xvfb is not installed";
        desktop.StartTrayHost();
    }
    void TearDown() override { dawnrig::test::reset(); }

    XWin WaitForTitled(const std::string& what, const std::string& title) {
        return desktop.WaitForWindow(what, [&](const XWin& w) {
            return w.res_name == "#32770" && w.name == title && w.viewable;
        });
    }
    void WaitGone(const XWin& window) {
        desktop.WaitUntil("the window closed", [&] {
            for (const XWin& w : desktop.Windows())
                if (w.id == window.id) return !w.viewable;
            return true;
        });
    }
    XWin OpenSheet() {
        XWin icon = desktop.WaitForWindow("the icon", [](const XWin& w) { return w.res_name == "dawnrig-tray" && w.viewable; });
        desktop.Click(icon.x + icon.width / 2, icon.y + icon.height / 2, 3);
        XWin menu = desktop.WaitForWindow("the tray menu", [](const XWin& w) { return w.res_name == "#32768" && w.viewable; });
        desktop.Click(menu.x + menu.width / 2, menu.y + 3 + 17 + 8 + 8);
        return WaitForTitled("the settings sheet", "Alarm Settings");
    }
    void At(const XWin& window, const std::map<int, Point>& centres, int id) {
        auto it = centres.find(id);
        ASSERT_NE(it, centres.end()) << id;
        desktop.Click(window.x + it->second.x, window.y + it->second.y);
    }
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

    Desktop desktop;
};

TEST_F(SchedulerDesktopTest, AnEventAddedOnThePageRunsAtItsMinuteAndOnItsHotKeyAndEditsAreKeptByOkOnly) {
    std::map<int, Point> page = PageCentres(), editor = EditorCentres();
    ASSERT_EQ(page.size(), 7u);
    fs::create_directories(desktop.Home());
    std::ofstream(desktop.Home() / "registry.reg")
        << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig]\n\"LastPage\"=dword:00000002\n";
    std::string program = DAWNRIG_RECORD_ARGS;
    fs::path out = desktop.Folder() / "event-args";
    desktop.StartProgram("2000-01-03 09:05:00 x3");

    XWin sheet = OpenSheet();
    // A daily event one minute on, with Ctrl+Shift+F9 (Ctrl+Alt with a
    // function key switches the server's consoles), and a second one.
    At(sheet, page, 1024);
    XWin add = WaitForTitled("the event editor", "Add Event");
    At(add, editor, 1007);
    desktop.Type(program + " " + out.string() + " daily");
    At(add, editor, 1027);
    desktop.Key("Down");
    desktop.Key("Down");
    desktop.Key("Return"); // "Daily"
    At(add, editor, 2001);
    desktop.Key("Up"); // the minute counts on by one
    At(add, editor, 1041);
    desktop.Key("ctrl+shift+F9");
    At(add, editor, IDOK);
    WaitGone(add);
    At(sheet, page, 1024);
    XWin second = WaitForTitled("the event editor", "Add Event");
    At(second, editor, 1007);
    desktop.Type("/bin/true other");
    At(second, editor, IDOK);
    WaitGone(second);
    At(sheet, page, IDOK);
    WaitGone(sheet);

    desktop.WaitUntil("both events stored", [&] { return Events().size() == 2; });
    EXPECT_EQ(Events()[0].first, 2) << "daily";
    desktop.WaitUntil("the event at its minute", [&] { return Starts(program) == 1; });
    EXPECT_NE(desktop.Trace().find("\thotkey\tregister\t"), std::string::npos);
    desktop.Key("ctrl+shift+F9");
    desktop.WaitUntil("the event on its hot key", [&] { return Starts(program) == 2; });

    // Made weekly, the other deleted: OK keeps it.
    sheet = OpenSheet();
    At(sheet, page, 100);
    At(sheet, page, 1025);
    XWin edit = WaitForTitled("the event editor", "Edit Event");
    At(edit, editor, 1027);
    desktop.Key("Down");
    desktop.Key("Return"); // "Weekly"
    At(edit, editor, IDOK);
    WaitGone(edit);
    At(sheet, page, 101);
    At(sheet, page, 1011);
    At(sheet, page, IDOK);
    WaitGone(sheet);
    desktop.WaitUntil("one weekly event stored", [&] {
        auto events = Events();
        return events.size() == 1 && events[0].first == 3;
    });

    // Deleted and cancelled: the file stays.
    sheet = OpenSheet();
    At(sheet, page, 1011);
    At(sheet, page, IDCANCEL);
    WaitGone(sheet);
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, 3);
    EXPECT_EQ(events[0].second, program + " " + out.string() + " daily");
}

} // namespace
} // namespace e2e
