// The "msctls_hotkey32" class: key combinations typed into it in a dialog,
// the modifiers shown while held, clearing keys, the keys it leaves to the
// dialog, HKM_SETRULES, EN_CHANGE, HKM_SETHOTKEY and HKM_GETHOTKEY, and the
// field's look with its text and caret.
#include "dawnrig_test.h"
#include "template_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Drives a hot-key field inside a modeless dialog with simulated keys and direct messages, then
// compares its packed value, its text, the notifications it sent and its pixels. A test calls
// Dialog() first, which builds the window and stores the field in the fixture, where Value() and
// Changes() read it. DialogProc appends the dialog's WM_COMMANDs to one shared list, so a test
// that counts them has to clear the list after its preparations. A loop over cases that need a
// fresh field destroys its dialog at the end of each round, before the next one takes over the
// stored handle.
constexpr WORD en_change = 0x0300;
constexpr int id_hotkey = 100, id_exit = 101, id_other = 102;

// The defaulted comparison lets whole lists of commands be compared with one EXPECT_EQ, so order
// and number are checked along with the contents.
struct Command {
    int id;
    int code;
    bool operator==(const Command&) const = default;
};
// Global because DialogProc is a plain callback with no way to reach the fixture. SetUp empties
// it, so nothing carries over from one test to the next.
std::vector<Command> commands;

// TRUE for WM_INITDIALOG lets the dialog manager give the focus to the first tab stop, which is
// the hot-key field; the typing tests depend on that. Commands are recorded but not acted on:
// IDCANCEL from Esc leaves the dialog open, so the field can still be read afterwards.
INT_PTR CALLBACK DialogProc(HWND, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND: commands.push_back({LOWORD(wp), HIWORD(wp)}); return TRUE;
    }
    return FALSE;
}


// Calls nest to build a combination, and the modifiers come up in the reverse order of going down.
// Control around Menu around F5 gives Ctrl down, Alt down, F5 pressed, Alt up, Ctrl up.
void With(UINT modifier, const std::function<void()>& inner) {
    dawnrig::test::key_down(modifier);
    inner();
    dawnrig::test::key_up(modifier);
}

// The buffer starts as an empty string and the copy is cut at 63 characters, well above the
// longest text expected here.
std::string Text(HWND hwnd) {
    char buffer[64] = "";
    GetWindowTextA(hwnd, buffer, sizeof buffer);
    return buffer;
}

class HotKeyControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 0, 0));
        commands.clear();
    }
    void TearDown() override { dawnrig::test::reset(); }

    // A hot-key field with the focus, an "E&xit" button and another field.
    HWND Dialog(DWORD field_style = 0) {
        // The field is the first item, which makes it the first tab stop, and the exit button
        // comes next, which is where Tab is expected to land. Both buttons carry mnemonics so that
        // typed letters have something to trigger by mistake.
        dawnrig::test::TemplateBytes t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 160, 60, "Event", 3);
        t.item(HOTKEY_CLASSA, "", WS_TABSTOP | field_style, 5, 5, 100, 14, id_hotkey);
        t.item("button", "E&xit", WS_TABSTOP | BS_PUSHBUTTON, 110, 5, 45, 14, id_exit);
        t.item("button", "&Other", WS_TABSTOP | BS_PUSHBUTTON, 110, 25, 45, 14, id_other);
        HWND dlg =
            CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.get(), nullptr, DialogProc, 0);
        dawnrig::test::pump();
        // A second call overwrites this handle, so Value() and Changes() speak of the newest
        // dialog's field.
        hotkey = GetDlgItem(dlg, id_hotkey);
        return dlg;
    }
    // The low byte is the virtual key and the high byte the HOTKEYF_ flags. Ctrl+Alt+F5 reads
    // 0x0674: 0x74 for F5, and 2 for Ctrl plus 4 for Alt above it.
    WORD Value() const { return static_cast<WORD>(SendMessageA(hotkey, HKM_GETHOTKEY, 0, 0)); }
    // Adds up a true or false per command, so commands from the buttons or with another code count
    // as zero.
    int Changes() const {
        int n = 0;
        for (const Command& c : commands)
            n += c.id == id_hotkey && c.code == en_change;
        return n;
    }

    HWND hotkey = nullptr;
};

TEST_F(HotKeyControlTest, KeysTypedIntoTheFieldBecomeItsHotKey) {
    using dawnrig::test::press_key;
    // Each row is typed into a fresh dialog, so a row's value and text come from its own keys
    // alone. The value is checked after the modifiers were let go, which shows that a finished
    // combination outlives them.
    struct Case {
        const char* what;
        std::function<void()> keys;
        WORD value;
        const char* text;
    } cases[] = {
        {"Ctrl+Alt+F5", [] { With(VK_CONTROL, [] { With(VK_MENU, [] { press_key(VK_F5); }); }); },
         MAKEWORD(VK_F5, HOTKEYF_CONTROL | HOTKEYF_ALT), "Ctrl + Alt + F5"},
        {"Shift+A", [] { With(VK_SHIFT, [] { press_key('A'); }); }, MAKEWORD('A', HOTKEYF_SHIFT),
         "Shift + A"},
        {"Alt+X, which is also the button's mnemonic",
         [] { With(VK_MENU, [] { press_key('X'); }); }, MAKEWORD('X', HOTKEYF_ALT), "Alt + X"},
        {"Ctrl+Shift+Alt+Z",
         [] {
             // Shift goes down first here, yet the expected text names Ctrl first: the order of
             // the names is fixed and doesn't follow the order of pressing.
             With(VK_SHIFT,
                  [] { With(VK_CONTROL, [] { With(VK_MENU, [] { press_key('Z'); }); }); });
         },
         MAKEWORD('Z', HOTKEYF_CONTROL | HOTKEYF_SHIFT | HOTKEYF_ALT), "Ctrl + Shift + Alt + Z"},
        {"F5 alone", [] { press_key(VK_F5); }, MAKEWORD(VK_F5, 0), "F5"},
        {"O alone, also a mnemonic", [] { press_key('O'); }, MAKEWORD('O', 0), "O"},
        {"Home: an extended key", [] { press_key(VK_HOME); }, MAKEWORD(VK_HOME, HOTKEYF_EXT),
         "Home"},
        {"Ctrl+Insert", [] { With(VK_CONTROL, [] { press_key(VK_INSERT); }); },
         MAKEWORD(VK_INSERT, HOTKEYF_CONTROL | HOTKEYF_EXT), "Ctrl + Insert"},
        {"Down, an arrow", [] { press_key(VK_DOWN); }, MAKEWORD(VK_DOWN, HOTKEYF_EXT), "Down"},
        {"Alt+F10", [] { With(VK_MENU, [] { press_key(VK_F10); }); }, MAKEWORD(VK_F10, HOTKEYF_ALT),
         "Alt + F10"},
        {"the keypad's 7", [] { press_key(VK_NUMPAD7); }, MAKEWORD(VK_NUMPAD7, 0), "Num 7"},
        {"Ctrl+Backspace is a combination", [] { With(VK_CONTROL, [] { press_key(VK_BACK); }); },
         MAKEWORD(VK_BACK, HOTKEYF_CONTROL), "Ctrl + Backspace"},
        {"the last combination counts",
         [] {
             // F5 is complete when Shift goes down, so the second press starts over and replaces
             // both the key and the flags instead of adding to them.
             press_key(VK_F5);
             With(VK_SHIFT, [] { press_key(VK_F6); });
         },
         MAKEWORD(VK_F6, HOTKEYF_SHIFT), "Shift + F6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before the dialog is made, so a stray command sent while it is being created
        // would also fail the check at the end of the round.
        commands.clear();
        HWND dlg = Dialog();
        // Keys go to the window with the focus. Were it elsewhere, the checks below would say
        // nothing about the field, hence an assertion that stops the test.
        ASSERT_EQ(GetFocus(), hotkey);
        EXPECT_EQ(Text(hotkey), "None");
        c.keys();
        EXPECT_EQ(Value(), c.value);
        EXPECT_EQ(Text(hotkey), c.text);
        // A mnemonic that got through to the dialog would act on its button; the focus staying
        // here and the absence of button commands below together rule that out.
        EXPECT_EQ(GetFocus(), hotkey);
        for (const Command& cmd : commands)
            EXPECT_EQ(cmd.code, en_change) << "no command but the field's changes: " << cmd.id;
        DestroyWindow(dlg);
    }
}

// Every round starts from a field holding Ctrl+Q, 0x0251, so a cleared value can be told from one
// that was left alone. The cases that clear expect 0 and the dialog's own keys expect Ctrl+Q
// unchanged.
TEST_F(HotKeyControlTest, BackspaceDeleteOrSpaceAloneClearTheFieldAndTabAndEscStayTheDialogs) {
    using dawnrig::test::press_key;
    struct Case {
        const char* what;
        std::function<void()> keys;
        WORD value;
        int focus;
        std::vector<Command> commands; // beyond EN_CHANGE
    } cases[] = {
        {"Backspace", [] { press_key(VK_BACK); }, 0, id_hotkey, {}},
        {"Delete", [] { press_key(VK_DELETE); }, 0, id_hotkey, {}},
        {"Space", [] { press_key(VK_SPACE); }, 0, id_hotkey, {}},
        {"Tab leaves the field",
         [] { press_key(VK_TAB); },
         MAKEWORD('Q', HOTKEYF_CONTROL),
         id_exit,
         {}},
        {"Esc cancels the dialog",
         [] { press_key(VK_ESCAPE); },
         MAKEWORD('Q', HOTKEYF_CONTROL),
         id_hotkey,
         {{IDCANCEL, BN_CLICKED}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND dlg = Dialog();
        With(VK_CONTROL, [] { press_key('Q'); });
        ASSERT_EQ(Value(), MAKEWORD('Q', HOTKEYF_CONTROL));
        // Holding Ctrl and then typing Q has already sent changes. They are dropped here so that
        // the counts below belong to the key under test.
        commands.clear();
        c.keys();
        EXPECT_EQ(Value(), c.value);
        if (c.value == 0) {
            EXPECT_EQ(Text(hotkey), "None");
        }
        // Compared by control id, since the window handles differ from one round's dialog to the
        // next.
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focus);
        // The field's changes are counted separately below, so they are filtered out first. What
        // remains must match exactly: nothing for most rows, one IDCANCEL for Esc.
        std::vector<Command> others;
        for (const Command& cmd : commands)
            if (cmd.code != en_change) others.push_back(cmd);
        EXPECT_EQ(others, c.commands);
        // An expected value of 0 doubles as the mark of a clearing key. Clearing must notify once,
        // and a key left to the dialog must not notify at all.
        EXPECT_EQ(Changes(), c.value == 0 ? 1 : 0);
        DestroyWindow(dlg);
    }
}

TEST_F(HotKeyControlTest, HeldModifiersShowAloneAndAreLetGoWithoutAKey) {
    using dawnrig::test::key_down;
    using dawnrig::test::key_up;
    // One dialog serves the whole sequence, since each step starts from the keys and text the
    // previous one left. Steps can't be reordered or dropped without changing the later texts and
    // the total below.
    HWND dlg = Dialog();
    struct Step {
        std::function<void()> act;
        const char* text;
    } steps[] = {
        {[] { key_down(VK_CONTROL); }, "Ctrl + "},
        {[] { key_down(VK_CONTROL); }, "Ctrl + "}, // the key's repeat
        {[] { key_down(VK_MENU); }, "Ctrl + Alt + "},
        {[] { key_up(VK_MENU); }, "Ctrl + "},
        {[] { key_up(VK_CONTROL); }, "None"},
        {[] { key_down(VK_SHIFT); }, "Shift + "},
        {[] { key_down('K'); }, "Shift + K"},
        {[] { key_up('K'); }, "Shift + K"},
        {[] { key_down(VK_SHIFT); }, "Shift + K"}, // a repeat of the held modifier
        {[] { key_up(VK_SHIFT); }, "Shift + K"},   // kept once a key came
        {[] { key_down(VK_MENU); }, "Alt + "},     // a new combination begins
        {[] { key_up(VK_MENU); }, "None"},
    };
    int n = 0;
    for (const Step& s : steps) {
        // The trace counts from 0, so a failure under 6 is the step that presses K.
        SCOPED_TRACE(n++);
        s.act();
        EXPECT_EQ(Text(hotkey), s.text);
    }
    // The text changes when Ctrl, Alt and Shift go down, when Alt and Ctrl come up, when K
    // arrives, and twice more for the last Alt: 8 in all. The two repeats and the releases after K
    // leave the text as it was and send nothing.
    EXPECT_EQ(Changes(), 8) << "one EN_CHANGE for each change shown";
    EXPECT_TRUE(commands.size() == 8u) << "nothing else: Alt opened no menu";
    // Leaving the field with modifiers held leaves no half combination.
    key_down(VK_CONTROL);
    // Tab takes the focus away while the field shows a lone Ctrl. The release that follows comes
    // too late for the field to see, so it has to drop the unfinished combination on losing the
    // focus.
    dawnrig::test::press_key(VK_TAB);
    key_up(VK_CONTROL);
    EXPECT_NE(GetFocus(), hotkey);
    EXPECT_EQ(Value(), 0);
    DestroyWindow(dlg);
}

// HKM_SETRULES takes a set of HKCOMB_ bits, one for each forbidden combination, and the HOTKEYF_
// modifiers to use in its place. The replacement takes over from the modifiers pressed and isn't
// added to them: Shift+A becomes Ctrl+Alt+A with no Shift. The extended flag describes the key, so
// Ctrl+Alt+End turns into Shift+End with that flag still set, 0x0923.
TEST_F(HotKeyControlTest, ForbiddenCombinationsTakeTheRulesModifiers) {
    using dawnrig::test::press_key;
    struct Case {
        const char* what;
        WPARAM forbidden;
        WORD replacement;
        std::function<void()> keys;
        WORD value;
    } cases[] = {
        {"a key alone", HKCOMB_NONE | HKCOMB_S, HOTKEYF_CONTROL | HOTKEYF_ALT,
         [] { press_key('A'); }, MAKEWORD('A', HOTKEYF_CONTROL | HOTKEYF_ALT)},
        {"Shift", HKCOMB_NONE | HKCOMB_S, HOTKEYF_CONTROL | HOTKEYF_ALT,
         [] { With(VK_SHIFT, [] { press_key('A'); }); },
         MAKEWORD('A', HOTKEYF_CONTROL | HOTKEYF_ALT)},
        {"Ctrl is allowed", HKCOMB_NONE | HKCOMB_S, HOTKEYF_CONTROL | HOTKEYF_ALT,
         [] { With(VK_CONTROL, [] { press_key('A'); }); }, MAKEWORD('A', HOTKEYF_CONTROL)},
        {"Ctrl+Alt forbidden, the extended flag kept", HKCOMB_CA, HOTKEYF_SHIFT,
         [] { With(VK_CONTROL, [] { With(VK_MENU, [] { press_key(VK_END); }); }); },
         MAKEWORD(VK_END, HOTKEYF_SHIFT | HOTKEYF_EXT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND dlg = Dialog();
        // The rules have to be in place before the keys arrive. They belong to this field, and the
        // new dialog in each round starts without them.
        SendMessageA(hotkey, HKM_SETRULES, c.forbidden, MAKELPARAM(c.replacement, 0));
        c.keys();
        EXPECT_EQ(Value(), c.value);
        DestroyWindow(dlg);
    }
}

// The extended flag decides the name: VK_HOME with it is "Home", without it the keypad's 7. A
// value with modifiers and no key is accepted too and reads like a combination still being typed.
TEST_F(HotKeyControlTest, SetHotKeyShowsTheValueAndGetHotKeyGivesItBackWithoutEnChange) {
    struct Case {
        WORD value;
        const char* text;
    } cases[] = {
        {0, "None"},
        {MAKEWORD('A', HOTKEYF_SHIFT), "Shift + A"},
        {MAKEWORD(VK_F5, HOTKEYF_CONTROL | HOTKEYF_ALT), "Ctrl + Alt + F5"},
        {MAKEWORD(VK_HOME, HOTKEYF_EXT), "Home"},
        {MAKEWORD(VK_HOME, 0), "Num 7"},
        {MAKEWORD(VK_PRIOR, HOTKEYF_CONTROL | HOTKEYF_EXT), "Ctrl + Page Up"},
        {MAKEWORD(VK_OEM_COMMA, HOTKEYF_ALT), "Alt + ,"},
        {MAKEWORD(0, HOTKEYF_CONTROL), "Ctrl + "},
        {MAKEWORD(VK_F12, 0), "F12"},
    };
    // All values go into the same field one after another, so each must fully replace the one
    // before, flags included.
    HWND dlg = Dialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SendMessageA(hotkey, HKM_SETHOTKEY, c.value, 0);
        EXPECT_EQ(Value(), c.value);
        EXPECT_EQ(Text(hotkey), c.text);
    }
    EXPECT_EQ(Changes(), 0);
    // An exact match, so DLGC_WANTTAB and DLGC_WANTALLKEYS are absent. That is what leaves Tab and
    // Esc to the dialog while letters and arrows reach the field.
    EXPECT_EQ(SendMessageA(hotkey, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_WANTARROWS);
    DestroyWindow(dlg);
}

// The ink of the text: the columns of the field's client area that hold a
// pixel of the text's colour, from the left edge.
int InkRight(HWND hwnd, COLORREF colour) {
    RECT r;
    GetClientRect(hwnd, &r);
    // Stays -1 when no pixel has the colour, which callers use to prove that a colour is absent.
    int right = -1;
    // Columns are scanned from the left, so the last match kept is the rightmost. The top and
    // bottom rows are left out.
    for (int x = 0; x < r.right; ++x)
        for (int y = 1; y < r.bottom - 1; ++y)
            if (dawnrig::test::pixel(hwnd, x, y) == colour) right = x;
    return right;
}

// Measures with the font the field itself uses, since another font would put the expected caret
// elsewhere. The old font goes back into the DC before it is released.
int TextWidth(HWND hwnd, const char* text) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0)));
    SIZE s{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &s);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return s.cx;
}

TEST_F(HotKeyControlTest, TheFieldIsWhiteAndSunkenWithItsTextAndACaretAfterIt) {
    const COLORREF black = GetSysColor(COLOR_WINDOWTEXT), white = GetSysColor(COLOR_WINDOW);
    HWND dlg = Dialog();
    EXPECT_TRUE(GetWindowLongA(hotkey, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    RECT field;
    GetWindowRect(hotkey, &field);
    // The frame lies outside the field's client area, so its pixels are read through the dialog.
    // The rectangle is converted from screen to dialog coordinates as two points.
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&field), 2);
    EXPECT_EQ(dawnrig::test::pixel(dlg, field.left, field.top), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(dawnrig::test::pixel(dlg, field.left + 1, field.top + 1),
              GetSysColor(COLOR_3DDKSHADOW));
    // The right and bottom of a RECT lie just outside it, so the last pixel is one less in both
    // directions.
    EXPECT_EQ(dawnrig::test::pixel(dlg, field.right - 1, field.bottom - 1),
              GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(dawnrig::test::pixel(hotkey, 0, 0), white);

    RECT client;
    GetClientRect(hotkey, &client);
    struct Case {
        WORD value;
        const char* text;
        const char* png;
    } cases[] = {
        {0, "None", "hotkey_none.png"},
        {MAKEWORD(VK_F5, HOTKEYF_CONTROL | HOTKEYF_ALT), "Ctrl + Alt + F5", "hotkey_focused.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SendMessageA(hotkey, HKM_SETHOTKEY, c.value, 0);
        dawnrig::test::pump();
        // The caret stands a pixel after the text, which starts a pixel in.
        int caret = 1 + TextWidth(hotkey, c.text);
        // The caret is drawn in the text's colour and stands beyond the last letter, so it must be
        // the rightmost ink. With a text 24 pixels wide it would be at column 25.
        EXPECT_EQ(InkRight(hotkey, black), caret);
        EXPECT_EQ(dawnrig::test::pixel(hotkey, caret, client.bottom / 2), black);
        EXPECT_TRUE(
            dawnrig::test::save_window_png(dlg, dawnrig::test::artifact_dir() + "/" + c.png));
    }
    // Without the focus no caret; the text stays.
    dawnrig::test::press_key(VK_TAB);
    int width = TextWidth(hotkey, "Ctrl + Alt + F5");
    // The caret's old column is background again. The two checks below place the last ink past the
    // middle of the text and short of that column, so the text is still there.
    EXPECT_EQ(dawnrig::test::pixel(hotkey, 1 + width, client.bottom / 2), white);
    EXPECT_GT(InkRight(hotkey, black), width / 2);
    EXPECT_LT(InkRight(hotkey, black), 1 + width);

    EnableWindow(hotkey, FALSE);
    dawnrig::test::pump();
    // Disabling changes the background as well as the text colour, so the corner that was white
    // before now has the face colour.
    EXPECT_EQ(dawnrig::test::pixel(hotkey, 0, 0), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(InkRight(hotkey, black), -1) << "no black text";
    EXPECT_GT(InkRight(hotkey, GetSysColor(COLOR_GRAYTEXT)), width / 2);
    EXPECT_TRUE(dawnrig::test::save_window_png(dlg, dawnrig::test::artifact_dir() +
                                                        "/hotkey_disabled.png"));
    DestroyWindow(dlg);
}

TEST_F(HotKeyControlTest, ABorderIsTheOneSunkenEdgeWithNoBlackFrame) {
    // The cast gives both entries the same type, which a braced list in a range loop needs. Both
    // styles are held to identical expectations.
    for (DWORD style : {0ul, static_cast<unsigned long>(WS_BORDER)}) {
        SCOPED_TRACE(style);
        HWND dlg = Dialog(style);
        // The field takes WS_BORDER off its own style; left on, it would add a black line to the
        // sunken edge.
        EXPECT_FALSE(GetWindowLongA(hotkey, GWL_STYLE) & WS_BORDER);
        RECT field, client;
        GetWindowRect(hotkey, &field);
        GetClientRect(hotkey, &client);
        // Window width less client width is the frame on both sides together, so any additional
        // border would make it larger than two edges.
        EXPECT_EQ(field.right - field.left - client.right, 2 * GetSystemMetrics(SM_CXEDGE));
        MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&field), 2);
        // The outer ring shadow and highlight, the inner one black and light, then the field.
        struct Ring {
            int inset;
            COLORREF top_left, bottom_right;
        } rings[] = {{0, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT)},
                     {1, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT)},
                     {2, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW)}};
        for (const Ring& r : rings) {
            // Halfway down keeps the samples away from the corners, where the light and dark sides
            // meet. At inset 2 the sample is the field's first column, just before the text
            // begins.
            int mid = (field.top + field.bottom) / 2;
            EXPECT_EQ(dawnrig::test::pixel(dlg, field.left + r.inset, mid), r.top_left) << r.inset;
            EXPECT_EQ(dawnrig::test::pixel(dlg, field.right - 1 - r.inset, mid), r.bottom_right)
                << r.inset;
        }
        DestroyWindow(dlg);
    }
}

} // namespace
