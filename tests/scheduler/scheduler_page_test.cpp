// The scheduler page of the settings sheet, worked with clicks and keys:
// the rows from the event file, the buttons' states, Add, Edit, Copy,
// Delete and Launch, the check boxes, the context menu, and the file
// rewritten on OK (whole, also when a write fails) and untouched on Cancel.
#include "scheduler_fixture.h"

#include "controls/time_date_edit.h"
#include "frame/settings.h"

#include <functional>
#include <set>
#include <utility>

namespace scheduler_test {
namespace {

using Step = std::function<void(HWND sheet)>;

// Shows the settings sheet on the scheduler page over an event file prepared as bytes, works it as
// a user would and then checks the file and the values read on the way. Open stores and opens the
// events; RunPage queues steps and enters the sheet, whose modal loop, like that of an editor or a
// menu, takes the next step when idle. The steps must therefore stand in the order in which those
// windows appear, and the last must close the sheet. What a step finds is copied to locals of the
// test, because the windows are gone when RunPage returns.
class SchedulerPageTest : public SchedulerTest {
protected:
    // The base fixture goes first, as it resets the layer and makes the main window. The class of
    // the editor's date and time fields has to be registered before an editor is made.
    void SetUp() override {
        SchedulerTest::SetUp();
        ASSERT_NE(TimeDateEditClass(), 0);
    }

    // The file must be closed when this is called, since an open with the handle held only
    // reloads; tests that loop over cases close it first. A failed assertion leaves this helper
    // but not the calling test.
    void Open(const std::vector<EventRecord>& events) {
        PutEvents(events);
        ASSERT_TRUE(OpenEventFile());
    }

    // The sheet on the scheduler page; the steps run in the loops that are
    // idle next (the sheet's, an editor's, a menu's), the last closes it.
    void RunPage(const std::vector<Step>& steps) {
        // The sheet opens on the page remembered here, and 2 is the scheduler's.
        LastPage = 2;
        for (const Step& step : steps) dawnrig::test::when_modal_idle(step);
        // Returns when the sheet is closed, which is why the steps have to be queued before it.
        OpenSettingsSheet(ProgramInstance, MainWindow);
        // Steps left over, say because an editor did not open, would otherwise run in the next
        // round's sheet.
        dawnrig::test::drop_modal_steps();
    }

    // The helpers that take a sheet look their controls up through the current page, so they work
    // only while the scheduler page is shown.
    static HWND Page(HWND sheet) { return PropSheet_GetCurrentPageHwnd(sheet); }
    static HWND List(HWND sheet) { return GetDlgItem(Page(sheet), IDC_EVENT_LIST); }
    // Clicks the middle in client coordinates, where left and top are 0, so half of right and
    // bottom is enough.
    static void Click(HWND control) {
        RECT r;
        GetClientRect(control, &r);
        dawnrig::test::click(control, r.right / 2, r.bottom / 2);
    }
    static void Press(HWND sheet, int button) { Click(GetDlgItem(Page(sheet), button)); }
    // OK and Cancel are children of the sheet itself, not of the page, so they are looked up
    // without going through Page.
    static void Ok(HWND sheet) { Click(GetDlgItem(sheet, IDOK)); }
    static void Cancel(HWND sheet) { Click(GetDlgItem(sheet, IDCANCEL)); }
    static int Rows(HWND sheet) { return static_cast<int>(SendMessageA(List(sheet), LVM_GETITEMCOUNT, 0, 0)); }
    // The search begins after index -1, that is at the first row, and gives -1 when no row is
    // selected.
    static int Selected(HWND sheet) {
        return static_cast<int>(SendMessageA(List(sheet), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    // The row goes in the message's wParam and the column in the structure. A text longer than
    // 1023 characters comes back cut.
    static std::string Cell(HWND sheet, int row, int column) {
        char text[1024] = "";
        LVITEMA item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(List(sheet), LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    static std::string Text(HWND w) {
        char text[1024] = "";
        GetWindowTextA(w, text, sizeof text);
        return text;
    }
    // Which of Edit, Copy, Delete, Launch are enabled; Add always is.
    static std::vector<bool> RowButtons(HWND sheet) {
        // Checked on each call, so the tests of the row buttons also check that Add stays enabled.
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Page(sheet), IDC_EVENT_ADD)));
        std::vector<bool> on;
        for (int id : {IDC_EVENT_EDIT, IDC_EVENT_COPY, IDC_EVENT_DELETE, IDC_EVENT_LAUNCH})
            on.push_back(IsWindowEnabled(GetDlgItem(Page(sheet), id)) != FALSE);
        return on;
    }
    // The middle of a row's check box and of its label, in the list's client area.
    static RECT RowRect(HWND sheet, int row) {
        // The message takes the wanted part in the left field and overwrites the structure with
        // the rectangle, so left must be set just before the call.
        RECT r{};
        r.left = LVIR_BOUNDS;
        SendMessageA(List(sheet), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // Clicks 9 pixels in from the row's left edge at half its height, where the check box is
    // drawn. This changes the check without going through the editor.
    static void ClickCheckBox(HWND sheet, int row) {
        RECT r{};
        r.left = LVIR_ICON;
        SendMessageA(List(sheet), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        RECT b = RowRect(sheet, row);
        // The state image stands left of the icon and the label.
        dawnrig::test::click(List(sheet), b.left + 9, (b.top + b.bottom) / 2);
    }
    // At 60 pixels from the left edge the click falls past the check box, so it selects the row
    // and leaves the check as it is.
    static void ClickRow(HWND sheet, int row) {
        RECT r = RowRect(sheet, row);
        dawnrig::test::click(List(sheet), r.left + 60, (r.top + r.bottom) / 2);
    }
    static bool CheckedRow(HWND sheet, int row) {
        // The state image's index stands in bits 12 to 15, with 1 for a clear box and 2 for a
        // checked one: a state of 0x2000 shifted down by 12 gives 2.
        UINT s = static_cast<UINT>(SendMessageA(List(sheet), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
        return (s >> 12) == 2;
    }
    // A step for the editor that a button opened: it presses OK or Cancel.
    static Step EditorAnswers(int button, std::function<void(HWND)> before = {}) {
        // The button and the callback are captured by value, because the step runs long after this
        // function has returned. An empty callback means that the editor is answered as it opened.
        return [button, before](HWND editor) {
            if (before) before(editor);
            Click(GetDlgItem(editor, button));
        };
    }
    // Reads from the disk and not from the engine's table, so it shows what was really saved. The
    // file must hold a whole header, as the count is copied from offset 12 without a check of the
    // length.
    std::vector<EventRecord> Stored() const {
        std::vector<EventRecord> out;
        std::string bytes = FileBytes();
        int32_t count = 0;
        std::memcpy(&count, bytes.data() + 12, 4);
        for (int i = 0; i < count; ++i) out.push_back(StoredEvent(i));
        return out;
    }
};

TEST_F(SchedulerPageTest, AnEmptyFileGivesAnEmptyListAndAFirstEventEnablesTheButtons) {
    Open({});
    std::vector<bool> before, after;
    // An impossible number of rows, so a step that never ran can't pass for a result.
    int rows = -1;
    // Three loops in turn: the sheet, the editor that Add opens, and the sheet again once the
    // editor has closed.
    RunPage({[&](HWND sheet) {
                 before = RowButtons(sheet);
                 Press(sheet, IDC_EVENT_ADD);
             },
             EditorAnswers(IDOK),
             [&](HWND sheet) {
                 after = RowButtons(sheet);
                 rows = Rows(sheet);
                 Ok(sheet);
             }});
    EXPECT_EQ(before, std::vector<bool>(4, false));
    EXPECT_EQ(after, std::vector<bool>(4, true));
    EXPECT_EQ(rows, 1);
    // The new event as the page made it and the editor confirmed it.
    std::vector<EventRecord> stored = Stored();
    // Stops the test here if the number is wrong, as the next line takes the first element.
    ASSERT_EQ(stored.size(), 1u);
    const EventRecord& e = stored[0];
    EXPECT_EQ(e.Frequency, OneTime);
    EXPECT_EQ(e.Enabled, 1);
    EXPECT_EQ(e.HotKey, 0);
    // The record keeps the id of the button that opened the editor for it.
    EXPECT_EQ(e.EditorCommand, IDC_EVENT_ADD);
    EXPECT_STREQ(e.CommandLine, "");
    EXPECT_STREQ(e.Description, "");
    // The fixture's clock stands at 9:05:07 on 22 December 2026. The date and time are taken from
    // it, with the year stored as two digits: 26.
    EXPECT_EQ(e.OnceDate.wYear, 26);
    EXPECT_EQ(e.OnceDate.wMonth, 12);
    EXPECT_EQ(e.OnceDate.wDay, 22);
    EXPECT_EQ(e.OnceTime.wHour, 9);
    EXPECT_EQ(e.OnceTime.wMinute, 5);
    // A new event has a period of 15 minutes, and the time left starts out equal to the period.
    EXPECT_EQ(e.Period.wHour, 0);
    EXPECT_EQ(e.Period.wMinute, 15);
    EXPECT_EQ(e.PeriodLeft.wMinute, 15);
    EXPECT_EQ(EventCount, 1) << "the engine reloaded";
}

TEST_F(SchedulerPageTest, RowsShowTheEventsInFileOrderWithTheirChecks) {
    EventRecord daily = Event(Daily, "/bin/daily");
    std::strcpy(daily.Description, "Backup");
    daily.DailyTime = At(7, 45);
    EventRecord off = Event(Hourly, "/bin/hourly");
    std::strcpy(off.Description, "Mail");
    off.HourlyMinute = 5;
    off.Enabled = 0;
    // The modifiers go in the high byte and the key in the low one: Ctrl is 2 and Alt is 4, so
    // 0x06 above F5's 0x74 makes 0x0674.
    off.HotKey = (HOTKEYF_CONTROL | HOTKEYF_ALT) << 8 | VK_F5;
    Open({daily, off});
    std::vector<std::string> cells;
    bool checks[2] = {};
    int selected = -1;
    RunPage({[&](HWND sheet) {
        // Four columns a row, so the first row fills cells 0 to 3 and the second 4 to 7.
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 4; ++column) cells.push_back(Cell(sheet, row, column));
        checks[0] = CheckedRow(sheet, 0);
        checks[1] = CheckedRow(sheet, 1);
        selected = Selected(sheet);
        // Lets the waiting paint messages through, so that the picture shows the finished page.
        // The picture is saved to be looked at and is not compared.
        dawnrig::test::pump();
        dawnrig::test::save_window_png(sheet, dawnrig::test::artifact_dir() + "/scheduler-page.png");
        Cancel(sheet);
    }});
    ASSERT_EQ(cells.size(), 8u);
    EXPECT_EQ(cells[0], "Backup");
    EXPECT_EQ(cells[1], "Daily");
    EXPECT_EQ(cells[2], "At 07:45");
    // The text shown for an event without a hot key.
    EXPECT_EQ(cells[3], "Absence");
    EXPECT_EQ(cells[4], "Mail");
    EXPECT_EQ(cells[5], "Hourly");
    EXPECT_EQ(cells[6], "At 5 minutes past each hour");
    EXPECT_EQ(cells[7], "Ctrl+Alt+F5");
    EXPECT_TRUE(checks[0]);
    EXPECT_FALSE(checks[1]);
    // The page opens with its first row selected, which is why other tests press Edit or Copy
    // without clicking a row.
    EXPECT_EQ(selected, 0);
}

TEST_F(SchedulerPageTest, DeletingSelectsTheRowThatTakesThePlaceOrTheNewLastOne) {
    // Deleting row 2 of 3 moves the selection up to row 1, the new last one. Deleting row 1 leaves
    // the selection at 1, where the third event now stands. Deleting the only row leaves no
    // selection, which reads as -1.
    struct Case {
        int rows, deleted;
        std::vector<std::string> left;
        int selected;
    } cases[] = {
        {3, 2, {"/bin/a", "/bin/b"}, 1},
        {3, 1, {"/bin/a", "/bin/c"}, 1},
        {1, 0, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        std::vector<EventRecord> events;
        // The commands run /bin/a, /bin/b and so on by index, so the file shows which row went.
        for (int i = 0; i < c.rows; ++i) events.push_back(Event(Daily, std::string("/bin/") + char('a' + i)));
        CloseEventFile();
        Open(events);
        // Not -1, since that is a valid answer here and would hide a step that never ran.
        int selected = -2;
        std::vector<bool> buttons;
        RunPage({[&](HWND sheet) {
            dawnrig::test::click(List(sheet), RowRect(sheet, c.deleted).left + 60,
                                 (RowRect(sheet, c.deleted).top + RowRect(sheet, c.deleted).bottom) / 2);
            Press(sheet, IDC_EVENT_DELETE);
            selected = Selected(sheet);
            buttons = RowButtons(sheet);
            Ok(sheet);
        }});
        EXPECT_EQ(selected, c.selected);
        // The row buttons are enabled exactly when a row is selected.
        EXPECT_EQ(buttons, std::vector<bool>(4, c.selected >= 0));
        std::vector<std::string> left;
        for (const EventRecord& e : Stored()) left.push_back(e.CommandLine);
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(SchedulerPageTest, CancellingTheEditorAfterAddOrCopySelectsTheLastRowAndAddsNothing) {
    Open({Event(Daily, "/bin/a"), Event(Daily, "/bin/b"), Event(Daily, "/bin/c")});
    std::vector<int> selected;
    int rows = 0;
    // Two rounds in one sheet: Add cancelled with three rows, then a deletion, then Copy cancelled
    // with two rows.
    RunPage({[&](HWND sheet) { Press(sheet, IDC_EVENT_ADD); }, EditorAnswers(IDCANCEL),
             [&](HWND sheet) {
                 selected.push_back(Selected(sheet));
                 // Sends the button's command straight to the page. The selected last row goes,
                 // which leaves two rows and makes row 1 the last.
                 SendMessageA(Page(sheet), WM_COMMAND, IDC_EVENT_DELETE, 0);
                 // Moves the selection to the first row, so that finding it on the last one after
                 // the cancelled copy is a real change.
                 dawnrig::test::click(List(sheet), 60, (RowRect(sheet, 0).top + RowRect(sheet, 0).bottom) / 2);
                 Press(sheet, IDC_EVENT_COPY);
             },
             EditorAnswers(IDCANCEL),
             [&](HWND sheet) {
                 selected.push_back(Selected(sheet));
                 rows = Rows(sheet);
                 Cancel(sheet);
             }});
    // Row 2 was the last of three after the cancelled Add, and row 1 the last of two after the
    // cancelled Copy.
    EXPECT_EQ(selected, (std::vector<int>{2, 1}));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(Stored().size(), 3u) << "Cancel of the sheet keeps the file";
}

TEST_F(SchedulerPageTest, ARowAddedOrCopiedBelowTheShownRowsIsScrolledIntoView) {
    for (int button : {IDC_EVENT_ADD, IDC_EVENT_COPY}) {
        SCOPED_TRACE(button == IDC_EVENT_ADD ? "Add" : "Copy");
        CloseEventFile();
        // Twenty rows are more than the list shows at once, and the new one gets index 20, below
        // them.
        Open(std::vector<EventRecord>(20, Event(Daily, "/bin/a")));
        int selected = -1;
        RECT row{}, client{};
        RunPage({[&](HWND sheet) { Press(sheet, button); }, EditorAnswers(IDOK),
                 [&](HWND sheet) {
                     selected = Selected(sheet);
                     // Measured while the sheet is open and relative to the list's client area, so
                     // a row scrolled out above would have a negative top.
                     row = RowRect(sheet, 20);
                     GetClientRect(List(sheet), &client);
                     Cancel(sheet);
                 }});
        EXPECT_EQ(selected, 20);
        EXPECT_GT(row.top, 0);
        // Together with the check of the top this means that the row is not cut at either edge.
        EXPECT_LE(row.bottom, client.bottom) << "the whole row is shown";
    }
}

// Past the disabled buttons the page's next tab stop is the list.
TEST_F(SchedulerPageTest, DeletingTheOnlyRowHandsTheFocusFromDeleteToTheList) {
    Open({Event(Daily, "/bin/a")});
    HWND remove = nullptr, pressed = nullptr, focus = nullptr, list = nullptr;
    int marked = -1, rows = -1;
    RunPage({[&](HWND sheet) {
        remove = GetDlgItem(Page(sheet), IDC_EVENT_DELETE);
        // The press and the release are sent apart, so that the focus can be read between them.
        // The press gives the focus to Delete; the release carries out the command, which disables
        // the very button that has the focus.
        dawnrig::test::mouse_down(remove, 10, 10);
        pressed = GetFocus();
        dawnrig::test::mouse_up(remove, 10, 10);
        // A disabled window gets no keys, so focus left on Delete would cut the page off from the
        // keyboard.
        focus = GetFocus();
        list = List(sheet);
        rows = Rows(sheet);
        // A focus rectangle would dot the face 3 pixels inside the frame.
        RECT r;
        GetClientRect(remove, &r);
        // Starts at -1 outside and becomes 0 here, so the final check for 0 also shows that the
        // pixels were looked at.
        marked = 0;
        for (int x = 4; x < r.right - 4; ++x)
            marked += dawnrig::test::pixel(remove, x, 3) != GetSysColor(COLOR_BTNFACE);
        Cancel(sheet);
    }});
    EXPECT_EQ(pressed, remove) << "the press took the focus";
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(focus, list);
    EXPECT_EQ(marked, 0);
}

TEST_F(SchedulerPageTest, ADoubleClickOnADividerWidensTheColumnToShowAOneTimeScheduleWhole) {
    EventRecord once = Event(OneTime, "/bin/once");
    // The year is stored as two digits, as in the events that the page makes.
    once.OnceDate.wYear = 26;
    once.OnceDate.wMonth = 4;
    once.OnceDate.wDay = 30;
    once.OnceTime = At(21, 15);
    Open({once});
    int before = 0, after = 0, needed = 0;
    RunPage({[&](HWND sheet) {
        HWND list = List(sheet);
        HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
        before = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, 2, 0));
        std::string text = Cell(sheet, 0, 2);
        // Measured with the list's own font, so the check does not depend on how wide the letters
        // come out.
        needed = static_cast<int>(
            SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text.c_str())));
        RECT r{};
        // The right edge of header item 2 is the divider that belongs to the schedule column.
        SendMessageA(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
        dawnrig::test::double_click(header, r.right, (r.top + r.bottom) / 2);
        after = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, 2, 0));
        Cancel(sheet);
    }});
    EXPECT_EQ(before, 150) << "the page's width";
    // The text must be too wide at first, or the double click would have nothing to show.
    EXPECT_GT(needed, before);
    EXPECT_GE(after, needed + 12) << "the text and its margins";
}

TEST_F(SchedulerPageTest, AClearedCheckBoxReachesTheEditorAndOkButNotCancel) {
    // The same steps with both ends: after Cancel the file keeps its 1, after OK it holds 0.
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        CloseEventFile();
        Open({Event(Daily, "/bin/a")});
        bool disabled_shown = false;
        RunPage({[&](HWND sheet) {
                     // The check changes in the list alone at this point; the editor opened next
                     // must already show it, though no file has been written.
                     ClickCheckBox(sheet, 0);
                     EXPECT_FALSE(CheckedRow(sheet, 0));
                     Press(sheet, IDC_EVENT_EDIT);
                 },
                 EditorAnswers(IDCANCEL,
                               [&](HWND editor) { disabled_shown = IsDlgButtonChecked(editor, IDC_EDITOR_DISABLED) != 0; }),
                 [&](HWND sheet) { confirm ? Ok(sheet) : Cancel(sheet); }});
        EXPECT_TRUE(disabled_shown);
        // Cancelling the editor must not bring the old check back, so the cleared box still
        // reaches the file on OK.
        EXPECT_EQ(Stored()[0].Enabled, confirm ? 0 : 1);
    }
}

// After Edit the row shows what the editor stored, each column and the
// check box, and OK writes the row's switch to the file.
TEST_F(SchedulerPageTest, AnEditedRowShowsWhatTheEditorStored) {
    struct Case {
        const char* what;
        // Run inside the open editor, just before its OK is pressed.
        std::function<void(HWND editor)> change;
        std::vector<std::string> cells;
        // The state that the row's check box must show, and that must be stored as 1 or 0.
        bool on;
    } cases[] = {
        {"the description",
         [](HWND editor) { SetDlgItemTextA(editor, IDC_EDITOR_DESCRIPTION, "Archive"); },
         {"Archive", "Daily", "At 07:45", "Absence"},
         true},
        {"the time",
         [](HWND editor) {
             SYSTEMTIME t = At(8, 30);
             SendDlgItemMessageA(editor, IDC_EDITOR_FIRST_FIELD, TDM_SETTIME,
                                 reinterpret_cast<WPARAM>(&t), 0);
         },
         {"Backup", "Daily", "At 08:30", "Absence"},
         true},
        {"the hot key",
         [](HWND editor) {
             SendDlgItemMessageA(editor, IDC_EDITOR_HOT_KEY, HKM_SETHOTKEY,
                                 (HOTKEYF_CONTROL | HOTKEYF_ALT) << 8 | VK_F5, 0);
         },
         {"Backup", "Daily", "At 07:45", "Ctrl+Alt+F5"},
         true},
        {"Disable this event",
         [](HWND editor) { Click(GetDlgItem(editor, IDC_EDITOR_DISABLED)); },
         {"Backup", "Daily", "At 07:45", "Absence"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventRecord daily = Event(Daily, "/bin/daily");
        std::strcpy(daily.Description, "Backup");
        daily.DailyTime = At(7, 45);
        CloseEventFile();
        Open({daily});
        std::vector<std::string> cells;
        // Starts as the opposite of what is expected, so a step that never ran fails the check.
        bool on = !c.on;
        // No row is clicked first: the only row is already selected when the page opens.
        RunPage({[&](HWND sheet) { Press(sheet, IDC_EVENT_EDIT); }, EditorAnswers(IDOK, c.change),
                 [&](HWND sheet) {
                     for (int column = 0; column < 4; ++column)
                         cells.push_back(Cell(sheet, 0, column));
                     on = CheckedRow(sheet, 0);
                     Ok(sheet);
                 }});
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(on, c.on);
        ASSERT_EQ(Stored().size(), 1u);
        EXPECT_EQ(Stored()[0].Enabled, c.on ? 1 : 0);
    }
}

// The pixels of `colour` in the caption of a page's button, right of its
// glyph and inside its frame.
std::set<std::pair<int, int>> CaptionInk(HWND button, COLORREF colour) {
    RECT r;
    GetClientRect(button, &r);
    std::set<std::pair<int, int>> ink;
    // The limits leave out 4 pixels at the frame and 27 at the left for the glyph. They don't
    // depend on the button's state, so the sets taken before and after disabling can be compared
    // point by point.
    for (int y = 4; y < r.bottom - 4; ++y)
        for (int x = 27; x < r.right - 4; ++x)
            if (dawnrig::test::pixel(button, x, y) == colour) ink.insert({x, y});
    return ink;
}

// Without a row the row's buttons are disabled and their captions
// engraved: grey where the black text stood, white one pixel below and
// right where the grey does not cover it.
TEST_F(SchedulerPageTest, TheDisabledButtonsCaptionsAreEngraved) {
    Open({Event(Daily, "/bin/a")});
    std::set<std::pair<int, int>> black, grey, white;
    RunPage({[&](HWND sheet) {
        HWND edit = GetDlgItem(Page(sheet), IDC_EVENT_EDIT);
        // Pixels are read from what has been drawn, so the paint messages have to be handled
        // before each reading.
        dawnrig::test::pump();
        black = CaptionInk(edit, RGB(0, 0, 0));
        // Deleting the only row is what disables Edit. The black caption must be collected before
        // this, as it is gone afterwards.
        Press(sheet, IDC_EVENT_DELETE);
        dawnrig::test::pump();
        EXPECT_FALSE(IsWindowEnabled(edit));
        grey = CaptionInk(edit, GetSysColor(COLOR_GRAYTEXT));
        white = CaptionInk(edit, GetSysColor(COLOR_BTNHIGHLIGHT));
        dawnrig::test::save_window_png(sheet,
                                       dawnrig::test::artifact_dir() + "/scheduler-page-empty.png");
        Cancel(sheet);
    }});
    // Two empty sets would be equal, so the comparisons below mean nothing unless the caption was
    // found.
    ASSERT_FALSE(black.empty());
    EXPECT_EQ(grey, black);
    std::set<std::pair<int, int>> below;
    // A black pixel at (30, 10) asks for a white one at (31, 11), unless (31, 11) is itself part
    // of the caption and so drawn grey.
    for (auto [x, y] : black)
        if (!black.count({x + 1, y + 1})) below.insert({x + 1, y + 1});
    EXPECT_EQ(white, below);
}

// What a text that fills its field shows: up to one short of the field's
// size, as the engine starts a command.
template <size_t N> std::string Within(const char (&field)[N]) {
    // A field of N characters shows at most N - 1, and the search for the terminator stops there
    // too: four letters A in a field of four give AAA.
    return std::string(field, strnlen(field, N - 1));
}

// A damaged file's texts may fill their fields with no terminator; the row
// and the editor's edits read them within their fields, and a record that
// the user leaves alone goes back as it was.
TEST_F(SchedulerPageTest, TextsWithoutTheirTerminatorAreReadWithinTheirFields) {
    struct Case {
        const char* name;
        EventRecord record;
    } cases[] = {{"every byte 'A'", {}},
                 {"a full command", Event(Daily, "")},
                 {"a full description", Event(Daily, "/bin/d")}};
    // Fills the numbers as well as the texts: Enabled becomes 0x41414141, which counts as on and
    // must not come back from the save as 1.
    std::memset(&cases[0].record, 'A', sizeof cases[0].record);
    std::memset(cases[1].record.CommandLine, 'c', sizeof cases[1].record.CommandLine);
    std::strcpy(cases[1].record.Description, "Backup");
    std::memset(cases[2].record.Description, 'd', sizeof cases[2].record.Description);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EventRecord& e = c.record;
        CloseEventFile();
        Open({e});
        // Taken after the open, so it also holds whatever the open might have changed; the
        // comparison is about the save.
        std::string before = FileBytes();
        std::string row, edit_command, edit_description;
        // The editor is opened and cancelled and then the sheet is confirmed, so the file is saved
        // with a record that was displayed everywhere but edited nowhere.
        RunPage({[&](HWND sheet) {
                     row = Cell(sheet, 0, 0);
                     Press(sheet, IDC_EVENT_EDIT);
                 },
                 EditorAnswers(IDCANCEL,
                               [&](HWND editor) {
                                   edit_command = Text(GetDlgItem(editor, IDC_EDITOR_COMMAND));
                                   edit_description =
                                       Text(GetDlgItem(editor, IDC_EDITOR_DESCRIPTION));
                               }),
                 [&](HWND sheet) { Ok(sheet); }});
        EXPECT_EQ(row, Within(e.Description));
        EXPECT_EQ(edit_description, Within(e.Description));
        EXPECT_EQ(edit_command, Within(e.CommandLine));
        // Compares all the bytes: a terminator put into a full field on its way through the list
        // or the editor would show here.
        EXPECT_EQ(FileBytes(), before);
    }
}

// The engine runs an event of any nonzero Enabled. OK writes 1 or 0 only
// where the user changed the check or edited the row; the other records of
// a damaged file go back byte for byte.
TEST_F(SchedulerPageTest, AnyNonzeroEnabledIsCheckedAndOnlyATouchedRowIsWrittenAsOneOrZero) {
    // Inside this test the enumerator hides the fixture's Click function, so the steps use
    // ClickCheckBox, ClickRow, Press and Ok.
    enum Touch { None, Click, Edit };
    struct Case {
        int32_t enabled;
        Touch touch;
        // Whether the row is checked when the page opens, before anything is touched.
        bool shown;
        int32_t stored;
    } cases[] = {
        // Rows that all fit in the list: a scroll under the pointer would
        // make two clicks one double click.
        {0, None, false, 0},  {INT32_MAX, None, true, INT32_MAX},
        {32, None, true, 32}, {15, None, true, 15},
        {-1, None, true, -1}, {32, Click, true, 0},
        {0, Click, false, 1}, {INT32_MAX, Edit, true, 1},
    };
    std::vector<EventRecord> events;
    for (const Case& c : cases) {
        EventRecord e = Event(Daily, "/bin/" + std::to_string(events.size()));
        e.Enabled = c.enabled;
        // A recognisable filling, so that a save that clears or rebuilds the reserved bytes is
        // noticed.
        std::memset(e.Reserved, 0x5A, sizeof e.Reserved);
        events.push_back(e);
    }
    Open(events);
    const int count = static_cast<int>(std::size(cases));
    std::vector<bool> shown;
    std::vector<Step> steps = {[&](HWND sheet) {
        // All the rows are read before any is clicked, so the values shown are those that came
        // from the file.
        for (int i = 0; i < count; ++i)
            shown.push_back(CheckedRow(sheet, i));
        for (int i = 0; i < count; ++i)
            if (cases[i].touch == Click) ClickCheckBox(sheet, i);
    }};
    for (int i = 0; i < count; ++i) {
        if (cases[i].touch != Edit) continue;
        // The index is captured by value, as the loop is long over when the step runs. The row
        // must be selected first, because Edit works on the selected one.
        steps.push_back([i](HWND sheet) {
            ClickRow(sheet, i);
            Press(sheet, IDC_EVENT_EDIT);
        });
        steps.push_back(EditorAnswers(IDOK));
    }
    // Added last, since a step that closes the sheet leaves later ones without a window to run in.
    steps.push_back([](HWND sheet) { Ok(sheet); });
    RunPage(steps);
    std::vector<EventRecord> stored = Stored();
    ASSERT_EQ(shown.size(), std::size(cases));
    ASSERT_EQ(stored.size(), std::size(cases));
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i], cases[i].shown);
        EXPECT_EQ(stored[i].Enabled, cases[i].stored);
        // The original record with just the expected switch changed. For a value of 32 that is 32
        // if the row was left alone and 0 if its check was cleared.
        EventRecord want = events[i];
        want.Enabled = cases[i].stored;
        // An edited row is left out, as the editor may store other fields too, such as the id of
        // the button that opened it.
        if (cases[i].touch != Edit) {
            EXPECT_EQ(std::memcmp(&stored[i], &want, sizeof want), 0);
        }
    }
}

TEST_F(SchedulerPageTest, LaunchStartsTheCommandOfAnUncheckedRow) {
    EventRecord off = Event(Weekly, "/no/such/launched");
    // The switch governs the scheduled starts; Launch is a direct order and has to ignore it.
    off.Enabled = 0;
    Open({off});
    RunPage({[&](HWND sheet) {
        Press(sheet, IDC_EVENT_LAUNCH);
        Cancel(sheet);
    }});
    // The program doesn't exist, but the attempt is recorded, so the command can be checked
    // without running anything.
    EXPECT_EQ(Started(), (std::vector<std::string>{"/no/such/launched"}));
}

TEST_F(SchedulerPageTest, ClicksBelowTheLastRowDoNothingAndARightClickOnARowOffersTheCommands) {
    Open({Event(Daily, "/bin/a"), Event(Daily, "/bin/b")});
    std::string caption;
    bool menu_shown = false;
    RunPage({[&](HWND sheet) {
                 RECT client;
                 GetClientRect(List(sheet), &client);
                 // Two rows leave the lower part of the list empty, so 4 pixels above its bottom
                 // edge is below the last row.
                 int below = client.bottom - 4;
                 // An editor opened by this, or a menu by the right click after it, would take the
                 // next step and put the rest of the sequence out of order.
                 dawnrig::test::double_click(List(sheet), 60, below);
                 dawnrig::test::click(List(sheet), 60, below, VK_RBUTTON);
                 EXPECT_EQ(Selected(sheet), 0) << "the focused row stays selected";
                 RECT row = RowRect(sheet, 0);
                 // This click opens the menu, whose own loop then takes the second step.
                 dawnrig::test::click(List(sheet), 60, (row.top + row.bottom) / 2, VK_RBUTTON);
             },
             [&](HWND) {
                 // The row menu: "Edit..." first, chosen here with the keys.
                 menu_shown = FindWindowA("#32768", nullptr) != nullptr;
                 if (HWND menu = FindWindowA("#32768", nullptr))
                     dawnrig::test::save_window_png(menu, dawnrig::test::artifact_dir() + "/scheduler-row-menu.png");
                 // The first Down marks the first item and Return chooses it. That opens the
                 // editor, which takes the third step.
                 dawnrig::test::press_key(VK_DOWN);
                 dawnrig::test::press_key(VK_RETURN);
             },
             [&](HWND editor) {
                 char text[64] = "";
                 GetWindowTextA(editor, text, sizeof text);
                 caption = text;
                 Click(GetDlgItem(editor, IDCANCEL));
             },
             [&](HWND sheet) { Cancel(sheet); }});
    EXPECT_TRUE(menu_shown);
    // The caption shows that the menu's first item led to the event editor.
    EXPECT_EQ(caption, "Edit Event");
}

TEST_F(SchedulerPageTest, OkWritesTheRowsInListOrderAndACopyStandsLast) {
    Open({Event(Daily, "/bin/a"), Event(Hourly, "/bin/b")});
    // Copy works on the first row, selected from the start, and the copy goes to the end as row 2.
    // Row 1 is edited after that, to show that editing keeps a row in its place.
    RunPage({[&](HWND sheet) { Press(sheet, IDC_EVENT_COPY); },
             EditorAnswers(IDOK,
                           [](HWND editor) {
                               HWND command = GetDlgItem(editor, IDC_EDITOR_COMMAND);
                               SendMessageA(command, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("/bin/copy"));
                           }),
             [&](HWND sheet) {
                 // The copy has taken the selection, so the row to edit must be clicked first.
                 dawnrig::test::click(List(sheet), 60, (RowRect(sheet, 1).top + RowRect(sheet, 1).bottom) / 2);
                 Press(sheet, IDC_EVENT_EDIT);
             },
             EditorAnswers(IDOK,
                           [](HWND editor) {
                               HWND command = GetDlgItem(editor, IDC_EDITOR_COMMAND);
                               SendMessageA(command, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("/bin/edited"));
                           }),
             [&](HWND sheet) { Ok(sheet); }});
    std::vector<std::string> commands;
    std::vector<int> editors;
    for (const EventRecord& e : Stored()) {
        commands.push_back(e.CommandLine);
        editors.push_back(e.EditorCommand);
    }
    EXPECT_EQ(commands, (std::vector<std::string>{"/bin/a", "/bin/edited", "/bin/copy"}));
    // The first event was never opened in an editor and keeps the -1 that it was stored with; the
    // others carry the button that opened theirs.
    EXPECT_EQ(editors, (std::vector<int>{-1, IDC_EVENT_EDIT, IDC_EVENT_COPY}));
}

TEST_F(SchedulerPageTest, AWriteThatFailsPartWayKeepsTheOldEventsWholeAndSaysSo) {
    // More events than one write takes, each of its own command.
    std::vector<EventRecord> events;
    // Enough that the save needs several WriteFile calls, so that one can fail after others have
    // succeeded.
    for (int i = 0; i < 300; ++i) events.push_back(Event(Daily, "/bin/" + std::to_string(i)));
    Open(events);
    std::string before = FileBytes();
    RunPage({[&](HWND sheet) {
        // A row is deleted first, so that the events to be saved differ from those on disk and a
        // save that got through would show.
        SendMessageA(Page(sheet), WM_COMMAND, IDC_EVENT_DELETE, 0);
        // The header and the first records go through; the next write fails.
        dawnrig::test::fail_next_call("WriteFile", ERROR_DISK_FULL, 2);
        Ok(sheet);
    }});
    // The bytes are the same although some writes succeeded, so the new contents can't have been
    // written over the old file.
    EXPECT_EQ(FileBytes(), before);
    auto boxes = dawnrig::test::message_boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().text.find("I/O processing"), std::string::npos) << boxes.back().text;
    // The table agrees with the file and not with the page, which had one row fewer.
    EXPECT_EQ(EventCount, 300) << "the engine keeps the old events";
    EXPECT_EQ(EventFileNames(), std::vector<std::string>{"Dawnrig.dbs"}) << "no new file is left";
}

TEST_F(SchedulerPageTest, APageNeverShownLeavesTheFileAlone) {
    Open({Event(Daily, "/bin/a")});
    std::string before = FileBytes();
    // The time is compared as well, because a save that wrote the same bytes again would not show
    // in the contents.
    fs::file_time_type written = fs::last_write_time(EventFile());
    // Opens the sheet on another page, so the scheduler page has no rows loaded when OK is
    // pressed. RunPage can't be used here, as it sets the page to the scheduler's.
    LastPage = 0;
    dawnrig::test::when_modal_idle([](HWND sheet) { Click(GetDlgItem(sheet, IDOK)); });
    OpenSettingsSheet(ProgramInstance, MainWindow);
    // A page that was not shown must not take its empty list for the user's wish to delete the
    // events.
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(fs::last_write_time(EventFile()), written);
}

} // namespace
} // namespace scheduler_test
