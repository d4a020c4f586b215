// Dialogs inside dialogs and windows of controls inside them: a DS_CONTROL
// page in its host, with push-like radio buttons in one group that no
// WS_GROUP starts; a WS_EX_CONTROLPARENT window whose controls Tab and the
// arrow keys reach; hidden controls, which the keyboard passes over and
// which do not show.
#include "dawnrig_test.h"
#include "button_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

HINSTANCE Module() {
    return GetModuleHandleA(nullptr);
}

// What the dialog procedures record for the tests. Host and page append to the same commands list,
// so it also shows the order in which commands reached the two.
struct Seen {
    std::vector<std::string> messages;
    std::vector<int> commands;
};
Seen seen;

// Records each WM_COMMAND whatever its notification code, whereas PageProc records clicks only.
INT_PTR CALLBACK HostProc(HWND, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND: seen.commands.push_back(LOWORD(wp)); return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK PageProc(HWND, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    // lParam is the value given to CreateDialogParamA, so the 5 from AddPage gives "page init 5".
    // Returning TRUE lets the dialog manager set the focus.
    case WM_INITDIALOG: seen.messages.push_back("page init " + std::to_string(lp)); return TRUE;
    case WM_COMMAND:
        // Buttons can send other notifications as well, such as those about focus; leaving them
        // out makes one click one entry.
        if (HIWORD(wp) == BN_CLICKED) seen.commands.push_back(LOWORD(wp));
        return TRUE;
    }
    return FALSE;
}

// Gives the identifier alone, not the dialog it belongs to, so the tests rely on host and page
// identifiers being distinct.
int FocusId() {
    return GetDlgCtrlID(GetFocus());
}

void ShiftTab() {
    dawnrig::test::key_down(VK_SHIFT);
    dawnrig::test::press_key(VK_TAB);
    dawnrig::test::key_up(VK_SHIFT);
}

// Holds Alt down around the key, as a mnemonic needs; the letter is passed as its virtual key,
// which for A to Z is the capital letter.
void AltKey(UINT vk) {
    dawnrig::test::key_down(VK_MENU);
    dawnrig::test::press_key(vk);
    dawnrig::test::key_up(VK_MENU);
}

// Notes the focus after each press, so the starting control is absent at the front and, when the
// presses make a full round, comes last.
std::vector<int> TabCycle(int presses) {
    std::vector<int> order;
    for (int i = 0; i < presses; ++i) {
        dawnrig::test::press_key(VK_TAB);
        order.push_back(FocusId());
    }
    return order;
}

RECT RectIn(HWND dlg, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    // A null source window means screen coordinates. A RECT is laid out as two POINTs, hence the
    // cast and the count of 2.
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The radio buttons alone. Their group also holds push buttons and a check box, which Checked must
// not count.
const int radios[] = {IDC_SOUND, IDC_PROGRAM, IDC_MESSAGE, IDC_CLOSE_ALL};

class DialogNestingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 0, 0));
        seen = Seen{};
        host = CreateDialogParamA(Module(), MAKEINTRESOURCEA(IDD_PAGE_HOST), nullptr, HostProc, 0);
        ASSERT_NE(host, nullptr);
        dawnrig::test::pump();
    }
    void TearDown() override { dawnrig::test::reset(); }

    // Puts the page into the host, then returns the focus to the host's first button, because
    // creating a visible page can move it. Tests that count Tab presses depend on that start.
    void AddPage() {
        page = CreateDialogParamA(Module(), MAKEINTRESOURCEA(IDD_NOTIFY_PAGE), host, PageProc, 5);
        ASSERT_NE(page, nullptr);
        dawnrig::test::pump();
        Focus(host, IDC_HOST_FIRST);
    }
    // The message goes to the host even for a control on the page, since the host runs the
    // keyboard for both; dlg only says where to look up the identifier. The check afterwards stops
    // a test from going on with the wrong start.
    void Focus(HWND dlg, int id) {
        SendMessageA(host, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, id)), TRUE);
        ASSERT_EQ(FocusId(), id);
    }
    // Gives 0 when no radio button is checked, the identifier when one is, and -1 for two or more.
    // With IDC_SOUND and IDC_MESSAGE both checked, found goes from 0 to IDC_SOUND and then to -1,
    // which matches no expected identifier.
    int Checked() {
        int found = 0;
        for (int id : radios)
            if (IsDlgButtonChecked(page, id) == BST_CHECKED) found = found == 0 ? id : -1;
        return found;
    }
    void Click(int id) {
        // The virtual clock moves on a second, so two clicks on the same button, as in the group
        // test, are not taken for a double click.
        dawnrig::test::advance(1000); // apart from the click before
        dawnrig::test::click(GetDlgItem(page, id), 20, 5);
    }

    HWND host = nullptr;
    HWND page = nullptr;
};

TEST_F(DialogNestingTest, ADsControlDialogHasNoFrameAndJoinsItsHostsKeyboard) {
    AddPage();
    EXPECT_EQ(seen.messages, (std::vector<std::string>{"page init 5"}));
    EXPECT_EQ(GetParent(page), host);
    LONG style = GetWindowLongA(page, GWL_STYLE);
    EXPECT_FALSE(style & WS_CAPTION) << "no caption of its own";
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_TRUE(GetWindowLongA(page, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
    RECT r = RectIn(host, page);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    // Horizontal dialog units are quarters of the base width: 240 * 6 / 4 = 360 pixels with a base
    // width of 6. A frame would make the window rectangle wider than that.
    EXPECT_EQ(r.right - r.left, 360) << "240 dialog units, no frame";

    // With no radio button checked, all four are tab stops. The round runs through the host's
    // three buttons and the page's eight stops, 11 in all, as if they were one dialog.
    EXPECT_EQ(TabCycle(11),
              (std::vector<int>{IDC_HOST_SECOND, IDOK, IDC_SOUND, IDC_BROWSE_SOUND, IDC_PROGRAM,
                                IDC_BROWSE_PROGRAM, IDC_MESSAGE, IDC_CLOSE_ALL, IDC_CONFIRM,
                                IDC_INLINE, IDC_HOST_FIRST}));
    ShiftTab();
    EXPECT_EQ(FocusId(), IDC_INLINE);
    // The same search without any key: from the host's last button it steps down into the page
    // because of WS_EX_CONTROLPARENT.
    EXPECT_EQ(GetNextDlgTabItem(host, GetDlgItem(host, IDOK), FALSE), GetDlgItem(page, IDC_SOUND));

    // Checked by the program, a radio button is where Tab comes into the
    // group; inside it, Tab goes on in order.
    CheckDlgButton(page, IDC_MESSAGE, BST_CHECKED);
    Focus(host, IDC_HOST_FIRST);
    EXPECT_EQ(TabCycle(7), (std::vector<int>{IDC_HOST_SECOND, IDOK, IDC_MESSAGE, IDC_CLOSE_ALL,
                                             IDC_CONFIRM, IDC_INLINE, IDC_HOST_FIRST}));
    // Undone so that the click below starts with no choice made.
    CheckDlgButton(page, IDC_MESSAGE, BST_UNCHECKED);

    // Once a radio button is the choice, the others are no tab stops.
    Click(IDC_MESSAGE);
    Focus(host, IDC_HOST_FIRST);
    // Compare with the round above: IDC_CLOSE_ALL has dropped out, since a click takes the tab
    // stop from the other radio buttons, and the two push buttons ahead of the choice are reached
    // again.
    EXPECT_EQ(TabCycle(8),
              (std::vector<int>{IDC_HOST_SECOND, IDOK, IDC_BROWSE_SOUND, IDC_BROWSE_PROGRAM,
                                IDC_MESSAGE, IDC_CONFIRM, IDC_INLINE, IDC_HOST_FIRST}));

    // The page's mnemonics work from anywhere in the host.
    seen.commands.clear();
    // A radio button's mnemonic both focuses and checks it. The page hears of this one and the
    // host of Alt+F below, so the shared list ends with one command from each.
    AltKey('P');
    EXPECT_EQ(FocusId(), IDC_PROGRAM);
    EXPECT_EQ(Checked(), IDC_PROGRAM);
    AltKey('F');
    EXPECT_EQ(seen.commands, (std::vector<int>{IDC_PROGRAM, IDC_HOST_FIRST}));
}

TEST_F(DialogNestingTest, APageMadeHiddenLeavesTheFocusAloneUntilShown) {
    Focus(host, IDC_HOST_SECOND);
    HWND hidden =
        CreateDialogParamA(Module(), MAKEINTRESOURCEA(IDD_HIDDEN_PAGE), host, PageProc, 0);
    ASSERT_NE(hidden, nullptr);
    dawnrig::test::pump();
    EXPECT_FALSE(IsWindowVisible(hidden));
    // PageProc returned TRUE from WM_INITDIALOG, which normally lets the first control take the
    // focus; for a hidden page that must not happen.
    EXPECT_EQ(FocusId(), IDC_HOST_SECOND);
    dawnrig::test::press_key(VK_TAB);
    EXPECT_EQ(FocusId(), IDOK) << "its controls are not reached while it is hidden";
    dawnrig::test::press_key(VK_TAB);
    EXPECT_EQ(FocusId(), IDC_HOST_FIRST);
    ShowWindow(hidden, SW_SHOW);
    // Starts again from OK, the control just before the page, so the same key press that skipped
    // the page now enters it.
    Focus(host, IDOK);
    dawnrig::test::press_key(VK_TAB);
    EXPECT_EQ(FocusId(), IDC_HIDDEN_BOX);
}

TEST_F(DialogNestingTest, PushLikeRadioButtonsOfAGroupExcludeEachOtherByClicks) {
    AddPage();
    // The steps build on each other: checked and confirm are the whole expected state after the
    // click, not just what it changed.
    struct Step {
        int click;
        int checked;
        UINT confirm;
    } steps[] = {
        {IDC_PROGRAM, IDC_PROGRAM, BST_UNCHECKED},
        {IDC_CLOSE_ALL, IDC_CLOSE_ALL, BST_UNCHECKED},
        {IDC_CONFIRM, IDC_CLOSE_ALL, BST_CHECKED}, // a check box of the group
        {IDC_BROWSE_SOUND, IDC_CLOSE_ALL, BST_CHECKED},
        {IDC_SOUND, IDC_SOUND, BST_CHECKED},
        {IDC_SOUND, IDC_SOUND, BST_CHECKED}, // clicking the choice keeps it
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.click);
        seen.commands.clear();
        Click(s.click);
        EXPECT_EQ(Checked(), s.checked);
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_CONFIRM), s.confirm);
        // Each click sends exactly one command, even on the button that is already the choice, and
        // none comes from the button that loses its check.
        EXPECT_EQ(seen.commands, (std::vector<int>{s.click}));
        // The state must also be visible. The corner pixel belongs to the bevel, which is black
        // for a pressed button and the highlight colour for a raised one.
        for (int id : radios) {
            // Down while it is the choice, up otherwise.
            COLORREF corner = dawnrig::test::pixel(GetDlgItem(page, id), 0, 0);
            EXPECT_EQ(corner, id == s.checked ? RGB(0, 0, 0) : GetSysColor(COLOR_3DHILIGHT)) << id;
        }
    }
}

TEST_F(DialogNestingTest, ArrowKeysGoRoundTheGroupAndCheckTheRadioButtonsTheyReach) {
    AddPage();
    // Gives the walk its start: the click both checks the button and focuses it.
    Click(IDC_SOUND);
    ASSERT_EQ(FocusId(), IDC_SOUND);
    struct Step {
        const char* what;
        // Changes the page before the key is pressed; most steps leave it empty, so it is tested
        // before it is called.
        std::function<void(HWND page)> before;
        UINT key;
        int focused;
        int checked;
    } steps[] = {
        {"onto a push button", nullptr, VK_DOWN, IDC_BROWSE_SOUND, IDC_SOUND},
        {"onto a radio button", nullptr, VK_RIGHT, IDC_PROGRAM, IDC_PROGRAM},
        {"past a push button", nullptr, VK_DOWN, IDC_BROWSE_PROGRAM, IDC_PROGRAM},
        {"onto the next", nullptr, VK_DOWN, IDC_MESSAGE, IDC_MESSAGE},
        {"onto the last", nullptr, VK_DOWN, IDC_CLOSE_ALL, IDC_CLOSE_ALL},
        {"onto the check box, which is not ticked", nullptr, VK_DOWN, IDC_CONFIRM, IDC_CLOSE_ALL},
        {"past the group box, round to the first", nullptr, VK_DOWN, IDC_SOUND, IDC_SOUND},
        {"back round", nullptr, VK_UP, IDC_CONFIRM, IDC_SOUND},
        {"past a hidden and a disabled one",
         [](HWND p) {
             ShowWindow(GetDlgItem(p, IDC_CLOSE_ALL), SW_HIDE);
             EnableWindow(GetDlgItem(p, IDC_MESSAGE), FALSE);
         },
         VK_UP, IDC_BROWSE_PROGRAM, IDC_SOUND},
        {"Left", nullptr, VK_LEFT, IDC_PROGRAM, IDC_PROGRAM},
    };
    // Each step goes on from the focus the last one left. The focus moves at each press, but the
    // check moves only on landing on a radio button, so "onto a push button" leaves IDC_SOUND
    // checked while IDC_BROWSE_SOUND has the focus.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.before) s.before(page);
        dawnrig::test::press_key(s.key);
        EXPECT_EQ(FocusId(), s.focused);
        EXPECT_EQ(Checked(), s.checked);
    }
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_CONFIRM), BST_UNCHECKED);
    // Tab leaves the group for the next tab stop after it, and the page for the host.
    dawnrig::test::press_key(VK_TAB);
    EXPECT_EQ(FocusId(), IDC_BROWSE_PROGRAM);
}

// A window of controls, as a composite field is: WS_EX_CONTROLPARENT,
// with tab stops of its own.
std::vector<int> box_commands;

// Controls notify their direct parent, so clicks on the fields arrive here. DefWindowProcA does
// not pass WM_COMMAND on, so the dialog hears nothing of them.
LRESULT CALLBACK FieldBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND) box_commands.push_back(LOWORD(wp));
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Creates the box inside dlg and replaces the contents of fields with its three buttons, numbered
// 310 to 312. The windows belong to dlg and go with it.
HWND FieldBox(HWND dlg, std::vector<HWND>& fields) {
    // A static initialiser runs once in the process, as registering the same class name a second
    // time would fail.
    static bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = FieldBoxProc;
        // A class background may be a system colour index plus one in place of a brush; the one
        // keeps index 0 apart from a null brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "FieldBox";
        return RegisterClassA(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    // The box has WS_TABSTOP itself, yet Tab is expected to go to the controls in it, not to stop
    // on the box. Windows take a child's identifier through the menu parameter, here 300.
    HWND box =
        CreateWindowExA(WS_EX_CONTROLPARENT, "FieldBox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10,
                        10, 200, 30, dlg, reinterpret_cast<HMENU>(300), nullptr, nullptr);
    fields.clear();
    for (int k = 0; k < 3; ++k) {
        // Only the first field starts a group, so the three form one and the arrow keys go round
        // among them.
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (k == 0 ? WS_GROUP : 0);
        fields.push_back(CreateWindowExA(
            0, "button", k == 2 ? "&Zone" : "00", style, 5 + k * 60, 5, 50, 20, box,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(310 + k)), nullptr, nullptr));
    }
    return box;
}

TEST_F(DialogNestingTest, TabGoesIntoAWindowOfControlsAndOutAgain) {
    std::vector<HWND> fields;
    HWND box = FieldBox(host, fields);
    Focus(host, IDC_HOST_FIRST);
    // The box was created after the host's own controls, so its fields follow OK in the tab order.
    EXPECT_EQ(TabCycle(6),
              (std::vector<int>{IDC_HOST_SECOND, IDOK, 310, 311, 312, IDC_HOST_FIRST}));
    ShiftTab();
    EXPECT_EQ(FocusId(), 312);
    EXPECT_EQ(GetNextDlgTabItem(host, fields[2], FALSE), GetDlgItem(host, IDC_HOST_FIRST));
    EXPECT_EQ(GetNextDlgTabItem(host, GetDlgItem(host, IDC_HOST_FIRST), TRUE), fields[2]);
    // From the last field the search wraps to the first instead of going on into the host's
    // controls.
    EXPECT_EQ(GetNextDlgGroupItem(host, fields[2], FALSE), fields[0]) << "the fields' own group";
    // The arrow keys stay in the fields' group.
    dawnrig::test::press_key(VK_DOWN);
    EXPECT_EQ(FocusId(), 310);
    dawnrig::test::press_key(VK_UP);
    EXPECT_EQ(FocusId(), 312);
    // Their mnemonics too are the dialog's; a push button is pressed where
    // it is and tells the window it is in.
    Focus(host, IDOK);
    box_commands.clear();
    seen.commands.clear();
    AltKey('Z');
    EXPECT_EQ(FocusId(), IDOK);
    EXPECT_EQ(box_commands, (std::vector<int>{312}));
    EXPECT_TRUE(seen.commands.empty());
    // Hidden or disabled, the window and all in it are passed over.
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        if (hide)
            ShowWindow(box, SW_HIDE);
        else
            EnableWindow(box, FALSE);
        // From OK the next stop would be field 310. The fields are themselves still enabled and
        // not hidden, so it is the state of the box around them that must count.
        Focus(host, IDOK);
        dawnrig::test::press_key(VK_TAB);
        EXPECT_EQ(FocusId(), IDC_HOST_FIRST);
        // Both calls are made whichever change was tried, so the next round starts with the box
        // shown and enabled.
        ShowWindow(box, SW_SHOW);
        EnableWindow(box, TRUE);
    }
}

TEST_F(DialogNestingTest, HiddenControlsAreNotReachedByTheKeyboardAndDoNotShow) {
    HWND second = GetDlgItem(host, IDC_HOST_SECOND);
    // Taken before hiding, in the host's coordinates, so that the same spot can be sampled with
    // the button there, gone and back.
    RECT r = RectIn(host, second);
    const COLORREF white = GetSysColor(COLOR_3DHILIGHT), face = GetSysColor(COLOR_3DFACE);
    ASSERT_EQ(dawnrig::test::pixel(host, r.left, r.top), white) << "its bevel";
    ShowWindow(second, SW_HIDE);
    // Hiding only marks the area behind for repainting; the pump lets the host paint over it
    // before the pixels are read.
    dawnrig::test::pump();
    EXPECT_EQ(dawnrig::test::pixel(host, r.left, r.top), face) << "gone from the dialog";
    EXPECT_EQ(dawnrig::test::pixel(host, r.left + 20, r.top + 10), face);
    struct Case {
        const char* what;
        std::function<void()> act;
        int focused;
    } cases[] = {
        {"Tab", [] { dawnrig::test::press_key(VK_TAB); }, IDOK},
        {"Down", [] { dawnrig::test::press_key(VK_DOWN); }, IDC_HOST_FIRST},
        {"Alt+C", [] { AltKey('C'); }, IDC_HOST_FIRST},
    };
    // The focus starts on the first button each time. Tab skips the hidden second one and lands on
    // OK, Down finds no other button to go to and stays, and Alt+C must neither move the focus nor
    // send a command.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Focus(host, IDC_HOST_FIRST);
        seen.commands.clear();
        c.act();
        EXPECT_EQ(FocusId(), c.focused);
        EXPECT_TRUE(seen.commands.empty());
    }
    ShowWindow(second, SW_SHOW);
    dawnrig::test::pump();
    EXPECT_EQ(dawnrig::test::pixel(host, r.left, r.top), white) << "shown again";
    Focus(host, IDC_HOST_FIRST);
    dawnrig::test::press_key(VK_TAB);
    EXPECT_EQ(FocusId(), IDC_HOST_SECOND);
    EXPECT_TRUE(
        dawnrig::test::save_window_png(host, dawnrig::test::artifact_dir() + "/dialog_host.png"));
}

// Makes a picture for a person to look at, with a pressed radio button, a ticked check box and a
// disabled button. Only the saving is checked, not the pixels.
TEST_F(DialogNestingTest, APageInItsHostRendersForTheEye) {
    AddPage();
    Click(IDC_PROGRAM);
    Click(IDC_CONFIRM);
    EnableWindow(GetDlgItem(page, IDC_CLOSE_ALL), FALSE);
    dawnrig::test::pump();
    EXPECT_TRUE(
        dawnrig::test::save_window_png(host, dawnrig::test::artifact_dir() + "/dialog_page.png"));
}

} // namespace
