// The scheduler page of the real program on a desktop, worked with xdotool:
// two events added in the event editor, one of them daily for the next
// minute with a hot key; it starts at its minute and again on its key;
// then it is made weekly and the other one deleted, kept by OK and not by
// Cancel. Where the controls stand is measured on the layer itself
// (headless, in this process) from the same templates.
#include "scheduler_sheet_desktop.h"

namespace e2e {
namespace {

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
