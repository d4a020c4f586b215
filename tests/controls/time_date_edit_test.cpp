// The Time_Date_Edit field, as the event editor's template makes it: its
// fields and separators, the spinner and the paging keys, the restyle that
// refuses typing, and the messages each layout answers.
#include "dawnrig_test.h"

#include "controls/time_date_edit.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// What the dialog heard as WM_NOTIFY: wParam and the header.
struct Note {
    WPARAM id;
    NMHDR header;
};
std::vector<Note> notes;

INT_PTR CALLBACK QuietProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY)
        notes.push_back(Note{wParam, *reinterpret_cast<const NMHDR*>(lParam)});
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class TimeDateEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        dawnrig::test::reset();
        static ATOM registered = RegisterTimeDateEditClass(GetModuleHandleA(nullptr));
        ASSERT_NE(registered, 0);
        dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_EVENT_EDITOR), nullptr, QuietProc, 0);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        control = GetDlgItem(dialog, IDC_EDITOR_FIRST_FIELD);
        ASSERT_NE(control, nullptr);
        dawnrig::test::pump();
        notes.clear();
    }
    void TearDown() override {
        if (IsWindow(dialog)) DestroyWindow(dialog);
        dawnrig::test::reset();
    }

    // The fields are child windows with the ids 0, 1 and 2 from left to right; null means that the
    // layout has no such field.
    HWND Field(int k) const { return GetDlgItem(control, k); }
    HWND Spinner() const { return GetDlgItem(control, 115); }
    static std::string Text(HWND w) {
        char text[64] = "";
        GetWindowTextA(w, text, sizeof text);
        return text;
    }
    // Usable only in a layout that answers TDM_SETTIME with 1. A failed ASSERT leaves this helper,
    // not the calling test.
    void SetTime(const SYSTEMTIME& t) { ASSERT_EQ(SendMessageA(control, TDM_SETTIME, reinterpret_cast<WPARAM>(&t), 0), 1); }
    SYSTEMTIME GetTime() {
        SYSTEMTIME t;
        // The filler shows which members the control writes: one it left alone would come back as
        // 0xAB bytes, not as 0.
        std::memset(&t, 0xAB, sizeof t);
        last_result = SendMessageA(control, TDM_GETTIME, reinterpret_cast<WPARAM>(&t), 0);
        return t;
    }
    void ClickSpinner(bool up) {
        RECT r;
        GetClientRect(Spinner(), &r);
        // The upper half counts up and the lower half down, so the click goes to a quarter or
        // three quarters of the height: y 5 or 15 in a spinner 20 high.
        dawnrig::test::click(Spinner(), r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
    }
    // The spinner's range as the field gave it: lower, upper.
    std::pair<int, int> Range() const {
        LRESULT r = SendMessageA(control, TDM_GETRANGE, 0, 0);
        // The upper end is in the low word and the lower end in the high word, as in
        // MAKELPARAM(59, 0) for 0 to 59. The casts to short keep the sign of a negative end.
        return {static_cast<short>(HIWORD(r)), static_cast<short>(LOWORD(r))};
    }

    HWND dialog = nullptr;
    HWND control = nullptr;
    LRESULT last_result = 0;
};

TEST_F(TimeDateEditTest, TheTemplatesFieldShowsHourAndMinuteWithAColonAndASpinner) {
    EXPECT_NE(Field(0), nullptr);
    EXPECT_NE(Field(1), nullptr);
    EXPECT_EQ(Field(2), nullptr);
    EXPECT_NE(Spinner(), nullptr);
    // With this style the dialog's keyboard navigation goes into the control and reaches its
    // fields.
    EXPECT_TRUE(GetWindowLongA(control, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
    SYSTEMTIME t{};
    t.wHour = 9;
    t.wMinute = 7;
    SetTime(t);
    EXPECT_EQ(Text(Field(0)), "09");
    EXPECT_EQ(Text(Field(1)), "07");
    dawnrig::test::pump();
    dawnrig::test::save_window_png(dialog, dawnrig::test::artifact_dir() + "/time-date-edit-time.png");
    // The colon stands between the two fields, in the window text colour.
    RECT f0, f1;
    GetWindowRect(Field(0), &f0);
    GetWindowRect(Field(1), &f1);
    POINT from{f0.right, f0.top}, to{f1.left, f0.bottom};
    // The field rectangles are in screen coordinates, while the pixels are read relative to the
    // control.
    ScreenToClient(control, &from);
    ScreenToClient(control, &to);
    int ink = 0;
    for (int y = from.y; y < to.y; ++y)
        for (int x = from.x; x < to.x; ++x)
            ink += dawnrig::test::pixel(control, x, y) == GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_GT(ink, 0) << "a separator is drawn";
}

TEST_F(TimeDateEditTest, TheSpinnerFirstOnlyFocusesTheHourThenCountsTheFocusedField) {
    // Takes the focus out of the control, so that the first click finds no field to count.
    SetFocus(GetDlgItem(dialog, IDOK));
    SYSTEMTIME t{};
    t.wHour = 22;
    t.wMinute = 58;
    SetTime(t);
    ClickSpinner(true);
    EXPECT_EQ(GetFocus(), Field(0));
    EXPECT_EQ(Text(Field(0)), "22") << "the first click only puts the focus on the hour";
    ClickSpinner(true);
    EXPECT_EQ(Text(Field(0)), "23");
    ClickSpinner(true);
    EXPECT_EQ(Text(Field(0)), "00") << "the hour wraps";
    SetFocus(Field(1));
    ClickSpinner(false);
    EXPECT_EQ(Text(Field(1)), "57");
}

TEST_F(TimeDateEditTest, PagingKeysJumpToTheEndsOfTheFieldsRange) {
    SYSTEMTIME t{};
    t.wHour = 12;
    t.wMinute = 30;
    SetTime(t);
    struct Case {
        int field;
        UINT key;
        const char* shown;
    } cases[] = {{0, VK_PRIOR, "23"}, {0, VK_NEXT, "00"}, {0, VK_HOME, "23"}, {0, VK_END, "00"},
                 {1, VK_PRIOR, "59"}, {1, VK_NEXT, "00"}, {1, VK_HOME, "59"}, {1, VK_END, "00"}};
    for (const Case& c : cases) {
        SetFocus(Field(c.field));
        dawnrig::test::press_key(c.key);
        EXPECT_EQ(Text(Field(c.field)), c.shown) << "field " << c.field << ", key " << c.key;
    }
}

TEST_F(TimeDateEditTest, TheDateLayoutCutsTheYearToTwoDigitsAndTheDaySpinnerFollowsTheMonth) {
    ASSERT_EQ(SendMessageA(control, TDM_SETSTYLE, TDS_DATE, 0), 1);
    ASSERT_NE(Field(2), nullptr);
    SYSTEMTIME t{};
    t.wDay = 3;
    t.wMonth = 2;
    t.wYear = 1999;
    SetTime(t);
    EXPECT_EQ(Text(Field(0)), "03");
    EXPECT_EQ(Text(Field(1)), "02");
    EXPECT_EQ(Text(Field(2)), "99");
    t.wYear = 2005;
    SetTime(t);
    EXPECT_EQ(Text(Field(2)), "05");
    SYSTEMTIME back = GetTime();
    EXPECT_EQ(last_result, 1);
    EXPECT_EQ(back.wYear, 5);
    EXPECT_EQ(back.wMonth, 2);
    EXPECT_EQ(back.wDay, 3);
    EXPECT_EQ(back.wHour, 0) << "the rest is cleared";
    EXPECT_EQ(back.wDayOfWeek, 0);

    struct Case {
        int month, year, days;
    } cases[] = {{1, 2005, 31},  {2, 2005, 28},  {3, 2005, 31}, {4, 2005, 30}, {5, 2005, 31},
                 {6, 2005, 30},  {7, 2005, 31},  {8, 2005, 31}, {9, 2005, 30}, {10, 2005, 31},
                 {11, 2005, 30}, {12, 2005, 31}, {2, 2004, 29}, {2, 2000, 29}, {13, 2005, 31}};
    for (const Case& c : cases) {
        t.wMonth = static_cast<WORD>(c.month);
        t.wYear = static_cast<WORD>(c.year);
        SetTime(t);
        SetFocus(Field(1));
        SetFocus(Field(0));
        EXPECT_EQ(Range(), std::make_pair(1, c.days)) << "month " << c.month;
    }
    dawnrig::test::pump();
    dawnrig::test::save_window_png(dialog, dawnrig::test::artifact_dir() + "/time-date-edit-date.png");
}

TEST_F(TimeDateEditTest, AfterARestyleTypingIsRefusedButTheSpinnerAndTheTextStillChangeIt) {
    ASSERT_EQ(SendMessageA(control, TDM_SETSTYLE, TDS_SPINNUMBER, 0), 1);
    // The restyle adds TDS_NOEDIT itself; the message asked for TDS_SPINNUMBER alone.
    EXPECT_TRUE(GetWindowLongA(control, GWL_STYLE) & TDS_NOEDIT);
    SendMessageA(control, TDM_SETRANGE, 0, MAKELPARAM(59, 0));
    SendMessageA(control, TDM_SETPOS, 0, 7);
    SendMessageA(control, TDM_SETTEXT, 0, reinterpret_cast<LPARAM>("07"));
    SetFocus(Field(0));
    dawnrig::test::press_key('5');
    dawnrig::test::press_key(VK_DELETE);
    // Sent straight to the edit box, past the key messages, so the character itself must be
    // refused too.
    SendMessageA(Field(0), WM_CHAR, '3', 0);
    EXPECT_EQ(Text(Field(0)), "07");
    char text[16] = "";
    // The result is the text's length without the terminating zero, 2 for "07".
    EXPECT_EQ(SendMessageA(control, TDM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)), 2);
    EXPECT_STREQ(text, "07");
    EXPECT_EQ(LOWORD(SendMessageA(control, TDM_GETPOS, 0, 0)), 7);
    // Refusing to type must not swallow every key: Up still takes the position from 7 to 8.
    dawnrig::test::press_key(VK_UP);
    EXPECT_EQ(LOWORD(SendMessageA(control, TDM_GETPOS, 0, 0)), 8) << "the arrows still move the spinner";
}

TEST_F(TimeDateEditTest, EachLayoutAnswersOnlyItsOwnMessages) {
    char text[16] = "x";
    EXPECT_EQ(SendMessageA(control, TDM_SETTEXT, 0, reinterpret_cast<LPARAM>("12")), 0);
    EXPECT_EQ(SendMessageA(control, TDM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)), 0);
    EXPECT_STREQ(text, "x");
    ASSERT_EQ(SendMessageA(control, TDM_SETSTYLE, TDS_SPINTEXT, 0), 1);
    SYSTEMTIME t{};
    t.wHour = 5;
    EXPECT_EQ(SendMessageA(control, TDM_SETTIME, reinterpret_cast<WPARAM>(&t), 0), 0);
    SYSTEMTIME back = GetTime();
    EXPECT_EQ(last_result, 0);
    SYSTEMTIME zero{};
    EXPECT_EQ(std::memcmp(&back, &zero, sizeof zero), 0);
    EXPECT_EQ(SendMessageA(control, 1289, 0, 0), 0) << "a number of no message of the field's";
}

// A field made by the program with a style of its own, not restyled, so
// that the user may type into it.
HWND MakeField(HWND parent, DWORD style) {
    return CreateWindowExA(WS_EX_CLIENTEDGE, "Time_Date_Edit", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 108, 21,
                           parent, reinterpret_cast<HMENU>(INT_PTR{3000}), GetModuleHandleA(nullptr), nullptr);
}

// Digits typed into a box, the box's text selected first as Tab leaves it.
void TypeInto(HWND box, const char* digits) {
    SetFocus(box);
    SendMessageA(box, EM_SETSEL, 0, -1);
    for (const char* d = digits; *d; ++d) dawnrig::test::press_key(static_cast<UINT>(*d));
}

// The pixels of a box's text colour.
int InkOf(HWND box) {
    RECT r;
    GetClientRect(box, &r);
    int ink = 0;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) ink += dawnrig::test::pixel(box, x, y) == GetSysColor(COLOR_WINDOWTEXT);
    return ink;
}

TEST_F(TimeDateEditTest, TwoTypedDigitsAreTakenShownWholeAndHeld) {
    struct Case {
        const char *hour, *minute;
        WORD want_hour, want_minute;
    } cases[] = {{"09", "07", 9, 7}, {"11", "47", 11, 47}, {"23", "59", 23, 59}};
    for (const Case& c : cases) {
        TypeInto(Field(0), c.hour);
        TypeInto(Field(1), c.minute);
        EXPECT_EQ(Text(Field(0)), c.hour);
        EXPECT_EQ(Text(Field(1)), c.minute);
        SYSTEMTIME t = GetTime();
        EXPECT_EQ(t.wHour, c.want_hour);
        EXPECT_EQ(t.wMinute, c.want_minute);
        // The focused box keeps its first digit in view.
        EXPECT_EQ(SendMessageA(Field(1), EM_GETFIRSTVISIBLELINE, 0, 0), 0) << c.minute;
    }
    // Both digits drawn whole: "88" has twice the ink of "8".
    SetFocus(GetDlgItem(dialog, IDOK));
    SetWindowTextA(Field(0), "8");
    dawnrig::test::pump();
    int one = InkOf(Field(0));
    SetWindowTextA(Field(0), "88");
    dawnrig::test::pump();
    EXPECT_GT(one, 0);
    EXPECT_EQ(InkOf(Field(0)), 2 * one) << "the second digit is cut";
}

// Each change of an edit box's text, typed or set, reaches the dialog as
// TDN_UPDATE from the field itself.
TEST_F(TimeDateEditTest, EveryChangeOfABoxIsReportedAsTdnUpdate) {
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a digit typed", [&] { TypeInto(Field(1), "4"); }},
        {"the time set",
         [&] {
             SYSTEMTIME t{};
             t.wHour = 3;
             SetTime(t);
         }},
        {"the spinner",
         [&] {
             SetFocus(Field(0));
             ClickSpinner(true);
         }},
        {"the text of a spin style",
         [&] {
             ASSERT_EQ(SendMessageA(control, TDM_SETSTYLE, TDS_SPINTEXT, 0), 1);
             notes.clear();
             SendMessageA(control, TDM_SETTEXT, 0, reinterpret_cast<LPARAM>("Monday"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        notes.clear();
        c.change();
        int updates = 0;
        for (const Note& n : notes) {
            if (n.header.code != TDN_UPDATE) continue;
            ++updates;
            EXPECT_EQ(n.id, static_cast<WPARAM>(IDC_EDITOR_FIRST_FIELD));
            EXPECT_EQ(n.header.hwndFrom, control);
            EXPECT_EQ(n.header.idFrom, static_cast<UINT_PTR>(IDC_EDITOR_FIRST_FIELD));
        }
        EXPECT_GT(updates, 0);
    }
}

TEST_F(TimeDateEditTest, TheArrowsGoOnFromTheTypedValue) {
    SYSTEMTIME t{};
    t.wHour = 1;
    SetTime(t);
    TypeInto(Field(0), "5");
    dawnrig::test::press_key(VK_UP);
    EXPECT_EQ(Text(Field(0)), "06");
    TypeInto(Field(0), "20");
    ClickSpinner(false);
    EXPECT_EQ(Text(Field(0)), "19");
}

TEST_F(TimeDateEditTest, TheSingleBoxStandsWhereTheFieldsStand) {
    RECT field;
    GetWindowRect(Field(0), &field);
    ASSERT_EQ(SendMessageA(control, TDM_SETSTYLE, TDS_SPINNUMBER, 0), 1);
    RECT single;
    GetWindowRect(Field(0), &single);
    EXPECT_EQ(single.top, field.top);
    EXPECT_EQ(single.bottom, field.bottom);
}

// 29 February in a leap year, and a day beyond the end of a month that the
// spinner or the keyboard changed brought down to its last day.
TEST_F(TimeDateEditTest, TheDayFollowsTheMonthAndTheLeapYear) {
    HWND date = MakeField(dialog, TDS_DATE);
    ASSERT_NE(date, nullptr);
    auto box = [&](int k) { return GetDlgItem(date, k); };
    auto shown = [&] { return Text(box(0)) + "." + Text(box(1)) + "." + Text(box(2)); };
    auto set = [&](WORD day, WORD month, WORD year) {
        SetFocus(GetDlgItem(dialog, IDOK));
        SYSTEMTIME t{};
        t.wDay = day;
        t.wMonth = month;
        t.wYear = year;
        SendMessageA(date, TDM_SETTIME, reinterpret_cast<WPARAM>(&t), 0);
    };
    auto spin = [&](int k, UINT key) {
        SetFocus(box(k));
        dawnrig::test::press_key(key);
    };

    set(28, 2, 2024);
    spin(0, VK_UP);
    EXPECT_EQ(shown(), "29.02.24") << "2024 is a leap year";
    spin(0, VK_UP);
    EXPECT_EQ(shown(), "01.02.24");
    set(28, 2, 2026);
    spin(0, VK_UP);
    EXPECT_EQ(shown(), "01.02.26");

    set(31, 3, 2026);
    spin(1, VK_UP);
    EXPECT_EQ(shown(), "30.04.26") << "the spinner's month";
    set(31, 1, 2026);
    TypeInto(box(1), "02");
    EXPECT_EQ(shown(), "28.02.26") << "a typed month";
    set(29, 2, 2024);
    TypeInto(box(2), "25");
    EXPECT_EQ(shown(), "28.02.25") << "a typed year";
    set(31, 12, 2026);
    TypeInto(box(1), "6");
    EXPECT_EQ(shown(), "31.6.26") << "a month of one digit is taken when the box is left";
    SetFocus(box(0));
    EXPECT_EQ(shown(), "30.6.26");
    DestroyWindow(date);
}

} // namespace
