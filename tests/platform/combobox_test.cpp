// The "ComboBox" class as a drop-down list: the field's height and the
// dropped list's place, the items and the choice by program, the list
// opened, followed and closed by the mouse and the keys with the
// notifications in their order, scrolling, owner drawing, its place in a
// dialog's keyboard interface, and its look. Then with an edit
// (CBS_DROPDOWN, CBS_SIMPLE): typing and its notifications, the list
// opened on the text and filling it, the text and selection messages, the
// simple style's list and keys, and the focus of the pair.
#include "dawnrig_test.h"
#include "lists_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Drives combo boxes with messages, mouse and keys and compares what they tell their parent, show
// and hold with tables of expected values. ParentProc records notifications, measurements and
// owner drawing in the global seen, and its on_code hook lets a test act in the middle of a
// notification. Make builds a box under the fixture's parent and clears the recorded codes and
// draws; Open drops its list with a click and clears the codes again. With the fixture's font a
// row is 13 pixels high and a field 19, and most positions and sizes follow from these two.
struct Draw {
    UINT type, id, item, action, state;
    HWND window;
    RECT rect;
};

struct Seen {
    std::vector<int> codes; // CBN_* from the combo box with id 9
    std::vector<Draw> draws;
    std::vector<MEASUREITEMSTRUCT> measures;
    int parent_presses = 0;
    // This is the parent's answer to WM_MEASUREITEM. A box asks for it while it is made, so a test
    // must set it before calling Make.
    UINT measured_height = 20;
    std::function<void(int code)> on_code; // the parent's answer to a notification
};
// It is global because the window procedure has no other way to reach a test. SetUp replaces it
// whole, which also drops an on_code hook left by the test before.
Seen seen;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        // The fixture's boxes all have the id 9; other commands are swallowed and not recorded.
        if (LOWORD(wp) != 9) return 0;
        // The code is recorded before the hook runs, since the hook may destroy the combo box and
        // the list of codes must still be complete.
        seen.codes.push_back(HIWORD(wp));
        if (seen.on_code) seen.on_code(HIWORD(wp));
        return 0;
    case WM_LBUTTONDOWN: ++seen.parent_presses; return 0;
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        // The structure is copied as it came, before the height is written into it.
        seen.measures.push_back(*m);
        m->itemHeight = seen.measured_height;
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        seen.draws.push_back(Draw{d->CtlType, d->CtlID, d->itemID, d->itemAction, d->itemState,
                                  d->hwndItem, d->rcItem});
        // Red for a selected item and green for others let a test read the state from a single
        // pixel.
        HBRUSH brush =
            CreateSolidBrush((d->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 128, 0));
        FillRect(d->hDC, &d->rcItem, brush);
        DeleteObject(brush);
        return TRUE;
    }
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

using Strings = std::vector<std::string>;
using Codes = std::vector<int>;

const Strings days = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// The numbers are padded to three digits, so item 2 reads "item 002" and the names also sort in
// number order.
Strings Numbered(int n) {
    Strings s;
    for (int i = 0; i < n; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "item %03d", i);
        s.push_back(name);
    }
    return s;
}

// The list is a window of its own, found through GetComboBoxInfo, which needs cbSize filled in
// first. Tests that destroy the box must ask for the list beforehand.
HWND ListOf(HWND combo) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetComboBoxInfo(combo, &info));
    return info.hwndList;
}

std::string Text(HWND hwnd) {
    char text[64] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// With nothing chosen this is CB_ERR, which is -1.
int Selection(HWND combo) {
    return static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
}

bool Dropped(HWND combo) {
    return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

RECT WindowRect(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
}

// Gives a y near the middle of a 13 pixel row, counted from the first visible row and in the
// list's client coordinates. Row(3) is 45, inside the span 39 to 51. In a scrolled list it names
// the row on screen and not the item.
int Row(int i) {
    return i * 13 + 6;
}

// The key is pressed while Alt is held, so it arrives as a system key. Alt is released again so
// that later keys are plain ones.
void AltKey(UINT vk) {
    dawnrig::test::key_down(VK_MENU);
    dawnrig::test::press_key(vk);
    dawnrig::test::key_up(VK_MENU);
}

class ComboBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 0, 0));
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = ParentProc;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
            wc.lpszClassName = "ComboBoxParent";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        parent = CreateWindowExA(0, "ComboBoxParent", "parent", WS_POPUP | WS_VISIBLE, 50, 50, 400,
                                 300, nullptr, nullptr, nullptr, nullptr);
        // Keys go to the active window's focus, so the parent is made active before a test types.
        SetActiveWindow(parent);
        LOGFONTA lf{};
        // This height of the font gives the 13 pixel rows that Row and the expected sizes are
        // built on.
        lf.lfHeight = -11;
        lstrcpyA(lf.lfFaceName, "MS Sans Serif");
        font = CreateFontIndirectA(&lf);
        // Cleared last, so that nothing from making the parent is left in the record.
        seen = Seen{};
    }
    void TearDown() override {
        dawnrig::test::reset();
        // The font goes after the reset because the controls a test made were told to use it.
        DeleteObject(font);
    }

    // 120 pixels wide, with room for nine rows when dropped.
    HWND Make(DWORD style, const Strings& items = days, int height = 140) {
        // For a child window the menu argument is its id, the 9 that ParentProc looks for. The
        // height covers the field and the dropped list together: 140 less the field's 19 leaves
        // 121 for the list.
        HWND cb = CreateWindowExA(0, "combobox", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 120,
                                  height, parent, reinterpret_cast<HMENU>(9), nullptr, nullptr);
        SendMessageA(cb, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        for (const std::string& s : items)
            SendMessageA(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
        // Pending painting is done before the records are cleared, so a test sees what its own
        // actions cause. The measurements are kept on purpose, as they come while the box is made.
        dawnrig::test::pump();
        seen.codes.clear();
        seen.draws.clear();
        return cb;
    }

    // Opened by a click on the field, a second apart from any click before.
    HWND Open(HWND cb) {
        dawnrig::test::advance(1000);
        dawnrig::test::click(cb, 40, 9);
        EXPECT_TRUE(Dropped(cb));
        // Drops the CBN_DROPDOWN, and a CBN_SETFOCUS if there was one, so the codes that follow
        // are those of closing the list.
        seen.codes.clear();
        return ListOf(cb);
    }

    HWND parent = nullptr;
    HFONT font = nullptr;
};

TEST_F(ComboBoxTest, TheFieldIsAsHighAsItsFontAndTheHeightGivenIsTheDroppedLists) {
    HWND cb = Make(CBS_DROPDOWNLIST, Numbered(20));
    RECT field = WindowRect(cb);
    // The field is the font's 13 pixels and 3 more above and below.
    EXPECT_EQ(field.bottom - field.top, 19);
    // A template's WS_VSCROLL is the dropped list's: the field has no bar.
    HWND barred = Make(CBS_DROPDOWNLIST | WS_VSCROLL, Numbered(20));
    RECT client;
    GetClientRect(barred, &client);
    EXPECT_EQ(client.right, 120);
    EXPECT_FALSE(GetWindowLongA(barred, GWL_STYLE) & WS_VSCROLL);
    // Index -1 asks for the height of the field's item, and 0 for that of a row in the list.
    EXPECT_EQ(SendMessageA(cb, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 13);
    EXPECT_EQ(SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0), 13);
    // The list may take the given height less the field's 19. For 140 that is 121; without the
    // border of 2 it holds 119 / 13 = 9 whole rows, so 9 * 13 + 2 = 119. Fewer items give a
    // shorter list, but never less than one row, even when the height is below the field's own.
    // CBS_NOINTEGRALHEIGHT keeps the full 121, even for three items.
    struct Case {
        const char* what;
        DWORD style;
        int items, height;
        int dropped; // the list's height, its border included
    } cases[] = {
        {"many items: whole rows up to the extent", CBS_DROPDOWNLIST, 20, 140, 9 * 13 + 2},
        {"few items: as many rows", CBS_DROPDOWNLIST, 3, 140, 3 * 13 + 2},
        {"no items: one row", CBS_DROPDOWNLIST, 0, 140, 13 + 2},
        {"an extent too small: one row", CBS_DROPDOWNLIST, 20, 12, 13 + 2},
        {"the extent exactly", CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT, 3, 140, 140 - 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND b = Make(c.style, Numbered(c.items), c.height);
        RECT r{};
        EXPECT_TRUE(SendMessageA(b, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r)));
        RECT f = WindowRect(b);
        EXPECT_EQ(f.bottom - f.top, 19);
        EXPECT_EQ(r.top, f.bottom);
        EXPECT_EQ(r.left, f.left);
        EXPECT_EQ(r.right, f.right);
        EXPECT_EQ(r.bottom - r.top, c.dropped);
        DestroyWindow(b);
    }
    // A height of 60 leaves 41 for the list, which is three rows of 13 and the border of 2. The
    // field keeps its own height and takes the new width.
    SetWindowPos(cb, nullptr, 0, 0, 150, 60, SWP_NOMOVE | SWP_NOZORDER);
    field = WindowRect(cb);
    EXPECT_EQ(field.bottom - field.top, 19) << "a new height is the list's";
    EXPECT_EQ(field.right - field.left, 150);
    RECT r{};
    SendMessageA(cb, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.bottom - r.top, 3 * 13 + 2);

    LOGFONTA lf{};
    lf.lfHeight = -16;
    lstrcpyA(lf.lfFaceName, "MS Sans Serif");
    HFONT big = CreateFontIndirectA(&lf);
    // A new font must resize the field at once and change the height of the list's rows as well.
    SendMessageA(cb, WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
    int h = static_cast<int>(SendMessageA(cb, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    EXPECT_GT(h, 13);
    field = WindowRect(cb);
    EXPECT_EQ(field.bottom - field.top, h + 6);
    EXPECT_EQ(SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0), h);
    EXPECT_EQ(SendMessageA(cb, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 30), CB_OKAY);
    field = WindowRect(cb);
    EXPECT_EQ(field.bottom - field.top, 36);
    // A height above 255 is refused.
    EXPECT_EQ(SendMessageA(cb, CB_SETITEMHEIGHT, 0, 256), CB_ERR);
    DestroyWindow(cb);
    DeleteObject(big);
}

TEST_F(ComboBoxTest, TheProgramFillsFindsAndChoosesWithoutNotifications) {
    // Sorting ignores case and gives Daily, monthly, weekly, so "hourly" is added at 1.
    // CB_INSERTSTRING does not sort, so "once" stays at 0. The order from here on is once, Daily,
    // hourly, monthly, weekly.
    HWND cb = Make(CBS_DROPDOWNLIST | CBS_SORT, {"weekly", "Daily", "monthly"});
    auto send = [&](UINT msg, WPARAM wp, const char* text) {
        return SendMessageA(cb, msg, wp, reinterpret_cast<LPARAM>(text));
    };
    EXPECT_EQ(send(CB_ADDSTRING, 0, "hourly"), 1);
    EXPECT_EQ(send(CB_INSERTSTRING, 0, "once"), 0);
    EXPECT_EQ(SendMessageA(cb, CB_GETCOUNT, 0, 0), 5);
    // The search matches the start of an item whatever its case, and a start of -1 means from the
    // top. The exact search also ignores case but wants the whole text, so "dail" finds nothing.
    EXPECT_EQ(send(CB_FINDSTRING, static_cast<WPARAM>(-1), "MO"), 3);
    EXPECT_EQ(send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "daily"), 1);
    EXPECT_EQ(send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "dail"), CB_ERR);
    EXPECT_EQ(Selection(cb), CB_ERR) << "nothing chosen at first";
    EXPECT_EQ(Text(cb), "");
    EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 4, 0), 4);
    EXPECT_EQ(Text(cb), "weekly");
    EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXTLEN, 2, 0), 6);
    char text[16] = "";
    EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text)), 6);
    EXPECT_STREQ(text, "hourly");
    EXPECT_EQ(SendMessageA(cb, CB_SETITEMDATA, 2, 3600), TRUE);
    EXPECT_EQ(SendMessageA(cb, CB_GETITEMDATA, 2, 0), 3600);
    EXPECT_EQ(send(CB_SELECTSTRING, static_cast<WPARAM>(-1), "h"), 2);
    EXPECT_EQ(Text(cb), "hourly");
    // A search that finds nothing leaves the earlier choice as it was.
    EXPECT_EQ(send(CB_SELECTSTRING, static_cast<WPARAM>(-1), "yearly"), CB_ERR);
    EXPECT_EQ(Selection(cb), 2);
    EXPECT_TRUE(SetWindowTextA(cb, "Monthly"));
    EXPECT_EQ(Selection(cb), 3) << "WM_SETTEXT chooses the item of that text";
    // This style has no edit to hold free text, so an unknown text is refused. The length of 7
    // below is still that of "monthly".
    EXPECT_EQ(send(WM_SETTEXT, 0, "never"), CB_ERR);
    EXPECT_EQ(GetWindowTextLengthA(cb), 7);
    // The result is the number of items left. Removing item 0 moves the chosen item from 3 to 2,
    // and the text must not change with it.
    EXPECT_EQ(SendMessageA(cb, CB_DELETESTRING, 0, 0), 4);
    EXPECT_EQ(Text(cb), "monthly") << "the choice follows its item";
    // The cases run one after another on the same four items. Both -1 and the index 4 past the end
    // return CB_ERR and clear the choice; for -1 that is the normal answer to a request for no
    // choice.
    struct Case {
        WPARAM index;
        LRESULT result, selection;
    } cases[] = {
        {1, 1, 1}, {static_cast<WPARAM>(-1), CB_ERR, CB_ERR}, {0, 0, 0}, {4, CB_ERR, CB_ERR}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.index));
        EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, c.index, 0), c.result);
        EXPECT_EQ(Selection(cb), c.selection);
    }
    EXPECT_EQ(Text(cb), "");
    SendMessageA(cb, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(cb, CB_GETCOUNT, 0, 0), 0);
    // Not one of the changes above came from the user, so the parent was told nothing.
    EXPECT_TRUE(seen.codes.empty());
}

TEST_F(ComboBoxTest, AClickDropsTheListWhichFollowsThePointerAndAClickOnARowChoosesIt) {
    HWND cb = Make(CBS_DROPDOWNLIST);
    SendMessageA(cb, CB_SETCURSEL, 1, 0);
    dawnrig::test::click(cb, 110, 9); // on the button
    EXPECT_EQ(GetFocus(), cb);
    // The focus notice comes first, because the press takes the focus before it opens the list.
    EXPECT_EQ(seen.codes, (Codes{CBN_SETFOCUS, CBN_DROPDOWN}));
    ASSERT_TRUE(Dropped(cb));
    HWND list = ListOf(cb);
    char cls[32] = "";
    GetClassNameA(list, cls, sizeof cls);
    EXPECT_STREQ(cls, "ComboLBox");
    EXPECT_TRUE(IsWindowVisible(list));
    RECT dropped{}, field = WindowRect(cb), placed = WindowRect(list);
    SendMessageA(cb, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_TRUE(EqualRect(&dropped, &placed));
    EXPECT_EQ(placed.top, field.bottom);
    EXPECT_EQ(placed.right - placed.left, 120);
    EXPECT_EQ(placed.bottom - placed.top, 7 * 13 + 2) << "all seven days";
    POINT middle{(placed.left + placed.right) / 2, (placed.top + placed.bottom) / 2};
    EXPECT_EQ(WindowFromPoint(middle), list);
    // The list has the capture, so it also sees presses outside itself and can close on them. The
    // activation stays with the parent, whose title bar would otherwise turn grey.
    EXPECT_EQ(GetCapture(), list);
    EXPECT_EQ(GetActiveWindow(), parent) << "the list takes no activation";

    seen.codes.clear();
    // Moving the pointer moves the list's selection without a button held. CB_GETCURSEL already
    // reports it while the field's text does not, so the two differ until the list closes.
    dawnrig::test::mouse_move(list, 30, Row(4));
    EXPECT_EQ(Selection(cb), 4) << "the row under the pointer";
    EXPECT_EQ(Text(cb), "Tuesday") << "the field keeps the choice until one is made";
    EXPECT_TRUE(seen.codes.empty());
    dawnrig::test::click(list, 30, Row(3));
    // The list is closed before CBN_SELCHANGE is sent, so a parent that reacts to it finds no open
    // list and no capture.
    EXPECT_EQ(seen.codes, (Codes{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
    EXPECT_FALSE(Dropped(cb));
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Text(cb), "Thursday");

    seen.codes.clear();
    Open(cb);
    dawnrig::test::click(list, 30, Row(3));
    EXPECT_EQ(seen.codes, (Codes{CBN_SELENDOK, CBN_CLOSEUP})) << "the same row: no change";
}

TEST_F(ComboBoxTest, APressOnTheFieldCanBeDraggedToARowAndReleasedThere) {
    HWND cb = Make(CBS_DROPDOWNLIST);
    // The button stays down here, so the press, the drag and the release on a row form one gesture
    // that both opens the list and chooses.
    dawnrig::test::mouse_down(cb, 110, 9);
    ASSERT_TRUE(Dropped(cb));
    HWND list = ListOf(cb);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(cb, &info);
    EXPECT_EQ(info.stateButton, static_cast<DWORD>(STATE_SYSTEM_PRESSED));
    dawnrig::test::mouse_move(list, 30, Row(5));
    dawnrig::test::mouse_up(list, 30, Row(5));
    EXPECT_FALSE(Dropped(cb));
    EXPECT_EQ(Text(cb), "Saturday");

    dawnrig::test::advance(1000);
    dawnrig::test::mouse_down(cb, 40, 9);
    // A release on the field ends the button's pressed look but not the list, which then waits for
    // a second click.
    dawnrig::test::mouse_up(cb, 40, 9);
    EXPECT_TRUE(Dropped(cb)) << "released on the field: the list stays";
    GetComboBoxInfo(cb, &info);
    EXPECT_EQ(info.stateButton, 0u);
    dawnrig::test::click(list, 30, Row(0));
    EXPECT_EQ(Text(cb), "Monday");
}

// Each case starts with item 2 chosen and item 5 under the pointer, so a choice taken by mistake
// would show as 5. The press on the field must close the list without opening it again, so no
// CBN_DROPDOWN follows.
TEST_F(ComboBoxTest, APressOffTheListOrTheLossOfFocusOrCaptureEndsItWithoutAChoice) {
    struct Case {
        const char* what;
        std::function<void(HWND cb, HWND parent)> act;
        Codes codes;
        // Zero means that the list swallowed the press, so the window under it did not get a
        // WM_LBUTTONDOWN.
        int parent_presses;
    } cases[] = {
        {"a press on the parent, which it does not see",
         [](HWND, HWND p) { dawnrig::test::click(p, 300, 250); },
         Codes{CBN_SELENDCANCEL, CBN_CLOSEUP}, 0},
        {"a press on the field", [](HWND cb, HWND) { dawnrig::test::click(cb, 40, 9); },
         Codes{CBN_SELENDCANCEL, CBN_CLOSEUP}, 0},
        {"a right press far away",
         [](HWND, HWND p) { dawnrig::test::click(p, 300, 250, VK_RBUTTON); },
         Codes{CBN_SELENDCANCEL, CBN_CLOSEUP}, 0},
        {"the focus going", [](HWND, HWND p) { SetFocus(p); },
         Codes{CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_KILLFOCUS}, 0},
        {"the capture taken", [](HWND, HWND p) { SetCapture(p); },
         Codes{CBN_SELENDCANCEL, CBN_CLOSEUP}, 0},
        {"CB_SHOWDROPDOWN", [](HWND cb, HWND) { SendMessageA(cb, CB_SHOWDROPDOWN, FALSE, 0); },
         Codes{CBN_SELENDCANCEL, CBN_CLOSEUP}, 0},
        {"disabled", [](HWND cb, HWND) { EnableWindow(cb, FALSE); },
         Codes{CBN_SELENDCANCEL, CBN_CLOSEUP}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND cb = Make(CBS_DROPDOWNLIST);
        SendMessageA(cb, CB_SETCURSEL, 2, 0);
        HWND list = Open(cb);
        dawnrig::test::mouse_move(list, 30, Row(5));
        EXPECT_EQ(Selection(cb), 5);
        seen.parent_presses = 0;
        c.act(cb, parent);
        // One case gives the capture to the parent. It is released here so that the next case's
        // clicks go where they point.
        ReleaseCapture();
        EXPECT_EQ(seen.codes, c.codes);
        EXPECT_FALSE(Dropped(cb));
        EXPECT_FALSE(IsWindowVisible(list));
        EXPECT_EQ(Selection(cb), 2) << "the choice from before";
        EXPECT_EQ(seen.parent_presses, c.parent_presses);
        DestroyWindow(cb);
    }
}

// A notification is a call into the parent, and the box may be gone when that call returns. Each
// case destroys it at a different point in the opening or closing of the list, where code that
// went on using the window would go wrong.
TEST_F(ComboBoxTest, ItMayBeDestroyedByItsParentWhileItsListIsOpen) {
    struct Case {
        const char* what;
        int code; // destroyed on this notification, or 0: by the test
        std::function<void(HWND list)> act;
    } cases[] = {
        {"on CBN_DROPDOWN", CBN_DROPDOWN, [](HWND) {}},
        {"on CBN_SELENDOK", CBN_SELENDOK,
         [](HWND list) { dawnrig::test::click(list, 30, Row(2)); }},
        {"on CBN_CLOSEUP", CBN_CLOSEUP, [](HWND list) { dawnrig::test::click(list, 30, Row(2)); }},
        {"on CBN_SELENDCANCEL", CBN_SELENDCANCEL,
         [](HWND) { dawnrig::test::press_key(VK_ESCAPE); }},
        {"with its window", 0, [this](HWND) { DestroyWindow(parent); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND cb = Make(CBS_DROPDOWNLIST);
        // The list's handle is taken now because a destroyed box can no longer be asked for it.
        HWND list = ListOf(cb);
        SetFocus(cb);
        seen.on_code = [&](int code) {
            if (code == c.code) DestroyWindow(cb);
        };
        dawnrig::test::press_key(VK_F4);
        // In the first case F4 already destroyed the box through the hook, so there is nothing
        // left to act on. The last case takes the parent down and so has to stay last.
        if (IsWindow(cb)) c.act(list);
        seen.on_code = nullptr;
        EXPECT_FALSE(IsWindow(cb));
        EXPECT_FALSE(IsWindow(list)) << "the list goes with its combo box";
        EXPECT_EQ(GetCapture(), nullptr);
        // More input after the end shows that no focus, capture or tracking still points to the
        // destroyed windows.
        dawnrig::test::press_key(VK_DOWN);
        dawnrig::test::click(parent, 5, 5);
    }
}

// Each case starts from item 2, Wednesday, on a new box. While the list is closed each move is a
// choice and is told at once. While it is open moves are silent, and CBN_SELCHANGE comes after the
// closing if the choice was accepted.
TEST_F(ComboBoxTest, KeysChooseAtOnceWhenClosedAndInTheListWhenOpen) {
    struct Case {
        const char* what;
        std::function<void()> keys;
        int selection;
        bool dropped;
        Codes codes;
    } cases[] = {
        {"Down", [] { dawnrig::test::press_key(VK_DOWN); }, 3, false, {CBN_SELCHANGE}},
        {"Up", [] { dawnrig::test::press_key(VK_UP); }, 1, false, {CBN_SELCHANGE}},
        {"Right", [] { dawnrig::test::press_key(VK_RIGHT); }, 3, false, {CBN_SELCHANGE}},
        {"Home", [] { dawnrig::test::press_key(VK_HOME); }, 0, false, {CBN_SELCHANGE}},
        {"End", [] { dawnrig::test::press_key(VK_END); }, 6, false, {CBN_SELCHANGE}},
        {"Page Down", [] { dawnrig::test::press_key(VK_NEXT); }, 6, false, {CBN_SELCHANGE}},
        {"a first letter", [] { dawnrig::test::press_key('S'); }, 5, false, {CBN_SELCHANGE}},
        {"a letter again",
         [] {
             // The search for a letter starts after the current item: the first T goes to
             // Thursday, 3, and the second wraps round to Tuesday, 1. The same letter again is a
             // new step and not a search for "TT", which is why two changes are told.
             dawnrig::test::press_key('T');
             dawnrig::test::press_key('T');
         },
         1,
         false,
         {CBN_SELCHANGE, CBN_SELCHANGE}},
        {"F4", [] { dawnrig::test::press_key(VK_F4); }, 2, true, {CBN_DROPDOWN}},
        {"Alt+Down", [] { AltKey(VK_DOWN); }, 2, true, {CBN_DROPDOWN}},
        {"F4, Down, Enter",
         [] {
             dawnrig::test::press_key(VK_F4);
             dawnrig::test::press_key(VK_DOWN);
             dawnrig::test::press_key(VK_RETURN);
         },
         3,
         false,
         {CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}},
        {"F4, End, Esc",
         [] {
             // End moves the list's selection to 6, and Esc puts back the 2 from before it opened,
             // so no change is told.
             dawnrig::test::press_key(VK_F4);
             dawnrig::test::press_key(VK_END);
             dawnrig::test::press_key(VK_ESCAPE);
         },
         2,
         false,
         {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}},
        {"F4, a letter, F4",
         [] {
             // F goes to Friday, 4. A second F4 closes the list and accepts, unlike Esc.
             dawnrig::test::press_key(VK_F4);
             dawnrig::test::press_key('F');
             dawnrig::test::press_key(VK_F4);
         },
         4,
         false,
         {CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}},
        {"Alt+Down, Up, Alt+Up",
         [] {
             // Alt+Up accepts in the same way as F4 and Enter.
             AltKey(VK_DOWN);
             dawnrig::test::press_key(VK_UP);
             AltKey(VK_UP);
         },
         1,
         false,
         {CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}},
        {"Enter and Esc while closed",
         [] {
             dawnrig::test::press_key(VK_RETURN);
             dawnrig::test::press_key(VK_ESCAPE);
         },
         2,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dawnrig::test::advance(5000); // what was typed before is forgotten
        HWND cb = Make(CBS_DROPDOWNLIST);
        SendMessageA(cb, CB_SETCURSEL, 2, 0);
        SetFocus(cb);
        // Drops the CBN_SETFOCUS from the line above, which is not part of what the keys cause.
        seen.codes.clear();
        c.keys();
        EXPECT_EQ(Selection(cb), c.selection);
        EXPECT_EQ(Dropped(cb), c.dropped);
        EXPECT_EQ(seen.codes, c.codes);
        DestroyWindow(cb);
    }
}

TEST_F(ComboBoxTest, ClosedPageKeysMoveByTheDroppedListsPage) {
    HWND cb = Make(CBS_DROPDOWNLIST, Numbered(30));
    SendMessageA(cb, CB_SETCURSEL, 0, 0);
    SetFocus(cb);
    dawnrig::test::press_key(VK_NEXT);
    // A page is the nine rows that the list would show if dropped. The step is one less, so that
    // one row stays in common: 0 to 8, 8 to 16, and back to 8.
    EXPECT_EQ(Selection(cb), 8) << "nine rows: the last of them";
    dawnrig::test::press_key(VK_NEXT);
    EXPECT_EQ(Selection(cb), 16);
    dawnrig::test::press_key(VK_PRIOR);
    EXPECT_EQ(Selection(cb), 8);
    EXPECT_EQ(seen.codes, (Codes{CBN_SETFOCUS, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE}));
}

// This mode swaps the keys: F4 no longer opens the list, and Down opens it where it would
// otherwise move the choice.
TEST_F(ComboBoxTest, WithTheExtendedInterfaceDownOpensTheListAndF4DoesNothing) {
    HWND cb = Make(CBS_DROPDOWNLIST);
    SendMessageA(cb, CB_SETEXTENDEDUI, TRUE, 0);
    EXPECT_EQ(SendMessageA(cb, CB_GETEXTENDEDUI, 0, 0), TRUE);
    SetFocus(cb);
    dawnrig::test::press_key(VK_F4);
    EXPECT_FALSE(Dropped(cb));
    dawnrig::test::press_key(VK_DOWN);
    EXPECT_TRUE(Dropped(cb));
    EXPECT_EQ(Selection(cb), CB_ERR) << "Down only opened it";
}

TEST_F(ComboBoxTest, TheListDropsAboveTheFieldWhenTheScreenHasNoRoomBelow) {
    // The parent's top is 60 pixels above the screen's end. The field starts 10 below that and is
    // 19 high, so 31 pixels remain, while seven rows need 93. The list must then end exactly where
    // the field begins.
    SetWindowPos(parent, nullptr, 50, GetSystemMetrics(SM_CYSCREEN) - 60, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    HWND cb = Make(CBS_DROPDOWNLIST);
    HWND list = Open(cb);
    RECT field = WindowRect(cb), placed = WindowRect(list);
    EXPECT_EQ(placed.bottom, field.top);
    EXPECT_EQ(placed.bottom - placed.top, 7 * 13 + 2);
    dawnrig::test::click(list, 30, Row(6));
    EXPECT_EQ(Text(cb), "Sunday");
}

TEST_F(ComboBoxTest, AListOfManyItemsOpensAtTheChoiceAndScrolls) {
    HWND cb = Make(CBS_DROPDOWNLIST, Numbered(100));
    SendMessageA(cb, CB_SETCURSEL, 50, 0);
    HWND list = Open(cb);
    auto top = [&] { return static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0)); };
    EXPECT_EQ(top(), 50) << "the choice at the top";
    // With 100 items the range ends at 99, and the page is the nine visible rows.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &si));
    EXPECT_EQ(si.nMax, 99);
    EXPECT_EQ(si.nPage, 9u);
    EXPECT_EQ(si.nPos, 50);
    dawnrig::test::press_key(VK_END);
    // The last item has to be at the bottom of nine rows, so the top one is 100 - 9 = 91.
    EXPECT_EQ(top(), 91);
    // One notch up scrolls three rows, from 91 to 88.
    SendMessageA(cb, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(top(), 88) << "the wheel scrolls the open list";
    // Scrolled back to the top, row 2 on screen is item 2 again, so the click below can name its
    // item.
    SendMessageA(list, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(top(), 0);
    dawnrig::test::click(list, 30, Row(2));
    EXPECT_EQ(Text(cb), "item 002");
    // One notch down on the closed box moves the choice by one item and is told as a change, as an
    // arrow key would be.
    SendMessageA(cb, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(Text(cb), "item 003") << "closed, the wheel moves the choice";
    EXPECT_EQ(seen.codes.back(), CBN_SELCHANGE);

    HWND scrolling = Open(cb);
    ASSERT_EQ(scrolling, list);
    dawnrig::test::mouse_down(list, 30, Row(1));
    // A y of 300 is far below the list's 119 pixels. The scrolling runs on a timer, so the clock
    // has to move before anything happens.
    dawnrig::test::mouse_move(list, 30, 300);
    dawnrig::test::advance(300);
    EXPECT_GT(top(), 0) << "a drag below the list scrolls it";
    dawnrig::test::mouse_move(list, 30, Row(7));
    // How far the list scrolled is not fixed, so the expected item is worked out from the current
    // top before the release closes the list.
    int row = top() + 7;
    dawnrig::test::mouse_up(list, 30, Row(7));
    EXPECT_EQ(Selection(cb), row);
    EXPECT_FALSE(Dropped(cb));
}

TEST_F(ComboBoxTest, AnOwnerDrawnComboBoxDrawsItsFieldAndItsRowsThroughItsParent) {
    // This has to come before Make, which is when the parent is asked for the height.
    seen.measured_height = 18;
    HWND cb = Make(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, {"C:\\", "Windows"});
    // With a fixed height the parent is asked twice in all: for the field, with item -1, and once
    // for the rows, whatever their number.
    ASSERT_EQ(seen.measures.size(), 2u);
    EXPECT_EQ(seen.measures[0].CtlType, static_cast<UINT>(ODT_COMBOBOX));
    EXPECT_EQ(seen.measures[0].CtlID, 9u);
    EXPECT_EQ(seen.measures[0].itemID, static_cast<UINT>(-1)) << "the field first";
    EXPECT_EQ(seen.measures[1].itemID, 0u);
    RECT field = WindowRect(cb);
    EXPECT_EQ(field.bottom - field.top, 18 + 6);
    EXPECT_EQ(SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0), 18);
    SendMessageA(cb, CB_SETCURSEL, 1, 0);
    SetFocus(cb);
    seen.draws.clear();
    dawnrig::test::pump();
    // The new choice and the focus each make the field out of date, but the painting waits for the
    // pump and is done once, with both states in it.
    ASSERT_EQ(seen.draws.size(), 1u);
    const Draw& d = seen.draws[0];
    EXPECT_EQ(d.type, static_cast<UINT>(ODT_COMBOBOX));
    EXPECT_EQ(d.item, 1u);
    EXPECT_EQ(d.window, cb);
    EXPECT_EQ(d.state, static_cast<UINT>(ODS_COMBOBOXEDIT | ODS_SELECTED | ODS_FOCUS));
    EXPECT_EQ(d.rect.bottom - d.rect.top, 18);
    EXPECT_EQ(dawnrig::test::pixel(cb, 10, 10), RGB(255, 0, 0));

    seen.draws.clear();
    HWND list = Open(cb);
    // Opening may draw the field again, so its draws are left out by their ODS_COMBOBOXEDIT flag
    // and the rows alone are compared.
    std::vector<std::vector<UINT>> rows;
    for (const Draw& r : seen.draws)
        if (!(r.state & ODS_COMBOBOXEDIT))
            rows.push_back({r.type, r.id, r.item, r.action, r.state});
    EXPECT_EQ(rows,
              (std::vector<std::vector<UINT>>{{ODT_COMBOBOX, 9, 0, ODA_DRAWENTIRE, 0},
                                              {ODT_COMBOBOX, 9, 1, ODA_DRAWENTIRE, ODS_SELECTED}}));
    for (const Draw& r : seen.draws)
        EXPECT_EQ(r.window, cb) << "in the combo box's name";
    seen.draws.clear();
    // With rows of 18 pixels a y of 5 is in row 0. Two draws follow with ODA_SELECT: first the row
    // that loses the selection, then the one that gains it.
    dawnrig::test::mouse_move(list, 30, 5);
    ASSERT_EQ(seen.draws.size(), 2u);
    EXPECT_EQ(seen.draws[0].action, static_cast<UINT>(ODA_SELECT));
    EXPECT_EQ(seen.draws[1].item, 0u);
    EXPECT_EQ(seen.draws[1].state, static_cast<UINT>(ODS_SELECTED));
}

// A modeless dialog from the resource script, filled at WM_INITDIALOG.
std::vector<int> dialog_commands;

// Returning TRUE from WM_INITDIALOG lets the dialog put the focus on its first tab stop. OK and
// Cancel are recorded and do not close the dialog, so a test can see which keys reached the
// buttons and go on.
INT_PTR CALLBACK ListsProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        for (const char* s : {"Once", "Daily", "Weekly", "Monthly"})
            SendDlgItemMessageA(dlg, IDC_FREQUENCY, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendDlgItemMessageA(dlg, IDC_FREQUENCY, CB_SETCURSEL, 0, 0);
        for (const std::string& s : days)
            SendDlgItemMessageA(dlg, IDC_DAYS, LB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(s.c_str()));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) dialog_commands.push_back(LOWORD(wp));
        return TRUE;
    }
    return FALSE;
}

TEST_F(ComboBoxTest, InADialogTheOpenListKeepsEnterAndEscFromTheButtons) {
    // The list of commands is shared with the other dialog test, so what that one recorded must go
    // first.
    dialog_commands.clear();
    HWND dlg = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_LISTS), parent,
                                  ListsProc, 0);
    ASSERT_NE(dlg, nullptr);
    dawnrig::test::pump();
    HWND cb = GetDlgItem(dlg, IDC_FREQUENCY);
    HWND days_list = GetDlgItem(dlg, IDC_DAYS);
    EXPECT_EQ(GetFocus(), cb) << "the first tab stop";
    EXPECT_EQ(Text(cb), "Once");
    RECT field = WindowRect(cb);
    EXPECT_EQ(field.bottom - field.top, 19) << "whatever the template's height";

    dawnrig::test::press_key(VK_DOWN);
    EXPECT_EQ(GetFocus(), cb) << "the arrows are the combo box's";
    EXPECT_EQ(Text(cb), "Daily");
    dawnrig::test::press_key(VK_F4);
    ASSERT_TRUE(Dropped(cb));
    dawnrig::test::press_key(VK_ESCAPE);
    EXPECT_FALSE(Dropped(cb));
    EXPECT_TRUE(dialog_commands.empty()) << "Esc closed the list, not the dialog";
    // The list opens on Daily; Down goes to Weekly and Enter takes it. The same Enter must not go
    // on to the default button.
    AltKey(VK_DOWN);
    dawnrig::test::press_key(VK_DOWN);
    dawnrig::test::press_key(VK_RETURN);
    EXPECT_FALSE(Dropped(cb));
    EXPECT_EQ(Text(cb), "Weekly");
    EXPECT_TRUE(dialog_commands.empty()) << "Enter chose, and did not press OK";
    dawnrig::test::press_key(VK_RETURN);
    EXPECT_EQ(dialog_commands, (std::vector<int>{IDOK})) << "closed, Enter is the dialog's";
    dawnrig::test::press_key(VK_ESCAPE);
    EXPECT_EQ(dialog_commands, (std::vector<int>{IDOK, IDCANCEL}));

    dawnrig::test::press_key('M');
    EXPECT_EQ(Text(cb), "Monthly") << "a letter is the combo box's, not a mnemonic";
    dawnrig::test::press_key(VK_TAB);
    EXPECT_EQ(GetFocus(), days_list);
    // The list box has no selection yet, so the first Down takes row 0 and the second row 1.
    dawnrig::test::press_key(VK_DOWN);
    dawnrig::test::press_key(VK_DOWN);
    EXPECT_EQ(GetFocus(), days_list);
    EXPECT_EQ(SendMessageA(days_list, LB_GETCURSEL, 0, 0), 1);
    AltKey('F');
    EXPECT_EQ(GetFocus(), cb) << "the label's mnemonic";
    dawnrig::test::pump();
    EXPECT_TRUE(
        dawnrig::test::save_window_png(dlg, dawnrig::test::artifact_dir() + "/lists_dialog.png"));
    // Tab leaves the box while its list is open. The list must close without either button being
    // pressed, so the count of commands stays at 2.
    dawnrig::test::press_key(VK_F4);
    dawnrig::test::press_key(VK_TAB);
    EXPECT_FALSE(Dropped(cb)) << "leaving closes the list";
    EXPECT_EQ(GetFocus(), days_list);
    EXPECT_EQ(dialog_commands.size(), 2u);
    DestroyWindow(dlg);
}

TEST_F(ComboBoxTest, TheFieldIsSunkenWithItsButtonAndShowsFocusOpenAndDisabledLooks) {
    HWND cb = Make(CBS_DROPDOWNLIST, Numbered(30));
    SendMessageA(cb, CB_SETCURSEL, 3, 0);
    dawnrig::test::pump();
    auto px = [&](int x, int y) { return dawnrig::test::pixel(cb, x, y); };
    // Counts pixels of one colour in the field's 13 text rows, y 3 to 15, between two columns.
    // Stopping at 100 keeps out the button, whose bevel starts at 102.
    auto count = [&](COLORREF colour, int left, int right) {
        int n = 0;
        for (int y = 3; y < 16; ++y)
            for (int x = left; x < right; ++x)
                n += px(x, y) == colour;
        return n;
    };
    const COLORREF window = GetSysColor(COLOR_WINDOW), face = GetSysColor(COLOR_3DFACE),
                   text = GetSysColor(COLOR_WINDOWTEXT), highlight = GetSysColor(COLOR_HIGHLIGHT);
    // The field is 120 by 19, so its last pixel is (119,18). The points walk inwards through the
    // two edges and then across the button.
    struct Pixel {
        int x, y;
        COLORREF colour;
        const char* what;
    } edges[] = {
        {0, 0, GetSysColor(COLOR_3DSHADOW), "outer edge, top left"},
        {1, 1, GetSysColor(COLOR_3DDKSHADOW), "inner edge, top left"},
        {119, 18, GetSysColor(COLOR_3DHILIGHT), "outer edge, bottom right"},
        {118, 17, GetSysColor(COLOR_3DLIGHT), "inner edge, bottom right"},
        {102, 2, GetSysColor(COLOR_3DLIGHT), "the button's outer bevel"},
        {103, 3, GetSysColor(COLOR_3DHILIGHT), "the button's inner bevel"},
        {117, 16, GetSysColor(COLOR_3DDKSHADOW), "the button's dark edge"},
        {110, 8, GetSysColor(COLOR_BTNTEXT), "the arrow"},
        {107, 5, face, "the button's face"},
        {50, 10, window, "the field"},
    };
    for (const Pixel& p : edges)
        EXPECT_EQ(px(p.x, p.y), p.colour) << p.what;
    EXPECT_GT(count(text, 3, 100), 0) << "the chosen item's text";
    EXPECT_TRUE(
        dawnrig::test::save_png(cb, dawnrig::test::artifact_dir() + "/combobox_closed.png"));

    SetFocus(cb);
    dawnrig::test::pump();
    EXPECT_GT(count(highlight, 3, 100), 0);
    EXPECT_GT(count(GetSysColor(COLOR_HIGHLIGHTTEXT), 3, 100), 0);
    // The focus rectangle inverts what is under it, so its dots are the highlight colour with each
    // colour bit flipped.
    EXPECT_EQ(px(3, 3), highlight ^ 0xFFFFFF) << "the focus rectangle's first dot";
    EXPECT_TRUE(
        dawnrig::test::save_png(cb, dawnrig::test::artifact_dir() + "/combobox_focused.png"));

    HWND list = Open(cb);
    // The chosen item is 3, so a highlight on row 2 can only come from the pointer.
    dawnrig::test::mouse_move(list, 30, Row(2));
    dawnrig::test::pump();
    EXPECT_EQ(dawnrig::test::pixel(list, 50, Row(2)), highlight) << "the row under the pointer";
    EXPECT_EQ(dawnrig::test::pixel(list, 50, Row(1)), window);
    EXPECT_TRUE(
        dawnrig::test::save_window_png(list, dawnrig::test::artifact_dir() + "/combobox_open.png"));
    dawnrig::test::press_key(VK_ESCAPE);

    EnableWindow(cb, FALSE);
    dawnrig::test::pump();
    EXPECT_EQ(px(50, 10), face) << "a disabled field is grey";
    EXPECT_EQ(count(text, 3, 100), 0);
    EXPECT_GT(count(GetSysColor(COLOR_GRAYTEXT), 3, 100), 0);
    // The embossed arrow is drawn twice, the light copy one pixel right of and below the dark one.
    // (110,8) and (111,9) are the same point of the two copies.
    EXPECT_EQ(px(110, 8), GetSysColor(COLOR_3DSHADOW)) << "the arrow, embossed";
    EXPECT_EQ(px(111, 9), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_TRUE(
        dawnrig::test::save_png(cb, dawnrig::test::artifact_dir() + "/combobox_disabled.png"));
}

// Combo boxes the user types in: CBS_DROPDOWN and CBS_SIMPLE.

HWND EditOf(HWND combo) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetComboBoxInfo(combo, &info));
    return info.hwndItem;
}

// Lower-case letters and spaces, as typed.
void Type(const std::string& text) {
    // The key codes of letters are their capital forms in ASCII, so "a" becomes "A" here and is
    // typed in lower case because Shift is up. Other characters would give wrong keys.
    for (char c : text)
        dawnrig::test::press_key(c == ' ' ? VK_SPACE : static_cast<UINT>(c - 'a' + 'A'));
}

std::pair<int, int> EditSelection(HWND combo) {
    // The 99s stand out if the message fills in nothing. It answers twice, through the pointers
    // and packed in its result with the start in the low word, and the two must agree.
    DWORD start = 99, end = 99;
    LRESULT r = SendMessageA(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
                             reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(r, MAKELONG(start, end));
    return {static_cast<int>(start), static_cast<int>(end)};
}

// Counts the pixels in the text colour, which changes when the edit really repaints. A test can
// thus tell the text an edit holds from the text it shows.
int DarkPixels(HWND hwnd) {
    RECT c;
    GetClientRect(hwnd, &c);
    int n = 0;
    for (int y = 0; y < c.bottom; ++y)
        for (int x = 0; x < c.right; ++x)
            n += dawnrig::test::pixel(hwnd, x, y) == GetSysColor(COLOR_WINDOWTEXT);
    return n;
}

TEST_F(ComboBoxTest, TypingInADropDownTellsBeforeAndAfterTheEditShowsItAndTheChoiceFollowsTheText) {
    HWND cb = Make(CBS_DROPDOWN | CBS_AUTOHSCROLL);
    HWND edit = EditOf(cb);
    ASSERT_NE(edit, cb);
    char cls[16] = "";
    GetClassNameA(edit, cls, sizeof cls);
    EXPECT_STRCASEEQ(cls, "Edit");
    EXPECT_EQ(GetDlgCtrlID(edit), 1001);
    EXPECT_EQ(GetParent(edit), cb);
    EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_AUTOHSCROLL);
    SendMessageA(cb, CB_SETCURSEL, 2, 0);
    EXPECT_EQ(Text(edit), "Wednesday") << "the choice is put in the edit";
    SetFocus(cb);
    EXPECT_EQ(GetFocus(), edit) << "the combo box hands the focus on";
    // Getting the focus selects the whole text, the 9 letters of "Wednesday", so the next key
    // typed replaces it.
    EXPECT_EQ(EditSelection(cb), std::make_pair(0, 9));
    EXPECT_EQ(seen.codes, (Codes{CBN_SETFOCUS}));

    // Text and pixels are taken inside the notification, since both would have changed by the time
    // the test looked afterwards.
    struct Told {
        int code;
        std::string text;
        int dark;
    };
    std::vector<Told> told;
    seen.codes.clear();
    seen.on_code = [&](int code) { told.push_back(Told{code, Text(cb), DarkPixels(edit)}); };
    // The selection has to be painted before the pixels are counted, or the first count would
    // already be out of date.
    dawnrig::test::pump();
    int dark_before = DarkPixels(edit);
    Type("f");
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].code, CBN_EDITUPDATE);
    EXPECT_EQ(told[0].text, "f") << "the text is there at CBN_EDITUPDATE";
    EXPECT_EQ(told[0].dark, dark_before) << "but not yet shown";
    EXPECT_EQ(told[1].code, CBN_EDITCHANGE);
    EXPECT_NE(told[1].dark, dark_before) << "shown by CBN_EDITCHANGE";
    seen.on_code = nullptr;

    seen.codes.clear();
    Type("riday");
    EXPECT_EQ(Text(cb), "friday");
    // Five letters give two notices each, and they must alternate.
    EXPECT_EQ(seen.codes.size(), 10u);
    for (size_t i = 0; i < seen.codes.size(); ++i)
        EXPECT_EQ(seen.codes[i], i % 2 == 0 ? CBN_EDITUPDATE : CBN_EDITCHANGE) << i;
    EXPECT_EQ(Selection(cb), 4) << "the item of that text, whatever its case";
    dawnrig::test::press_key(VK_BACK);
    EXPECT_EQ(Text(cb), "frida");
    EXPECT_EQ(Selection(cb), CB_ERR) << "no item of that text";
    dawnrig::test::press_key(VK_HOME);
    dawnrig::test::press_key(VK_DELETE);
    EXPECT_EQ(Text(cb), "rida") << "Home and Delete are the edit's";
    seen.codes.clear();
    // Two characters give the four codes expected below. The choice and the text set by the
    // program after them add none.
    Type(" x");
    SendMessageA(cb, CB_SETCURSEL, 1, 0);
    SetWindowTextA(cb, "Sunday");
    EXPECT_EQ(seen.codes, (Codes{CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}))
        << "only typing tells";
}

TEST_F(ComboBoxTest, ADropDownOpensOnTheTypedTextAndAChoiceFillsTheEditSelected) {
    HWND cb = Make(CBS_DROPDOWN);
    HWND edit = EditOf(cb);
    SetFocus(cb);
    Type("th");
    seen.codes.clear();
    dawnrig::test::press_key(VK_F4);
    ASSERT_TRUE(Dropped(cb));
    EXPECT_EQ(Selection(cb), 3) << "the first item that starts with the text";
    EXPECT_EQ(Text(cb), "th") << "opening leaves the text";
    dawnrig::test::press_key(VK_DOWN);
    EXPECT_EQ(Text(cb), "Friday") << "the keys show their item at once";
    EXPECT_EQ(EditSelection(cb), std::make_pair(0, 6));
    // Before the list opened there was a text but no item, as "th" is only the start of one. Esc
    // restores both, and so the choice goes back to none.
    dawnrig::test::press_key(VK_ESCAPE);
    EXPECT_FALSE(Dropped(cb));
    EXPECT_EQ(Text(cb), "th") << "Esc puts the text back";
    EXPECT_EQ(Selection(cb), CB_ERR);
    EXPECT_EQ(seen.codes, (Codes{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));

    seen.codes.clear();
    dawnrig::test::advance(1000);
    dawnrig::test::click(cb, 40, 9);
    EXPECT_FALSE(Dropped(cb)) << "a click on the edit only edits";
    EXPECT_EQ(GetFocus(), edit);
    dawnrig::test::advance(1000);
    // At y 1 the click is on the sunken edge and misses the edit, which starts 3 pixels in.
    dawnrig::test::click(cb, 40, 1);
    EXPECT_FALSE(Dropped(cb)) << "nor does one on the edge around it";
    dawnrig::test::advance(1000);
    dawnrig::test::click(cb, 110, 9);
    ASSERT_TRUE(Dropped(cb)) << "the button opens it";
    HWND list = ListOf(cb);
    dawnrig::test::click(list, 30, Row(5));
    EXPECT_FALSE(Dropped(cb));
    EXPECT_EQ(Text(cb), "Saturday");
    EXPECT_EQ(EditSelection(cb), std::make_pair(0, 8)) << "the chosen text, selected";
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(seen.codes, (Codes{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));

    // Each case starts from Saturday, 5. Down and Up act on the closed box, and the last case
    // opens and accepts without moving, which must leave the choice as it was.
    struct Case {
        const char* what;
        std::function<void()> keys;
        const char* text;
        int selection;
    } cases[] = {
        {"Down, closed", [] { dawnrig::test::press_key(VK_DOWN); }, "Sunday", 6},
        {"Up, closed", [] { dawnrig::test::press_key(VK_UP); }, "Friday", 4},
        {"Alt+Down, Up, Enter",
         [] {
             AltKey(VK_DOWN);
             dawnrig::test::press_key(VK_UP);
             dawnrig::test::press_key(VK_RETURN);
         },
         "Friday", 4},
        {"Alt+Down, Alt+Up",
         [] {
             AltKey(VK_DOWN);
             AltKey(VK_UP);
         },
         "Saturday", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SendMessageA(cb, CB_SETCURSEL, 5, 0);
        c.keys();
        EXPECT_FALSE(Dropped(cb));
        EXPECT_EQ(Text(cb), c.text);
        EXPECT_EQ(Selection(cb), c.selection);
        // Whatever way an item got into the edit, its whole text is selected, so the next key
        // typed replaces it.
        EXPECT_EQ(EditSelection(cb), std::make_pair(0, static_cast<int>(strlen(c.text))));
    }

    // With an empty text the list opens without a choice, so the 4 below comes from the typing
    // alone.
    SetWindowTextA(cb, "");
    dawnrig::test::press_key(VK_F4);
    Type("fr");
    EXPECT_EQ(Selection(cb), 4) << "typing in the open list goes to the item it starts";
    dawnrig::test::press_key(VK_RETURN);
    EXPECT_EQ(Text(cb), "Friday");
    dawnrig::test::press_key(VK_HOME);
    EXPECT_EQ(EditSelection(cb), std::make_pair(0, 0)) << "Home is the edit's";
    EXPECT_EQ(Text(cb), "Friday");
    EXPECT_TRUE(dawnrig::test::save_png(cb, dawnrig::test::artifact_dir() + "/combobox_typed.png"));
    EnableWindow(cb, FALSE);
    dawnrig::test::pump();
    EXPECT_TRUE(dawnrig::test::save_png(cb, dawnrig::test::artifact_dir() +
                                                "/combobox_typed_disabled.png"));
    EnableWindow(cb, TRUE);

    // The item of exactly the text comes before one that only starts so.
    HWND near = Make(CBS_DROPDOWN, {"Mondays", "Monday", "Tuesday"});
    // "monday" takes item 1, although "Mondays" before it starts the same way; "mon" has no exact
    // match and takes the first that starts with it, 0. An empty text would be the start of every
    // item, but it chooses none.
    struct Opening {
        const char* text;
        int selection;
    } openings[] = {{"monday", 1}, {"mon", 0}, {"tu", 2}, {"x", CB_ERR}, {"", CB_ERR}};
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.text);
        SetWindowTextA(near, o.text);
        SendMessageA(near, CB_SHOWDROPDOWN, TRUE, 0);
        EXPECT_EQ(Selection(near), o.selection);
        // Closes the list again, so that the next text meets an opening and not a list already
        // open.
        SendMessageA(near, CB_SHOWDROPDOWN, FALSE, 0);
    }
}

TEST_F(ComboBoxTest, TheTextAndSelectionMessagesOfADropDownAreItsEdits) {
    HWND cb = Make(CBS_DROPDOWN);
    HWND edit = EditOf(cb);
    auto send = [&](UINT msg, WPARAM wp, LPARAM lp) { return SendMessageA(cb, msg, wp, lp); };
    auto text = [](const char* s) { return reinterpret_cast<LPARAM>(s); };
    EXPECT_EQ(send(WM_SETTEXT, 0, text("Tuesday")), TRUE);
    EXPECT_EQ(Text(edit), "Tuesday");
    EXPECT_EQ(Selection(cb), 1) << "the item of that text";
    EXPECT_EQ(send(WM_SETTEXT, 0, text("Someday")), TRUE) << "any text";
    EXPECT_EQ(Selection(cb), CB_ERR);
    EXPECT_EQ(GetWindowTextLengthA(cb), 7);
    char buffer[5] = "";
    // A buffer of 5 holds four characters and the terminator, and the result counts the characters
    // without it.
    EXPECT_EQ(send(WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 4);
    EXPECT_STREQ(buffer, "Some");
    // The start goes in the low word and the end in the high word.
    EXPECT_EQ(send(CB_SETEDITSEL, 0, MAKELPARAM(2, 4)), TRUE);
    EXPECT_EQ(EditSelection(cb), std::make_pair(2, 4));
    EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELONG(2, 4));
    // An end of -1 means the end of the text, 7 for "Someday". A start of -1 selects nothing and
    // leaves the caret at the end, so both values read 7.
    send(CB_SETEDITSEL, 0, MAKELPARAM(1, -1));
    EXPECT_EQ(EditSelection(cb), std::make_pair(1, 7)) << "-1: to the end";
    send(CB_SETEDITSEL, 0, MAKELPARAM(-1, 0));
    EXPECT_EQ(EditSelection(cb), std::make_pair(7, 7)) << "-1: none";
    EXPECT_EQ(send(CB_SELECTSTRING, static_cast<WPARAM>(-1), text("th")), 3);
    EXPECT_EQ(Text(cb), "Thursday");
    // CB_ERR is the answer here although the message did its work, as the empty edit shows.
    EXPECT_EQ(send(CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR);
    EXPECT_EQ(Text(cb), "") << "no choice: an empty edit";
    EXPECT_EQ(send(CB_SETCURSEL, 0, 0), 0);
    EXPECT_EQ(Text(cb), "Monday");
    send(CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(Text(cb), "");

    EXPECT_EQ(send(CB_LIMITTEXT, 5, 0), TRUE);
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 5);
    seen.codes.clear();
    SetFocus(cb);
    Type("abcdefg");
    EXPECT_EQ(Text(cb), "abcde");
    // The limit is 5, so of the seven letters typed the last two are refused and send nothing: one
    // focus notice and five pairs make 11.
    EXPECT_EQ(seen.codes.size(), 1u + 2 * 5) << "CBN_SETFOCUS, then five characters";

    HWND list_only = Make(CBS_DROPDOWNLIST);
    for (UINT msg : {CB_LIMITTEXT, CB_GETEDITSEL, CB_SETEDITSEL})
        EXPECT_EQ(SendMessageA(list_only, msg, 0, 0), CB_ERR) << "no edit: " << msg;
    EXPECT_EQ(EditOf(list_only), list_only);

    // The case style works in three places: on the item when it is added, on text set by the
    // program and on typed letters. The last row has no such style and must leave each of them as
    // given.
    struct Styled {
        DWORD style;
        DWORD edit_style;
        const char* item;
        const char *set, *typed;
    } styles[] = {
        {CBS_UPPERCASE, ES_UPPERCASE, "MIXED", "ABC", "ABCXY"},
        {CBS_LOWERCASE, ES_LOWERCASE, "mixed", "abc", "abcxy"},
        {0, 0, "Mixed", "aBc", "aBcXy"},
    };
    for (const Styled& c : styles) {
        SCOPED_TRACE(c.item);
        HWND styled = Make(CBS_DROPDOWN | c.style, {"Mixed"});
        HWND e = EditOf(styled);
        // CBS_AUTOHSCROLL was not given to these boxes, so the edit must not have its own form of
        // that style either.
        EXPECT_EQ(GetWindowLongA(e, GWL_STYLE) & (ES_UPPERCASE | ES_LOWERCASE | ES_AUTOHSCROLL),
                  static_cast<LONG>(c.edit_style));
        char item[16] = "";
        SendMessageA(styled, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(item));
        EXPECT_STREQ(item, c.item);
        SetWindowTextA(styled, "aBc");
        EXPECT_EQ(Text(styled), c.set);
        SetFocus(styled);
        // The focus has just selected the whole text. Moving the caret to the end, behind 3
        // characters, makes the letters below add to it and not replace it.
        SendMessageA(styled, CB_SETEDITSEL, 0, MAKELPARAM(3, 3));
        dawnrig::test::key_down(VK_SHIFT);
        dawnrig::test::press_key('X');
        dawnrig::test::key_up(VK_SHIFT);
        Type("y");
        EXPECT_EQ(Text(styled), c.typed);
    }
}

TEST_F(ComboBoxTest, ASimpleComboBoxShowsItsListUnderTheEditAndTheArrowsMoveIt) {
    HWND cb = Make(CBS_SIMPLE, days, 100);
    HWND edit = EditOf(cb);
    HWND list = ListOf(cb);
    EXPECT_EQ(GetParent(list), cb);
    EXPECT_TRUE(GetWindowLongA(list, GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(IsWindowVisible(list));
    RECT field = WindowRect(cb), shown = WindowRect(list), typed = WindowRect(edit);
    // The frame is measured as the window's height less its client height, so the sizes below hold
    // whatever border this list has.
    int frame = (shown.bottom - shown.top) - [&] {
        RECT c;
        GetClientRect(list, &c);
        return static_cast<int>(c.bottom);
    }();
    EXPECT_EQ(shown.top, field.top + 19) << "under the field";
    EXPECT_EQ(shown.left, field.left);
    EXPECT_EQ(shown.right, field.right);
    EXPECT_EQ(shown.bottom, field.bottom);
    // The integer division drops the part of a row that does not fit. If the frame were 4, 77 / 13
    // would give 5 rows, and the list would be 65 + 4 = 69 high.
    EXPECT_EQ(shown.bottom - shown.top, (100 - 19 - frame) / 13 * 13 + frame) << "whole rows";
    EXPECT_EQ(typed.top - field.top, 3);
    EXPECT_EQ(typed.bottom - typed.top, 13);
    EXPECT_EQ(typed.right, field.right - 3) << "no button";
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(cb, &info);
    // There is no button to press: its state is invisible and its rectangle empty, so the edit
    // runs to 3 pixels from the right side.
    EXPECT_EQ(info.stateButton, static_cast<DWORD>(STATE_SYSTEM_INVISIBLE));
    EXPECT_TRUE(IsRectEmpty(&info.rcButton));
    EXPECT_TRUE(Dropped(cb)) << "its list is always shown";
    RECT r{};
    SendMessageA(cb, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_TRUE(EqualRect(&r, &shown));

    HWND resized = Make(CBS_SIMPLE, days, 100);
    // The new height counts for field and list together and is rounded down to whole rows. The
    // window shrinks with its list, and the edit follows the new width.
    SetWindowPos(resized, nullptr, 0, 0, 150, 60, SWP_NOMOVE | SWP_NOZORDER);
    RECT whole = WindowRect(resized), below = WindowRect(ListOf(resized));
    EXPECT_EQ(whole.bottom - whole.top, 19 + (60 - 19 - frame) / 13 * 13 + frame);
    EXPECT_EQ(below.bottom, whole.bottom);
    EXPECT_EQ(below.right - below.left, 150);
    EXPECT_EQ(WindowRect(EditOf(resized)).right, whole.right - 3);
    DestroyWindow(resized);
    // Without rounding the whole height of 100 is kept.
    HWND exact = Make(CBS_SIMPLE | CBS_NOINTEGRALHEIGHT, days, 100);
    EXPECT_EQ(WindowRect(exact).bottom - WindowRect(exact).top, 100);
    DestroyWindow(exact);

    SetFocus(cb);
    seen.codes.clear();
    // The keys run one after another, each from where the last one left off; the first Down has no
    // choice to start from and takes item 0. Page Down goes from 1 to 5. F4 and End change
    // nothing, so seven keys give five notices.
    struct Case {
        UINT vk;
        const char* text;
        int selection;
    } keys[] = {{VK_DOWN, "Monday", 0}, {VK_DOWN, "Tuesday", 1}, {VK_NEXT, "Saturday", 5},
                {VK_UP, "Friday", 4},   {VK_F4, "Friday", 4},    {VK_END, "Friday", 4},
                {VK_PRIOR, "Monday", 0}};
    for (const Case& c : keys) {
        SCOPED_TRACE(c.vk);
        dawnrig::test::press_key(c.vk);
        EXPECT_EQ(Text(cb), c.text);
        EXPECT_EQ(Selection(cb), c.selection);
        EXPECT_EQ(GetFocus(), edit);
    }
    EXPECT_EQ(seen.codes,
              (Codes{CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE}))
        << "F4 and End do not reach the list";
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0);

    // The focus is moved away first, so that the click on the list has to bring it to the edit and
    // CBN_SETFOCUS has to come before the change.
    SetFocus(parent);
    seen.codes.clear();
    dawnrig::test::advance(1000);
    // Row(3) - 4 is 41, still inside row 3, which spans 39 to 51 in the list's client area.
    dawnrig::test::click(list, 30, Row(3) - 4);
    EXPECT_EQ(GetFocus(), edit) << "a press on the list gives the edit the focus";
    EXPECT_EQ(Text(cb), "Thursday");
    EXPECT_EQ(EditSelection(cb), std::make_pair(0, 8));
    EXPECT_EQ(seen.codes, (Codes{CBN_SETFOCUS, CBN_SELCHANGE}));
    seen.codes.clear();
    dawnrig::test::advance(1000);
    // The first press of the pair chooses the row and tells the change, and the second adds
    // CBN_DBLCLK.
    dawnrig::test::double_click(list, 30, Row(4) - 4);
    EXPECT_EQ(Text(cb), "Friday");
    EXPECT_EQ(seen.codes, (Codes{CBN_SELCHANGE, CBN_DBLCLK}));
    // The whole text is selected, so "x" replaces it and matches no item. The list must then drop
    // its highlight as well.
    Type("x");
    EXPECT_EQ(Selection(cb), CB_ERR);
    dawnrig::test::pump();
    EXPECT_EQ(dawnrig::test::pixel(list, 50, Row(4) - 4), GetSysColor(COLOR_WINDOW))
        << "no row shows as chosen";
    SendMessageA(cb, CB_SETCURSEL, 2, 0);
    dawnrig::test::pump();
    EXPECT_EQ(dawnrig::test::pixel(list, 50, Row(2) - 4), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_TRUE(
        dawnrig::test::save_png(cb, dawnrig::test::artifact_dir() + "/combobox_simple.png"));
}

TEST_F(ComboBoxTest, TheFocusEntersAndLeavesTheEditAndItsComboBoxAsOneControl) {
    HWND cb = Make(CBS_DROPDOWN);
    HWND edit = EditOf(cb);
    // The cases form one sequence in which each starts from the focus and the list left by the one
    // before, so they cannot be reordered. Focus moving between the box and its edit is not told,
    // as the parent sees one control. The last case finds the list open from the click two cases
    // earlier.
    struct Case {
        const char* what;
        std::function<void()> act;
        HWND focus;
        Codes codes;
    } cases[] = {
        {"SetFocus on the combo box", [&] { SetFocus(cb); }, edit, {CBN_SETFOCUS}},
        {"again", [&] { SetFocus(cb); }, edit, {}},
        {"away", [&] { SetFocus(parent); }, parent, {CBN_KILLFOCUS}},
        {"a click on the edit", [&] { dawnrig::test::click(edit, 20, 5); }, edit, {CBN_SETFOCUS}},
        {"a click on the button", [&] { dawnrig::test::click(cb, 110, 9); }, edit, {CBN_DROPDOWN}},
        {"away with the list open",
         [&] { SetFocus(parent); },
         parent,
         {CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_KILLFOCUS}},
        {"a click on the button from away",
         [&] { dawnrig::test::click(cb, 110, 9); },
         edit,
         {CBN_SETFOCUS, CBN_DROPDOWN}},
        {"the edit, from the combo box", [&] { SetFocus(edit); }, edit, {}},
        {"disabled", [&] { EnableWindow(cb, FALSE); }, edit, {CBN_SELENDCANCEL, CBN_CLOSEUP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A second between the cases keeps two clicks on the button from counting as a double
        // click.
        dawnrig::test::advance(1000);
        seen.codes.clear();
        c.act();
        EXPECT_EQ(GetFocus(), c.focus);
        EXPECT_EQ(seen.codes, c.codes);
    }
    EXPECT_FALSE(IsWindowEnabled(edit)) << "the edit is disabled with its combo box";
    EnableWindow(cb, TRUE);
    EXPECT_TRUE(IsWindowEnabled(edit));
}

// For each style and each code it can send, a new box goes through the same steps and is destroyed
// when that code comes. Child windows and capture must go with it, at whatever depth of its own
// calls the parent struck.
TEST_F(ComboBoxTest, AComboBoxWithAnEditMayBeDestroyedByItsParentOnAnyNotification) {
    struct Case {
        DWORD style;
        Codes codes; // all it sends on the way
    } cases[] = {
        {CBS_DROPDOWN,
         {CBN_SETFOCUS, CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP,
          CBN_SELCHANGE, CBN_KILLFOCUS}},
        {CBS_SIMPLE,
         {CBN_SETFOCUS, CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_SELCHANGE, CBN_DBLCLK, CBN_KILLFOCUS}},
    };
    for (const Case& c : cases) {
        DWORD style = c.style;
        for (int code : c.codes) {
            SCOPED_TRACE(testing::Message() << "style " << style << ", code " << code);
            HWND cb = Make(style, days, 100);
            HWND edit = EditOf(cb), list = ListOf(cb);
            seen.on_code = [&](int c) {
                if (c == code) DestroyWindow(cb);
            };
            // Run without a stop, these steps bring out each code in the style's list. F4 and the
            // double click matter to one style each: the simple box has nothing to open, and the
            // other one's list is hidden by then.
            std::vector<std::function<void()>> steps = {
                [&] { dawnrig::test::click(edit, 5, 5); },
                [] { Type("t"); },
                [] { dawnrig::test::press_key(VK_F4); },
                [] { dawnrig::test::press_key(VK_DOWN); },
                [] { dawnrig::test::press_key(VK_RETURN); },
                [] { dawnrig::test::press_key(VK_DOWN); },
                [&] {
                    dawnrig::test::advance(1000);
                    dawnrig::test::double_click(list, 20, Row(1));
                },
                [&] { SetFocus(parent); },
            };
            for (const auto& step : steps)
                if (IsWindow(cb)) step();
            seen.on_code = nullptr;
            // The hook alone destroys the box, so this also proves that the code was really sent.
            EXPECT_FALSE(IsWindow(cb));
            EXPECT_FALSE(IsWindow(edit));
            EXPECT_FALSE(IsWindow(list));
            EXPECT_EQ(GetCapture(), nullptr);
            // If the code did not come, the box is still there and would sit in the way of the
            // next round.
            if (IsWindow(cb)) DestroyWindow(cb);
        }
    }
}

// Fills the box and gives it a text that is none of its items, so the dialog opens with a text but
// without a choice.
INT_PTR CALLBACK TypedProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        for (const char* s : {"Kitchen", "Hall", "Garden"})
            SendDlgItemMessageA(dlg, IDC_PLACE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SetDlgItemTextA(dlg, IDC_PLACE, "Attic");
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) dialog_commands.push_back(LOWORD(wp));
        return TRUE;
    }
    return FALSE;
}

TEST_F(ComboBoxTest, InADialogTheEditOfADropDownIsReachedAsTheComboBoxAndKeepsEnterWhileOpen) {
    dialog_commands.clear();
    HWND dlg = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_TYPED_LISTS),
                                  parent, TypedProc, 0);
    ASSERT_NE(dlg, nullptr);
    dawnrig::test::pump();
    HWND cb = GetDlgItem(dlg, IDC_PLACE);
    HWND edit = EditOf(cb);
    HWND note = GetDlgItem(dlg, IDC_NOTE);
    EXPECT_EQ(GetFocus(), edit) << "the first tab stop";
    EXPECT_EQ(Text(cb), "Attic");
    EXPECT_EQ(EditSelection(cb), std::make_pair(0, 5));
    // The edit asks the dialog for characters and arrows and says that its text can be selected,
    // which is why tabbing to it selects everything.
    LRESULT code = SendMessageA(edit, WM_GETDLGCODE, 0, 0);
    EXPECT_EQ(code & (DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL),
              DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL);

    dawnrig::test::press_key(VK_TAB);
    EXPECT_EQ(GetFocus(), note) << "Tab goes on from the combo box";
    // Shift+Tab must come back to the edit in one step, without a stop at the combo box around it,
    // and select the text again.
    dawnrig::test::key_down(VK_SHIFT);
    dawnrig::test::press_key(VK_TAB);
    dawnrig::test::key_up(VK_SHIFT);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(EditSelection(cb), std::make_pair(0, 5));
    Type("ha");
    EXPECT_EQ(Text(cb), "ha") << "letters are typed, not mnemonics";
    // "ha" is not an item, so there is no choice, and Down on the closed box takes the first item,
    // not the one that starts with the text.
    dawnrig::test::press_key(VK_DOWN);
    EXPECT_EQ(Text(cb), "Kitchen") << "the arrows are the combo box's";
    EXPECT_EQ(GetFocus(), edit);
    dawnrig::test::press_key(VK_F4);
    ASSERT_TRUE(Dropped(cb));
    // This asks in the way a dialog does before it handles Enter itself: the key's message is
    // passed along, and DLGC_WANTMESSAGE claims it. The answer depends on the list, yes while it
    // is open and no once it is closed.
    MSG enter{edit, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_TRUE(SendMessageA(edit, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) &
                DLGC_WANTMESSAGE);
    dawnrig::test::press_key(VK_DOWN);
    EXPECT_EQ(Text(cb), "Hall");
    dawnrig::test::press_key(VK_RETURN);
    EXPECT_FALSE(Dropped(cb));
    EXPECT_EQ(Text(cb), "Hall");
    EXPECT_TRUE(dialog_commands.empty()) << "Enter chose, and did not press OK";
    EXPECT_FALSE(SendMessageA(edit, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) &
                 DLGC_WANTMESSAGE);
    AltKey(VK_DOWN);
    dawnrig::test::press_key(VK_ESCAPE);
    EXPECT_FALSE(Dropped(cb));
    EXPECT_TRUE(dialog_commands.empty()) << "Esc closed the list, not the dialog";
    // The same two keys now reach the buttons, in this order, because no list is open to take
    // them.
    dawnrig::test::press_key(VK_RETURN);
    dawnrig::test::press_key(VK_ESCAPE);
    EXPECT_EQ(dialog_commands, (std::vector<int>{IDOK, IDCANCEL}))
        << "closed, they are the dialog's";
    SetFocus(note);
    // The mnemonic belongs to the label, which passes the focus to the next control, the combo
    // box, and that hands it on to its edit.
    AltKey('P');
    EXPECT_EQ(GetFocus(), edit) << "the label's mnemonic";
    dawnrig::test::pump();
    EXPECT_TRUE(
        dawnrig::test::save_window_png(dlg, dawnrig::test::artifact_dir() + "/typed_dialog.png"));
    DestroyWindow(dlg);
}

} // namespace
