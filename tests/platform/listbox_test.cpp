// The "ListBox" class: items added, sorted, found and removed; a single
// selection moved by the mouse and the keys, with its notifications;
// scrolling through many items; owner drawing; and its look.
#include "dawnrig_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Creates list boxes under a parent window that records what they send and answers what they ask,
// then drives them by messages, mouse, keys and clock. ParentProc and the tests share the global
// seen: answers such as a row height or a brush are put there before the message that needs them,
// and the records are read afterwards. Make() builds and fills a list, lets it paint, and then
// clears the recorded notifications and drawings, so a test sees what its own steps caused.
// Drawing requests are copied field by field, because the structure behind the message is valid
// just while it is handled.
struct Draw {
    UINT type, id, item, action, state;
    HWND window;
    RECT rect;
    ULONG_PTR data;
};

// Holds both the parent's records and its answers. SetUp replaces the whole object, which also
// puts the default answers back.
struct Seen {
    std::vector<int> codes; // LBN_* from the list box with id 7
    std::vector<Draw> draws;
    std::vector<MEASUREITEMSTRUCT> measures;
    HBRUSH background = nullptr; // WM_CTLCOLORLISTBOX's answer, when set
    // -1 asks the list box to treat the key as usual, so lists that want keyboard input behave
    // normally unless a test sets another answer.
    LRESULT vkey_answer = -1;
    std::vector<WPARAM> vkeys;
    int measured_height = 20;
};
Seen seen;

// Stands in for a program's window. Messages that no case answers fall through to DefWindowProcA,
// including WM_CTLCOLORLISTBOX while no brush is set, so the list then gets the standard colours.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        // 7 is the id Make() gives its list boxes; commands from anything else are ignored.
        if (LOWORD(wp) == 7) seen.codes.push_back(HIWORD(wp));
        return 0;
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        // Recorded before the height is overwritten, so a test can check what the list box
        // proposed as well as what it made of the answer.
        seen.measures.push_back(*m);
        m->itemHeight = static_cast<UINT>(seen.measured_height);
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        seen.draws.push_back(Draw{d->CtlType, d->CtlID, d->itemID, d->itemAction, d->itemState,
                                  d->hwndItem, d->rcItem, d->itemData});
        // Red for a selected row and green for the rest, so a single pixel tells which state the
        // row was last drawn in.
        HBRUSH brush =
            CreateSolidBrush((d->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 128, 0));
        FillRect(d->hDC, &d->rcItem, brush);
        DeleteObject(brush);
        return TRUE;
    }
    case WM_CTLCOLORLISTBOX:
        if (seen.background != nullptr) return reinterpret_cast<LRESULT>(seen.background);
        break;
    // The low word is the virtual key. The answer goes straight back as the result, and the list
    // box acts on it.
    case WM_VKEYTOITEM: seen.vkeys.push_back(LOWORD(wp)); return seen.vkey_answer;
    case WM_COMPAREITEM: {
        auto* c = reinterpret_cast<const COMPAREITEMSTRUCT*>(lp);
        // Orders by the value of the item data. Comparing instead of subtracting avoids
        // wrap-around, as the data is unsigned.
        return c->itemData1 < c->itemData2 ? -1 : c->itemData1 > c->itemData2 ? 1 : 0;
    }
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

using Strings = std::vector<std::string>;

class ListBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 0, 0));
        // A static initialiser runs once per process, while SetUp runs for every test; registering
        // the same class name again would fail.
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = ParentProc;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
            wc.lpszClassName = "ListBoxParent";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        parent = CreateWindowExA(0, "ListBoxParent", "parent", WS_POPUP | WS_VISIBLE, 50, 50, 400,
                                 300, nullptr, nullptr, nullptr, nullptr);
        LOGFONTA lf{};
        // A negative height asks for the height of the characters rather than of the whole cell.
        // The resulting row of 13 pixels is what the coordinates throughout these tests are built
        // on.
        lf.lfHeight = -11;
        lstrcpyA(lf.lfFaceName, "MS Sans Serif");
        font = CreateFontIndirectA(&lf);
        // Done after the parent exists, so messages from its creation leave no trace in the
        // records.
        seen = Seen{};
    }
    void TearDown() override {
        dawnrig::test::reset();
        DeleteObject(font);
        // A test that sets a background brush leaves it for this line to delete, since the list
        // may ask for it again at any repaint before then.
        if (seen.background != nullptr) DeleteObject(seen.background);
    }

    // 10 rows of 13 pixels with the dialog font.
    HWND Make(DWORD style, const Strings& items = {}, int height = 130) {
        // For a child window the menu argument is its control id. The list is 150 pixels wide, so
        // a sample at x = 140 lies well to the right of the short texts used here.
        HWND lb = CreateWindowExA(0, "listbox", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 150,
                                  height, parent, reinterpret_cast<HMENU>(7), nullptr, nullptr);
        // Set before the items go in, so rows are already 13 pixels high when they are added and
        // painted.
        SendMessageA(lb, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        for (const std::string& s : items)
            SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
        dawnrig::test::pump();
        // The measure records are kept on purpose: an owner-drawn list asks for its row height
        // while it is being created, before a test could look.
        seen.codes.clear();
        seen.draws.clear();
        return lb;
    }

    // Zero padding makes alphabetical order the same as numerical order for up to a thousand
    // items.
    static Strings Numbered(int n) {
        Strings s;
        for (int i = 0; i < n; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "item %03d", i);
            s.push_back(name);
        }
        return s;
    }

    HWND parent = nullptr;
    HFONT font = nullptr;
};

// Reads the list back through its own messages, for lists that hold strings. LB_GETTEXT also
// writes a terminating zero, hence the extra byte, which the resize takes off again.
Strings Items(HWND lb) {
    Strings out;
    int n = static_cast<int>(SendMessageA(lb, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        int len = static_cast<int>(SendMessageA(lb, LB_GETTEXTLEN, i, 0));
        std::string s(static_cast<size_t>(len) + 1, '\0');
        EXPECT_EQ(SendMessageA(lb, LB_GETTEXT, i, reinterpret_cast<LPARAM>(s.data())), len);
        s.resize(static_cast<size_t>(len));
        out.push_back(s);
    }
    return out;
}

// Saves the cast for messages whose last parameter is a string. An index of -1 has to be cast by
// the caller, since the parameter is unsigned.
LRESULT Send(HWND lb, UINT msg, WPARAM wp, const char* text) {
    return SendMessageA(lb, msg, wp, reinterpret_cast<LPARAM>(text));
}

// LB_ERR, which is -1, when nothing is selected.
int Selection(HWND lb) {
    return static_cast<int>(SendMessageA(lb, LB_GETCURSEL, 0, 0));
}

int Top(HWND lb) {
    return static_cast<int>(SendMessageA(lb, LB_GETTOPINDEX, 0, 0));
}

// Each case gets an empty list, acts on it, checking return values as it goes, and then states the
// full contents. Comparing all items in order catches a string that was added although its message
// reported an error.
TEST_F(ListBoxTest, ItemsGoWhereTheyAreAddedOrInTheirPlaceWhenSorted) {
    struct Case {
        const char* what;
        DWORD style;
        std::function<void(HWND)> act;
        Strings items;
    } cases[] = {
        {"added at the end",
         0,
         [](HWND lb) {
             EXPECT_EQ(Send(lb, LB_ADDSTRING, 0, "pear"), 0);
             EXPECT_EQ(Send(lb, LB_ADDSTRING, 0, "Apple"), 1);
         },
         {"pear", "Apple"}},
        {"sorted without regard to case, equals in the order they came",
         LBS_SORT,
         [](HWND lb) {
             for (const char* s : {"banana", "Cherry", "apple", "Banana", "cherry"})
                 Send(lb, LB_ADDSTRING, 0, s);
             // apple, banana and Banana hold 0 to 2, so the third spelling goes to 3. A new item
             // is placed behind its equals, not in front of them.
             EXPECT_EQ(Send(lb, LB_ADDSTRING, 0, "BANANA"), 3) << "after the two others";
         },
         {"apple", "banana", "Banana", "BANANA", "Cherry", "cherry"}},
        {"inserted where asked, even when sorted",
         LBS_SORT,
         [](HWND lb) {
             Send(lb, LB_ADDSTRING, 0, "b");
             Send(lb, LB_ADDSTRING, 0, "a");
             EXPECT_EQ(Send(lb, LB_INSERTSTRING, 1, "z"), 1);
             // -1 means the end, here index 3 behind a, z and b. Inserting ignores LBS_SORT, so y
             // stays after b because of its position and not its letter.
             EXPECT_EQ(Send(lb, LB_INSERTSTRING, static_cast<WPARAM>(-1), "y"), 3);
             // The list has 4 items, so 9 is past the end: the call fails, and x is missing from
             // the expected contents.
             EXPECT_EQ(Send(lb, LB_INSERTSTRING, 9, "x"), LB_ERR);
         },
         {"a", "z", "b", "y"}},
        {"deleted, the count returned",
         0,
         [](HWND lb) {
             for (const char* s : {"one", "two", "three"})
                 Send(lb, LB_ADDSTRING, 0, s);
             EXPECT_EQ(SendMessageA(lb, LB_DELETESTRING, 1, 0), 2);
             // After the first deletion two items are left at 0 and 1, so index 2 no longer
             // exists.
             EXPECT_EQ(SendMessageA(lb, LB_DELETESTRING, 2, 0), LB_ERR);
         },
         {"one", "three"}},
        {"emptied",
         0,
         [](HWND lb) {
             Send(lb, LB_ADDSTRING, 0, "one");
             // Gives the reset a selection to drop; otherwise the check after it would hold even
             // if the old index survived.
             SendMessageA(lb, LB_SETCURSEL, 0, 0);
             SendMessageA(lb, LB_RESETCONTENT, 0, 0);
             EXPECT_EQ(Selection(lb), LB_ERR);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND lb = Make(c.style);
        c.act(lb);
        EXPECT_EQ(Items(lb), c.items);
        EXPECT_EQ(SendMessageA(lb, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(c.items.size()));
        DestroyWindow(lb);
    }
}

// The search begins at the item after the start, runs to the end and goes on from the top. After
// 0, "mon" finds monthly at 4; after 5, the last item, it comes round to Monday at 0. An empty
// prefix matches the first item looked at, and the exact search passes over Monday and monthly to
// reach Mon at 5.
TEST_F(ListBoxTest, FindingMatchesTheStartOrTheWholeTextWithoutRegardToCaseAndWrapsAround) {
    HWND lb = Make(0, {"Monday", "Tuesday", "Wednesday", "Thursday", "monthly", "Mon"});
    struct Case {
        UINT msg;
        int start;
        const char* text;
        LRESULT found;
    } cases[] = {
        {LB_FINDSTRING, -1, "mon", 0},
        {LB_FINDSTRING, 0, "mon", 4},
        {LB_FINDSTRING, 4, "MON", 5},
        {LB_FINDSTRING, 5, "mon", 0},
        {LB_FINDSTRING, -1, "t", 1},
        {LB_FINDSTRING, 1, "t", 3},
        {LB_FINDSTRING, -1, "", 0},
        {LB_FINDSTRING, -1, "friday", LB_ERR},
        {LB_FINDSTRINGEXACT, -1, "mon", 5},
        {LB_FINDSTRINGEXACT, -1, "TUESDAY", 1},
        {LB_FINDSTRINGEXACT, -1, "Tues", LB_ERR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " after " + std::to_string(c.start));
        EXPECT_EQ(Send(lb, c.msg, static_cast<WPARAM>(c.start), c.text), c.found);
    }
    // Searching after 1 begins at Wednesday, so the match is also the first item examined.
    EXPECT_EQ(Send(lb, LB_SELECTSTRING, 1, "w"), 2);
    EXPECT_EQ(Selection(lb), 2);
    EXPECT_EQ(Send(lb, LB_SELECTSTRING, static_cast<WPARAM>(-1), "x"), LB_ERR);
    EXPECT_EQ(Selection(lb), 2) << "a failed search leaves the selection";
    EXPECT_TRUE(seen.codes.empty()) << "the program's own changes are not notified";
}

// Follows one item, d, through changes around it. It starts at 1 with data 42, moves to 2 when a
// is sorted in ahead of it, and returns to 1 when a is deleted. Deleting d itself leaves no
// selection instead of passing it to a neighbour.
TEST_F(ListBoxTest, ItemDataAndTheSelectionFollowTheirItems) {
    HWND lb = Make(LBS_SORT, {"b", "d"});
    EXPECT_EQ(SendMessageA(lb, LB_SETITEMDATA, 1, 42), TRUE);
    EXPECT_EQ(SendMessageA(lb, LB_SETITEMDATA, 5, 1), LB_ERR);
    EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 1, 0), 1);
    Send(lb, LB_ADDSTRING, 0, "a");
    EXPECT_EQ(Selection(lb), 2) << "still on d";
    EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 2, 0), 42);
    SendMessageA(lb, LB_DELETESTRING, 0, 0);
    EXPECT_EQ(Selection(lb), 1);
    SendMessageA(lb, LB_DELETESTRING, 1, 0);
    EXPECT_EQ(Selection(lb), LB_ERR) << "the selected item went";
    // -1 clears the selection and still returns LB_ERR, the same result as for the index out of
    // range below. The return value can't tell the two apart.
    EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 3, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(lb, LB_GETSEL, 0, 0), 0);
    SendMessageA(lb, LB_SETCURSEL, 0, 0);
    EXPECT_GT(SendMessageA(lb, LB_GETSEL, 0, 0), 0);
    EXPECT_TRUE(seen.codes.empty());
}

TEST_F(ListBoxTest, AClickSelectsADragFollowsThePointerAndTheParentHearsOnceAtTheEnd) {
    HWND lb = Make(LBS_NOTIFY, Numbered(20));
    // Row 2 covers y from 26 to 38, and 31 falls inside it. The other presses use the same sum of
    // 13 a row plus 5.
    dawnrig::test::click(lb, 20, 13 * 2 + 5);
    EXPECT_EQ(Selection(lb), 2);
    EXPECT_EQ(GetFocus(), lb);
    EXPECT_EQ(seen.codes, (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE}));

    seen.codes.clear();
    // Lets the double-click time run out, so the next press counts as a new single click.
    dawnrig::test::advance(1000);
    dawnrig::test::mouse_down(lb, 20, 13 * 4 + 5);
    EXPECT_EQ(GetCapture(), lb);
    dawnrig::test::mouse_move(lb, 20, 13 * 6 + 5);
    EXPECT_EQ(Selection(lb), 6);
    dawnrig::test::mouse_move(lb, 20, 13 * 5 + 5);
    // The selection has moved from 2 to 6 and back to 5 by now. The program is told when the
    // button comes up, once for the whole drag.
    EXPECT_TRUE(seen.codes.empty()) << "nothing while the button is held";
    dawnrig::test::mouse_up(lb, 20, 13 * 5 + 5);
    EXPECT_EQ(Selection(lb), 5);
    EXPECT_EQ(seen.codes, (std::vector<int>{LBN_SELCHANGE}));
    EXPECT_EQ(GetCapture(), nullptr);

    seen.codes.clear();
    dawnrig::test::advance(1000);
    dawnrig::test::click(lb, 20, 13 * 5 + 5);
    EXPECT_TRUE(seen.codes.empty()) << "the same item again";

    // Held below the list, it scrolls on its own, a row at a time.
    dawnrig::test::mouse_down(lb, 20, 13 * 9 + 5);
    // y = 200 is below the 130-pixel window, and the button stays down. From here the scrolling
    // depends on the clock and not on further mouse moves.
    dawnrig::test::mouse_move(lb, 20, 200);
    int top = Top(lb);
    dawnrig::test::advance(500);
    EXPECT_GT(Top(lb), top);
    // Ten rows are in view, so the last one is nine below the top. The selection keeps to it while
    // the items move past.
    EXPECT_EQ(Selection(lb), Top(lb) + 9) << "the last row in view";
    dawnrig::test::mouse_up(lb, 20, 200);
    int after = Top(lb);
    dawnrig::test::advance(500);
    EXPECT_EQ(Top(lb), after) << "released: no more scrolling";
}

TEST_F(ListBoxTest, ADoubleClickSelectsAndNotifiesAndAPressCutShortIsCancelled) {
    HWND lb = Make(LBS_NOTIFY, Numbered(5));
    dawnrig::test::double_click(lb, 20, 13 + 5);
    EXPECT_EQ(Selection(lb), 1);
    // The order matters: the selection has already changed when the double click is reported, so a
    // program acting on it can read the right item.
    EXPECT_EQ(seen.codes, (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_DBLCLK}));

    seen.codes.clear();
    dawnrig::test::advance(1000);
    dawnrig::test::mouse_down(lb, 20, 13 * 3 + 5);
    EXPECT_EQ(Selection(lb), 3);
    // Taking the capture away ends the press without a button release. The list must undo the move
    // to 3 and report a cancel instead of a change.
    SetCapture(parent); // someone else takes the mouse
    EXPECT_EQ(Selection(lb), 1) << "back to where the press started";
    EXPECT_EQ(seen.codes, (std::vector<int>{LBN_SELCANCEL}));
    // Otherwise the parent would keep the mouse, and the double click on the next list would go to
    // it.
    ReleaseCapture();

    DestroyWindow(lb);
    HWND quiet = Make(0, Numbered(5));
    dawnrig::test::advance(1000);
    dawnrig::test::double_click(quiet, 20, 5);
    EXPECT_EQ(Selection(quiet), 0);
    EXPECT_EQ(seen.codes, (std::vector<int>{LBN_SETFOCUS})) << "without LBS_NOTIFY, only the focus";
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndKeepItInView) {
    // Ten rows in view of thirty.
    struct Case {
        int from; // -1: no selection
        int from_top;
        UINT key;
        // Down from 9 gives 10 and scrolls one row, as little as needed. A page moves nine rows,
        // one less than is visible: 3 goes to 12 with the top at 3. Past the end it stops short,
        // so 25 goes to 29, not 34. Up from 25 while the view is at 0 gives 24 and brings it in as
        // the last row, with the top at 15.
        int selection, top;
    } cases[] = {
        {-1, 0, VK_DOWN, 0, 0},    {3, 0, VK_DOWN, 4, 0},     {3, 0, VK_RIGHT, 4, 0},
        {3, 0, VK_UP, 2, 0},       {3, 0, VK_LEFT, 2, 0},     {0, 0, VK_UP, 0, 0},
        {9, 0, VK_DOWN, 10, 1},    {3, 0, VK_NEXT, 12, 3},    {12, 3, VK_PRIOR, 3, 3},
        {12, 5, VK_PRIOR, 3, 3},   {5, 0, VK_HOME, 0, 0},     {5, 0, VK_END, 29, 20},
        {29, 20, VK_DOWN, 29, 20}, {25, 20, VK_NEXT, 29, 20}, {25, 0, VK_UP, 24, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key));
        HWND lb = Make(LBS_NOTIFY, Numbered(30));
        // The selection has to come before the top index, because selecting an item out of view
        // scrolls the list and would undo the starting position.
        if (c.from >= 0) SendMessageA(lb, LB_SETCURSEL, c.from, 0);
        SendMessageA(lb, LB_SETTOPINDEX, c.from_top, 0);
        SetFocus(lb);
        // Drops the focus notification, so the check below sees the key's effect alone.
        seen.codes.clear();
        dawnrig::test::press_key(c.key);
        EXPECT_EQ(Selection(lb), c.selection);
        EXPECT_EQ(Top(lb), c.top);
        EXPECT_EQ(SendMessageA(lb, LB_GETCARETINDEX, 0, 0), c.selection);
        // A key that can't move the selection, such as Up on the first item, must not notify.
        // Going from no selection to item 0 does count as a move.
        bool moved = c.selection != c.from;
        EXPECT_EQ(seen.codes, moved ? std::vector<int>{LBN_SELCHANGE} : std::vector<int>{});
        DestroyWindow(lb);
    }
}

TEST_F(ListBoxTest, TypingJumpsToTheNextItemWithThatLetterOrToAPrefixTypedQuickly) {
    HWND lb = Make(LBS_NOTIFY | LBS_SORT,
                   {"Apple", "Banana", "blueberry", "Carrot", "Cherry", "Chive", "date"});
    SetFocus(lb);
    // press_key takes virtual key codes, which for letters equal the capital's character code. The
    // strings therefore have to be in capitals, though matching ignores case.
    auto type = [](const char* keys) {
        for (const char* k = keys; *k; ++k)
            dawnrig::test::press_key(static_cast<UINT>(*k));
    };
    struct Step {
        const char* keys;
        DWORD pause;
        const char* selected;
    } steps[] = {
        {"B", 0, "Banana"}, {"B", 2000, "blueberry"}, {"B", 2000, "Banana"}, {"CH", 2000, "Cherry"},
        {"I", 0, "Chive"},  {"D", 2000, "date"},      {"X", 2000, "date"},   {"CCC", 2000, "Chive"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.keys);
        dawnrig::test::advance(s.pause);
        type(s.keys);
        char text[32] = "";
        SendMessageA(lb, LB_GETTEXT, Selection(lb), reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, s.selected);
    }
}

TEST_F(ListBoxTest, ALetterOfSeveralBytesIsFoundOnceItsLastByteIsIn) {
    // Zhuk, zvon, Zhaba, Zhe, as a folder of the Open dialog may hold them.
    HWND lb = Make(LBS_NOTIFY, {"\xd0\x96\xd1\x83\xd0\xba", "\xd0\xb7\xd0\xb2", "\xd0\x96\xd0\xb0",
                                "\xd0\x96"});
    SetFocus(lb);
    int before = Selection(lb);
    // All four items start with the same lead byte, so a list reacting to it alone would move too
    // early, or stop at item 1. The full letter goes to 0, 2 and 3 in turn and then wraps to 0, as
    // a repeated single letter does.
    for (int expected : {0, 2, 3, 0}) {
        SendMessageA(lb, WM_CHAR, 0xD0, 0);
        EXPECT_EQ(Selection(lb), before) << "nothing before the letter's last byte";
        SendMessageA(lb, WM_CHAR, 0x96, 0);
        EXPECT_EQ(Selection(lb), expected);
        before = expected;
    }
}

TEST_F(ListBoxTest, ManyItemsScrollByTheBarTheWheelAndTheProgram) {
    HWND lb = Make(WS_VSCROLL, Numbered(1000));
    // The range runs to the last index, 999, with a page of 10, so the highest top index is 990,
    // where the last ten items fill the window.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(lb, SB_VERT, &si));
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 999);
    EXPECT_EQ(si.nPage, 10u);
    EXPECT_EQ(si.nPos, 0);
    // A page scrolls nine rows, which keeps one row of the old view: 0 goes to 9 and 20 to 11. The
    // thumb requests carry their position in the high word, and 995 is held to 990. The end of
    // scrolling changes nothing.
    struct Case {
        WPARAM request;
        int from, top;
    } cases[] = {
        {SB_LINEDOWN, 0, 1},
        {SB_LINEUP, 5, 4},
        {SB_LINEUP, 0, 0},
        {SB_PAGEDOWN, 0, 9},
        {SB_PAGEUP, 20, 11},
        {SB_BOTTOM, 0, 990},
        {SB_TOP, 500, 0},
        {MAKEWPARAM(SB_THUMBTRACK, 321), 0, 321},
        {MAKEWPARAM(SB_THUMBPOSITION, 995), 0, 990},
        {SB_ENDSCROLL, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        SendMessageA(lb, LB_SETTOPINDEX, c.from, 0);
        SendMessageA(lb, WM_VSCROLL, c.request, 0);
        EXPECT_EQ(Top(lb), c.top);
        ASSERT_TRUE(GetScrollInfo(lb, SB_VERT, &si));
        EXPECT_EQ(si.nPos, c.top) << "the bar follows";
    }
    SendMessageA(lb, LB_SETTOPINDEX, 100, 0);
    SendMessageA(lb, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(Top(lb), 97) << "three rows a notch, up when turned away";
    // The wheel distance is a signed value in the high word, and the cast keeps its sign bits out
    // of the rest. Two notches toward the user move six rows, from 97 to 103.
    SendMessageA(lb, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)), 0);
    EXPECT_EQ(Top(lb), 103);
    // 60 is half of WHEEL_DELTA. The list has to remember the remainder between messages, or two
    // such turns would add up to nothing.
    SendMessageA(lb, WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);
    SendMessageA(lb, WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);
    EXPECT_EQ(Top(lb), 100) << "half notches add up";
    EXPECT_EQ(SendMessageA(lb, LB_SETTOPINDEX, 1000, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(lb, LB_SETCARETINDEX, 300, FALSE), LB_OKAY);
    EXPECT_EQ(SendMessageA(lb, LB_GETCARETINDEX, 0, 0), 300);
    // Items below the view come in as its last row: 300 less 9 makes 291 the top. The selection of
    // 500 works the same way and gives 491.
    EXPECT_EQ(Top(lb), 291) << "the caret is brought into view";
    EXPECT_EQ(Selection(lb), LB_ERR) << "and the selection left alone";
    SendMessageA(lb, LB_SETCURSEL, 500, 0);
    EXPECT_EQ(Top(lb), 491) << "a selection out of view is brought into it";
    RECT r{};
    EXPECT_EQ(SendMessageA(lb, LB_GETITEMRECT, 495, reinterpret_cast<LPARAM>(&r)), 1);
    // With 491 at the top, item 495 is four rows down and covers y from 52 to 65.
    EXPECT_EQ(r.top, 4 * 13);
    EXPECT_EQ(r.bottom, 5 * 13);
    // y = 41 falls in the fourth row, three below 491. For y = 200 the answer is the last row in
    // view, 500, with 1 in the high word to say the point was outside.
    EXPECT_EQ(SendMessageA(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 13 * 3 + 2)), 494);
    EXPECT_EQ(SendMessageA(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 200)), MAKELONG(500, 1))
        << "below the window: the nearest item, outside";
}

TEST_F(ListBoxTest, RowsAreAsHighAsTheFontAndTheWindowShowsWholeRows) {
    HWND lb = Make(0, {}, 100);
    EXPECT_EQ(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0), 13);
    RECT c;
    GetClientRect(lb, &c);
    // Seven rows of 13 fit into 100 and make 91. The bordered list further on also keeps room for
    // seven.
    EXPECT_EQ(c.bottom, 91) << "seven whole rows";
    HWND exact = Make(LBS_NOINTEGRALHEIGHT, {}, 100);
    GetClientRect(exact, &c);
    EXPECT_EQ(c.bottom, 100);
    HWND bordered = Make(WS_BORDER, {}, 100);
    GetClientRect(bordered, &c);
    EXPECT_EQ(c.bottom, 91);
    LOGFONTA lf{};
    lf.lfHeight = -16;
    lstrcpyA(lf.lfFaceName, "MS Sans Serif");
    HFONT big = CreateFontIndirectA(&lf);
    SendMessageA(lb, WM_SETFONT, reinterpret_cast<WPARAM>(big), FALSE);
    int h = static_cast<int>(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0));
    EXPECT_GT(h, 13);
    GetClientRect(lb, &c);
    // The window shrank to 91 before, but the new row height is applied to the original 100.
    // Working from 91 could lose another row at every change of font.
    EXPECT_EQ(c.bottom, (100 / h) * h) << "from the height asked for, not the last one";
    // A height of 300 is refused. The 20 after it divides 100 evenly, so the client area returns
    // to its full height.
    EXPECT_EQ(SendMessageA(lb, LB_SETITEMHEIGHT, 0, MAKELPARAM(300, 0)), LB_ERR);
    EXPECT_EQ(SendMessageA(lb, LB_SETITEMHEIGHT, 0, MAKELPARAM(20, 0)), LB_OKAY);
    GetClientRect(lb, &c);
    EXPECT_EQ(c.bottom, 100);
    // The list still has the big font selected, so it goes before the font is deleted.
    DestroyWindow(lb);
    DeleteObject(big);
}

TEST_F(ListBoxTest, WithRedrawingOffNothingIsDrawnUntilItIsOnAgain) {
    HWND lb = Make(WS_VSCROLL);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    // Counts pixels in the top row that differ from the background, which shows whether any text
    // was painted without depending on its shape or colour.
    auto inked = [&] {
        int n = 0;
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 60; ++x)
                n += dawnrig::test::pixel(lb, x, y) != window;
        return n;
    };
    SendMessageA(lb, WM_SETREDRAW, FALSE, 0);
    for (const std::string& s : Numbered(50))
        Send(lb, LB_ADDSTRING, 0, s.c_str());
    // Item 40 is out of view, so the list has to scroll while redrawing is off. The last check
    // compares the bar with the position reached this way.
    SendMessageA(lb, LB_SETCURSEL, 40, 0);
    dawnrig::test::pump();
    EXPECT_EQ(inked(), 0);
    RECT update;
    // Nothing may even be queued for painting; otherwise a later pump would draw although
    // redrawing is off.
    EXPECT_FALSE(GetUpdateRect(lb, &update, FALSE));
    SendMessageA(lb, WM_SETREDRAW, TRUE, 0);
    // The test doesn't invalidate the list itself, so the repaint has to come from turning
    // redrawing back on.
    dawnrig::test::pump();
    EXPECT_GT(inked(), 0);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(lb, SB_VERT, &si);
    EXPECT_EQ(si.nMax, 49);
    EXPECT_EQ(si.nPos, Top(lb));
}

TEST_F(ListBoxTest, AnOwnerDrawnListIsMeasuredOnceAndDrawnRowByRowWithWhatChanged) {
    // Has to be set before Make(), because the question comes during creation and isn't asked
    // again.
    seen.measured_height = 20;
    HWND lb = Make(LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, {}, 100);
    ASSERT_EQ(seen.measures.size(), 1u);
    EXPECT_EQ(seen.measures[0].CtlType, static_cast<UINT>(ODT_LISTBOX));
    EXPECT_EQ(seen.measures[0].CtlID, 7u);
    EXPECT_EQ(seen.measures[0].itemHeight, 13u) << "offered the font's height";
    EXPECT_EQ(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0), 20);
    // The list has no LBS_HASSTRINGS, so these numbers are kept as item data and aren't read as
    // pointers to text.
    for (LPARAM data : {100, 200, 300, 400, 500, 600, 700})
        SendMessageA(lb, LB_ADDSTRING, 0, data);
    EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 2, 0), 300) << "without strings, the value is data";
    EXPECT_EQ(SendMessageA(lb, LB_FINDSTRING, static_cast<WPARAM>(-1), 400), 3);
    dawnrig::test::pump();
    // 100 pixels at 20 a row show five of the seven items. The two below the window must not be
    // drawn.
    ASSERT_EQ(seen.draws.size(), 5u) << "the rows in view";
    for (size_t i = 0; i < 5; ++i) {
        const Draw& d = seen.draws[i];
        EXPECT_EQ(d.type, static_cast<UINT>(ODT_LISTBOX));
        EXPECT_EQ(d.item, i);
        EXPECT_EQ(d.action, static_cast<UINT>(ODA_DRAWENTIRE));
        EXPECT_EQ(d.window, lb);
        EXPECT_EQ(d.data, (i + 1) * 100);
        EXPECT_EQ(d.rect.top, static_cast<LONG>(i) * 20);
        EXPECT_EQ(d.rect.bottom - d.rect.top, 20);
    }
    EXPECT_EQ(dawnrig::test::pixel(lb, 10, 30), RGB(0, 128, 0)) << "what the parent drew";

    // Empties the record as it reports, so each call covers what was drawn since the one before.
    auto drawn = [&] {
        std::vector<std::vector<UINT>> v;
        for (const Draw& d : seen.draws)
            v.push_back({d.item, d.action, d.state});
        seen.draws.clear();
        return v;
    };
    SendMessageA(lb, LB_SETCURSEL, 1, 0);
    // Throws away the drawing caused by selecting, leaving the focus change to be seen by itself.
    drawn();
    SetFocus(lb);
    EXPECT_EQ(drawn(), (std::vector<std::vector<UINT>>{{1, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS}}));
    dawnrig::test::press_key(VK_DOWN);
    // The old row comes first and loses both flags, then the new row gains both. Drawn the other
    // way round, two rows would briefly look selected.
    EXPECT_EQ(drawn(), (std::vector<std::vector<UINT>>{{1, ODA_SELECT, 0},
                                                       {2, ODA_SELECT, ODS_SELECTED | ODS_FOCUS}}));
    EXPECT_EQ(dawnrig::test::pixel(lb, 10, 45), RGB(255, 0, 0));
    SetFocus(parent);
    EXPECT_EQ(drawn(), (std::vector<std::vector<UINT>>{{2, ODA_FOCUS, ODS_SELECTED}}));
    EnableWindow(lb, FALSE);
    dawnrig::test::pump();
    ASSERT_FALSE(seen.draws.empty());
    for (const Draw& d : seen.draws)
        EXPECT_TRUE(d.state & ODS_DISABLED) << d.item;
}

TEST_F(ListBoxTest, AnEmptyOwnerDrawnListWithTheFocusDrawsOnlyTheFocus) {
    HWND lb = Make(LBS_OWNERDRAWFIXED);
    SetFocus(lb);
    // Drops whatever taking the focus drew at once, so the one record left comes from the repaint.
    seen.draws.clear();
    dawnrig::test::pump();
    ASSERT_EQ(seen.draws.size(), 1u);
    // -1 says there is no item. An owner has to expect it and must not use it as an index.
    EXPECT_EQ(seen.draws[0].item, static_cast<UINT>(-1));
    EXPECT_EQ(seen.draws[0].action, static_cast<UINT>(ODA_FOCUS));
    EXPECT_EQ(seen.draws[0].state, static_cast<UINT>(ODS_FOCUS));
}

// Without strings the list can't compare items itself, so it asks its parent with WM_COMPAREITEM.
// Two equal values are included, for which the answer is 0.
TEST_F(ListBoxTest, ItemsWithoutStringsAreSortedByTheirOwner) {
    HWND lb = Make(LBS_OWNERDRAWFIXED | LBS_SORT);
    for (LPARAM data : {30, 10, 20, 10})
        SendMessageA(lb, LB_ADDSTRING, 0, data);
    std::vector<LRESULT> order;
    for (int i = 0; i < 4; ++i)
        order.push_back(SendMessageA(lb, LB_GETITEMDATA, i, 0));
    EXPECT_EQ(order, (std::vector<LRESULT>{10, 10, 20, 30}));
    ULONG_PTR data = 0;
    // For an item without a string, LB_GETTEXT copies the item data into the buffer and returns
    // its size in bytes, so the buffer must have room for a ULONG_PTR.
    EXPECT_EQ(SendMessageA(lb, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(&data)),
              static_cast<LRESULT>(sizeof data));
    EXPECT_EQ(data, 30u);
}

TEST_F(ListBoxTest, WithKeyboardInputWantedTheOwnerSeesTheKeysFirst) {
    HWND lb = Make(LBS_WANTKEYBOARDINPUT | LBS_NOTIFY, Numbered(10));
    SendMessageA(lb, LB_SETCURSEL, 4, 0);
    SetFocus(lb);
    // -2 means the owner dealt with the key, so 4 stays selected. -1 leaves it to the list, which
    // goes to 5. An index makes the list apply the key from that item, so Down from 1 selects 2.
    struct Case {
        LRESULT answer;
        int selection;
    } cases[] = {{-2, 4}, {-1, 5}, {1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Puts the selection back, so each answer is judged from the same start.
        SendMessageA(lb, LB_SETCURSEL, 4, 0);
        seen.vkey_answer = c.answer;
        seen.vkeys.clear();
        dawnrig::test::press_key(VK_DOWN);
        EXPECT_EQ(seen.vkeys, (std::vector<WPARAM>{VK_DOWN}));
        EXPECT_EQ(Selection(lb), c.selection);
    }
}

TEST_F(ListBoxTest, TheSelectionIsHighlightedTheFocusDottedAndDisabledTextGrey) {
    HWND lb = Make(WS_BORDER | WS_VSCROLL, {"Sunday", "Monday", "Tuesday", "Wednesday"});
    const COLORREF window = GetSysColor(COLOR_WINDOW), highlight = GetSysColor(COLOR_HIGHLIGHT);
    // The row's outermost pixels are left out, since the focus rectangle runs there and its
    // inverted dots could be taken for text.
    auto count = [&](int row, COLORREF colour) {
        int n = 0;
        for (int y = row * 13 + 1; y < row * 13 + 12; ++y)
            for (int x = 1; x < 100; ++x)
                n += dawnrig::test::pixel(lb, x, y) == colour;
        return n;
    };
    SendMessageA(lb, LB_SETCURSEL, 1, 0);
    SetFocus(lb);
    dawnrig::test::pump();
    EXPECT_EQ(dawnrig::test::pixel(lb, 140, 5), window);
    // Row 1 begins at y = 13, but its first line carries the focus dots, so the sample is taken
    // one line lower.
    EXPECT_EQ(dawnrig::test::pixel(lb, 140, 14), highlight) << "the row, full width";
    EXPECT_GT(count(1, GetSysColor(COLOR_HIGHLIGHTTEXT)), 0);
    EXPECT_GT(count(0, GetSysColor(COLOR_WINDOWTEXT)), 0);
    // The focus rectangle inverts every second pixel, so column 0 has the highlight colour with
    // all bits flipped and column 1 is untouched.
    EXPECT_EQ(dawnrig::test::pixel(lb, 0, 13), highlight ^ 0xFFFFFF) << "the focus, dotted";
    EXPECT_EQ(dawnrig::test::pixel(lb, 1, 13), highlight);
    // Four rows of 13 end at 52, so y = 60 is empty background.
    EXPECT_EQ(dawnrig::test::pixel(lb, 140, 60), window) << "below the items";
    EXPECT_TRUE(dawnrig::test::save_png(lb, dawnrig::test::artifact_dir() + "/listbox.png"));

    EnableWindow(lb, FALSE);
    dawnrig::test::pump();
    EXPECT_EQ(count(0, GetSysColor(COLOR_WINDOWTEXT)), 0);
    EXPECT_GT(count(0, GetSysColor(COLOR_GRAYTEXT)), 0);
    EXPECT_TRUE(
        dawnrig::test::save_png(lb, dawnrig::test::artifact_dir() + "/listbox_disabled.png"));

    seen.background = CreateSolidBrush(RGB(255, 255, 0));
    EnableWindow(lb, TRUE);
    // Asks for a full repaint, background included, because the list learns of the parent's new
    // brush when it paints.
    InvalidateRect(lb, nullptr, TRUE);
    dawnrig::test::pump();
    EXPECT_EQ(dawnrig::test::pixel(lb, 140, 5), RGB(255, 255, 0)) << "the parent's colour";
}

} // namespace
