// The dialog manager: templates laid out in their font's dialog units,
// creation up to WM_INITDIALOG, answers through DWLP_MSGRESULT, the modal
// loop and EndDialog, and the keyboard interface of IsDialogMessageA (Tab,
// arrows, Enter, Esc, mnemonics, the default button following the focus).
#include "dawnrig_test.h"
#include "template_bytes.h"
#include "test_resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Drives the dialog manager with real templates and simulated input, then checks what the dialog
// procedures and windows report. The fixture resets the test platform and the shared globals
// before each test. The procedures below then record messages, commands and focus in those globals
// while a test sends keys, clicks or clock ticks. Modeless tests create a dialog, act on it and
// read the record. Modal tests must install their idle callback first, because DialogBoxParamA
// returns only once the dialog has ended. Loops over cases clear the record themselves wherever an
// earlier case would spoil the comparison.
struct Seen {
    std::vector<std::string> messages;
    std::vector<int> commands;
    LPARAM init_param = 0;
    HWND init_focus = nullptr;
    bool controls_at_init = false;
    int focus_at_init = 0; // a control to focus in WM_INITDIALOG, which then returns FALSE
    int owner_ticks = 0;
    int owner_idle = 0;
};
// Window procedures are plain callbacks with no room for a test pointer, so they share this one
// record. SetUp clears it, and so does each loop that compares whole lists.
Seen seen;

HINSTANCE Module() {
    return GetModuleHandleA(nullptr);
}

// The return value for WM_INITDIALOG decides who sets the focus: TRUE lets the dialog manager
// focus the control in wp, FALSE keeps the focus set here. WM_COMMAND stores only the low word,
// the control id, so the notification code is dropped.
INT_PTR CALLBACK RecordingProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SETFONT: seen.messages.push_back("setfont"); return FALSE;
    case WM_INITDIALOG:
        seen.messages.push_back("initdialog");
        seen.init_param = lp;
        seen.init_focus = reinterpret_cast<HWND>(wp);
        // Looks for IDOK while WM_INITDIALOG is still running, which shows whether the controls
        // exist by then.
        seen.controls_at_init = GetDlgItem(dlg, IDOK) != nullptr;
        if (seen.focus_at_init == 0) return TRUE;
        SetFocus(GetDlgItem(dlg, seen.focus_at_init));
        return FALSE;
    case WM_COMMAND: seen.commands.push_back(LOWORD(wp)); return TRUE;
    }
    return FALSE;
}

// Ends a modal dialog with the id of any command.
INT_PTR CALLBACK EndingProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_SHOWWINDOW: seen.messages.push_back(wp ? "shown" : "hidden"); return FALSE;
    case WM_COMMAND:
        seen.commands.push_back(LOWORD(wp));
        // EndDialog only marks the dialog as ended and stores the result. The modal loop then
        // leaves and DialogBoxParamA returns this id.
        EndDialog(dlg, LOWORD(wp));
        return TRUE;
    }
    return FALSE;
}

// Counts two signs of a live modal loop: WM_TIMER dispatched to the owner, and WM_ENTERIDLE sent
// to it when the loop runs out of messages.
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_TIMER: ++seen.owner_ticks; return 0;
    case WM_ENTERIDLE: ++seen.owner_idle; return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// A control that asks for keys with WM_GETDLGCODE and records what reaches it.
LRESULT hungry_code = 0;
// Holds the keys in arrival order, as "key" plus the virtual key code or "char" plus the
// character.
std::vector<std::string> hungry_got;

// Gives the same answer to every WM_GETDLGCODE, whichever message is being asked about, so a test
// must set hungry_code before it presses a key.
LRESULT CALLBACK HungryProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_GETDLGCODE: return hungry_code;
    case WM_KEYDOWN: hungry_got.push_back("key " + std::to_string(wp)); return 0;
    case WM_CHAR: hungry_got.push_back(std::string("char ") + static_cast<char>(wp)); return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Tests compare control ids rather than handles, so a failure prints a readable number.
int FocusId() {
    return GetDlgCtrlID(GetFocus());
}

RECT RectInDialog(HWND dlg, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    // Treats the RECT as two points and maps both from the screen, named by the null window, to
    // the dialog's client area, where template coordinates apply.
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Alt must be down for the whole key press so that the letter arrives as a system key, and is
// released so that later keys arrive plain.
void AltKey(UINT vk) {
    dawnrig::test::key_down(VK_MENU);
    dawnrig::test::press_key(vk);
    dawnrig::test::key_up(VK_MENU);
}

// Shift is held around the whole press because the dialog manager reads its state when it handles
// Tab to choose the direction.
void ShiftTab() {
    dawnrig::test::key_down(VK_SHIFT);
    dawnrig::test::press_key(VK_TAB);
    dawnrig::test::key_up(VK_SHIFT);
}

// Button types are numbers in the low style bits, not separate flags, so the style is masked and
// then compared for equality.
DWORD ButtonType(HWND dlg, int id) {
    return GetWindowLongA(GetDlgItem(dlg, id), GWL_STYLE) & BS_TYPEMASK;
}


// Every test starts from a reset platform, a virtual clock at a fixed time and empty records.
// Windows a test leaves open are not destroyed one by one here; the tests rely on reset() between
// them.
class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 0, 0));
        seen = Seen{};
        hungry_code = 0;
        hungry_got.clear();
        // A class name can be registered only once per module, so the static initialiser runs for
        // the first test and later tests reuse its result.
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = OwnerProc;
            wc.lpszClassName = "DialogOwner";
            bool a = RegisterClassA(&wc) != 0;
            wc.lpfnWndProc = HungryProc;
            // KeyHungry is registered for this module, the same instance that the dialog creation
            // calls pass along.
            wc.hInstance = Module();
            wc.lpszClassName = "KeyHungry";
            return a && RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
    }
    void TearDown() override { dawnrig::test::reset(); }

    HWND Form(DLGPROC proc = RecordingProc) {
        HWND dlg = CreateDialogParamA(Module(), MAKEINTRESOURCEA(IDD_FORM), nullptr, proc, 0);
        // Delivers the messages that creation left in the queue, so that tests start with a
        // settled form.
        dawnrig::test::pump();
        return dlg;
    }
    // A visible popup takes the activation and the focus when it is created, which some tests use
    // to draw them away from a dialog.
    HWND Owner(int x = 100, int y = 50) {
        return CreateWindowExA(0, "DialogOwner", "owner", WS_POPUP | WS_VISIBLE, x, y, 200, 100,
                               nullptr, nullptr, nullptr, nullptr);
    }
};

// Horizontal units are quarters of the base width 6, vertical ones eighths of the base height 13,
// rounded to the nearest pixel with halves going up. For IDOK in the form, 40 * 6 / 4 = 60 and 100
// * 13 / 8 = 162.5, giving 163; the height 14 * 13 / 8 = 22.75 gives 23.
TEST_F(DialogTest, ControlsAreLaidOutInTheDialogUnitsOfTheTemplatesFont) {
    struct Case {
        int dialog;
        int control;
        RECT pixels; // left, top, width, height
    } cases[] = {
        {IDD_FORM, IDOK, {60, 163, 75, 23}},          // 40, 100, 50 x 14
        {IDD_FORM, IDC_LOUD, {158, 26, 120, 16}},     // 105, 16, 80 x 10
        {IDD_FORM, IDC_APPLY, {225, 163, 68, 23}},    // 150, 100, 45 x 14
        {IDD_SIMPLE, IDOK, {15, 16, 75, 23}},         // a DLGTEMPLATE: 10, 10, 50 x 14
        {IDD_WATCHLIKE, IDC_BAR, {29, 231, 291, 28}}, // 19, 142, 194 x 17
    };
    for (const Case& c : cases) {
        // Joins both ids into one number so that a failure names the dialog and the control.
        SCOPED_TRACE(c.dialog * 10000 + c.control);
        HWND dlg =
            CreateDialogParamA(Module(), MAKEINTRESOURCEA(c.dialog), nullptr, RecordingProc, 0);
        ASSERT_NE(dlg, nullptr);
        RECT r = RectInDialog(dlg, GetDlgItem(dlg, c.control));
        EXPECT_EQ(r.left, c.pixels.left);
        EXPECT_EQ(r.top, c.pixels.top);
        // The expected RECT keeps a width and a height in right and bottom, so the measured edges
        // are subtracted first.
        EXPECT_EQ(r.right - r.left, c.pixels.right);
        EXPECT_EQ(r.bottom - r.top, c.pixels.bottom);
        DestroyWindow(dlg);
    }
}

TEST_F(DialogTest, TheTemplatesFontIsTheDialogsAndEveryControlsWithBaseUnitsOfSixByThirteen) {
    HWND dlg = Form();
    auto font = reinterpret_cast<HFONT>(SendMessageA(dlg, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTA lf{};
    ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    // The height is negative because it measures the character without internal leading: 8 * 96 /
    // 72 = 10.67, rounded to 11.
    EXPECT_EQ(lf.lfHeight, -11) << "8 points at 96 dots per inch";
    EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
    for (int id : {IDC_CHOICE, IDC_FIRST, IDC_LOUD, IDC_PLAIN, IDOK, IDC_APPLY})
        EXPECT_EQ(SendDlgItemMessageA(dlg, id, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font))
            << id;
    // The same conversion through the public call: 50 * 6 / 4 = 75 and 14 * 13 / 8 = 22.75,
    // rounded to 23.
    RECT r{0, 0, 50, 14};
    ASSERT_TRUE(MapDialogRect(dlg, &r));
    EXPECT_EQ(r.right, 75);
    EXPECT_EQ(r.bottom, 23);
    RECT client;
    GetClientRect(dlg, &client);
    // 300 by 195 pixels is the size of 200 by 120 dialog units, measured on the client area, so
    // the frame and caption lie outside it.
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 195);
    HWND plain = Owner();
    EXPECT_FALSE(MapDialogRect(plain, &r)) << "only dialogs have dialog units";
}

// Covers two ways of placing a dialog. A centred one is centred on the screen even when it has an
// owner, while a positioned one counts from the owner's client area, or from the screen without an
// owner.
TEST_F(DialogTest, PlacementFrameAndVisibilityFollowTheTemplate) {
    HWND owner = Owner(100, 50);
    POINT owner_client{0, 0};
    ClientToScreen(owner, &owner_client);
    struct Case {
        int dialog;
        HWND owner;
        POINT origin; // of the window, on the screen; -1 for centred
        bool visible;
    } cases[] = {
        {IDD_FORM, nullptr, {-1, -1}, true},
        {IDD_FORM, owner, {-1, -1}, true},
        {IDD_SIMPLE, nullptr, {15, 33}, false},
        {IDD_SIMPLE, owner, {owner_client.x + 15, owner_client.y + 33}, false},
        {IDD_WATCHLIKE, nullptr, {-1, -1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        HWND dlg =
            CreateDialogParamA(Module(), MAKEINTRESOURCEA(c.dialog), c.owner, RecordingProc, 0);
        ASSERT_NE(dlg, nullptr);
        RECT w;
        GetWindowRect(dlg, &w);
        POINT expected = c.origin;
        // Centring depends on the finished window size, frame included, so the expected origin can
        // be worked out only after creation.
        if (expected.x < 0)
            expected = POINT{(GetSystemMetrics(SM_CXSCREEN) - (w.right - w.left)) / 2,
                             (GetSystemMetrics(SM_CYSCREEN) - (w.bottom - w.top)) / 2};
        EXPECT_EQ(w.left, expected.x);
        EXPECT_EQ(w.top, expected.y);
        // The template asks for the frame with a dialog style, and the manager turns it into this
        // extended window style.
        EXPECT_TRUE(GetWindowLongA(dlg, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME) << "DS_MODALFRAME";
        EXPECT_EQ(IsWindowVisible(dlg) != FALSE, c.visible);
        // All templates here end up with the system's own dialog class.
        char cls[16] = "";
        GetClassNameA(dlg, cls, sizeof cls);
        EXPECT_STREQ(cls, "#32770");
        DestroyWindow(dlg);
    }
}

TEST_F(DialogTest, WmInitDialogComesBeforeCreateDialogReturnsAndDecidesTheFocus) {
    struct Case {
        int focus_at_init;
        // With 0 the procedure returns TRUE and the manager focuses IDC_FIRST. With IDC_APPLY it
        // sets the focus itself and returns FALSE, and that choice must survive.
        int focused;
    } cases[] = {{0, IDC_FIRST}, {IDC_APPLY, IDC_APPLY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus_at_init);
        seen = Seen{};
        seen.focus_at_init = c.focus_at_init;
        HWND dlg =
            CreateDialogParamA(Module(), MAKEINTRESOURCEA(IDD_FORM), nullptr, RecordingProc, 77);
        ASSERT_NE(dlg, nullptr);
        // Nothing is pumped before this check: both messages are sent during the creation call.
        // The font comes first, so WM_INITDIALOG can already rely on it.
        EXPECT_EQ(seen.messages, (std::vector<std::string>{"setfont", "initdialog"}));
        EXPECT_EQ(seen.init_param, 77);
        EXPECT_TRUE(seen.controls_at_init);
        EXPECT_EQ(seen.init_focus, GetDlgItem(dlg, IDC_FIRST)) << "the first tab stop";
        EXPECT_EQ(FocusId(), c.focused);
        DestroyWindow(dlg);
    }
}

// Returning TRUE makes the dialog manager answer with DWLP_MSGRESULT, while FALSE leaves the
// message to its default handling. Colour messages are an exception, and their return value is
// itself the brush.
INT_PTR CALLBACK AnsweringProc(HWND dlg, UINT msg, WPARAM, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_APP: SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 1234); return TRUE;
    case WM_APP + 1: SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 99); return FALSE;
    case WM_CTLCOLORDLG: return reinterpret_cast<INT_PTR>(GetStockObject(BLACK_BRUSH));
    }
    return FALSE;
}

// The order of the cases matters: WM_APP + 1 follows a message that left 1234 behind and sets 99
// itself, yet must answer 0. DM_GETDEFID is not handled by the procedure, so the manager answers
// with the default id and its marker in the high word.
TEST_F(DialogTest, AHandledMessageIsAnsweredWithDwlpMsgResultAndColourMessagesDirectly) {
    HWND dlg = Form(AnsweringProc);
    struct Case {
        UINT message;
        LRESULT answer;
    } cases[] = {
        {WM_APP, 1234},
        {WM_APP + 1, 0}, // not handled: the default answer, whatever was set
        {WM_CTLCOLORDLG, reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH))},
        {DM_GETDEFID, MAKELONG(IDOK, DC_HASDEFID)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(dlg, c.message, 0, 0), c.answer) << c.message;
    EXPECT_EQ(dawnrig::test::pixel(dlg, 2, 2), RGB(0, 0, 0))
        << "the background is the WM_CTLCOLORDLG brush";
}

// The timer is due every 1000 milliseconds and the virtual clock moves only when the idle callback
// advances it. Three advances give ticks 1, 2 and 3, and the next idle call ends the dialog with
// 42.
TEST_F(DialogTest, AModalLoopKeepsTheOwnersTimersRunningAndGivesTheOwnerBack) {
    struct Case {
        int dialog;
        bool idle_messages;
    } cases[] = {{IDD_MODAL, true}, {IDD_WATCHLIKE, false}}; // the second has DS_NOIDLEMSG
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        seen = Seen{};
        HWND owner = Owner();
        // Without a timer function the tick arrives as WM_TIMER in OwnerProc, so it counts only if
        // the dialog's loop dispatches messages for other windows too.
        SetTimer(owner, 7, 1000, nullptr);
        HWND shown = nullptr;
        // Both start at the opposite of what is expected, so the checks fail if the callback never
        // runs.
        bool owner_enabled = true, visible = false;
        dawnrig::test::while_modal_idle([&](HWND dlg) {
            shown = dlg;
            owner_enabled = IsWindowEnabled(owner) != FALSE;
            visible = IsWindowVisible(dlg) != FALSE;
            if (seen.owner_ticks < 3) {
                dawnrig::test::advance_clock(1000);
                return true;
            }
            EndDialog(dlg, 42);
            return false;
        });
        INT_PTR result =
            DialogBoxParamA(Module(), MAKEINTRESOURCEA(c.dialog), owner, EndingProc, 0);
        EXPECT_EQ(result, 42);
        EXPECT_EQ(seen.owner_ticks, 3);
        EXPECT_FALSE(owner_enabled) << "disabled while the dialog is open";
        // IDD_WATCHLIKE stays hidden when created modeless, as the placement test shows, so here
        // the modal call itself must have shown it.
        EXPECT_TRUE(visible);
        EXPECT_TRUE(IsWindowEnabled(owner));
        // The owner has to be enabled again before the dialog goes away, or the activation could
        // not return to it.
        EXPECT_EQ(GetActiveWindow(), owner);
        EXPECT_FALSE(IsWindow(shown));
        EXPECT_EQ(seen.owner_idle > 0, c.idle_messages);
        DestroyWindow(owner);
    }
}

// All routes must arrive as a single WM_COMMAND whose id becomes the result. Enter presses the
// default button, Tab first moves to Retry, and WM_CLOSE is turned into IDCANCEL by the default
// handling.
TEST_F(DialogTest, AModalDialogEndsWithTheCommandOfItsButtonsAndKeys) {
    using dawnrig::test::press_key;
    struct Case {
        const char* how;
        std::function<void(HWND)> act;
        INT_PTR result;
    } cases[] = {
        {"click OK, whose id is IDCANCEL",
         [](HWND d) { dawnrig::test::click(GetDlgItem(d, IDCANCEL), 10, 10); }, IDCANCEL},
        {"click Retry", [](HWND d) { dawnrig::test::click(GetDlgItem(d, IDRETRY), 10, 10); },
         IDRETRY},
        {"Enter", [](HWND) { press_key(VK_RETURN); }, IDCANCEL},
        {"Esc", [](HWND) { press_key(VK_ESCAPE); }, IDCANCEL},
        {"Tab, then Enter",
         [](HWND) {
             press_key(VK_TAB);
             press_key(VK_RETURN);
         },
         IDRETRY},
        {"Alt+R", [](HWND) { AltKey('R'); }, IDRETRY},
        {"R alone", [](HWND) { press_key('R'); }, IDRETRY},
        {"the close box", [](HWND d) { SendMessageA(d, WM_CLOSE, 0, 0); }, IDCANCEL},
    };
    HWND owner = Owner();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        seen = Seen{};
        // Queued before the call below, which blocks until the action has ended the dialog.
        dawnrig::test::when_modal_idle(c.act);
        EXPECT_EQ(DialogBoxParamA(Module(), MAKEINTRESOURCEA(IDD_MODAL), owner, EndingProc, 0),
                  c.result);
        // Exactly one command is expected, so a key that also triggered a second button would fail
        // here.
        EXPECT_EQ(seen.commands, (std::vector<int>{static_cast<int>(c.result)}));
    }
}

// Ends the dialog before it was ever shown. WM_SHOWWINDOW is recorded only for showing, with wp
// nonzero, so that hiding does not count.
INT_PTR CALLBACK EndingAtInitProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) {
        EndDialog(dlg, 7);
        return TRUE;
    }
    if (msg == WM_SHOWWINDOW && wp) seen.messages.push_back("shown");
    return FALSE;
}

// In a modal dialog the early result 7 must come back with no showing in between. A modeless
// dialog has no loop to leave, so EndDialog only hides it and the window lives on until it is
// destroyed.
TEST_F(DialogTest, EndDialogDuringInitialisationReturnsWithoutShowingAndHidesAModelessDialog) {
    EXPECT_EQ(DialogBoxParamA(Module(), MAKEINTRESOURCEA(IDD_MODAL), Owner(), EndingAtInitProc, 0),
              7);
    EXPECT_TRUE(seen.messages.empty());
    HWND dlg = Form();
    ASSERT_TRUE(IsWindowVisible(dlg));
    EXPECT_TRUE(EndDialog(dlg, 5));
    EXPECT_TRUE(IsWindow(dlg));
    EXPECT_FALSE(IsWindowVisible(dlg));
    EXPECT_FALSE(EndDialog(Owner(), 5)) << "not a dialog";
}

// Five tabs go once round the form. The radio group counts as one stop, so IDC_SECOND and
// IDC_THIRD do not appear, and the fifth Tab wraps to IDC_FIRST.
TEST_F(DialogTest, TabAndShiftTabGoOverTheTabStopsInOrder) {
    HWND dlg = Form();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(FocusId(), IDC_FIRST);
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        dawnrig::test::press_key(VK_TAB);
        order.push_back(FocusId());
    }
    EXPECT_EQ(order, (std::vector<int>{IDC_LOUD, IDOK, IDCANCEL, IDC_APPLY, IDC_FIRST}));
    // Going backwards from the first stop wraps to the last one.
    ShiftTab();
    EXPECT_EQ(FocusId(), IDC_APPLY);
    EnableWindow(GetDlgItem(dlg, IDC_FIRST), FALSE);
    dawnrig::test::press_key(VK_TAB);
    EXPECT_EQ(FocusId(), IDC_LOUD) << "a disabled control is passed over";
}

// Arrows stay inside the group and wrap at both ends: Down from IDC_THIRD gives IDC_FIRST, and Up
// from there gives IDC_THIRD again. The focus and the check mark move together.
TEST_F(DialogTest, ArrowKeysMoveWithinAGroupAndPickRadioButtons) {
    HWND dlg = Form();
    struct Step {
        UINT key;
        int focused;
    } steps[] = {
        {VK_DOWN, IDC_SECOND}, {VK_RIGHT, IDC_THIRD}, {VK_DOWN, IDC_FIRST}, {VK_UP, IDC_THIRD}};
    for (const Step& s : steps) {
        dawnrig::test::press_key(s.key);
        EXPECT_EQ(FocusId(), s.focused);
        for (int id : {IDC_FIRST, IDC_SECOND, IDC_THIRD})
            EXPECT_EQ(IsDlgButtonChecked(dlg, id), id == s.focused ? BST_CHECKED : BST_UNCHECKED)
                << id;
    }
    // One command per arrow, each from the newly picked button; the one losing its mark sends
    // none.
    EXPECT_EQ(seen.commands, (std::vector<int>{IDC_SECOND, IDC_THIRD, IDC_FIRST, IDC_THIRD}));
    // Tab comes back into the group at its choice.
    dawnrig::test::press_key(VK_TAB);
    EXPECT_EQ(FocusId(), IDC_LOUD);
    ShiftTab();
    EXPECT_EQ(FocusId(), IDC_THIRD);
}

// A focused push button becomes the default and takes Enter. With the focus on a check box or
// radio button, Enter goes to the dialog's own default, IDOK unless DM_SETDEFID changed it.
TEST_F(DialogTest, EnterPressesTheFocusedPushButtonOrElseTheDefaultAndEscIsCancel) {
    struct Case {
        int focus;
        int defid; // DM_SETDEFID first, 0 for none
        int entered;
        int shown_default;
    } cases[] = {
        {IDC_LOUD, 0, IDOK, IDOK},
        {IDC_FIRST, 0, IDOK, IDOK},
        {IDCANCEL, 0, IDCANCEL, IDCANCEL},
        {IDC_APPLY, 0, IDC_APPLY, IDC_APPLY},
        {IDC_LOUD, IDC_APPLY, IDC_APPLY, IDC_APPLY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus * 1000 + c.defid);
        seen = Seen{};
        HWND dlg = Form();
        if (c.defid) SendMessageA(dlg, DM_SETDEFID, c.defid, 0);
        // The TRUE says that wParam is a window handle. This message is used instead of SetFocus
        // because it also moves the default button's border.
        SendMessageA(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, c.focus)), TRUE);
        EXPECT_EQ(FocusId(), c.focus);
        for (int id : {IDOK, IDCANCEL, IDC_APPLY})
            EXPECT_EQ(ButtonType(dlg, id), id == c.shown_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)
                << id;
        dawnrig::test::press_key(VK_RETURN);
        // RecordingProc does not close the dialog on a command, so Esc still reaches the same form
        // after Enter.
        dawnrig::test::press_key(VK_ESCAPE);
        EXPECT_EQ(seen.commands, (std::vector<int>{c.entered, IDCANCEL}));
        DestroyWindow(dlg);
    }
}

// Check boxes and radio buttons take the focus and the mark when their mnemonic is pressed, while
// a push button fires and leaves the focus alone. A letter works without Alt as long as the
// focused control does not want characters.
TEST_F(DialogTest, MnemonicsReachTheirControls) {
    using dawnrig::test::press_key;
    struct Case {
        const char* keys;
        std::function<void()> press;
        int focused;
        std::vector<int> commands;
        int checked; // 0 for none of the radio buttons and the check box
    } cases[] = {
        {"Alt+L ticks the check box", [] { AltKey('L'); }, IDC_LOUD, {IDC_LOUD}, IDC_LOUD},
        {"Alt+S picks a radio button", [] { AltKey('S'); }, IDC_SECOND, {IDC_SECOND}, IDC_SECOND},
        {"Alt+H, in the middle of a word", [] { AltKey('H'); }, IDC_THIRD, {IDC_THIRD}, IDC_THIRD},
        {"Alt+A presses a push button where it is", [] { AltKey('A'); }, IDC_FIRST, {IDC_APPLY}, 0},
        {"A alone, while a button has the focus",
         [] { press_key('A'); },
         IDC_FIRST,
         {IDC_APPLY},
         0},
        {"Alt+C: a group box hands on to the next tab stop",
         [] {
             // The form opens with the focus on IDC_FIRST, so it is moved away first; otherwise
             // the jump back by Alt+C would not show.
             press_key(VK_TAB);
             AltKey('C');
         },
         IDC_FIRST,
         {},
         0},
        {"Alt+P: && is no mnemonic", [] { AltKey('P'); }, IDC_FIRST, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        seen = Seen{};
        HWND dlg = Form();
        c.press();
        EXPECT_EQ(FocusId(), c.focused);
        EXPECT_EQ(seen.commands, c.commands);
        for (int id : {IDC_FIRST, IDC_SECOND, IDC_THIRD, IDC_LOUD})
            EXPECT_EQ(IsDlgButtonChecked(dlg, id), id == c.checked ? BST_CHECKED : BST_UNCHECKED)
                << id;
        DestroyWindow(dlg);
    }
}

// Before using a key itself, the dialog manager asks the focused control what it wants. Code 0
// leaves Tab, Enter and the mnemonics to the dialog; the other codes each claim the key pressed in
// their case.
TEST_F(DialogTest, AControlKeepsTheKeysItAsksForWithWmGetDlgCode) {
    dawnrig::test::TemplateBytes t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 120, 60, "Keys", 2);
    // The first tab stop, so it has the focus when the dialog opens.
    t.item("KeyHungry", "", WS_TABSTOP, 5, 5, 50, 14, 300);
    t.item("button", "&OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 60, 5, 50, 14, IDOK);
    struct Case {
        LRESULT code;
        std::function<void()> press;
        std::vector<std::string> got;
        std::vector<int> commands;
        int focused;
    } cases[] = {
        {0, [] { dawnrig::test::press_key(VK_TAB); }, {}, {}, IDOK},
        {DLGC_WANTTAB, [] { dawnrig::test::press_key(VK_TAB); }, {"key 9", "char \t"}, {}, 300},
        {0, [] { dawnrig::test::press_key(VK_RETURN); }, {}, {IDOK}, 300},
        {DLGC_WANTALLKEYS,
         [] { dawnrig::test::press_key(VK_RETURN); },
         {"key 13", "char \r"},
         {},
         300},
        {DLGC_WANTARROWS, [] { dawnrig::test::press_key(VK_DOWN); }, {"key 40"}, {}, 300},
        {0, [] { dawnrig::test::press_key('O'); }, {"key 79"}, {IDOK}, 300},
        {DLGC_WANTCHARS, [] { dawnrig::test::press_key('O'); }, {"key 79", "char o"}, {}, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        seen = Seen{};
        // Set before creation, since the dialog manager may ask for the code from then on.
        hungry_code = c.code;
        hungry_got.clear();
        HWND dlg = CreateDialogIndirectParamA(Module(), t.get(), nullptr, RecordingProc, 0);
        ASSERT_NE(dlg, nullptr);
        dawnrig::test::pump();
        ASSERT_EQ(FocusId(), 300);
        c.press();
        EXPECT_EQ(hungry_got, c.got);
        EXPECT_EQ(seen.commands, c.commands);
        EXPECT_EQ(FocusId(), c.focused);
        DestroyWindow(dlg);
    }
}

// Activation returns the focus to the control that last had it, IDC_LOUD, and not to the first tab
// stop. The same holds after hiding and showing the dialog.
TEST_F(DialogTest, EachDialogGetsItsFocusBackWhenActivatedAgain) {
    HWND dlg = Form();
    dawnrig::test::press_key(VK_TAB);
    ASSERT_EQ(FocusId(), IDC_LOUD);
    HWND other = Owner();
    EXPECT_EQ(GetFocus(), other);
    SetActiveWindow(dlg);
    EXPECT_EQ(FocusId(), IDC_LOUD);
    ShowWindow(dlg, SW_HIDE);
    ShowWindow(dlg, SW_SHOW);
    EXPECT_EQ(FocusId(), IDC_LOUD);
}

// The number cases sit at the edges: 4294967295 is the largest unsigned value, 2147483648 is one
// too many for a signed one, and -2147483648 just fits. Leading blanks are skipped, but trailing
// letters make the whole text fail with 0.
TEST_F(DialogTest, ItemsAreReachedByTheirIds) {
    HWND dlg = Form();
    struct Case {
        const char* text;
        BOOL is_signed;
        UINT value;
        BOOL translated;
    } cases[] = {
        {"42", FALSE, 42, TRUE},        {"  -17", TRUE, static_cast<UINT>(-17), TRUE},
        {"-17", FALSE, 0, FALSE},       {"12a", FALSE, 0, FALSE},
        {"", FALSE, 0, FALSE},          {"4294967295", FALSE, 4294967295u, TRUE},
        {"2147483648", TRUE, 0, FALSE}, {"-2147483648", TRUE, 0x80000000u, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(SetDlgItemTextA(dlg, IDC_PLAIN, c.text));
        // Neither TRUE nor FALSE, so a call that left the flag unwritten would be noticed.
        BOOL translated = -1;
        EXPECT_EQ(GetDlgItemInt(dlg, IDC_PLAIN, &translated, c.is_signed), c.value);
        EXPECT_EQ(translated, c.translated);
    }
    SetDlgItemInt(dlg, IDC_PLAIN, static_cast<UINT>(-5), TRUE);
    char text[16];
    // The returned length, 2 for "-5", leaves out the terminating zero.
    EXPECT_EQ(GetDlgItemTextA(dlg, IDC_PLAIN, text, sizeof text), 2u);
    EXPECT_STREQ(text, "-5");
    // No control has this id. The buffer still holds "-5" from above, so the next check shows that
    // it was emptied.
    EXPECT_EQ(GetDlgItemTextA(dlg, 999, text, sizeof text), 0u);
    EXPECT_STREQ(text, "");

    EXPECT_TRUE(CheckRadioButton(dlg, IDC_FIRST, IDC_THIRD, IDC_SECOND));
    EXPECT_TRUE(CheckDlgButton(dlg, IDC_LOUD, BST_CHECKED));
    for (int id : {IDC_FIRST, IDC_SECOND, IDC_THIRD, IDC_LOUD})
        EXPECT_EQ(IsDlgButtonChecked(dlg, id),
                  id == IDC_SECOND || id == IDC_LOUD ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(SendDlgItemMessageA(dlg, IDC_LOUD, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(DialogTest, AFormLooksClassic) {
    HWND dlg = Form();
    // Puts the focus on the check box, so IDOK keeps the default button's black frame.
    dawnrig::test::press_key(VK_TAB);
    dawnrig::test::pump();
    EXPECT_EQ(dawnrig::test::pixel(GetDlgItem(dlg, IDOK), 0, 0), RGB(0, 0, 0))
        << "the default button's frame";
    EXPECT_EQ(dawnrig::test::pixel(GetDlgItem(dlg, IDCANCEL), 0, 0), RGB(255, 255, 255))
        << "a raised bevel";
    EXPECT_EQ(dawnrig::test::pixel(dlg, 2, 2), GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(
        dawnrig::test::save_window_png(dlg, dawnrig::test::artifact_dir() + "/dialog_form.png"));
}

} // namespace
