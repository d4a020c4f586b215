// The "edit" class: typing, selecting and scrolling with the keyboard and
// the mouse, the text limit and the styles that refuse characters, the
// notifications and their order, undo, the clipboard keys and the context
// menu, the field inside a dialog, and the classic look.
#include "dawnrig_test.h"
#include "template_bytes.h"
#include "menu_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace dawnrig::test;

// One WM_COMMAND from a child control, taken apart as it arrives: the control's id from the low
// word of wParam, the notification code from the high word. The text is read inside the handler,
// which is what lets a test tell the state at EN_UPDATE from the state later on.
struct Note {
    int id;
    WORD code;
    std::string text; // the field's text when it told
};
// Shared by both parent procedures, which append to it, and by the tests, which read it. SetUp,
// Make and Form empty it, so what creating a field and giving it the focus sends is not counted.
// Within a test it goes on growing until the test clears it.
std::vector<Note> notes;

// GetWindowTextA writes a terminator, so the buffer has one byte more than the length; cutting the
// string to the returned count removes it again. For "ab" the buffer is 3 bytes, the call returns
// 2 and the string is "ab".
std::string TextOf(HWND hwnd) {
    int n = GetWindowTextLengthA(hwnd);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    s.resize(static_cast<size_t>(GetWindowTextA(hwnd, s.data(), n + 1)));
    return s;
}

// Keeps the order of arrival, so comparing the result with a list checks the sequence and also
// that nothing else was sent.
std::vector<WORD> Codes() {
    std::vector<WORD> out;
    for (const Note& n : notes)
        out.push_back(n.code);
    return out;
}

int Count(WORD code) {
    int n = 0;
    for (const Note& note : notes)
        n += note.code == code;
    return n;
}

// lParam holds the control's window for a notification and is 0 for a menu or accelerator command,
// so the check keeps TextOf from being given a null window. The message is sent, not posted: the
// note is there by the time the call that caused it returns.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND && lp != 0) {
        notes.push_back(Note{LOWORD(wp), HIWORD(wp), TextOf(reinterpret_cast<HWND>(lp))});
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Keys as a user types them: characters, and {NAME} for other keys, with
// S- (Shift) and C- (Ctrl) in front: "ab{S-LEFT}{C-V}".
void Hold(UINT vk, const std::function<void()>& act) {
    // The key has to stay down while act runs, since the presses made inside take their Shift or
    // Ctrl from the keyboard's state.
    key_down(vk);
    act();
    key_up(vk);
}

// Presses the key that gives this character. The virtual key of a letter is its capital's ASCII
// code, so 'a' presses 0x41 alone and 'A' presses the same key with Shift held. Digits are their
// own codes.
void TypeChar(char c) {
    auto plain = [](UINT vk) { press_key(vk); };
    if (c >= 'a' && c <= 'z') return plain(static_cast<UINT>(c - 'a' + 'A'));
    if (c >= 'A' && c <= 'Z') return Hold(VK_SHIFT, [c] { press_key(static_cast<UINT>(c)); });
    if (c >= '0' && c <= '9') return plain(static_cast<UINT>(c));
    switch (c) {
    case ' ': return plain(VK_SPACE);
    case '.': return plain(VK_OEM_PERIOD);
    case '/': return plain(VK_OEM_2);
    case '-': return plain(VK_OEM_MINUS);
    }
    // A character without a key here fails the test and types nothing; a new table entry that uses
    // one needs its key in the switch above.
    ADD_FAILURE() << "no key for " << c;
}

// Looks the name up in the table first. A single character is its own virtual key, which holds for
// capitals and digits only: "{C-V}" has to be written with a capital, because the code of a small
// 'v' is that of F7.
UINT NamedKey(const std::string& name) {
    struct Named {
        const char* name;
        UINT vk;
    } keys[] = {{"LEFT", VK_LEFT},  {"RIGHT", VK_RIGHT}, {"UP", VK_UP},         {"DOWN", VK_DOWN},
                {"HOME", VK_HOME},  {"END", VK_END},     {"DEL", VK_DELETE},    {"BACK", VK_BACK},
                {"INS", VK_INSERT}, {"TAB", VK_TAB},     {"RETURN", VK_RETURN}, {"APPS", VK_APPS},
                {"F10", VK_F10}};
    for (const Named& k : keys)
        if (name == k.name) return k.vk;
    if (name.size() == 1) return static_cast<UINT>(name[0]);
    ADD_FAILURE() << "no key named " << name;
    return 0;
}

// Walks the string, passing plain characters to TypeChar and working out each braced group itself.
// "{S-C-LEFT}" holds Shift, then Ctrl, presses LEFT and lets go of Ctrl, then Shift. Each opening
// brace needs its closing one, as the scan goes on from there. The keys go to whichever window has
// the focus, not to a given field.
void Keys(const std::string& keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != '{') {
            TypeChar(keys[i]);
            continue;
        }
        size_t close = keys.find('}', i);
        std::string name = keys.substr(i + 1, close - i - 1);
        i = close;
        std::vector<UINT> held;
        // Strips one prefix a turn: "S-C-LEFT" becomes "C-LEFT", then "LEFT". Names such as "F10"
        // pass untouched, having no '-' in second place. A prefix other than S counts as Ctrl.
        while (name.size() > 2 && name[1] == '-') {
            held.push_back(name[0] == 'S' ? VK_SHIFT : VK_CONTROL);
            name = name.substr(2);
        }
        for (UINT vk : held)
            key_down(vk);
        press_key(NamedKey(name));
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            key_up(*it);
    }
}

// Offsets in bytes, not characters, which matters once the text holds UTF-8. An empty selection,
// begin equal to end, is the caret's place.
struct Selection {
    DWORD begin, end;
    bool operator==(const Selection& o) const { return begin == o.begin && end == o.end; }
};

// Lets a failed EXPECT_EQ print the two offsets instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Selection& s) {
    return out << "(" << s.begin << ", " << s.end << ")";
}

// Asks through the two pointers, as the message's return value has only 16 bits for each end. The
// lower offset comes first whichever end the caret is at, so this cannot tell in which direction a
// selection was made.
Selection SelectionOf(HWND edit) {
    Selection s{};
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s.begin),
                 reinterpret_cast<LPARAM>(&s.end));
    return s;
}

// Opens a field's context menu with `open` and works it with `keys`;
// should they leave it open, the next idle moment closes it instead of the
// test hanging.
void WithMenu(const std::function<void()>& open, std::vector<UINT> keys) {
    // The steps are queued before open() because a menu runs its own message loop: open() returns
    // only when the menu has closed, too late to press anything.
    when_modal_idle([keys](HWND) {
        for (UINT vk : keys)
            press_key(vk);
    });
    when_modal_idle([](HWND) {
        ADD_FAILURE() << "the menu is still open";
        EndMenu();
    });
    open();
    // When the keys did close the menu, the second step has not run; it is dropped here so that it
    // does not wait for the next menu and close that one.
    drop_modal_steps();
}

// Counts exact matches over the client area only, so the frame adds nothing. The tests mostly
// compare the count with a low bound, which leaves room for the shapes of the letters to differ a
// little.
int CountPixels(HWND hwnd, COLORREF colour) {
    RECT r;
    GetClientRect(hwnd, &r);
    int n = 0;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            n += pixel(hwnd, x, y) == colour;
    return n;
}

// The x where a character of the field starts, as the field itself says.
int XOf(HWND edit, int index) {
    // The index is a byte offset. The low word is unsigned, so a character scrolled out to the
    // left would come back as a large number (-1 as 65535); ask only for characters in view.
    return LOWORD(SendMessageA(edit, EM_POSFROMCHAR, index, 0));
}


constexpr int IDC_NAME = 101, IDC_COUNT = 102, IDC_LABEL = 100;

// Returning TRUE for WM_INITDIALOG lets the dialog give the focus to its first tab stop, which the
// tests of the Name field count on. The OK button's commands are left out of the notes, so those
// hold the fields' notifications alone.
INT_PTR CALLBACK FormProc(HWND, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && lp != 0 && LOWORD(wp) != IDOK) {
        notes.push_back(Note{LOWORD(wp), HIWORD(wp), TextOf(reinterpret_cast<HWND>(lp))});
        return TRUE;
    }
    return FALSE;
}

// Each test gets a fresh visible parent window with the focus rights and a font, then builds its
// fields with Make or a whole dialog with Form. Both finish by pumping messages and clearing the
// notes, so a test starts from a painted field and an empty list.
class EditTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset();
        // With a virtual clock time passes only where a test calls advance, so double clicks and
        // the scrolling of a held drag do not depend on how fast the machine is.
        use_virtual_clock(make_time(2000, 1, 3, 9, 0, 0));
        // A static initialiser runs once in the process. The class outlives the single test, and
        // registering the same name a second time would fail.
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = ParentProc;
            // A system colour stands in for a brush as its index plus one, so that index 0 is not
            // taken for no brush at all.
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
            wc.lpszClassName = "EditParent";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        parent = CreateWindowExA(0, "EditParent", "parent", WS_POPUP | WS_VISIBLE, 50, 50, 400, 200,
                                 nullptr, nullptr, nullptr, nullptr);
        SetForegroundWindow(parent);
        LOGFONTA lf{};
        // A negative height asks for the size of the characters themselves; a positive one would
        // include the space above them in the cell.
        lf.lfHeight = -11;
        lstrcpyA(lf.lfFaceName, "MS Sans Serif");
        font = CreateFontIndirectA(&lf);
        notes.clear();
        pump();
    }
    void TearDown() override {
        reset();
        // WM_SETFONT does not hand the font over to the field, so the fixture deletes it, and only
        // after reset(), when the test's fields no longer need it.
        DeleteObject(font);
    }

    // A field with the focus, the given text and style, the caret at its end.
    HWND Make(DWORD style, const char* text = "", int width = 200, int id = 7) {
        // For a child window the menu argument carries the control's id, which is what comes back
        // in each Note. All fields are made at the same place, so a test that compares two of them
        // has to move one.
        HWND e = CreateWindowExA(
            WS_EX_CLIENTEDGE, "edit", text, WS_CHILD | WS_VISIBLE | style, 10, 10, width, 23,
            parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        SendMessageA(e, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        SetFocus(e);
        // The first message drops any selection, the second puts the caret behind the last byte.
        // Only after that are the notes cleared, so the EN_SETFOCUS of the new field and the
        // EN_KILLFOCUS of an older one are gone too.
        SendMessageA(e, EM_SETSEL, static_cast<WPARAM>(-1), 0);
        SendMessageA(e, EM_SETSEL, lstrlenA(text), lstrlenA(text));
        pump();
        notes.clear();
        return e;
    }

    // Builds the dialog from a template in memory. The order of the items matters: a label's
    // mnemonic goes to the control after it, so "&Name:" has to stand right before its edit, and
    // Tab follows the same order. The 4 matches the number of items added; keep them in step.
    HWND Form(DWORD edit_style = ES_AUTOHSCROLL) {
        dawnrig::test::TemplateBytes t(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_VISIBLE, 160, 60, "Fields", 4);
        t.item("static", "&Name:", SS_LEFT, 5, 7, 30, 8, IDC_LABEL);
        t.item("edit", "first", edit_style | WS_BORDER | WS_TABSTOP, 40, 5, 110, 14, IDC_NAME);
        t.item("edit", "12", ES_NUMBER | WS_BORDER | WS_TABSTOP, 40, 23, 40, 14, IDC_COUNT);
        t.item("button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 100, 40, 50, 14, IDOK);
        HWND dlg =
            CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.get(), nullptr, FormProc, 0);
        pump();
        notes.clear();
        return dlg;
    }

    HWND parent = nullptr;
    HFONT font = nullptr;
};

// Each row starts with the caret at the end of the text. "{S-LEFT}{S-LEFT}{LEFT}x" on "abcdef"
// selects 4 to 6, collapses to 4 without a further step, and the x goes in there: "abcdxef" with
// the caret at 5. In the row for Up and Down the caret goes from 3 to 1, x makes it 2, Down 3, and
// y 4.
TEST_F(EditTest, TypingAndTheEditingKeysChangeTheTextAndSelectionAsOnTheClassicDesktop) {
    struct Case {
        const char* how;
        DWORD style;
        const char* start;
        const char* keys;
        const char* text;
        Selection selection;
    } cases[] = {
        // clang-format off
        // how                                          style           start            keys                                 text            selection
        {"typing goes in at the caret",                 ES_AUTOHSCROLL, "",              "abc{LEFT}{LEFT}x",                  "axbc",         {2, 2}},
        {"typing replaces the selection",               ES_AUTOHSCROLL, "hello world",   "{S-C-LEFT}there",                   "hello there",  {11, 11}},
        {"Backspace and Delete take one character",     ES_AUTOHSCROLL, "abcd",          "{HOME}{RIGHT}{DEL}{END}{BACK}",     "ac",           {2, 2}},
        {"Backspace takes the selection",               ES_AUTOHSCROLL, "abcd",          "{S-LEFT}{S-LEFT}{BACK}",            "ab",           {2, 2}},
        {"Shift with Home and End selects",             ES_AUTOHSCROLL, "abc def",       "{LEFT}{S-HOME}",                    "abc def",      {0, 6}},
        {"Ctrl+Right goes to the next word",            ES_AUTOHSCROLL, "one two three", "{HOME}{C-RIGHT}{C-RIGHT}",          "one two three", {8, 8}},
        {"Ctrl+Left goes to the word's start",          ES_AUTOHSCROLL, "one two three", "{LEFT}{C-LEFT}{C-LEFT}",            "one two three", {4, 4}},
        {"Shift+Ctrl selects by words",                 ES_AUTOHSCROLL, "one two",       "{HOME}{S-C-RIGHT}",                 "one two",      {0, 4}},
        {"Left ends a selection at its start",          ES_AUTOHSCROLL, "abcdef",        "{S-LEFT}{S-LEFT}{LEFT}x",           "abcdxef",      {5, 5}},
        {"Right ends a selection at its end",           ES_AUTOHSCROLL, "abcdef",        "{HOME}{S-RIGHT}{S-RIGHT}{RIGHT}x",  "abxcdef",      {3, 3}},
        {"Up and Down are Left and Right",              ES_AUTOHSCROLL, "abc",           "{UP}{UP}x{DOWN}y",                  "axbyc",        {4, 4}},
        {"Ctrl+A selects everything",                   ES_AUTOHSCROLL, "abc",           "{HOME}{C-A}",                       "abc",          {0, 3}},
        {"Enter and Tab type nothing",                  ES_AUTOHSCROLL, "ab",            "{RETURN}{TAB}",                     "ab",           {2, 2}},
        {"ES_NUMBER takes digits only",                 ES_NUMBER,      "",              "1a2.3",                             "123",          {3, 3}},
        {"ES_UPPERCASE",                                ES_UPPERCASE,   "",              "aBc",                               "ABC",          {3, 3}},
        {"ES_LOWERCASE",                                ES_LOWERCASE,   "",              "aBc",                               "abc",          {3, 3}},
        {"read-only takes no typing or deleting",       ES_READONLY,    "abc",           "x{BACK}{LEFT}{DEL}{S-DEL}",         "abc",          {2, 2}},
        {"read-only still selects",                     ES_READONLY,    "abc",           "{S-HOME}",                          "abc",          {0, 3}},
        // clang-format on
    };
    // A new field for each row, so neither text, undo nor scroll position carries over, and the
    // trace names the row that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        HWND e = Make(c.style, c.start);
        Keys(c.keys);
        EXPECT_EQ(TextOf(e), c.text);
        EXPECT_EQ(SelectionOf(e), c.selection);
        DestroyWindow(e);
    }
}

// One beep for each refused key: in "1x2-" the x and the minus. The read-only field is empty, so
// Backspace and Delete beep there although nothing could have been deleted. The last row ends with
// a Backspace that has a character to take, hence silence.
TEST_F(EditTest, RefusedCharactersBeepAndChangeNothing) {
    struct Case {
        DWORD style;
        const char* keys;
        size_t beeps;
    } cases[] = {
        {ES_NUMBER, "1x2-", 2},
        {ES_READONLY, "a{BACK}{DEL}", 3},
        {ES_AUTOHSCROLL, "ab1{BACK}", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The list of beeps adds up over the cases, so it is emptied before each one.
        reset_sounds();
        HWND e = Make(c.style, "");
        Keys(c.keys);
        EXPECT_EQ(beeps().size(), c.beeps);
        for (const BeepRecord& b : beeps())
            EXPECT_EQ(b.type, static_cast<UINT>(MB_OK));
        DestroyWindow(e);
    }
}

// With a limit of 3, a, b and c each send EN_CHANGE and d sends EN_MAXTEXT instead. Replacing one
// selected character then leaves 3 - 1 + 1 = 3, which fits, so the limit is checked against the
// length after the selection is gone.
TEST_F(EditTest, TheTextLimitRefusesWhatDoesNotFitAndSaysSoWithEnMaxText) {
    HWND e = Make(ES_AUTOHSCROLL);
    EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 0x7FFF) << "the default limit";
    SendMessageA(e, EM_LIMITTEXT, 3, 0);
    EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 3);
    Keys("abcd");
    EXPECT_EQ(TextOf(e), "abc");
    EXPECT_EQ(Count(EN_MAXTEXT), 1);
    EXPECT_EQ(Count(EN_CHANGE), 3) << "the refused character changed nothing";
    Keys("{S-LEFT}x");
    EXPECT_EQ(TextOf(e), "abx") << "the selection it replaces makes room";
    // The program's own text is not held to the limit.
    SetWindowTextA(e, "longer than three");
    EXPECT_EQ(TextOf(e), "longer than three");
    SendMessageA(e, EM_SETLIMITTEXT, 0, 0);
    EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE) << "0 is the largest limit";
}

// The number of letters that fit depends on the font, so only a range is asked for, and the
// notifications are worked out from it: if 8 of the 26 stay, 18 were refused, one EN_MAXTEXT each.
TEST_F(EditTest, WithoutAutoHScrollTypingStopsAtTheFieldsWidthAndWithItTheTextScrolls) {
    // Letters of one width: once one is refused, so is each after it (a
    // narrower one may still fit).
    HWND fixed = Make(0, "", 60, 1);
    Keys("nnnnnnnnnnnnnnnnnnnnnnnnnn");
    std::string kept = TextOf(fixed);
    EXPECT_GT(kept.size(), 3u);
    EXPECT_LT(kept.size(), 26u);
    EXPECT_EQ(kept, std::string(kept.size(), 'n'));
    EXPECT_EQ(Count(EN_MAXTEXT), static_cast<int>(26 - kept.size()));
    // For a single-line field this message gives the offset of the first character in view, not a
    // line, so 0 means that the text has not scrolled.
    EXPECT_EQ(SendMessageA(fixed, EM_GETFIRSTVISIBLELINE, 0, 0), 0);

    HWND scrolling = Make(ES_AUTOHSCROLL, "", 60, 2);
    Keys("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(TextOf(scrolling), "abcdefghijklmnopqrstuvwxyz");
    EXPECT_GT(SendMessageA(scrolling, EM_GETFIRSTVISIBLELINE, 0, 0), 0)
        << "the start went out of view";
    POINT caret;
    // The caret's place is in the client coordinates of the field, so it can be compared with the
    // client rectangle directly.
    GetCaretPos(&caret);
    RECT client;
    GetClientRect(scrolling, &client);
    EXPECT_GT(caret.x, 0);
    EXPECT_LT(caret.x, client.right) << "the caret is in view";
    Keys("{HOME}");
    EXPECT_EQ(SendMessageA(scrolling, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    GetCaretPos(&caret);
    EXPECT_LT(caret.x, 5);
}

// EM_SETSEL takes an anchor and a caret end, EM_GETSEL gives back the ordered range. That is why
// 4, 2 reads as (2, 4), and why offsets past the text are cut to its length of 6.
TEST_F(EditTest, EmSetSelAndEmGetSelFollowThePlatformsRules) {
    HWND e = Make(ES_AUTOHSCROLL, "abcdef");
    struct Case {
        const char* how;
        INT_PTR start;
        LPARAM end;
        Selection selection;
    } cases[] = {
        {"0 to -1 selects all", 0, -1, {0, 6}},
        {"a range", 1, 3, {1, 3}},
        {"backwards: the caret is at the end given", 4, 2, {2, 4}},
        {"past the end is the end", 2, 100, {2, 6}},
        {"-1 drops the selection and keeps the caret", -1, 0, {6, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        SetWindowTextA(e, "abcdef");
        // Each case starts from a full selection, so a message that did nothing would show up in
        // every row but the first. The row for -1 first gets its caret at 6, as that is the place
        // it must keep.
        SendMessageA(e, EM_SETSEL, 0, -1);
        if (c.start == -1) SendMessageA(e, EM_SETSEL, 6, 6);
        SendMessageA(e, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
        EXPECT_EQ(SelectionOf(e), c.selection);
        // 99 is none of the expected offsets, so it shows whether the message wrote through the
        // pointer. The other pointer is 0, which the message allows; both ends are in the return
        // value as well, begin in the low word.
        DWORD begin = 99;
        EXPECT_EQ(SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&begin), 0),
                  MAKELRESULT(c.selection.begin, c.selection.end));
        EXPECT_EQ(begin, c.selection.begin);
    }
    // The anchor is 4 and the caret 2. Shift+Left moves the caret to 1 and leaves the anchor,
    // giving (1, 4); had the ends been swapped on the way in, it would be (2, 3).
    SendMessageA(e, EM_SETSEL, 4, 2);
    Keys("{S-LEFT}");
    EXPECT_EQ(SelectionOf(e), (Selection{1, 4})) << "Shift moves the caret's end, at 2";
}

// The cases share one field and run in order: "ab" becomes "abx", "ab" again, then "new", and so
// on. Only the codes are compared, so a case may be added anywhere as long as its action does what
// its list expects on the text left by the one before.
TEST_F(EditTest, EveryChangeOfTheTextTellsTheParentBeforeAndAfterItShows) {
    HWND e = Make(ES_AUTOHSCROLL, "ab");
    struct Case {
        const char* how;
        std::function<void()> act;
        std::vector<WORD> codes;
    } cases[] = {
        {"a typed character", [] { Keys("x"); }, {EN_UPDATE, EN_CHANGE}},
        {"Backspace", [] { Keys("{BACK}"); }, {EN_UPDATE, EN_CHANGE}},
        {"WM_SETTEXT", [e] { SetWindowTextA(e, "new"); }, {EN_UPDATE, EN_CHANGE}},
        {"EM_REPLACESEL",
         [e] { SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("zz")); },
         {EN_UPDATE, EN_CHANGE}},
        {"a caret move", [] { Keys("{HOME}{S-END}"); }, {}},
        {"Delete at the end",
         [e] {
             // 99 is cut to the end of the text, where Delete has nothing to take, so no
             // notification may come.
             SendMessageA(e, EM_SETSEL, 99, 99);
             Keys("{DEL}");
         },
         {}},
        {"focus going and coming",
         [this, e] {
             SetFocus(parent);
             SetFocus(e);
         },
         {EN_KILLFOCUS, EN_SETFOCUS}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        notes.clear();
        c.act();
        EXPECT_EQ(Codes(), c.codes);
        for (const Note& n : notes)
            EXPECT_EQ(n.id, 7);
    }
    // EN_UPDATE comes with the new text, before the field shows it.
    SetWindowTextA(e, "");
    pump();
    // These are static because a lambda that becomes a window procedure cannot capture anything;
    // static variables it can use directly.
    static int dark_at_update, dark_at_change;
    static HWND field;
    field = e;
    // The parent is subclassed for the rest of the test. The pixels have to be counted inside the
    // two notifications, because afterwards the letter is on show either way. The message then
    // goes on to ParentProc, which still takes its note.
    WNDPROC old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        parent, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_COMMAND && HIWORD(w) == EN_UPDATE)
                dark_at_update = CountPixels(field, RGB(0, 0, 0));
            if (m == WM_COMMAND && HIWORD(w) == EN_CHANGE)
                dark_at_change = CountPixels(field, RGB(0, 0, 0));
            return ParentProc(h, m, w, l);
        })));
    notes.clear();
    SetFocus(parent); // no caret among the pixels counted
    // Sent straight to the field, since the focus has just gone to the parent and a key press
    // would not reach it.
    SendMessageA(e, WM_CHAR, 'W', 0);
    // Moving the focus came after the clear and left one note in front. It has to go so that
    // front() is the EN_UPDATE.
    notes.erase(notes.begin()); // EN_KILLFOCUS
    EXPECT_EQ(notes.front().text, "W") << "EN_UPDATE has the text";
    EXPECT_EQ(dark_at_update, 0) << "nothing shown yet at EN_UPDATE";
    EXPECT_GT(dark_at_change, 10) << "shown at EN_CHANGE";
    SetWindowLongPtrA(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
}

// There is a single step of undo, and undoing is itself a step, so a second Ctrl+Z brings back
// what the first took. Typing in a row, or Backspaces in a row, join into one step; moving the
// caret ends it. That is why the x typed after Left goes away alone and "abc" stays.
TEST_F(EditTest, UndoTakesBackTheLastRunOfTypingOrDeletingAndAgainRedoesIt) {
    HWND e = Make(ES_AUTOHSCROLL, "");
    EXPECT_FALSE(SendMessageA(e, EM_CANUNDO, 0, 0));
    Keys("abc");
    EXPECT_TRUE(SendMessageA(e, EM_CANUNDO, 0, 0));
    Keys("{C-Z}");
    EXPECT_EQ(TextOf(e), "") << "the run of typing as one step";
    Keys("{C-Z}");
    EXPECT_EQ(TextOf(e), "abc") << "undoing the undo";
    Keys("{LEFT}x");
    SendMessageA(e, WM_UNDO, 0, 0);
    EXPECT_EQ(TextOf(e), "abc") << "a move starts a new step";
    Keys("{END}{BACK}{BACK}");
    EXPECT_EQ(TextOf(e), "a");
    EXPECT_TRUE(SendMessageA(e, EM_UNDO, 0, 0));
    EXPECT_EQ(TextOf(e), "abc") << "the Backspaces as one step";
    Keys("{HOME}{S-RIGHT}{DEL}");
    Keys("{C-Z}");
    EXPECT_EQ(TextOf(e), "abc");
    // Delete took the "a" and left "bc"; undo puts it back at 0 and selects just that byte range,
    // (0, 1).
    EXPECT_EQ(SelectionOf(e), (Selection{0, 1})) << "what comes back is selected";
    SendMessageA(e, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(SendMessageA(e, EM_CANUNDO, 0, 0));
    EXPECT_FALSE(SendMessageA(e, EM_UNDO, 0, 0));
    // The buffer was emptied above, so something has to be typed first: otherwise the check would
    // hold even if WM_SETTEXT kept the undo step.
    Keys("q");
    SetWindowTextA(e, "set");
    EXPECT_FALSE(SendMessageA(e, EM_CANUNDO, 0, 0)) << "WM_SETTEXT cannot be undone";
}

// The flag follows changes made by typing, not moves of the caret. Text set by the program clears
// it even if the user had typed before, and EM_SETMODIFY sets it with no change of text.
TEST_F(EditTest, TheModifiedFlagIsTheUsersAndWmSetTextClearsIt) {
    HWND e = Make(ES_AUTOHSCROLL, "start");
    EXPECT_FALSE(SendMessageA(e, EM_GETMODIFY, 0, 0));
    Keys("{HOME}");
    EXPECT_FALSE(SendMessageA(e, EM_GETMODIFY, 0, 0)) << "moving changes nothing";
    Keys("x");
    EXPECT_TRUE(SendMessageA(e, EM_GETMODIFY, 0, 0));
    SetWindowTextA(e, "program");
    EXPECT_FALSE(SendMessageA(e, EM_GETMODIFY, 0, 0));
    SendMessageA(e, EM_SETMODIFY, TRUE, 0);
    EXPECT_TRUE(SendMessageA(e, EM_GETMODIFY, 0, 0));
}

TEST_F(EditTest, TheTextIsReadAndWrittenThroughTheWindowCallsAndTheDialogCalls) {
    HWND dlg = Form();
    HWND name = GetDlgItem(dlg, IDC_NAME);
    char buffer[64];
    EXPECT_EQ(GetDlgItemTextA(dlg, IDC_NAME, buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "first") << "the template's text";
    EXPECT_TRUE(SetDlgItemTextA(dlg, IDC_NAME, "C:\\Program Files\\clock.exe"));
    EXPECT_EQ(GetWindowTextLengthA(name), 26);
    // A size of 8 leaves room for 7 characters and the terminator, and the return value counts
    // only the characters.
    EXPECT_EQ(GetWindowTextA(name, buffer, 8), 7);
    EXPECT_STREQ(buffer, "C:\\Prog") << "cut to the buffer";
    // Checked before the number field is set, as that sends a pair of its own. One pair here means
    // that the reads above told the parent nothing.
    EXPECT_EQ(Codes(), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    SetDlgItemInt(dlg, IDC_COUNT, 42, FALSE);
    BOOL ok = FALSE;
    EXPECT_EQ(GetDlgItemInt(dlg, IDC_COUNT, &ok, FALSE), 42u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(SendMessageA(name, EM_GETLINECOUNT, 0, 0), 1);
    // EM_GETLINE takes the size of the buffer from its first word and adds no terminator. All 16
    // bytes may therefore be text, and the string has to be built with an explicit length.
    char line[16];
    *reinterpret_cast<WORD*>(line) = sizeof line;
    EXPECT_EQ(SendMessageA(name, EM_GETLINE, 0, reinterpret_cast<LPARAM>(line)), 16);
    EXPECT_EQ(std::string(line, 16), "C:\\Program Files");
}

// The selection belongs to the field and lasts while the focus is away; only its highlight goes.
// The two notes after Tab must come in this order, the field that loses the focus first, then the
// one that gets it.
TEST_F(EditTest, TabSelectsTheWholeFieldAndTheSelectionHidesWithoutTheFocus) {
    HWND dlg = Form();
    HWND name = GetDlgItem(dlg, IDC_NAME), count = GetDlgItem(dlg, IDC_COUNT);
    EXPECT_EQ(GetFocus(), name) << "the first tab stop";
    EXPECT_EQ(SelectionOf(name), (Selection{0, 5})) << "all of it, when the dialog gives the focus";
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_GT(CountPixels(name, highlight), 30);
    press_key(VK_TAB);
    EXPECT_EQ(GetFocus(), count);
    EXPECT_EQ(SelectionOf(count), (Selection{0, 2}));
    EXPECT_EQ(SelectionOf(name), (Selection{0, 5})) << "kept";
    EXPECT_EQ(CountPixels(name, highlight), 0) << "but not shown";
    EXPECT_EQ(Codes(), (std::vector<WORD>{EN_KILLFOCUS, EN_SETFOCUS}));
    EXPECT_EQ(std::vector<int>({notes[0].id, notes[1].id}),
              (std::vector<int>{IDC_NAME, IDC_COUNT}));
    Keys("7");
    EXPECT_EQ(TextOf(count), "7") << "typing replaces what Tab selected";

    // A click puts the caret where it is, selecting nothing.
    RECT r;
    GetClientRect(name, &r);
    // One pixel to the right of where character 2 starts, so the nearest boundary is 2. The field
    // had (0, 5) selected, which the click must also drop.
    click(name, XOf(name, 2) + 1, r.bottom / 2);
    EXPECT_EQ(GetFocus(), name);
    EXPECT_EQ(SelectionOf(name), (Selection{2, 2}));

    // Alt and a label's mnemonic reach the field after it, selecting all.
    SetFocus(GetDlgItem(dlg, IDOK));
    // The mnemonic belongs to the label, which takes no focus, so the dialog passes it to the next
    // control. The focus was put on OK first, so that the field really has to gain it.
    key_down(VK_MENU);
    press_key('N');
    key_up(VK_MENU);
    EXPECT_EQ(GetFocus(), name);
    EXPECT_EQ(SelectionOf(name), (Selection{0, 5}));
    // A field keeps the selection on show with ES_NOHIDESEL.
    DestroyWindow(dlg);
    // The argument replaces the default style, so ES_AUTOHSCROLL is given again. Tab then takes
    // the focus away and the highlight must still be counted.
    dlg = Form(ES_AUTOHSCROLL | ES_NOHIDESEL);
    press_key(VK_TAB);
    EXPECT_GT(CountPixels(GetDlgItem(dlg, IDC_NAME), highlight), 30);
}

// Positions come from XOf, so the test does not depend on the widths of the letters. While the
// button is down the anchor stays at 1 and the other end follows the mouse: out to 8, back to 4.
// Shift+click keeps that same anchor and gives (1, 12).
TEST_F(EditTest, TheMousePlacesTheCaretSelectsByDraggingAndByWordsAndExtendsWithShift) {
    HWND e = Make(ES_AUTOHSCROLL, "alpha beta gamma");
    SetFocus(parent);
    int y = 10;
    click(e, XOf(e, 3), y);
    EXPECT_EQ(GetFocus(), e) << "a click gives the focus";
    EXPECT_EQ(SelectionOf(e), (Selection{3, 3}));
    // A second of virtual time between the presses, so that two of them are not taken for a double
    // click.
    advance(1000);
    mouse_down(e, XOf(e, 1), y);
    EXPECT_EQ(GetCapture(), e);
    mouse_move(e, XOf(e, 8), y);
    EXPECT_EQ(SelectionOf(e), (Selection{1, 8}));
    mouse_move(e, XOf(e, 4), y);
    mouse_up(e, XOf(e, 4), y);
    EXPECT_EQ(SelectionOf(e), (Selection{1, 4}));
    EXPECT_EQ(GetCapture(), nullptr);
    advance(1000);
    key_down(VK_SHIFT);
    click(e, XOf(e, 12), y);
    key_up(VK_SHIFT);
    EXPECT_EQ(SelectionOf(e), (Selection{1, 12})) << "Shift+click extends from the anchor";
    advance(1000);
    double_click(e, XOf(e, 8), y);
    EXPECT_EQ(SelectionOf(e), (Selection{6, 10})) << "a double click takes the word";
    EXPECT_EQ(TextOf(e).substr(6, 4), "beta");
    advance(1000);
    // Offset 5 is the space between "alpha" and "beta". The extra pixel puts the mouse inside it,
    // and the run of spaces, 5 to 6, is taken like a word.
    double_click(e, XOf(e, 5) + 1, y);
    EXPECT_EQ(SelectionOf(e), (Selection{5, 6})) << "or the spaces";
}

// The mouse is moved out once and then stays still. What grows the selection after that is time
// alone, so advance() takes the place of more mouse moves.
TEST_F(EditTest, DraggingPastAnEndScrollsTheTextWhileTheButtonIsHeld) {
    HWND e =
        Make(ES_AUTOHSCROLL, "the quick brown fox jumps over the lazy dog again and again", 80);
    Keys("{HOME}");
    ASSERT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    mouse_down(e, 5, 10);
    mouse_move(e, 120, 10);
    DWORD first = SelectionOf(e).end;
    advance(1000);
    DWORD later = SelectionOf(e).end;
    EXPECT_GT(later, first + 5) << "the selection grows on its own while held out there";
    EXPECT_GT(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    mouse_up(e, 120, 10);
    advance(1000);
    EXPECT_EQ(SelectionOf(e).end, later) << "and stops with the button";
    // The way back: the anchor is inside the view, the moving end goes left, so it is begin that
    // has to reach 0. Ten seconds leave ample time to scroll the whole way.
    mouse_down(e, 40, 10);
    mouse_move(e, -30, 10);
    advance(10000);
    mouse_up(e, -30, 10);
    EXPECT_EQ(SelectionOf(e).begin, 0u) << "back to the start";
    EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

// The steps build on each other. The word "me" is copied and pasted at the end, the line is cut
// with Shift+Del, then pasted twice. After "{HOME}{S-RIGHT}" the anchor stays at 0, so Shift+End
// extends to the whole text and Ctrl+X takes all of it.
TEST_F(EditTest, TheClipboardKeysCopyCutAndPasteThroughTheDesktopsClipboard) {
    HWND e = Make(ES_AUTOHSCROLL, "copy me");
    Keys("{S-C-LEFT}{C-C}");
    EXPECT_EQ(desktop_clipboard(), std::optional<std::string>("me"));
    Keys("{END}{C-V}");
    EXPECT_EQ(TextOf(e), "copy meme");
    Keys("{S-HOME}{S-DEL}");
    EXPECT_EQ(TextOf(e), "") << "Shift+Del cuts";
    EXPECT_EQ(desktop_clipboard(), std::optional<std::string>("copy meme"));
    Keys("{S-INS}{S-INS}");
    EXPECT_EQ(TextOf(e), "copy memecopy meme") << "Shift+Ins pastes";
    Keys("{HOME}{S-RIGHT}{C-INS}");
    EXPECT_EQ(desktop_clipboard(), std::optional<std::string>("c")) << "Ctrl+Ins copies";
    Keys("{S-END}{C-X}");
    EXPECT_EQ(TextOf(e), "");
    EXPECT_EQ(desktop_clipboard(), std::optional<std::string>("copy memecopy meme"));

    // What another program copies pastes as one line.
    copy_elsewhere("/home/user/caf\xc3\xa9.txt\r\nsecond line");
    // The paste stops at the line break, as the field has one line. The two bytes of the accented
    // letter come through unchanged.
    Keys("{C-V}");
    EXPECT_EQ(TextOf(e), "/home/user/caf\xc3\xa9.txt");
    // An empty clipboard must leave the text as it is, not replace it with nothing.
    copy_elsewhere(std::nullopt);
    Keys("{C-V}");
    EXPECT_EQ(TextOf(e), "/home/user/caf\xc3\xa9.txt") << "nothing to paste";

    // A limited field takes what fits of a paste.
    SetWindowTextA(e, "");
    SendMessageA(e, EM_LIMITTEXT, 4, 0);
    // The earlier steps left notes, which would spoil the count. The paste sends one EN_MAXTEXT as
    // a whole, not one for each of the two characters that did not fit.
    notes.clear();
    copy_elsewhere("123456");
    Keys("{C-V}");
    EXPECT_EQ(TextOf(e), "1234");
    EXPECT_EQ(Count(EN_MAXTEXT), 1);
}

TEST_F(EditTest, SecretAndReadOnlyFieldsKeepTheirTextToThemselves) {
    HWND secret = Make(ES_PASSWORD | ES_AUTOHSCROLL, "hunter2", 200, 1);
    EXPECT_EQ(SendMessageA(secret, EM_GETPASSWORDCHAR, 0, 0), '*');
    // A known text goes on the clipboard first, so a copy or cut that got through would be seen to
    // replace it.
    copy_elsewhere("before");
    Keys("{S-HOME}{C-C}{C-X}");
    EXPECT_EQ(desktop_clipboard(), std::optional<std::string>("before"))
        << "no copy from a password";
    EXPECT_EQ(TextOf(secret), "hunter2") << "and no cut";
    Keys("{END}{C-V}");
    EXPECT_EQ(TextOf(secret), "hunter2before") << "pasting is fine";
    HWND shown = Make(ES_READONLY | ES_AUTOHSCROLL, "read me", 200, 2);
    Keys("{S-HOME}{C-X}");
    EXPECT_EQ(TextOf(shown), "read me") << "no cut from a read-only field";
    EXPECT_EQ(desktop_clipboard(), std::optional<std::string>("before"));
    Keys("{C-C}");
    EXPECT_EQ(desktop_clipboard(), std::optional<std::string>("read me")) << "but a copy";
    Keys("{C-V}");
    EXPECT_EQ(TextOf(shown), "read me");
    // The style bit follows the message, so code that reads GWL_STYLE sees the same state as the
    // field acts on.
    EXPECT_TRUE(SendMessageA(shown, EM_SETREADONLY, FALSE, 0));
    EXPECT_FALSE(GetWindowLongA(shown, GWL_STYLE) & ES_READONLY);
    Keys("{C-V}");
    EXPECT_EQ(TextOf(shown), "read me") << "the clipboard held it, pasted over the selection";
    SendMessageA(secret, EM_SETPASSWORDCHAR, 0, 0);
    EXPECT_FALSE(GetWindowLongA(secret, GWL_STYLE) & ES_PASSWORD);
}

// The context menu as it opens: its rows' texts, and its rows as one
// letter each, the mnemonic in capitals when the row is enabled and small
// when greyed, '-' for a separator.
struct MenuSeen {
    std::vector<std::string> texts;
    std::string rows;
};
// Filled by MenuWatcher and read after the menu has closed. It keeps the last menu opened, since
// each opening starts it afresh.
MenuSeen menu_seen;
WNDPROC field_proc = nullptr;

// Subclasses the field to look at its menu at the moment it opens. WM_INITMENUPOPUP brings the
// menu's handle in wParam, and the rows are read before the message goes on, so their greying must
// be in place by then. "Cu&t" gives 'T' when enabled and 't' when greyed.
LRESULT CALLBACK MenuWatcher(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITMENUPOPUP) {
        auto menu = reinterpret_cast<HMENU>(wp);
        menu_seen = MenuSeen{};
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            // Empty from the start, so a separator, which has no text, adds an empty string to the
            // list.
            char text[32] = "";
            GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
            menu_seen.texts.push_back(text);
            const char* mnemonic = std::strchr(text, '&');
            char letter = state & MF_SEPARATOR ? '-' : mnemonic != nullptr ? mnemonic[1] : '?';
            bool enabled = !(state & (MF_GRAYED | MF_DISABLED));
            menu_seen.rows += state & MF_SEPARATOR ? '-'
                              : enabled            ? static_cast<char>(std::toupper(letter))
                                                   : static_cast<char>(std::tolower(letter));
        }
    }
    return CallWindowProcA(field_proc, hwnd, msg, wp, lp);
}

// Reads each rows string in the menu's order: Undo, separator, Cut, Copy, Paste, Delete,
// separator, Select All. "u-tCpd-A" for the read-only field means that only Copy and Select All
// can be chosen, although there is text on the clipboard to paste.
TEST_F(EditTest, TheContextMenuOffersTheEditingCommandsGreyedAsTheyApply) {
    struct Case {
        const char* how;
        DWORD style;
        const char* keys;
        std::optional<std::string> elsewhere; // on the clipboard
        const char* rows;
    } cases[] =
        {
            // clang-format off
        // how                                             style           keys          elsewhere     rows
        {"nothing selected, nothing to paste",             ES_AUTOHSCROLL, "",           std::nullopt, "u-tcpd-A"},
        {"a selection, text to paste, a change to undo",   ES_AUTOHSCROLL, "x{S-LEFT}",  "p",          "U-TCPD-A"},
        {"everything selected",                            ES_AUTOHSCROLL, "{C-A}",      std::nullopt, "u-TCpD-a"},
        {"read-only",                                      ES_READONLY,    "{S-LEFT}",   "p",          "u-tCpd-A"},
        {"a password",                                     ES_PASSWORD,    "{S-LEFT}",   "p",          "u-tcPD-A"},
            // clang-format on
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        HWND e = Make(c.style, "some text");
        field_proc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MenuWatcher)));
        Keys(c.keys);
        copy_elsewhere(c.elsewhere);
        // The right click lands inside the field and must leave the selection alone, or Cut and
        // Copy would be grey in the second row.
        WithMenu([e] { click(e, 20, 10, VK_RBUTTON); }, {VK_ESCAPE});
        EXPECT_EQ(menu_seen.rows, c.rows);
        EXPECT_TRUE(menu_rows::Windows().empty()) << "closed";
        DestroyWindow(e);
    }
    EXPECT_EQ(menu_seen.texts, (std::vector<std::string>{"&Undo", "", "Cu&t", "&Copy", "&Paste",
                                                         "&Delete", "", "Select &All"}));
}

// Runs the three ways to a command in one chain. Up in a menu just opened goes to the last row,
// Select All. The paste then replaces all 7 characters, and Undo takes back that paste. The -1
// sent with WM_CONTEXTMENU marks a menu asked for from the keyboard, which has no mouse position.
TEST_F(EditTest, TheContextMenusCommandsActOnTheField) {
    HWND e = Make(ES_AUTOHSCROLL, "one two");
    SetFocus(parent);
    copy_elsewhere("PASTED");
    // Select All, the last row, from the keyboard; the right click gave the focus.
    WithMenu([e] { click(e, 20, 10, VK_RBUTTON); }, {VK_UP, VK_RETURN});
    EXPECT_EQ(GetFocus(), e);
    EXPECT_EQ(SelectionOf(e), (Selection{0, 7}));
    // Paste over it, by its mnemonic.
    WithMenu([e] { SendMessageA(e, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(e), -1); }, {'P'});
    EXPECT_EQ(TextOf(e), "PASTED");
    // The keyboard opens it too, at the caret: Shift+F10, then Undo.
    WithMenu([] { Keys("{S-F10}"); }, {'U'});
    EXPECT_EQ(TextOf(e), "one two");
}

TEST_F(EditTest, TheFieldLooksClassicNormalFocusedDisabledAndReadOnly) {
    HWND dlg = Form();
    HWND name = GetDlgItem(dlg, IDC_NAME);
    HWND count = GetDlgItem(dlg, IDC_COUNT);
    std::string dir = artifact_dir();
    ASSERT_TRUE(save_window_png(dlg, dir + "/edit_dialog.png"));
    // WS_BORDER in a dialog is the sunken client edge.
    EXPECT_FALSE(GetWindowLongA(name, GWL_STYLE) & WS_BORDER);
    EXPECT_TRUE(GetWindowLongA(name, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    RECT frame, client;
    GetWindowRect(name, &frame);
    GetClientRect(name, &client);
    // The edge is two pixels wide on each side, so the frame is 4 wider than the client area.
    EXPECT_EQ(frame.right - frame.left - client.right, 4);
    // The edge lies outside the field's client area, so its pixels are read from the dialog, in
    // the dialog's coordinates. From the top left corner inwards come the shadow and then the dark
    // shadow; the outermost column on the right is the light one.
    POINT corner{frame.left, frame.top};
    ScreenToClient(dlg, &corner);
    EXPECT_EQ(pixel(dlg, corner.x, corner.y), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(pixel(dlg, corner.x + 1, corner.y + 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(pixel(dlg, frame.right - frame.left + corner.x - 1, corner.y + 5),
              GetSysColor(COLOR_3DHILIGHT));

    // Focused, with the whole text selected: white field, highlighted text.
    EXPECT_EQ(pixel(name, client.right - 3, 3), GetSysColor(COLOR_WINDOW));
    EXPECT_GT(CountPixels(name, GetSysColor(COLOR_HIGHLIGHT)), 30);
    EXPECT_GT(CountPixels(name, GetSysColor(COLOR_HIGHLIGHTTEXT)), 10);
    ASSERT_TRUE(save_png(name, dir + "/edit_focused.png"));

    // Normal: black text on white, no highlight.
    press_key(VK_TAB);
    EXPECT_EQ(CountPixels(name, GetSysColor(COLOR_HIGHLIGHT)), 0);
    EXPECT_GT(CountPixels(name, GetSysColor(COLOR_WINDOWTEXT)), 20);
    ASSERT_TRUE(save_png(name, dir + "/edit_normal.png"));

    // Disabled: grey text on the face colour.
    EnableWindow(name, FALSE);
    // The change of state only asks for a repaint; the pump lets it happen before pixels are read.
    // The single pixel sampled is near the top right corner, clear of the short text, so it shows
    // the background.
    pump();
    EXPECT_EQ(pixel(name, client.right - 3, 3), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(CountPixels(name, GetSysColor(COLOR_WINDOWTEXT)), 0);
    EXPECT_GT(CountPixels(name, GetSysColor(COLOR_GRAYTEXT)), 20);
    ASSERT_TRUE(save_png(name, dir + "/edit_disabled.png"));

    // Read-only: normal text on the face colour.
    EnableWindow(name, TRUE);
    SendMessageA(name, EM_SETREADONLY, TRUE, 0);
    pump();
    EXPECT_EQ(pixel(name, client.right - 3, 3), GetSysColor(COLOR_3DFACE));
    EXPECT_GT(CountPixels(name, GetSysColor(COLOR_WINDOWTEXT)), 20);
    ASSERT_TRUE(save_png(name, dir + "/edit_readonly.png"));

    // The text starts a margin in from the edge, centred from top to bottom.
    EXPECT_GE(XOf(count, 0), 1);
    EXPECT_LE(XOf(count, 0), 2);
    ASSERT_TRUE(save_window_png(dlg, dir + "/edit_dialog_states.png"));
}

// As a read-only number field of the scheduler does it: a subclass that
// swallows the messages that would change the text.
WNDPROC guarded_proc = nullptr;

// Returning 1 ends the message here, so the field's own procedure never sees it. Of the keys only
// Delete is stopped, with Shift or without; arrows, Home and the copy keys go on to the field.
LRESULT CALLBACK NoEditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CHAR:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR: return 1;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (wp == VK_DELETE) return 1;
        break;
    }
    return CallWindowProcA(guarded_proc, hwnd, msg, wp, lp);
}

// This holds only if the field sends itself WM_CUT, WM_PASTE and WM_CLEAR for its keys and menu
// rows, where a subclass can stop them. If it changed the text directly, the 99 on the clipboard
// would get in. Backspace arrives as WM_CHAR and is stopped with the letters.
TEST_F(EditTest, EveryEditingCommandReachesASubclassAsItsOwnMessage) {
    HWND e = Make(ES_NUMBER, "12");
    SendMessageA(e, EM_LIMITTEXT, 2, 0);
    guarded_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NoEditProc)));
    copy_elsewhere("99");
    Keys("{S-HOME}5{BACK}{DEL}{S-DEL}{S-INS}{C-V}{C-X}");
    WithMenu([e] { click(e, 10, 10, VK_RBUTTON); }, {'P'});
    WithMenu([e] { click(e, 10, 10, VK_RBUTTON); }, {'D'});
    EXPECT_EQ(TextOf(e), "12");
    EXPECT_TRUE(notes.empty()) << "nothing changed";
    Keys("{C-INS}");
    EXPECT_EQ(desktop_clipboard(), std::optional<std::string>("12")) << "copying still works";
    // WM_SETTEXT is not among the messages stopped, so the program can still write. Once the old
    // procedure is back, "07" is at the limit of 2: the 3 is refused, but after a Backspace it
    // fits and gives "03".
    SendMessageA(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("07"));
    EXPECT_EQ(TextOf(e), "07") << "and the program's text";
    SetWindowLongPtrA(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(guarded_proc));
    SendMessageA(e, WM_CHAR, '3', 0);
    EXPECT_EQ(TextOf(e), "07") << "the limit of 2";
    Keys("{END}{BACK}3");
    EXPECT_EQ(TextOf(e), "03");
}

TEST_F(EditTest, CentredAndRightAlignedTextStaysSoUntilItFillsTheField) {
    RECT client;
    HWND right = Make(ES_RIGHT | ES_AUTOHSCROLL, "right", 200, 1);
    GetClientRect(right, &client);
    // XOf gives where a character starts, so a few pixels stand for the width of the last letter.
    // That makes the check a range: the end must lie within 12 pixels of the right edge but not
    // beyond it.
    int end = XOf(right, 4) + 6; // past the "t"
    EXPECT_GT(XOf(right, 0), 100);
    EXPECT_LE(end, client.right);
    EXPECT_GT(end, client.right - 12);
    HWND centre = Make(ES_CENTER | ES_AUTOHSCROLL, "middle", 200, 2);
    int left_gap = XOf(centre, 0);
    // The client width measured on the first field serves here too, both being 200 wide. The gaps
    // may differ by up to 8 pixels, as the width of the last letter is only estimated.
    int right_gap = client.right - (XOf(centre, 5) + 7);
    EXPECT_NEAR(left_gap, right_gap, 8);
    // Text wider than the field starts at the left, scrolled to the caret.
    SetWindowTextA(right, "a right-aligned text far too long for this field to hold at once");
    Keys("{HOME}");
    EXPECT_LE(XOf(right, 0), 2);
}

TEST_F(EditTest, AParentsColoursAreTheFieldsAndTheFieldsCursorIsTheIBeam) {
    // The field paints with this brush after the procedure has returned it, so it must stay alive;
    // being static, it can also be used by the lambda, which captures nothing.
    static HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    WNDPROC old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        parent, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            // The parent colours the text through the device context in wParam and the background
            // through the brush it returns. Other messages go to ParentProc as usual.
            if (m == WM_CTLCOLOREDIT) {
                SetTextColor(reinterpret_cast<HDC>(w), RGB(0, 0, 255));
                return reinterpret_cast<LRESULT>(yellow);
            }
            return ParentProc(h, m, w, l);
        })));
    HWND e = Make(ES_AUTOHSCROLL, "blue");
    SetFocus(parent);
    InvalidateRect(e, nullptr, TRUE);
    pump();
    EXPECT_EQ(pixel(e, 150, 5), RGB(255, 255, 0));
    EXPECT_GT(CountPixels(e, RGB(0, 0, 255)), 10);
    mouse_move(e, 30, 10);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_IBEAM));
    SetWindowLongPtrA(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
    EXPECT_EQ(SendMessageA(e, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    // The flags decide what the dialog leaves to the field: arrows and characters, but not Tab and
    // Enter, which go on working the dialog. DLGC_HASSETSEL is what makes the dialog select the
    // whole text when it gives the focus.
    EXPECT_EQ(SendMessageA(e, WM_GETDLGCODE, 0, 0),
              DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

} // namespace

namespace {

// A character typed as the keyboard gives it in the code page, UTF-8: one
// WM_CHAR a byte, the lead byte first.
void TypeBytes(HWND edit, const std::string& bytes) {
    // The cast matters where char is signed: the byte 0xD0 would otherwise widen to a huge wParam
    // instead of 0xD0. The messages go straight to the field, so it needs no focus.
    for (char b : bytes)
        SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(b), 0);
}

// Zhe, u, ka (two bytes each), a CJK sign (three) and an emoji (four).
#define ZHE "\xd0\x96"
// Macros and not constants, so that the compiler joins them with the literals beside them: "ab"
// ZHE is one string of 4 bytes, ZHE U KA one of 6.
#define U "\xd1\x83"
#define KA "\xd0\xba"
#define SUN "\xe6\x97\xa5"
#define SMILE "\xf0\x9f\x98\x80"

// Offsets count bytes while the caret moves by characters. From the end of ZHE U KA, at 6, Left
// goes to 4. Selecting SUN and SMILE covers 3 + 4 = 7 bytes. In "gl\xf6\xe4" the last two bytes
// form no UTF-8 character, so Left and Shift+Left move one byte each, to (2, 3).
TEST_F(EditTest, ACharacterOfSeveralBytesIsOneForTheCaretTheSelectionAndDeleting) {
    struct Case {
        const char* how;
        const char* start;
        const char* keys;
        const char* text;
        Selection selection;
    } cases[] = {
        // clang-format off
        {"Left steps over a whole character",       ZHE U KA,         "{LEFT}",                  ZHE U KA,        {4, 4}},
        {"Backspace takes a whole character",       ZHE U KA,         "{LEFT}{BACK}",            ZHE KA,          {2, 2}},
        {"Delete takes a whole character",          ZHE U KA,         "{HOME}{DEL}",             U KA,            {0, 0}},
        {"Shift+Right selects a whole character",   SUN SMILE "a",    "{HOME}{S-RIGHT}{S-RIGHT}", SUN SMILE "a",  {0, 7}},
        {"Backspace takes an emoji",                "a" SMILE "b",    "{LEFT}{BACK}",            "ab",            {1, 1}},
        {"word moves stop at spaces",               SUN SUN " " ZHE,  "{C-LEFT}",                SUN SUN " " ZHE, {7, 7}},
        {"Ctrl+Right past a word",                  ZHE U " " KA,     "{HOME}{C-RIGHT}",         ZHE U " " KA,    {5, 5}},
        {"typing between two characters",           ZHE KA,           "{LEFT}x",                 ZHE "x" KA,      {3, 3}},
        {"bytes not UTF-8 are one character each",  "gl\xf6\xe4",     "{LEFT}{S-LEFT}",          "gl\xf6\xe4",    {2, 3}},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        HWND e = Make(ES_AUTOHSCROLL, c.start);
        Keys(c.keys);
        EXPECT_EQ(TextOf(e), c.text);
        EXPECT_EQ(SelectionOf(e), c.selection);
        DestroyWindow(e);
    }

    // A selection set inside a character starts at the character.
    HWND e = Make(ES_AUTOHSCROLL, ZHE U KA);
    // Both ends fall in the middle of a two-byte character and both move down to its start: 1 to 0
    // and 3 to 2.
    SendMessageA(e, EM_SETSEL, 1, 3);
    EXPECT_EQ(SelectionOf(e), (Selection{0, 2}));
    // The mouse lands on boundaries: each position it gives is one.
    for (int x = 0; x < 60; ++x) {
        // The low word is the offset. With characters of two bytes throughout, the boundaries are
        // 0, 2, 4 and 6, so an odd result would be the inside of one.
        auto at = static_cast<DWORD>(LOWORD(SendMessageA(e, EM_CHARFROMPOS, 0, MAKELPARAM(x, 5))));
        EXPECT_EQ(at % 2, 0u) << "x " << x;
    }
    DestroyWindow(e);
}

TEST_F(EditTest, TheBytesOfATypedCharacterGoInTogetherAndABrokenSequenceIsDropped) {
    // In several rows the bytes are split into two literals, because a hex escape takes in every
    // hex digit after it: "\xd0" and "a" written together would be one escape. 0xE0 allows only
    // 0xA0 to 0xBF as its second byte, so 0x80 breaks it there and the next 0x80 is a stray. 0xF6
    // can begin no UTF-8 character at all, so it is taken as a Windows-1252 letter.
    struct Case {
        const char* how;
        std::string bytes;
        const char* text;
    } cases[] = {
        {"two bytes", ZHE, ZHE},
        {"three and four", SUN SMILE, SUN SMILE},
        {"a lead byte another byte breaks",
         "\xd0"
         "a",
         "a"},
        {"a lead byte a new lead replaces", "\xe6\xd0\x96", ZHE},
        {"a stray continuation",
         "\x96"
         "b",
         "b"},
        {"a lead refusing its second byte",
         "\xe0\x80\x80"
         "c",
         "c"},
        {"a lone byte of the high half is its Windows-1252 letter", "\xf6", "\xc3\xb6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        HWND e = Make(ES_AUTOHSCROLL, "");
        notes.clear();
        TypeBytes(e, c.bytes);
        EXPECT_EQ(TextOf(e), c.text);
        EXPECT_EQ(SelectionOf(e).end, static_cast<DWORD>(strlen(c.text)));
        DestroyWindow(e);
    }
    // Nothing shows and nothing is said until the character is whole.
    HWND e = Make(ES_AUTOHSCROLL, "");
    // The first two bytes of SUN, held back by the field. The third completes it, and the parent
    // is told once for the character, not once a byte.
    SendMessageA(e, WM_CHAR, 0xE6, 0);
    SendMessageA(e, WM_CHAR, 0x97, 0);
    EXPECT_EQ(TextOf(e), "");
    EXPECT_EQ(Count(EN_CHANGE), 0);
    SendMessageA(e, WM_CHAR, 0xA5, 0);
    EXPECT_EQ(TextOf(e), SUN);
    EXPECT_EQ(Count(EN_CHANGE), 1);
    DestroyWindow(e);
}

// The limit counts bytes, but characters go in whole or not at all: "abcd" has one byte left and
// ZHE needs two. Of three pasted ZHE, 6 bytes, two fit into 5, and the last byte of room stays
// unused.
TEST_F(EditTest, TheLimitAndFixedBuffersNeverSplitACharacter) {
    HWND e = Make(ES_AUTOHSCROLL, "");
    SendMessageA(e, EM_LIMITTEXT, 5, 0);
    TypeBytes(e, "abcd" ZHE);
    EXPECT_EQ(TextOf(e), "abcd") << "two bytes do not fit in one";
    EXPECT_EQ(Count(EN_MAXTEXT), 1);
    SetWindowTextA(e, "");
    copy_elsewhere(ZHE ZHE ZHE);
    Keys("{C-V}");
    EXPECT_EQ(TextOf(e), ZHE ZHE) << "what fits of a paste, by whole characters";

    SetWindowTextA(e, "a" SUN "b");
    char buffer[8];
    // Filled with x, so the comparison holds only if the terminator was written in the right
    // place. The text is 1 + 3 + 1 bytes: a size of 4 leaves room for 3, too little for "a" and
    // the sign, while 5 leaves room for exactly those 4.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetWindowTextA(e, buffer, 4), 1);
    EXPECT_STREQ(buffer, "a") << "three bytes of room hold a, not the sign";
    EXPECT_EQ(GetWindowTextA(e, buffer, 5), 4);
    EXPECT_STREQ(buffer, "a" SUN);
    DestroyWindow(e);

    struct Case {
        const char* text;
        int size;
        const char* kept;
    } cuts[] = {
        {"ab" ZHE, 4, "ab"},
        {"ab" ZHE, 5, "ab" ZHE},
        {SMILE SMILE, 8, SMILE},
        {"gl\xf6"
         "ckchen",
         4, "gl\xf6"},
    };
    // lstrcpynA counts the terminator in its size too. Two emoji are 8 bytes; a size of 8 leaves
    // 7, enough for one. The lone 0xF6 is a character by itself, so the cut right behind it keeps
    // it.
    for (const Case& c : cuts) {
        char out[16];
        lstrcpynA(out, c.text, c.size);
        EXPECT_STREQ(out, c.kept) << c.text << " in " << c.size;
    }
}

TEST_F(EditTest, StoredWindows1252TextShowsAsItReadsAndIsKeptUntilEdited) {
    HWND stored = Make(ES_AUTOHSCROLL, "gl\xf6"
                                       "ckchen.wav");
    HWND utf8 = Make(ES_AUTOHSCROLL, "gl\xc3\xb6"
                                     "ckchen.wav");
    // Moved below the first field, which it would cover otherwise. Both then get an empty
    // selection at the start and lose the focus, so that neither scrolling, highlight nor caret
    // makes the pixels differ.
    SetWindowPos(utf8, nullptr, 10, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessageA(stored, EM_SETSEL, 0, 0);
    SendMessageA(utf8, EM_SETSEL, 0, 0);
    SetFocus(parent);
    pump();
    RECT r;
    GetClientRect(stored, &r);
    int differing = 0;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            differing += pixel(stored, x, y) != pixel(utf8, x, y);
    EXPECT_EQ(differing, 0) << "the same letters";
    EXPECT_GT(CountPixels(stored, RGB(0, 0, 0)), 30) << "letters drawn";
    // The same letter, the "c" after the umlaut, is at offset 3 in the stored text and at 4 in the
    // UTF-8 one, where the umlaut takes two bytes.
    EXPECT_EQ(XOf(stored, 3), XOf(utf8, 4)) << "the caret goes by what shows";
    EXPECT_EQ(TextOf(stored), "gl\xf6"
                              "ckchen.wav")
        << "kept byte for byte";

    SetFocus(stored);
    // The first edit turns the whole text into UTF-8, not just the part touched: the umlaut grows
    // from one byte to two though only the "v" was deleted. Undo has to restore the earlier bytes
    // themselves, as converting back is not what it promises.
    Keys("{END}{BACK}");
    EXPECT_EQ(TextOf(stored), "gl\xc3\xb6"
                              "ckchen.wa")
        << "edited, it is UTF-8 of what it showed";
    Keys("{C-Z}");
    EXPECT_EQ(TextOf(stored), "gl\xf6"
                              "ckchen.wav")
        << "undo brings the stored bytes back";
    Keys("{END}{BACK}{BACK}{BACK}mp3");
    EXPECT_EQ(TextOf(stored), "gl\xc3\xb6"
                              "ckchen.mp3");
    // 13 characters, but the umlaut takes two bytes, so the caret at the end is at 14.
    EXPECT_EQ(SelectionOf(stored), (Selection{14, 14}));
}

// Two characters of 2 + 4 = 6 bytes against two of one byte each. Equal pixels show that marks are
// drawn by the character, while the caret still counts 6 bytes.
TEST_F(EditTest, ASecretFieldShowsOneMarkForACharacterOfSeveralBytes) {
    HWND letters = Make(ES_PASSWORD, "");
    TypeBytes(letters, ZHE SMILE);
    HWND plain = Make(ES_PASSWORD, "");
    SetWindowPos(plain, nullptr, 10, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    TypeBytes(plain, "ab");
    EXPECT_EQ(SelectionOf(letters), (Selection{6, 6}));
    SetFocus(parent);
    pump();
    RECT r;
    GetClientRect(letters, &r);
    int differing = 0;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            differing += pixel(letters, x, y) != pixel(plain, x, y);
    EXPECT_EQ(differing, 0) << "two marks each";
    EXPECT_GT(CountPixels(letters, RGB(0, 0, 0)), 10) << "marks drawn";
}

TEST_F(EditTest, CaseStylesChangeLettersOfEveryScript) {
    HWND e = Make(ES_UPPERCASE, "");
    // One letter each of Latin, accented Latin and Cyrillic, and a sign without case, which must
    // come through as it is. Going by single bytes would miss the two-byte letters.
    TypeBytes(e, "a\xc3\xb6\xd0\xb6" SUN);
    EXPECT_EQ(TextOf(e), "A\xc3\x96\xd0\x96" SUN);
    DestroyWindow(e);
}

#undef ZHE
#undef U
#undef KA
#undef SUN
#undef SMILE

} // namespace
