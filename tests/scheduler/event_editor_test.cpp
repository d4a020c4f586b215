// The event editor, opened on a record as the scheduler page opens it and
// worked with clicks and keys: its captions, the fields of each
// frequency, what OK stores and what Cancel keeps.
#include "scheduler_fixture.h"

#include "controls/time_date_edit.h"
#include "scheduler/event_editor.h"

#include <functional>

namespace scheduler_test {
namespace {

using Step = std::function<void(HWND editor)>;

// Each test fills an EventRecord, hands it to Edit with steps that run while the dialog is open,
// and checks the record once Edit has returned. What a step sees on the screen is copied into the
// test's own variables, because the editor's windows are gone by the time the checks run.
class EventEditorTest : public SchedulerTest {
protected:
    void SetUp() override {
        SchedulerTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test opens the editor
        // without this window class.
        ASSERT_NE(TimeDateEditClass(), 0);
    }

    // Runs the editor on the caller's own record, passed by address, and returns what the dialog
    // ended with: IDOK, IDCANCEL or -1. One of the steps has to close the editor, since the call
    // does not come back before that.
    INT_PTR Edit(EventRecord& record, const std::vector<Step>& steps) {
        // Queued before the dialog opens, because DialogBoxParamA keeps control until the dialog
        // ends.
        for (const Step& step : steps) dawnrig::test::when_modal_idle(step);
        INT_PTR result = DialogBoxParamA(ProgramInstance, MAKEINTRESOURCEA(IDD_EVENT_EDITOR), MainWindow,
                                         EventEditorProc, reinterpret_cast<LPARAM>(&record));
        // Steps that were not reached must not be left over for the next dialog, which a test may
        // open in the same loop.
        dawnrig::test::drop_modal_steps();
        return result;
    }

    // Gives an empty string when there is no text to read, and at most 511 bytes otherwise.
    static std::string Text(HWND w) {
        char text[512] = "";
        GetWindowTextA(w, text, sizeof text);
        return text;
    }
    // Asks the editor for the field at each call, so a step can fetch it again after a change of
    // frequency instead of relying on an earlier handle.
    static HWND First(HWND editor) { return GetDlgItem(editor, IDC_EDITOR_FIRST_FIELD); }
    static HWND Second(HWND editor) { return GetDlgItem(editor, IDC_EDITOR_SECOND_FIELD); }
    // The edit box `k` of a field.
    static std::string FieldText(HWND field, int k) { return Text(GetDlgItem(field, k)); }
    // A client rectangle starts at 0,0, so half of right and bottom is the middle of the control.
    static void Click(HWND control) {
        RECT r;
        GetClientRect(control, &r);
        dawnrig::test::click(control, r.right / 2, r.bottom / 2);
    }
    // The upper half of the spinner counts up and the lower half down. The click lands in the
    // middle of the half: on a spinner 20 pixels high, at 5 for up and 15 for down.
    static void ClickSpinner(HWND field, bool up) {
        HWND spinner = GetDlgItem(field, 115);
        RECT r;
        GetClientRect(spinner, &r);
        dawnrig::test::click(spinner, r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
    }
    // Home goes to the first entry and each Down one further, so the list must have the order of
    // the frequency values: value 2 is Home and two Downs. Keys are used because CB_SETCURSEL
    // would change the selection without sending the dialog CBN_SELCHANGE.
    static void ChooseFrequency(HWND editor, int frequency) {
        HWND combo = GetDlgItem(editor, IDC_EDITOR_FREQUENCY);
        SetFocus(combo);
        dawnrig::test::press_key(VK_HOME);
        for (int i = 0; i < frequency; ++i) dawnrig::test::press_key(VK_DOWN);
    }
    // Sends one WM_CHAR per byte. The cast keeps bytes from 0x80 up, such as 0xd0, from being
    // sign-extended into a different character code.
    static void Type(HWND control, const std::string& text) {
        SetFocus(control);
        for (char c : text) SendMessageA(control, WM_CHAR, static_cast<unsigned char>(c), 0);
    }
    static void Ok(HWND editor) { Click(GetDlgItem(editor, IDOK)); }
};

// Fills the block of every frequency, not only the one-time one, so a test can switch to any of
// them and find a known value. PeriodLeft is not set here; the tests look at what OK puts there.
EventRecord NewEvent() {
    EventRecord e = Event(OneTime, "");
    e.EditorCommand = IDC_EVENT_ADD;
    SYSTEMTIME now = dawnrig::test::local_time();
    e.OnceDate = e.OnceTime = e.DailyTime = e.WeeklyTime = e.MonthlyTime = now;
    e.HourlyMinute = now.wMinute;
    e.WeekDay = now.wDayOfWeek;
    e.MonthDay = now.wDay;
    e.Period = At(0, 15);
    return e;
}

TEST_F(EventEditorTest, TheCaptionSaysWhichCommandOpenedIt) {
    struct Case {
        // 7 is none of the three commands and must give an empty caption.
        int command;
        const char* caption;
    } cases[] = {{IDC_EVENT_ADD, "Add Event"}, {IDC_EVENT_EDIT, "Edit Event"}, {IDC_EVENT_COPY, "Copy Event"}, {7, ""}};
    for (const Case& c : cases) {
        EventRecord e = NewEvent();
        e.EditorCommand = c.command;
        // Not empty at the start, so that a step that never ran cannot pass for the empty caption
        // of the last case.
        std::string caption = "?";
        Edit(e, {[&](HWND editor) {
            caption = Text(editor);
            dawnrig::test::press_key(VK_ESCAPE);
        }});
        EXPECT_EQ(caption, c.caption);
    }
}

TEST_F(EventEditorTest, AddOpensOnAOneTimeEventOfTodayAndOkStoresItWithATwoDigitYear) {
    EventRecord e = NewEvent();
    std::string frequency, label, day, month, year, hour, minute;
    // This and the hot key start with values the checks below refuse, so they pass only if the
    // step has read the controls.
    bool disabled = true;
    LRESULT hot_key = -1;
    INT_PTR result = Edit(e, {[&](HWND editor) {
        char name[64] = "";
        HWND combo = GetDlgItem(editor, IDC_EDITOR_FREQUENCY);
        SendMessageA(combo, CB_GETLBTEXT, SendMessageA(combo, CB_GETCURSEL, 0, 0), reinterpret_cast<LPARAM>(name));
        frequency = name;
        label = Text(GetDlgItem(editor, IDC_EDITOR_FIRST_LABEL));
        day = FieldText(First(editor), 0);
        month = FieldText(First(editor), 1);
        year = FieldText(First(editor), 2);
        hour = FieldText(Second(editor), 0);
        minute = FieldText(Second(editor), 1);
        disabled = IsDlgButtonChecked(editor, IDC_EDITOR_DISABLED) != 0;
        hot_key = SendDlgItemMessageA(editor, IDC_EDITOR_HOT_KEY, HKM_GETHOTKEY, 0, 0);
        dawnrig::test::save_window_png(editor, dawnrig::test::artifact_dir() + "/event-editor-one-time.png");
        Ok(editor);
    }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(frequency, "One time");
    EXPECT_EQ(label, "D&ate:");
    EXPECT_EQ(day + "." + month + "." + year, "22.12.26");
    EXPECT_EQ(hour + ":" + minute, "09:05");
    EXPECT_FALSE(disabled);
    EXPECT_EQ(hot_key, 0);
    EXPECT_EQ(e.Frequency, OneTime);
    EXPECT_EQ(e.Enabled, 1);
    // OK reads the date back from the field, which shows 26, so the century is not stored.
    EXPECT_EQ(e.OnceDate.wYear, 26);
    EXPECT_EQ(e.OnceDate.wMonth, 12);
    EXPECT_EQ(e.OnceDate.wDay, 22);
    EXPECT_EQ(e.OnceTime.wHour, 9);
    EXPECT_EQ(e.OnceTime.wMinute, 5);
    EXPECT_EQ(e.OnceTime.wSecond, 0) << "only what the field shows";
    // NewEvent puts the 15 minutes in Period alone; OK copies them to PeriodLeft even though the
    // event is a one-time one.
    EXPECT_EQ(e.PeriodLeft.wMinute, 15);
    EXPECT_EQ(std::memcmp(&e.Period, &e.PeriodLeft, sizeof e.Period), 0);
}

// The one-time event's "Time:" typed digit by digit, each box selected as
// Tab leaves it: OK stores what was typed.
TEST_F(EventEditorTest, ATypedTimeIsWhatOkStores) {
    struct Case {
        const char *hour, *minute;
        WORD want_hour, want_minute;
    } cases[] = {{"09", "07", 9, 7}, {"11", "47", 11, 47}};
    for (const Case& c : cases) {
        EventRecord e = NewEvent();
        EXPECT_EQ(Edit(e, {[&](HWND editor) {
                      for (int k = 0; k < 2; ++k) {
                          HWND box = GetDlgItem(Second(editor), k);
                          SetFocus(box);
                          // With the whole text selected, the first digit replaces it. Otherwise
                          // the digits would be added to the hour and minute already shown.
                          SendMessageA(box, EM_SETSEL, 0, -1);
                          // The virtual-key codes of the digit keys equal the characters '0' to
                          // '9', so each character serves as its own key.
                          for (const char* d = k == 0 ? c.hour : c.minute; *d; ++d)
                              dawnrig::test::press_key(static_cast<UINT>(*d));
                      }
                      Ok(editor);
                  }}),
                  IDOK);
        EXPECT_EQ(e.OnceTime.wHour, c.want_hour) << c.hour;
        EXPECT_EQ(e.OnceTime.wMinute, c.want_minute) << c.minute;
    }
}

// Each label's access key takes the keyboard to the control the label
// names, and the command's text is left alone.
TEST_F(EventEditorTest, EachLabelsAccessKeyGoesToItsControl) {
    EventRecord e = NewEvent();
    // There has to be some text here for a stray letter to spoil: an Alt+letter that reached the
    // box as typing would change it.
    std::strcpy(e.CommandLine, "/bin/true");
    struct Case {
        UINT key;
        int control; // the control, or the field whose first box takes the keys
        bool field;
    } cases[] = {{'D', IDC_EDITOR_DESCRIPTION, false}, {'F', IDC_EDITOR_FREQUENCY, false},
                 {'A', IDC_EDITOR_FIRST_FIELD, true},   {'T', IDC_EDITOR_SECOND_FIELD, true},
                 {'C', IDC_EDITOR_COMMAND, false},      {'H', IDC_EDITOR_HOT_KEY, false}}; // last: it takes Alt+keys
    std::vector<HWND> focused, wanted;
    std::string command;
    Edit(e, {[&](HWND editor) {
        for (const Case& c : cases) {
            dawnrig::test::key_down(VK_MENU);
            dawnrig::test::press_key(c.key);
            dawnrig::test::key_up(VK_MENU);
            focused.push_back(GetFocus());
            HWND control = GetDlgItem(editor, c.control);
            // A field is a window with edit boxes inside, so the focus is expected on its box 0
            // and not on the field itself.
            wanted.push_back(c.field ? GetDlgItem(control, 0) : control);
        }
        command = Text(GetDlgItem(editor, IDC_EDITOR_COMMAND));
        dawnrig::test::press_key(VK_ESCAPE);
    }});
    EXPECT_EQ(focused, wanted);
    EXPECT_EQ(command, "/bin/true");
}

TEST_F(EventEditorTest, EachFrequencyShowsItsLabelAndFieldsAndSwitchingKeepsEveryBlock) {
    EventRecord e = NewEvent();
    // The minute and the day of the month are both 7 to show that only the minute is padded, "07"
    // against "7". Week days count from Sunday as 0, so 3 is Wednesday.
    e.HourlyMinute = 7;
    e.MonthDay = 7;
    e.WeekDay = 3;
    struct Seen {
        std::string label, first;
        bool second;
    };
    std::vector<Seen> seen;
    INT_PTR result = Edit(e, {[&](HWND editor) {
        // A changed date that is not yet confirmed comes back after a switch;
        // the restyled field takes no typing, only its spinner.
        HWND day = GetDlgItem(First(editor), 0);
        // The typed 15 must have no effect: the click up then takes the day from 22 to 23, not to
        // 16.
        Type(day, "15");
        SetFocus(day);
        ClickSpinner(First(editor), true);
        // OneTime comes last, so the changed date is read only after all the other frequencies
        // have used the same field.
        for (int f : {Hourly, Daily, Weekly, Monthly, Periodically, OneTime}) {
            ChooseFrequency(editor, f);
            HWND first = First(editor);
            std::string text = f == Daily || f == Periodically || f == OneTime
                                   ? FieldText(first, 0) + ":" + FieldText(first, 1)
                                   : FieldText(first, 0);
            // Replaces the two-box text from above, as a date has three boxes: day, month and
            // year.
            if (f == OneTime) text = FieldText(first, 0) + "." + FieldText(first, 1) + "." + FieldText(first, 2);
            seen.push_back({Text(GetDlgItem(editor, IDC_EDITOR_FIRST_LABEL)), text,
                            IsWindowVisible(Second(editor)) && IsWindowVisible(GetDlgItem(editor, IDC_EDITOR_SECOND_LABEL))});
            const char* names[] = {"one-time", "hourly", "daily", "weekly", "monthly", "periodically"};
            dawnrig::test::pump();
            dawnrig::test::save_window_png(editor,
                                           dawnrig::test::artifact_dir() + "/event-editor-" + names[f] + ".png");
        }
        Ok(editor);
    }});
    ASSERT_EQ(result, IDOK);
    // The checks below index six entries, so a shorter list must stop the test here.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].label, "&Minutes:");
    EXPECT_EQ(seen[0].first, "07") << "two digits for the minute";
    EXPECT_FALSE(seen[0].second);
    EXPECT_EQ(seen[1].label, "T&ime:");
    EXPECT_EQ(seen[1].first, "09:05");
    EXPECT_FALSE(seen[1].second);
    EXPECT_EQ(seen[2].label, "Day of &week:");
    EXPECT_EQ(seen[2].first, "Wednesday");
    EXPECT_TRUE(seen[2].second);
    EXPECT_EQ(seen[3].label, "Day &of month:");
    EXPECT_EQ(seen[3].first, "7") << "one digit for the day";
    EXPECT_TRUE(seen[3].second);
    EXPECT_EQ(seen[4].label, "Period:");
    EXPECT_EQ(seen[4].first, "00:15");
    EXPECT_FALSE(seen[4].second);
    EXPECT_EQ(seen[5].label, "D&ate:");
    EXPECT_EQ(seen[5].first, "23.12.26");
    EXPECT_TRUE(seen[5].second);
    // OK is pressed on a one-time event, yet the week day and the hourly minute must also come
    // through unchanged.
    EXPECT_EQ(e.OnceDate.wDay, 23);
    EXPECT_EQ(e.WeekDay, 3);
    EXPECT_EQ(e.HourlyMinute, 7);
}

TEST_F(EventEditorTest, AWeeklyDayChangesOnlyByItsSpinnerAndTheHourlyMinuteKeepsTwoDigits) {
    EventRecord e = NewEvent();
    e.EditorCommand = IDC_EVENT_EDIT;
    e.Frequency = Weekly;
    e.WeekDay = 6;
    e.WeeklyTime = At(7, 30);
    e.HourlyMinute = 8;
    std::vector<std::string> shown;
    INT_PTR result = Edit(e, {[&](HWND editor) {
        HWND first = First(editor);
        shown.push_back(FieldText(first, 0));
        shown.push_back(FieldText(Second(editor), 0) + ":" + FieldText(Second(editor), 1));
        Type(GetDlgItem(first, 0), "Monday");
        shown.push_back(FieldText(first, 0));
        ClickSpinner(first, true);
        shown.push_back(FieldText(first, 0));
        ChooseFrequency(editor, Hourly);
        // Fetched again, since the frequency has just been switched.
        first = First(editor);
        ClickSpinner(first, true);
        shown.push_back(FieldText(first, 0));
        // One click up made 08 into 09; two down from there give 07, still with its zero.
        ClickSpinner(first, false);
        ClickSpinner(first, false);
        shown.push_back(FieldText(first, 0));
        // OK stores the frequency on show, so the editor goes back to Weekly first. The minute set
        // under Hourly must be stored all the same.
        ChooseFrequency(editor, Weekly);
        Ok(editor);
    }});
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(shown, (std::vector<std::string>{"Saturday", "07:30", "Saturday", "Sunday", "09", "07"}));
    EXPECT_EQ(e.WeekDay, 0) << "the spinner wrapped from Saturday to Sunday";
    EXPECT_EQ(e.HourlyMinute, 7);
    EXPECT_EQ(e.Frequency, Weekly);
}

// The spin styles' field runs its frequency's range: PageUp shows its last
// value, PageDown its first.
TEST_F(EventEditorTest, EachSpunFieldRunsItsFrequencysRange) {
    struct Case {
        int frequency;
        const char *last, *first;
    } cases[] = {{Hourly, "59", "00"}, {Weekly, "Saturday", "Sunday"}, {Monthly, "31", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        EventRecord e = NewEvent();
        std::vector<std::string> shown;
        Edit(e, {[&](HWND editor) {
                 ChooseFrequency(editor, c.frequency);
                 SetFocus(GetDlgItem(First(editor), 0));
                 // VK_PRIOR is PageUp and VK_NEXT is PageDown, hence the last value before the
                 // first.
                 for (UINT key : {VK_PRIOR, VK_NEXT}) {
                     dawnrig::test::press_key(key);
                     shown.push_back(FieldText(First(editor), 0));
                 }
                 dawnrig::test::press_key(VK_ESCAPE);
             }});
        EXPECT_EQ(shown, (std::vector<std::string>{c.last, c.first}));
    }
}

TEST_F(EventEditorTest, OkStoresThePeriodTwiceTheSwitchAndTheTextsCut) {
    EventRecord e = NewEvent();
    e.Frequency = Periodically;
    e.Period = At(1, 30);
    // A period partly run down, 3 minutes left of 90. OK must start it afresh at 1:30, so the two
    // fields end up equal.
    e.PeriodLeft = At(0, 3);
    std::string command(300, 'c'), description(300, 'd');
    INT_PTR result = Edit(e, {[&](HWND editor) {
        Type(GetDlgItem(editor, IDC_EDITOR_COMMAND), command);
        Type(GetDlgItem(editor, IDC_EDITOR_DESCRIPTION), description);
        // The box says "disabled" while the record holds Enabled, so checking it must store 0.
        Click(GetDlgItem(editor, IDC_EDITOR_DISABLED));
        Ok(editor);
    }});
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(e.Period.wHour, 1);
    EXPECT_EQ(e.Period.wMinute, 30);
    EXPECT_EQ(std::memcmp(&e.Period, &e.PeriodLeft, sizeof e.Period), 0);
    EXPECT_EQ(e.Enabled, 0);
    EXPECT_EQ(std::string(e.CommandLine), command.substr(0, 259));
    EXPECT_EQ(std::string(e.Description), description.substr(0, 254));
}

TEST_F(EventEditorTest, TextsCutToTheirFieldsEndBetweenCharacters) {
    EventRecord e = NewEvent();
    // The single-byte "d" shifts the letters to odd offsets. The description's limit of 254 then
    // falls inside a letter, and 253 bytes stay: the "d" and 126 letters. Without it, 254 bytes
    // would be 127 whole letters and nothing would be split. The command needs no shift: its limit
    // of 259 is odd, and 129 letters make 258.
    std::string command, description = "d";
    for (int i = 0; i < 150; ++i) {
        command += "\xd0\xb6"; // Cyrillic zhe, two bytes, typed as two WM_CHARs
        description += "\xd0\xb6";
    }
    INT_PTR result = Edit(e, {[&](HWND editor) {
                              Type(GetDlgItem(editor, IDC_EDITOR_COMMAND), command);
                              Type(GetDlgItem(editor, IDC_EDITOR_DESCRIPTION), description);
                              Ok(editor);
                          }});
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(std::string(e.CommandLine), command.substr(0, 258))
        << "259 bytes would split a letter";
    EXPECT_EQ(std::string(e.Description), description.substr(0, 253))
        << "254 bytes would split a letter";
}

TEST_F(EventEditorTest, CancelEscAndTheCloseBoxLeaveTheRecordByteForByte) {
    const std::vector<std::function<void(HWND)>> ways = {
        [](HWND editor) { Click(GetDlgItem(editor, IDCANCEL)); },
        [](HWND) { dawnrig::test::press_key(VK_ESCAPE); },
        [](HWND editor) { SendMessageA(editor, WM_SYSCOMMAND, SC_CLOSE, 0); },
    };
    for (const auto& way : ways) {
        EventRecord e = NewEvent();
        // A pattern in the reserved bytes shows up any write to them, which zeros could hide.
        std::memset(e.Reserved, 0x5A, sizeof e.Reserved);
        EventRecord before = e;
        INT_PTR result = Edit(e, {[&](HWND editor) {
            // Both a text and the frequency are changed first, so that leaving has something to
            // discard.
            Type(GetDlgItem(editor, IDC_EDITOR_COMMAND), "/bin/true");
            ChooseFrequency(editor, Monthly);
            way(editor);
        }});
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(std::memcmp(&e, &before, sizeof e), 0);
    }
    // Without a record the dialog must end by itself with -1. No step is queued here that could
    // close it.
    EXPECT_EQ(DialogBoxParamA(ProgramInstance, MAKEINTRESOURCEA(IDD_EVENT_EDITOR), MainWindow, EventEditorProc, 0), -1);
}

TEST_F(EventEditorTest, AFrequencyOutsideTheListOpensAsAOneTimeEvent) {
    EventRecord e = NewEvent();
    // Beyond the end of the list. The editor falls back to its first entry, and OK then stores
    // that choice over the 42.
    e.Frequency = 42;
    std::string label;
    Edit(e, {[&](HWND editor) {
        label = Text(GetDlgItem(editor, IDC_EDITOR_FIRST_LABEL));
        Ok(editor);
    }});
    EXPECT_EQ(label, "D&ate:");
    EXPECT_EQ(e.Frequency, OneTime);
}

} // namespace
} // namespace scheduler_test
