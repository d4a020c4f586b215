// Menus: templates decoded back into items, the item calls, and shortcut
// menus run by TrackPopupMenu: choosing by mouse and keyboard, dismissing,
// placement, cascading, the owner's notifications, timers while open, and
// the pixels of an open menu.
#include "dawnrig_test.h"
#include "test_resource.h"

#include "menu_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int IDM_CONTEXT = 150; // test.rc: every kind of item
constexpr int IDM_CASCADE = 151; // test.rc: a submenu, extended template

// The log of what the owner window received, in order. OwnerProc appends to it and the tests
// compare it. It is global because a window procedure has no access to the fixture; SetUp empties
// it, and tests that track more than one menu clear it in between.
std::vector<std::string> seen;

std::string Hex(UINT v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}

// Turns each message of interest into one line of `seen` and answers it with 0; the rest goes to
// DefWindowProcA. The tests compare these lines literally, so a change of wording here must be
// made there too.
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND: seen.push_back("command " + std::to_string(LOWORD(wp))); return 0;
    case WM_ENTERMENULOOP: seen.push_back("enter " + std::to_string(wp)); return 0;
    case WM_EXITMENULOOP: seen.push_back("exit " + std::to_string(wp)); return 0;
    case WM_INITMENU: seen.push_back("initmenu"); return 0;
    case WM_INITMENUPOPUP: seen.push_back("initpopup " + std::to_string(LOWORD(lp))); return 0;
    case WM_MENUSELECT:
        // Flags of 0xFFFF with a null menu handle are how WM_MENUSELECT says that the menu has
        // closed, not that an item was selected.
        if (HIWORD(wp) == 0xFFFF && lp == 0)
            seen.push_back("select none");
        else
            seen.push_back("select " + std::to_string(LOWORD(wp)) + " " + Hex(HIWORD(wp)));
        return 0;
    case WM_TIMER: seen.push_back("timer " + std::to_string(wp)); return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Every item of a menu, one line each: id (or "popup"), text, and the
// flags of GetMenuState; a popup's items follow it, indented.
void Describe(HMENU menu, const std::string& indent, std::vector<std::string>& out) {
    // An invalid handle gives a count of -1, so the loop does not run.
    for (int k = 0; k < GetMenuItemCount(menu); ++k) {
        char text[64] = "";
        GetMenuStringA(menu, static_cast<UINT>(k), text, sizeof text, MF_BYPOSITION);
        HMENU sub = GetSubMenu(menu, k);
        std::string id = sub ? "popup" : std::to_string(GetMenuItemID(menu, k));
        // For a popup, GetMenuState puts the number of its items in the high byte: 0x410 is
        // MF_POPUP (0x10) with 4 items below it.
        out.push_back(indent + id + " '" + text + "' " +
                      Hex(GetMenuState(menu, static_cast<UINT>(k), MF_BYPOSITION)));
        if (sub) Describe(sub, indent + "  ", out);
    }
}

// Starts the recursion above with no indent and returns its lines as one list, ready for
// comparison.
std::vector<std::string> Describe(HMENU menu) {
    std::vector<std::string> out;
    Describe(menu, "", out);
    return out;
}

// The menu belongs to no window, so whoever loads it must pass it to DestroyMenu. An unknown id
// gives null.
HMENU Load(int id) {
    return LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
}

RECT RowRect(HMENU menu, int index) {
    return menu_rows::Rect(menu, index);
}
POINT RowPoint(HMENU menu, int index) {
    return menu_rows::Point(menu, index);
}
std::vector<HWND> MenuWindows() {
    return menu_rows::Windows();
}

// Clicks the middle of a row. `popup` must be the window that shows `menu`, because the point is
// worked out from the menu's items and then used in the window's coordinates.
void ClickRow(HWND popup, HMENU menu, int index, int button = VK_LBUTTON) {
    POINT p = RowPoint(menu, index);
    dawnrig::test::click(popup, p.x, p.y, button);
}

// Ends a menu that the steps before left open.
void CloseIfStillOpen() {
    // Steps run one per idle moment in the order they were queued, so this has to be queued after
    // the test's own steps. It runs only if the loop goes idle once more after them, and EndMenu
    // then lets TrackPopupMenu return.
    dawnrig::test::when_modal_idle([](HWND) {
        ADD_FAILURE() << "the menu is still open";
        EndMenu();
    });
}

void Keys(std::initializer_list<UINT> keys) {
    for (UINT vk : keys)
        dawnrig::test::press_key(vk);
}

// Counts exact matches only, so a blended shade is left out. The right and bottom edges are
// exclusive, as usual for a RECT.
int CountPixels(HWND hwnd, const RECT& area, COLORREF colour) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (dawnrig::test::pixel(hwnd, x, y) == colour) ++n;
    return n;
}

// Gives each test a visible foreground owner window, a freshly loaded IDM_CONTEXT menu and a
// virtual clock. The tests queue their input as idle steps before they open a menu, because
// TrackPopupMenu does not return until its modal loop ends.
class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 0, 0));
        // The static initialiser runs once per process, since registering the same class name
        // again would fail. Its result is kept, so every test's assertion sees it.
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = OwnerProc;
            wc.lpszClassName = "MenuOwner";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        // The owner covers (100,100) to (400,300). A menu at the usual (200,150) opens over it and
        // leaves its top left corner free, which the click beside the menu needs.
        owner = CreateWindowExA(0, "MenuOwner", "owner", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
        SetForegroundWindow(owner);
        dawnrig::test::pump();
        loaded = Load(IDM_CONTEXT);
        ASSERT_NE(loaded, nullptr);
        // A shortcut menu is the popup inside the loaded bar. It is owned by `loaded`, so TearDown
        // destroys only that one.
        context = GetSubMenu(loaded, 0);
        // Cleared last, so that messages from creating and activating the owner do not show up in
        // a test's log.
        seen.clear();
    }
    void TearDown() override {
        DestroyMenu(loaded);
        dawnrig::test::reset();
    }

    // Runs the menu with `act` as the first step inside its loop. Should
    // the act fail to end it, the next idle moment does, instead of the
    // test hanging.
    UINT Track(HMENU menu, UINT flags, std::function<void(HWND popup)> act,
               POINT at = POINT{200, 150}) {
        // Holds the popup that `act` was given. It is shared because both steps need it, and the
        // second may run after this call has returned.
        auto loop = std::make_shared<HWND>(nullptr);
        dawnrig::test::when_modal_idle([act = std::move(act), loop](HWND popup) {
            *loop = popup;
            act(popup);
        });
        // If the menu closed in time, this step may be left over and run inside a later menu's
        // loop. The comparison keeps it from ending that menu and reporting a false failure.
        dawnrig::test::when_modal_idle([loop](HWND popup) {
            if (popup != *loop) return;
            ADD_FAILURE() << "the menu is still open";
            EndMenu();
        });
        // With TPM_RETURNCMD the result is the chosen command itself, or 0 when nothing was
        // chosen.
        return static_cast<UINT>(
            TrackPopupMenu(menu, flags | TPM_RETURNCMD, at.x, at.y, 0, owner, nullptr));
    }

    HWND owner = nullptr;
    HMENU loaded = nullptr;
    HMENU context = nullptr;
};

// Templates.

TEST_F(MenuTest, LoadMenuDecodesTemplatesBackIntoItems) {
    struct Case {
        int id;
        std::vector<std::string> items;
    };
    // The last number on each line combines flags: 0xA is MF_CHECKED (0x8) with MF_DISABLED (0x2),
    // and 0x208 is a radio mark (0x200) with MF_CHECKED. In IDM_CASCADE the popup "&More" reads
    // 0x210: MF_POPUP with two items.
    const Case cases[] = {
        {IDM_TRAY,
         {"popup 'PopUp Menu' 0x410", "  40009 '&Dawnrig...' 0x0", "  0 '' 0x800",
          "  40010 '&Grey' 0x1", "  40011 '&Checked\tF2' 0xA", "40007 'E&xit' 0x4000"}},
        {IDM_EXTENDED,
         {"popup '&File' 0x310", "  201 '&Default' 0x1000", "  0 '' 0x800", "  202 '&Radio' 0x208",
          "203 '&Help' 0x0"}},
        {IDM_CASCADE,
         {"popup 'Cascade' 0x410", "  311 '&First' 0x0", "  popup '&More' 0x210",
          "    313 '&Inner' 0x0", "    314 '&Radio' 0x208", "  0 '' 0x800", "  315 '&Last' 0x0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HMENU menu = Load(c.id);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Describe(menu), c.items);
        DestroyMenu(menu);
    }
    EXPECT_EQ(Load(999), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(MenuTest, TheTemplatesTextsComeOutInTheAnsiCodePage) {
    HMENU menu = CreatePopupMenu();
    // In the Western code page é is the single byte E9. In UTF-8 it would take two, so the length
    // of 4 and the equal bytes show that the text came back in the code page it was given in.
    AppendMenuA(menu, MF_STRING, 1, "caf\xe9");
    char text[16] = "";
    EXPECT_EQ(GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION), 4);
    EXPECT_STREQ(text, "caf\xe9");
    DestroyMenu(menu);
}

// The item calls.

TEST_F(MenuTest, ItemsAreInsertedModifiedAndFoundByCommandInsideSubmenus) {
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(sub, MF_STRING, 10, "Ten"));
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 1, "One"));
    ASSERT_TRUE(AppendMenuA(menu, MF_SEPARATOR, 0, nullptr));
    // With MF_POPUP the id argument carries the submenu's handle, and from here on the parent owns
    // `sub`.
    ASSERT_TRUE(AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Sub"));
    ASSERT_TRUE(InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, 2, "Two"));
    ASSERT_TRUE(InsertMenuA(menu, 1, MF_BYCOMMAND | MF_STRING, 3, "Three"))
        << "before the item with command 1";
    // By command, the item to insert before must exist; no item has command 77, so nothing is
    // inserted.
    EXPECT_FALSE(InsertMenuA(menu, 77, MF_BYCOMMAND | MF_STRING, 4, "Nowhere"));
    EXPECT_EQ(Describe(menu),
              (std::vector<std::string>{"2 'Two' 0x0", "3 'Three' 0x0", "1 'One' 0x0", "0 '' 0x800",
                                        "popup 'Sub' 0x110", "  10 'Ten' 0x0"}));

    // ModifyMenuA replaces the whole item, its command included. Afterwards command 4 is found and
    // is grey, while looking up command 1 gives -1.
    ASSERT_TRUE(ModifyMenuA(menu, 1, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 4, "Four"));
    EXPECT_EQ(GetMenuState(menu, 4, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(GetMenuState(menu, 1, MF_BYCOMMAND), static_cast<UINT>(-1));

    // By command, the submenu's items answer as the menu's own.
    EXPECT_EQ(CheckMenuItem(menu, 10, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    // The call returns the state before the change, so the same call first answers unchecked and
    // now checked. The two EnableMenuItem calls below follow the same pattern.
    EXPECT_EQ(CheckMenuItem(menu, 10, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(GetMenuState(sub, 0, MF_BYPOSITION), static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(EnableMenuItem(menu, 10, MF_BYCOMMAND | MF_DISABLED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(menu, 10, MF_BYCOMMAND | MF_ENABLED), MF_DISABLED);
    EXPECT_EQ(CheckMenuItem(menu, 99, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_EQ(EnableMenuItem(menu, 99, MF_BYCOMMAND), -1);

    char text[8];
    // A size of 4 leaves room for three characters and the terminator, so "Four" is cut to "Fou"
    // and 3 is returned. The null buffer below asks for the full length, which is 4.
    EXPECT_EQ(GetMenuStringA(menu, 4, text, 4, MF_BYCOMMAND), 3);
    EXPECT_STREQ(text, "Fou");
    EXPECT_EQ(GetMenuStringA(menu, 4, nullptr, 0, MF_BYCOMMAND), 4);
    // Position 4 is "Sub", after Two, Three, Four and the separator; position 9 is past the end.
    // Both give -1.
    EXPECT_EQ(GetMenuItemID(menu, 4), static_cast<UINT>(-1)) << "a popup has no command";
    EXPECT_EQ(GetMenuItemID(menu, 9), static_cast<UINT>(-1));
    DestroyMenu(menu);
    EXPECT_FALSE(IsMenu(sub)) << "destroyed with its parent";
}

TEST_F(MenuTest, RemoveKeepsASubmenuAndDeleteDestroysIt) {
    HMENU menu = CreatePopupMenu();
    HMENU kept = CreatePopupMenu();
    HMENU gone = CreatePopupMenu();
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(kept), "Kept");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(gone), "Gone");
    ASSERT_TRUE(RemoveMenu(menu, 0, MF_BYPOSITION));
    // Removing position 0 moved "Gone" up into its place, so the same index now names the other
    // submenu.
    ASSERT_TRUE(DeleteMenu(menu, 0, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(menu), 0);
    EXPECT_TRUE(IsMenu(kept));
    EXPECT_FALSE(IsMenu(gone));
    EXPECT_FALSE(RemoveMenu(menu, 0, MF_BYPOSITION));
    // RemoveMenu detached this submenu, so destroying the parent would no longer free it.
    DestroyMenu(kept);
    DestroyMenu(menu);
    EXPECT_FALSE(DestroyMenu(menu));
    EXPECT_EQ(GetMenuItemCount(menu), -1);
}

TEST_F(MenuTest, TheDefaultItemIsSetByPositionOrCommandAndReadBackEitherWay) {
    struct Case {
        UINT item;
        UINT by_position;
        UINT position; // expected; -1 for none
        UINT command;
    };
    // The first two cases set the same kind of default by position and by command: position 2
    // holds command 302, after 301 and a separator. An item of -1 clears the default, and both
    // ways of reading then give -1.
    const Case cases[] = {
        {0, TRUE, 0, 301},
        {302, FALSE, 2, 302},
        {static_cast<UINT>(-1), TRUE, static_cast<UINT>(-1), static_cast<UINT>(-1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(SetMenuDefaultItem(context, c.item, c.by_position));
        EXPECT_EQ(GetMenuDefaultItem(context, TRUE, 0), c.position);
        EXPECT_EQ(GetMenuDefaultItem(context, FALSE, 0), c.command);
        // Each case starts with the default of the one before still set, so counting the flagged
        // items also shows that the old flag was cleared.
        int defaults = 0;
        for (int k = 0; k < GetMenuItemCount(context); ++k)
            if (GetMenuState(context, static_cast<UINT>(k), MF_BYPOSITION) & MF_DEFAULT) ++defaults;
        EXPECT_EQ(defaults, c.position == static_cast<UINT>(-1) ? 0 : 1) << "one default at most";
    }
    // A greyed default counts only when asked for.
    SetMenuDefaultItem(context, 304, FALSE);
    EXPECT_EQ(GetMenuDefaultItem(context, FALSE, 0), static_cast<UINT>(-1));
    EXPECT_EQ(GetMenuDefaultItem(context, FALSE, GMDI_USEDISABLED), 304u);
    // No item stands at position 40, so there is nothing to make the default.
    EXPECT_FALSE(SetMenuDefaultItem(context, 40, TRUE));
}

TEST_F(MenuTest, ItemInfoReadsAndWritesTheFieldsItsMaskNames) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_STRING | MIIM_DATA;
    info.fState = MFS_CHECKED | MFS_GRAYED;
    // The field is not const because the same structure also receives text; here the call only
    // reads it.
    info.dwTypeData = const_cast<char*>("&Renamed");
    info.dwItemData = 42;
    ASSERT_TRUE(SetMenuItemInfoA(context, 302, FALSE, &info));

    char text[32] = "";
    MENUITEMINFOA back{};
    back.cbSize = sizeof back;
    back.fMask = MIIM_STATE | MIIM_STRING | MIIM_ID | MIIM_DATA | MIIM_FTYPE;
    back.dwTypeData = text;
    back.cch = sizeof text;
    // The item was written by command 302 and is read back by position 2, so both ways of naming
    // it must reach the same item.
    ASSERT_TRUE(GetMenuItemInfoA(context, 2, TRUE, &back));
    EXPECT_EQ(back.wID, 302u);
    EXPECT_EQ(back.fState, static_cast<UINT>(MFS_CHECKED | MFS_GRAYED));
    EXPECT_EQ(back.fType, static_cast<UINT>(MFT_STRING));
    EXPECT_EQ(back.dwItemData, 42u);
    EXPECT_STREQ(text, "&Renamed");
    // On entry cch is the buffer's size; on return it is the length of the text without its
    // terminator, 8 for "&Renamed".
    EXPECT_EQ(back.cch, 8u);

    // Nothing else in the structure changes, so the refusal can only come from the size.
    back.cbSize = 10;
    EXPECT_FALSE(GetMenuItemInfoA(context, 2, TRUE, &back)) << "cbSize is checked";
}

// Shortcut menus.

TEST_F(MenuTest, AnItemIsChosenByMouseOrKeyboardAndNothingWhenDismissed) {
    struct Case {
        const char* what;
        UINT flags;
        std::function<void(HWND popup, HMENU menu)> act;
        UINT command;
    };
    // Rows 0, 2 and 3 hold 301, 302 and 303, and row 1 is a separator. Down, Down therefore goes
    // 301, then past the separator to 302. From the end, 306, Up skips a separator to 305. A click
    // on a grey row, or with a button the flags do not allow, leaves the menu open, which is why
    // those cases go on to press Esc.
    const Case cases[] = {
        {"a left click", 0, [](HWND p, HMENU m) { ClickRow(p, m, 2); }, 302},
        {"a right click, with TPM_RIGHTBUTTON", TPM_RIGHTBUTTON,
         [](HWND p, HMENU m) { ClickRow(p, m, 3, VK_RBUTTON); }, 303},
        {"a right click, without TPM_RIGHTBUTTON, then Esc", 0,
         [](HWND p, HMENU m) {
             ClickRow(p, m, 3, VK_RBUTTON);
             Keys({VK_ESCAPE});
         },
         0},
        {"hovering, then Enter", 0,
         [](HWND p, HMENU m) {
             POINT at = RowPoint(m, 3);
             dawnrig::test::mouse_move(p, at.x, at.y);
             Keys({VK_RETURN});
         },
         303},
        {"Down, Down, Enter", 0,
         [](HWND, HMENU) {
             Keys({VK_DOWN, VK_DOWN, VK_RETURN});
         },
         302},
        {"End, Up past the separator, Enter", 0,
         [](HWND, HMENU) {
             Keys({VK_END, VK_UP, VK_RETURN});
         },
         305},
        {"Up wraps to the last item", 0,
         [](HWND, HMENU) {
             Keys({VK_HOME, VK_UP, VK_RETURN});
         },
         306},
        {"a mnemonic letter", 0, [](HWND, HMENU) { Keys({'A'}); }, 303},
        {"a click on a greyed item, then Esc", 0,
         [](HWND p, HMENU m) {
             ClickRow(p, m, 4);
             Keys({VK_ESCAPE});
         },
         0},
        {"a click outside the menu", 0,
         [](HWND, HMENU) { dawnrig::test::click(GetDesktopWindow(), 900, 700); }, 0},
        {"a click on the owner beside the menu", 0,
         [this](HWND, HMENU) { dawnrig::test::click(owner, 5, 5); }, 0},
        {"Esc", 0, [](HWND, HMENU) { Keys({VK_ESCAPE}); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HMENU menu = context;
        UINT chosen = Track(menu, c.flags, [&](HWND popup) { c.act(popup, menu); });
        EXPECT_EQ(chosen, c.command);
        EXPECT_TRUE(MenuWindows().empty()) << "the popup is gone";
        EXPECT_EQ(GetCapture(), nullptr);
        // A command wrongly posted to the owner would be waiting in the queue; it has to be
        // delivered before the log can be searched for it.
        dawnrig::test::pump();
        for (const std::string& s : seen)
            EXPECT_EQ(s.rfind("command", 0), std::string::npos) << s;
        seen.clear();
    }
}

TEST_F(MenuTest, WithoutReturnCmdTheCommandIsPostedToTheOwner) {
    // The steps are queued by hand because Track would add TPM_RETURNCMD, the flag this test must
    // leave out.
    dawnrig::test::when_modal_idle([this](HWND popup) { ClickRow(popup, context, 2); });
    CloseIfStillOpen();
    // Without TPM_RETURNCMD the result is only success or failure, not the command.
    EXPECT_EQ(TrackPopupMenu(context, TPM_LEFTALIGN, 200, 150, 0, owner, nullptr), TRUE);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "command 302"), 0) << "posted, not sent";
    dawnrig::test::pump();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "command 302"), 1);
}

TEST_F(MenuTest, TheOwnerHearsTheMenuLoopUnlessToldNotTo) {
    Track(context, 0, [this](HWND popup) { ClickRow(popup, context, 2); });
    // The selection's 0x8080 is MF_MOUSESELECT (0x8000) with MF_HILITE (0x80), as the click
    // selects the row by mouse. "select none" arrives as the menu closes, before the loop's exit
    // message.
    EXPECT_EQ(seen, (std::vector<std::string>{"enter 1", "initmenu", "initpopup 0",
                                              "select 302 0x8080", "select none", "exit 1"}));
    seen.clear();
    Track(context, TPM_NONOTIFY, [this](HWND popup) { ClickRow(popup, context, 2); });
    EXPECT_TRUE(seen.empty());
}

TEST_F(MenuTest, TimersKeepRunningWhileTheMenuIsOpen) {
    SetTimer(owner, 7, 100, nullptr);
    // 150 ms takes the virtual clock past the timer's 100 ms period once. Esc waits for a step of
    // its own, which gives the loop a turn to dispatch the timer before the menu closes.
    dawnrig::test::when_modal_idle([](HWND) { dawnrig::test::advance_clock(150); });
    dawnrig::test::when_modal_idle([](HWND) { Keys({VK_ESCAPE}); });
    CloseIfStillOpen();
    EXPECT_EQ(TrackPopupMenu(context, TPM_RETURNCMD, 200, 150, 0, owner, nullptr), 0);
    auto timer = std::find(seen.begin(), seen.end(), "timer 7");
    auto exit = std::find(seen.begin(), seen.end(), "exit 1");
    ASSERT_NE(timer, seen.end());
    // Both iterators point into the same log, so the smaller one is the earlier message.
    EXPECT_LT(timer, exit) << "dispatched inside the loop";
}

TEST_F(MenuTest, TheMenuIsPlacedByItsAlignmentAndKeptOnTheScreen) {
    struct Case {
        const char* what;
        UINT flags;
        POINT at;
        // The expected top-left from the menu's size.
        std::function<POINT(SIZE)> where;
    };
    // At (1000,740) the menu does not fit to the right or below, so it opens up and to the left
    // with its far corner on the point, rather than being pushed against the screen's edge.
    // Right-aligned at (10,5) it would start at negative coordinates, so it is moved to (0,0).
    const Case cases[] = {
        {"left, top",
         TPM_LEFTALIGN | TPM_TOPALIGN,
         {200, 150},
         [](SIZE) {
             return POINT{200, 150};
         }},
        {"right, bottom",
         TPM_RIGHTALIGN | TPM_BOTTOMALIGN,
         {600, 500},
         [](SIZE s) {
             return POINT{600 - s.cx, 500 - s.cy};
         }},
        {"centred",
         TPM_CENTERALIGN | TPM_VCENTERALIGN,
         {400, 300},
         [](SIZE s) {
             return POINT{400 - s.cx / 2, 300 - s.cy / 2};
         }},
        {"flipped at the bottom right corner",
         0,
         {1000, 740},
         [](SIZE s) {
             return POINT{1000 - s.cx, 740 - s.cy};
         }},
        {"pushed in at the top left",
         TPM_RIGHTALIGN | TPM_BOTTOMALIGN,
         {10, 5},
         [](SIZE) {
             return POINT{0, 0};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RECT r{};
        Track(
            context, c.flags,
            [&](HWND popup) {
                // The window exists only while the menu is tracked, so its rectangle has to be
                // taken before Esc.
                GetWindowRect(popup, &r);
                Keys({VK_ESCAPE});
            },
            c.at);
        POINT want = c.where(SIZE{r.right - r.left, r.bottom - r.top});
        EXPECT_EQ(r.left, want.x);
        EXPECT_EQ(r.top, want.y);
        EXPECT_GE(r.left, 0);
        EXPECT_LE(r.right, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_LE(r.bottom, GetSystemMetrics(SM_CYSCREEN));
    }
}

TEST_F(MenuTest, SubmenusCascadeFromTheKeyboardAndTheMouse) {
    HMENU cascade_menu = Load(IDM_CASCADE);
    HMENU cascade = GetSubMenu(cascade_menu, 0);
    HMENU more = GetSubMenu(cascade, 1);
    struct Case {
        const char* what;
        std::vector<UINT> keys;
        UINT command;
    };
    // Down, Down selects "&More" at row 1. Right or Enter opens it with 313 selected, so one more
    // Down gives 314. After Left or Esc the selection is back on "&More": Up then reaches 311, and
    // Down skips the separator to 315.
    const Case cases[] = {
        {"Right opens it with its first item chosen", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN}, 313},
        {"Enter on the popup opens it too", {VK_DOWN, VK_DOWN, VK_RETURN, VK_DOWN, VK_RETURN}, 314},
        {"Left closes it", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_UP, VK_RETURN}, 311},
        {"Esc closes only it", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_DOWN, VK_RETURN}, 315},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Track(cascade, 0,
                        [&](HWND) {
                            for (UINT vk : c.keys)
                                dawnrig::test::press_key(vk);
                        }),
                  c.command);
    }

    // By mouse: hovering the popup item opens the submenu beside it.
    HWND sub = nullptr;
    // Filled in by the steps while both windows are open, and compared after the loop has ended.
    RECT parent{}, beside{};
    dawnrig::test::when_modal_idle([&](HWND popup) {
        POINT at = RowPoint(cascade, 1);
        dawnrig::test::mouse_move(popup, at.x, at.y);
        GetWindowRect(popup, &parent);
    });
    dawnrig::test::when_modal_idle([&](HWND popup) {
        std::vector<HWND> open = MenuWindows();
        // A failed ASSERT here leaves only this lambda; the menu stays open until the step queued
        // by CloseIfStillOpen ends it.
        ASSERT_EQ(open.size(), 2u);
        // The list is frontmost first, so the submenu comes before its parent. `popup` is still
        // the window of the outer menu.
        sub = open.front();
        ASSERT_NE(sub, popup);
        GetWindowRect(sub, &beside);
        ClickRow(sub, more, 0);
    });
    CloseIfStillOpen();
    EXPECT_EQ(TrackPopupMenu(cascade, TPM_RETURNCMD, 200, 150, 0, owner, nullptr), 313);
    // The submenu overlaps its parent by one frame width.
    EXPECT_EQ(beside.left, parent.right - layer::frame::menu_layout().frame);
    // Raising the window by its own frame puts the submenu's first row level with the row that
    // opened it.
    EXPECT_EQ(beside.top, parent.top + RowRect(cascade, 1).top - layer::frame::menu_layout().frame);
    DestroyMenu(cascade_menu);
}

TEST_F(MenuTest, TrackPopupMenuRefusesWhatItCannotShow) {
    HMENU empty = CreatePopupMenu();
    // No steps are queued in this test, since each of these calls should return without opening a
    // menu.
    EXPECT_FALSE(TrackPopupMenu(empty, TPM_RETURNCMD, 10, 10, 0, owner, nullptr));
    EXPECT_FALSE(
        TrackPopupMenu(reinterpret_cast<HMENU>(0x1234), TPM_RETURNCMD, 10, 10, 0, owner, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
    EXPECT_FALSE(
        TrackPopupMenu(context, TPM_RETURNCMD, 10, 10, 0, reinterpret_cast<HWND>(0x99), nullptr));
    DestroyMenu(empty);
}

// The pixels of an open menu.

// The label area of a row: right of the check column, left of the arrows.
RECT LabelArea(HWND popup, HMENU menu, int index) {
    RECT r = RowRect(menu, index);
    RECT client;
    GetClientRect(popup, &client);
    layer::frame::MenuLayout layout = layer::frame::menu_layout();
    // The right edge is taken from the client area because RowRect spans only 60 pixels, not the
    // whole row.
    return RECT{r.left + layout.check_column, r.top,
                client.right - layout.frame - layout.arrow_column, r.bottom};
}

TEST_F(MenuTest, AnOpenMenuDrawsEachKindOfItemInTheClassicLook) {
    const COLORREF text = GetSysColor(COLOR_MENUTEXT), shadow = GetSysColor(COLOR_3DSHADOW),
                   light = GetSysColor(COLOR_3DHILIGHT), highlight = GetSysColor(COLOR_HIGHLIGHT),
                   highlight_text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    dawnrig::test::when_modal_idle([&](HWND popup) {
        POINT at = RowPoint(context, 2);
        dawnrig::test::mouse_move(popup, at.x, at.y);
    });
    // The step above only queues the move; the next looks once it is drawn.
    dawnrig::test::when_modal_idle([&](HWND popup) {
        RECT client;
        GetClientRect(popup, &client);
        EXPECT_EQ(dawnrig::test::pixel(popup, 0, 0), GetSysColor(COLOR_3DLIGHT)) << "raised edge";
        EXPECT_EQ(dawnrig::test::pixel(popup, client.right - 1, client.bottom - 1),
                  GetSysColor(COLOR_3DDKSHADOW));

        // These rows show the kinds in turn: 0 is plain, 2 is under the mouse, 4 is greyed and 5
        // is checked.
        RECT plain = LabelArea(popup, context, 0), hot = LabelArea(popup, context, 2),
             grey = LabelArea(popup, context, 4), checked = RowRect(context, 5);
        EXPECT_GT(CountPixels(popup, plain, text), 20);
        // Ten pixels left of the label lies the check column, so the highlight must fill the row
        // beyond its text; one pixel below the top edge keeps clear of the glyphs.
        EXPECT_EQ(dawnrig::test::pixel(popup, hot.left - 10, hot.top + 1), highlight)
            << "the row under the mouse";
        EXPECT_GT(CountPixels(popup, hot, highlight_text), 20);
        EXPECT_EQ(CountPixels(popup, hot, text), 0);
        EXPECT_EQ(CountPixels(popup, grey, text), 0) << "greyed text is embossed";
        // Embossing draws the label in two colours, shadow and highlight, so both must appear and
        // the normal text colour must not.
        EXPECT_GT(CountPixels(popup, grey, shadow), 10);
        EXPECT_GT(CountPixels(popup, grey, light), 10);
        RECT check_column{checked.left, checked.top,
                          checked.left + layer::frame::menu_layout().check_column, checked.bottom};
        EXPECT_GT(CountPixels(popup, check_column, text), 10) << "the check mark";
        RECT separator = RowRect(context, 1);
        // RowRect's 60 pixels would hold too little of the line for the counts below, so the area
        // is widened to just short of the right edge.
        separator.right = client.right - 4;
        EXPECT_GT(CountPixels(popup, separator, shadow), 50);
        EXPECT_GT(CountPixels(popup, separator, light), 50);

        // "&Open..." underlines its O: a run of text pixels under the glyphs.
        int longest = 0;
        for (int y = plain.top; y < plain.bottom; ++y) {
            int run = 0;
            for (int x = plain.left; x < plain.left + 12; ++x) {
                // Any other colour resets the run: text, text, gap, text counts 1, 2, 0, 1 and
                // leaves `longest` at 2. Only the first 12 pixels of the label are searched, where
                // the underlined letter stands.
                run = dawnrig::test::pixel(popup, x, y) == text ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        EXPECT_GE(longest, 5) << "the mnemonic's underline";
        dawnrig::test::save_window_png(popup, dawnrig::test::artifact_dir() + "/menu_items.png");
        // Esc comes after the last pixel check and the picture, because both need the open window.
        Keys({VK_ESCAPE});
    });
    CloseIfStillOpen();
    EXPECT_EQ(TrackPopupMenu(context, TPM_RETURNCMD, 200, 150, 0, owner, nullptr), 0);
}

// The rightmost column of a colour in an area; -1 for none.
int RightEdge(HWND hwnd, const RECT& area, COLORREF colour) {
    // Scans whole columns from the right, so the first match is already the answer.
    for (int x = area.right - 1; x >= area.left; --x)
        for (int y = area.top; y < area.bottom; ++y)
            if (dawnrig::test::pixel(hwnd, x, y) == colour) return x;
    return -1;
}

TEST_F(MenuTest, TheDefaultItemIsDrawnBold) {
    // Bold glyphs are wider: the label's ink reaches further right.
    auto ink_edge_of_first_row = [&](const char* file) {
        // Stays -1 if the step never runs or finds no ink, which the check against 0 below turns
        // into a failure.
        int edge = -1;
        Track(context, 0, [&](HWND popup) {
            edge = RightEdge(popup, LabelArea(popup, context, 0), GetSysColor(COLOR_MENUTEXT));
            dawnrig::test::save_window_png(popup, dawnrig::test::artifact_dir() + "/" + file);
            Keys({VK_ESCAPE});
        });
        return edge;
    };
    // The plain width must be measured before the default is set, as both runs use the same menu.
    int plain = ink_edge_of_first_row("menu_plain.png");
    ASSERT_TRUE(SetMenuDefaultItem(context, 0, TRUE));
    int bold = ink_edge_of_first_row("menu_popup.png");
    // Without this check, a plain run that found no ink (-1) would let nearly any bold edge pass
    // the comparison.
    EXPECT_GT(plain, 0);
    EXPECT_GE(bold, plain + 2);
}

} // namespace
