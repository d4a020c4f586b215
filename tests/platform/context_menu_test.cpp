// Context menus: WM_CONTEXTMENU from a right click, Shift+F10 and the
// Applications key, passed up from a control to its dialog, and the
// shortcut menu a dialog shows for it with TrackPopupMenu.
#include "dawnrig_test.h"
#include "button_dialogs.h"

#include "menu_rows.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

HINSTANCE Module() {
    return GetModuleHandleA(nullptr);
}

constexpr int IDM_CONTEXT = 150; // test.rc: Open, -, Settings, About, Greyed, Checked, -, Exit

// One WM_CONTEXTMENU as it arrived: the window from wParam, which may be a control rather than the
// dialog, and the packed screen point from lParam.
struct Asked {
    HWND window;
    LPARAM point;
};

// State shared by the tests and HostProc, which has no other way to reach the fixture. A test sets
// show and flags before it sends input; HostProc fills in the rest while that input is handled.
struct Seen {
    std::vector<Asked> asked;
    std::vector<int> commands;
    bool show = false; // a menu, with these flags
    UINT flags = 0;
    BOOL tracked = FALSE;
    // A submenu of the menu HostProc loads, so it goes when that one is destroyed. Use it only
    // while TrackPopupMenu runs, which is when the modal steps read it.
    HMENU menu = nullptr;
};
Seen seen;

INT_PTR CALLBACK HostProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND: seen.commands.push_back(LOWORD(wp)); return TRUE;
    case WM_CONTEXTMENU: {
        seen.asked.push_back(Asked{reinterpret_cast<HWND>(wp), lp});
        // With show off, the message is only recorded, so a test can count requests without a
        // modal loop starting.
        if (!seen.show) return TRUE;
        HMENU loaded = LoadMenuA(Module(), MAKEINTRESOURCEA(IDM_CONTEXT));
        // A menu resource loads as a menu bar, and TrackPopupMenu needs a popup, so the bar's
        // first submenu is taken.
        seen.menu = GetSubMenu(loaded, 0);
        // TRUE makes the 2 a position, and separators count: Open is 0, the separator 1, Settings
        // 2. The test reads the same item back by its identifier, 302.
        SetMenuDefaultItem(seen.menu, 2, TRUE);
        // This does not return until the menu closes, so the click that led here is still in
        // progress meanwhile. The result is the chosen identifier with TPM_RETURNCMD, or 0 for no
        // choice; without that flag it only tells success.
        seen.tracked = TrackPopupMenu(seen.menu, seen.flags, GET_X_LPARAM(lp), GET_Y_LPARAM(lp), 0,
                                      dlg, nullptr);
        // Destroying the bar destroys its submenu too, so seen.menu is a stale handle from here
        // on.
        DestroyMenu(loaded);
        return TRUE;
    }
    }
    return FALSE;
}

// Turns a client point into the form WM_CONTEXTMENU carries: screen coordinates packed as two
// 16-bit halves, to be read back with GET_X_LPARAM and GET_Y_LPARAM, which keep the sign.
LPARAM ScreenPoint(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return MAKELPARAM(p.x, p.y);
}

// WM_CONTEXTMENU carries -1, -1 instead of a mouse position when the keyboard asked for the menu.
const LPARAM from_keys = MAKELPARAM(-1, -1);

class ContextMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 0, 0));
        // Cleared before the dialog is created, because HostProc may already write to it during
        // creation.
        seen = Seen{};
        host = CreateDialogParamA(Module(), MAKEINTRESOURCEA(IDD_PAGE_HOST), nullptr, HostProc, 0);
        ASSERT_NE(host, nullptr);
        dawnrig::test::pump();
    }
    void TearDown() override { dawnrig::test::reset(); }
    HWND Item(int id) { return GetDlgItem(host, id); }

    HWND host = nullptr;
};

TEST_F(ContextMenuTest, TheContextMenuIsAskedForByMouseAndKeysAndReachesTheDialog) {
    struct Case {
        const char* how;
        std::function<void(HWND host)> act;
        HWND (*window)(HWND host);
        std::function<LPARAM(HWND host)> point;
    } cases[] = {
        {"a right click on a button",
         [](HWND h) { dawnrig::test::click(GetDlgItem(h, IDC_HOST_SECOND), 10, 8, VK_RBUTTON); },
         [](HWND h) { return GetDlgItem(h, IDC_HOST_SECOND); },
         [](HWND h) { return ScreenPoint(GetDlgItem(h, IDC_HOST_SECOND), 10, 8); }},
        {"a right click on the dialog itself",
         [](HWND h) { dawnrig::test::click(h, 200, 100, VK_RBUTTON); }, [](HWND h) { return h; },
         [](HWND h) { return ScreenPoint(h, 200, 100); }},
        {"Shift+F10",
         [](HWND) {
             dawnrig::test::key_down(VK_SHIFT);
             dawnrig::test::press_key(VK_F10);
             dawnrig::test::key_up(VK_SHIFT);
         },
         [](HWND h) { return GetDlgItem(h, IDC_HOST_FIRST); }, [](HWND) { return from_keys; }},
        {"the Applications key", [](HWND) { dawnrig::test::press_key(VK_APPS); },
         [](HWND h) { return GetDlgItem(h, IDC_HOST_FIRST); }, [](HWND) { return from_keys; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        seen.asked.clear();
        // A TRUE lParam means that wParam is a window handle. Each case starts with the focus on
        // the first button, which is the window the two keyboard cases expect to be named.
        SendMessageA(host, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDC_HOST_FIRST)), TRUE);
        c.act(host);
        // Exactly one: a request passed up from a button must reach the dialog once, still naming
        // the button in wParam.
        ASSERT_EQ(seen.asked.size(), 1u);
        EXPECT_EQ(seen.asked[0].window, c.window(host));
        EXPECT_EQ(seen.asked[0].point, c.point(host));
    }
    struct Not {
        const char* how;
        std::function<void()> act;
    } nots[] = {
        {"a left click", [this] { dawnrig::test::click(Item(IDC_HOST_SECOND), 10, 8); }},
        {"F10 alone", [] { dawnrig::test::press_key(VK_F10); }},
        {"Shift alone", [] { dawnrig::test::press_key(VK_SHIFT); }},
    };
    for (const Not& n : nots) {
        SCOPED_TRACE(n.how);
        seen.asked.clear();
        n.act();
        EXPECT_TRUE(seen.asked.empty());
    }
}

TEST_F(ContextMenuTest, ADialogsShortcutMenuIsChosenFromWithEitherButtonAndTellsTheDialog) {
    struct Case {
        const char* what;
        UINT flags;
        int row;
        int button;
        BOOL returned;
        std::vector<int> commands;
    } cases[] = {
        {"right button, TPM_RIGHTBUTTON", TPM_RIGHTBUTTON, 3, VK_RBUTTON, TRUE, {303}},
        {"left button", TPM_LEFTALIGN, 2, VK_LBUTTON, TRUE, {302}},
        {"TPM_RETURNCMD", TPM_RIGHTBUTTON | TPM_RETURNCMD, 3, VK_RBUTTON, 303, {}},
        {"right button without TPM_RIGHTBUTTON, then Esc", TPM_RETURNCMD, 3, VK_RBUTTON, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.show = true;
        seen.flags = c.flags;
        seen.commands.clear();
        dawnrig::test::advance(1000); // no double click with the case before
        UINT default_item = 0;
        // The steps are queued before the click, because the click returns only after the menu has
        // closed. This one reads the default item while the menu still exists, then clicks the
        // row.
        dawnrig::test::when_modal_idle([&](HWND popup) {
            default_item = GetMenuDefaultItem(seen.menu, FALSE, 0);
            POINT p = menu_rows::Point(seen.menu, c.row);
            dawnrig::test::click(popup, p.x, p.y, c.button);
            // Without TPM_RIGHTBUTTON a right click chooses nothing and leaves the menu up, so Esc
            // has to close it, and TrackPopupMenu returns 0.
            if (c.returned == 0) dawnrig::test::press_key(VK_ESCAPE);
        });
        // A fallback for a menu that outlives the first step: it records a failure and ends the
        // menu, so that TrackPopupMenu returns instead of waiting on.
        dawnrig::test::when_modal_idle([](HWND) {
            if (!menu_rows::Windows().empty()) {
                ADD_FAILURE() << "the menu is still open";
                EndMenu();
            }
        });
        dawnrig::test::click(Item(IDC_HOST_SECOND), 10, 8, VK_RBUTTON);
        // When the menu closes as expected, the fallback step may not have run; it must not be
        // left for the next case's menu.
        dawnrig::test::drop_modal_steps();
        EXPECT_EQ(seen.tracked, c.returned);
        EXPECT_EQ(default_item, 302u) << "the default item the dialog set";
        // Without TPM_RETURNCMD the choice comes as a posted WM_COMMAND, so the queue is emptied
        // before the commands are compared. With the flag, 303 is the return value and no command
        // may follow.
        dawnrig::test::pump();
        EXPECT_EQ(seen.commands, c.commands);
        EXPECT_TRUE(menu_rows::Windows().empty());
    }
}

TEST_F(ContextMenuTest, TheMenuStandsAtThePointByItsAlignment) {
    struct Case {
        UINT flags;
        bool right, bottom; // the corner at the point
    } cases[] = {
        {TPM_LEFTALIGN | TPM_TOPALIGN, false, false},
        {TPM_RIGHTALIGN, true, false},
        {TPM_BOTTOMALIGN, false, true},
        {TPM_RIGHTALIGN | TPM_BOTTOMALIGN, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        seen.show = true;
        // TPM_RETURNCMD is added to each alignment; Esc closes the menu, so nothing is chosen and
        // only the placement matters.
        seen.flags = c.flags | TPM_RETURNCMD;
        RECT placed{};
        dawnrig::test::when_modal_idle([&](HWND popup) {
            // The rectangle has to be read here, while the popup is open; after the click returns
            // there is no window to measure.
            GetWindowRect(popup, &placed);
            dawnrig::test::press_key(VK_ESCAPE);
        });
        dawnrig::test::click(host, 200, 250, VK_RBUTTON);
        dawnrig::test::drop_modal_steps();
        LPARAM at = ScreenPoint(host, 200, 250);
        // With TPM_RIGHTALIGN the right edge of the window rectangle lies at the point's x,
        // otherwise the left edge does; the next check does the same for bottom and top.
        EXPECT_EQ(c.right ? placed.right : placed.left, GET_X_LPARAM(at));
        EXPECT_EQ(c.bottom ? placed.bottom : placed.top, GET_Y_LPARAM(at));
    }
}

} // namespace
