// The non-client frame: hit-testing its parts, the caption buttons pressed
// through the mouse, moving a window by its caption and by the keyboard,
// the system menu (its items, Close drawn bold as its default, the
// program's own items and their commands, opening it from the icon, the
// caption and Alt+Space), the icon's double click, the pixels of active
// and inactive frames, and the caption animation's trace.
#include "dawnrig_test.h"

#include "comctl/style_painter.h"
#include "menu_rows.h"
#include "test_resource.h"
#include "user/input.h"
#include "user/nonclient.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program. The animation test walks it to hand its own
// environment on to the helper process.
extern char** environ;

namespace {

// Both ids lie below 0xF000, where the system's own SC_ commands start, so they can share
// WM_SYSCOMMAND with them. In the record 40015 reads "9C4F".
constexpr UINT IDM_ALWAYS_ON_TOP = 40015;
constexpr UINT IDM_ABOUT = 40014;

// Leaves out WS_MAXIMIZEBOX and WS_THICKFRAME on purpose of the checks below: the maximise box is
// drawn but greyed, and the system menu has neither Size nor Maximize.
constexpr DWORD framed_style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE;

// The record shared by FrameProc, which appends to it, and the tests, which compare it whole and
// in order. A test that runs several cases has to clear it between them, or the next comparison
// sees the old entries too.
std::vector<std::string> seen;

// Upper case, with no prefix and no padding, so SC_CLOSE reads "F060". The value is narrowed to 32
// bits: eight digits at most, which fit the buffer with their terminator.
std::string Hex(WPARAM v) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(v));
    return text;
}

// Records the frame's messages; WM_CLOSE only records, so the window stays
// to be looked at. 40015 toggles its check mark as the program does.
LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SYSCOMMAND:
        // The command is recorded with its low four bits, which tell how it came about: a caption
        // drag gives F012 (SC_MOVE plus HTCAPTION, 2) and a press on the icon F093 (SC_MOUSEMENU
        // plus HTSYSMENU, 3).
        seen.push_back("syscommand " + Hex(wp));
        if (wp == IDM_ALWAYS_ON_TOP) {
            // The state is read back from the menu itself and not kept in a variable, so a second
            // choice of the item finds the mark set by the first and takes it away.
            HMENU menu = GetSystemMenu(hwnd, FALSE);
            bool checked = (GetMenuState(menu, IDM_ALWAYS_ON_TOP, MF_BYCOMMAND) & MF_CHECKED) != 0;
            CheckMenuItem(menu, IDM_ALWAYS_ON_TOP,
                          MF_BYCOMMAND | (checked ? MF_UNCHECKED : MF_CHECKED));
        }
        break;
    case WM_CLOSE: seen.push_back("close"); return 0;
    case WM_ENTERSIZEMOVE: seen.push_back("entersizemove"); break;
    case WM_EXITSIZEMOVE: seen.push_back("exitsizemove"); break;
    }
    // Recorded messages other than WM_CLOSE still get their default handling. Without it a
    // recorded command would neither minimise the window, nor move it, nor open its menu.
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// A point given in window coordinates, in the client coordinates that the
// test API's mouse calls take (negative over the frame).
POINT Client(HWND hwnd, int x, int y) {
    // The window's place is read anew at each call, so a point is tied to where the window stands
    // at that moment. With the window at (100, 100), a 3 pixel frame and a 19 pixel caption, (150,
    // 10) becomes (250, 110) on the screen and (147, -12) in client coordinates.
    RECT r;
    GetWindowRect(hwnd, &r);
    POINT p{r.left + x, r.top + y};
    ScreenToClient(hwnd, &p);
    return p;
}

// When the press starts a modal loop, this call comes back only after that loop has ended.
// Whatever is to happen while the button is held has to be queued with when_modal_idle beforehand.
void Down(HWND hwnd, POINT window, int button = VK_LBUTTON) {
    POINT c = Client(hwnd, window.x, window.y);
    dawnrig::test::mouse_down(hwnd, c.x, c.y, button);
}
void Up(HWND hwnd, POINT window, int button = VK_LBUTTON) {
    POINT c = Client(hwnd, window.x, window.y);
    dawnrig::test::mouse_up(hwnd, c.x, c.y, button);
}
void Move(HWND hwnd, POINT window) {
    POINT c = Client(hwnd, window.x, window.y);
    dawnrig::test::mouse_move(hwnd, c.x, c.y);
}

// A pixel of the whole window, frame included (window coordinates).
COLORREF FramePixel(HWND hwnd, int x, int y) {
    layer::WindowPtr w = layer::find_window(hwnd);
    return w && w->surface ? w->surface->pixel(x, y) : CLR_INVALID;
}

// The right and bottom edges are exclusive, as usual for a RECT: a 16 by 16 box counts at most
// 256.
int CountFramePixels(HWND hwnd, const RECT& r, COLORREF colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (FramePixel(hwnd, x, y) == colour) ++n;
    return n;
}

POINT Centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Gives one string for each item, such as "F010 &Move", keeping the ampersand and the tab before
// an accelerator. Items are read by position because a separator has no id of its own to ask for;
// its id of 0 turns into "-".
std::vector<std::string> Items(HMENU menu) {
    std::vector<std::string> out;
    for (int k = 0; k < GetMenuItemCount(menu); ++k) {
        char text[64] = "";
        GetMenuStringA(menu, static_cast<UINT>(k), text, sizeof text, MF_BYPOSITION);
        UINT id = GetMenuItemID(menu, k);
        out.push_back(id == 0 ? std::string("-") : Hex(id) + " " + text);
    }
    return out;
}

// Ends whatever modal loop the steps before left running, so that a
// failing test fails instead of hanging.
void EndIfStillRunning() {
    // Has to be queued after the test's own steps, as steps run in the order they were added. When
    // all goes well the loop ends first and this step stays in the queue, so a test that starts
    // another loop calls drop_modal_steps before it; otherwise the leftover would run there and
    // report a failure.
    dawnrig::test::when_modal_idle([](HWND) {
        ADD_FAILURE() << "a modal loop is still running";
        if (!EndMenu()) ReleaseCapture(); // a move or a button ends with its capture
    });
}

// Gives each test a fresh 300 by 200 window at (100, 100) and an empty record. The clock is
// virtual, so the time between two clicks changes by advance_clock and not by how fast the test
// runs.
class FrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 0, 0));
        // Registered once per process: a second RegisterClassA with the same name would fail.
        // Later tests reuse the stored result, so a failed registration fails each of them at the
        // assertion.
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = FrameProc;
            wc.lpszClassName = "FrameWindow";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        hwnd = Make(framed_style, "Dawnrig", 100, 100);
        ASSERT_NE(hwnd, nullptr);
        // Lets the messages that creation left behind arrive before the record is cleared, so that
        // a test's first entry comes from its own actions.
        dawnrig::test::pump();
        seen.clear();
    }
    void TearDown() override { dawnrig::test::reset(); }

    // The size is fixed at 300 by 200 so that the same window coordinates name the same places in
    // each window made here; (299, 199) is the last pixel.
    static HWND Make(DWORD style, const char* title, int x, int y) {
        return CreateWindowExA(WS_EX_DLGMODALFRAME, "FrameWindow", title, style, x, y, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
    }

    // The rectangles are in window coordinates, so they stay good after the window moves and also
    // serve another window of the same style and size.
    layer::nonclient::Geometry Parts() const { return layer::nonclient::geometry_of(hwnd); }

    HWND hwnd = nullptr;
};

// Where things are.

TEST_F(FrameTest, HitTestingFindsEachPartOfTheFrame) {
    // Without WS_SYSMENU there is neither icon nor close box, so both places count as caption. The
    // closable window has those two but no minimise or maximise box, which leaves caption where
    // the maximise box would be.
    HWND plain = Make(WS_POPUP | WS_CAPTION | WS_VISIBLE, "plain", 500, 400);
    HWND closable = Make(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, "closable", 500, 100);
    struct Case {
        HWND window;
        POINT at; // window coordinates; the frame is 3 pixels, the caption 19
        LRESULT hit;
    };
    // With a 3 pixel frame and a 19 pixel caption, rows 3 to 21 belong to the caption, so (150,
    // 21) is its last row. Row 198 lies in the bottom border, rows 197 to 199, and x = -3 is
    // outside the window.
    const Case cases[] = {
        {hwnd, {150, 10}, HTCAPTION},    {hwnd, {150, 21}, HTCAPTION},
        {hwnd, {10, 10}, HTSYSMENU},     {hwnd, {287, 12}, HTCLOSE},
        {hwnd, {269, 12}, HTMAXBUTTON},  {hwnd, {253, 12}, HTMINBUTTON},
        {hwnd, {1, 100}, HTBORDER},      {hwnd, {150, 198}, HTBORDER},
        {hwnd, {150, 100}, HTCLIENT},    {hwnd, {-3, 10}, HTNOWHERE},
        {plain, {10, 10}, HTCAPTION},    {plain, {287, 12}, HTCAPTION},
        {closable, {287, 12}, HTCLOSE},  {closable, {269, 12}, HTCAPTION},
        {closable, {10, 10}, HTSYSMENU},
    };
    for (const Case& c : cases) {
        RECT r;
        GetWindowRect(c.window, &r);
        // WM_NCHITTEST takes screen coordinates, so the window's corner is added: (287, 12) in a
        // window at (100, 100) is sent as (387, 112).
        LPARAM at = MAKELPARAM(r.left + c.at.x, r.top + c.at.y);
        EXPECT_EQ(SendMessageA(c.window, WM_NCHITTEST, 0, at), c.hit) << c.at.x << "," << c.at.y;
    }
}

// The caption buttons.

TEST_F(FrameTest, ACaptionButtonActsWhenReleasedOverIt) {
    layer::nonclient::Geometry g = Parts();
    struct Case {
        const char* what;
        RECT button;
        POINT release;
        std::vector<std::string> seen;
        bool iconic;
    };
    // The second case lets go at (150, 100), in the client area: a press alone must not act, so
    // nothing is recorded.
    const Case cases[] = {
        {"close", g.close, Centre(g.close), {"syscommand F060", "close"}, false},
        {"close, let go elsewhere", g.close, {150, 100}, {}, false},
        {"minimise", g.minimize, Centre(g.minimize), {"syscommand F020"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COLORREF corner_pressed = CLR_INVALID;
        // Runs inside the button's tracking loop, started by the press below. The corner is
        // sampled before the mouse moves, because leaving the button may raise it again, and it is
        // checked only after the loop has ended.
        dawnrig::test::when_modal_idle([&](HWND) {
            corner_pressed = FramePixel(hwnd, c.button.left, c.button.top);
            Move(hwnd, c.release);
            Up(hwnd, c.release);
        });
        EndIfStillRunning();
        Down(hwnd, Centre(c.button));
        dawnrig::test::pump();
        EXPECT_EQ(corner_pressed, GetSysColor(COLOR_3DDKSHADOW)) << "sunken while held";
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(IsIconic(hwnd) != FALSE, c.iconic);
        EXPECT_EQ(GetCapture(), nullptr);
        // The minimise case leaves the window iconic; it has to be back at full size before its
        // frame is sampled and the next case presses a button. The close case needs no repair, as
        // FrameProc keeps the window.
        ShowWindow(hwnd, SW_RESTORE);
        dawnrig::test::pump();
        EXPECT_EQ(FramePixel(hwnd, c.button.left, c.button.top), GetSysColor(COLOR_3DHILIGHT))
            << "raised again";
        seen.clear();
        // Removes the unused guard step, which would otherwise stand ahead of the next case's own
        // steps and end its loop with a failure.
        dawnrig::test::drop_modal_steps();
    }
    // The maximise box is there for the look: without WS_MAXIMIZEBOX it is
    // greyed and does nothing.
    POINT centre = Centre(g.maximize);
    // No modal step is queued for this press, because a greyed box is expected to start no
    // tracking loop.
    Down(hwnd, centre);
    Up(hwnd, centre);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(g.maximize_enabled);
}

// A program's click (automation, a remote viewer) is a press and a release
// queued at once: the box takes it as it takes a user's.
TEST_F(FrameTest, ACaptionButtonTakesAPressAndReleaseQueuedTogether) {
    layer::nonclient::Geometry g = Parts();
    struct Case {
        const char* what;
        RECT button;
        std::vector<std::string> seen;
        bool iconic;
    };
    const Case cases[] = {
        {"close", g.close, {"syscommand F060", "close"}, false},
        {"minimise", g.minimize, {"syscommand F020"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RECT r;
        GetWindowRect(hwnd, &r);
        POINT at = Centre(c.button);
        POINT screen{r.left + at.x, r.top + at.y};
        // Both events are queued in screen coordinates before anything is pumped. The loop that
        // the press starts must therefore find the release already waiting, and no step is there
        // to supply one. The last argument holds the buttons still down: none after the release.
        layer::input::mouse_event(WM_LBUTTONDOWN, screen, MK_LBUTTON);
        layer::input::mouse_event(WM_LBUTTONUP, screen, 0);
        dawnrig::test::pump();
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(IsIconic(hwnd) != FALSE, c.iconic);
        EXPECT_EQ(GetCapture(), nullptr);
        ShowWindow(hwnd, SW_RESTORE);
        dawnrig::test::pump();
        seen.clear();
    }
}

// Moving.

TEST_F(FrameTest, DraggingTheCaptionMovesTheWindow) {
    RECT before;
    GetWindowRect(hwnd, &before);
    // Both moves are converted while the window is still at its starting place, as the loop
    // handles them only after this step returns. The press was at (150, 10) and the last move is
    // at (190, 35), so the window ends 40 to the right and 25 down; the first move adds nothing to
    // that.
    dawnrig::test::when_modal_idle([&](HWND) {
        Move(hwnd, POINT{170, 20});
        Move(hwnd, POINT{190, 35});
    });
    // A separate step, so that the loop has taken both moves and shifted the window before its
    // place is read.
    dawnrig::test::when_modal_idle([&](HWND) {
        RECT during;
        GetWindowRect(hwnd, &during);
        EXPECT_EQ(during.left, before.left + 40) << "it follows the mouse";
        // The window has moved under the mouse: (190, 35) is now (150, 10).
        Up(hwnd, POINT{150, 10});
    });
    EndIfStillRunning();
    Down(hwnd, POINT{150, 10});
    RECT after;
    GetWindowRect(hwnd, &after);
    EXPECT_EQ(after.left, before.left + 40);
    EXPECT_EQ(after.top, before.top + 25);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    // One drag gives one command and one enter and exit pair, however many mouse moves it
    // contains.
    EXPECT_EQ(seen, (std::vector<std::string>{"syscommand F012", "entersizemove", "exitsizemove"}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(FrameTest, TheKeyboardMovesTheWindowInStepsUntilEnterOrEsc) {
    struct Case {
        std::vector<UINT> keys;
        POINT moved;
    };
    // Each arrow key moves the window by 8 pixels: two to the right and one down make (16, 8).
    // Enter keeps the new place, while Esc puts the window back, so its case ends at (0, 0) in
    // spite of two steps.
    const Case cases[] = {
        {{VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}, {16, 8}},
        {{VK_LEFT, VK_UP, VK_UP, VK_RETURN}, {-8, -16}},
        {{VK_RIGHT, VK_DOWN, VK_ESCAPE}, {0, 0}},
    };
    for (const Case& c : cases) {
        RECT before, after;
        // Measured anew for each case, since the window stays where the case before left it.
        GetWindowRect(hwnd, &before);
        dawnrig::test::when_modal_idle([&](HWND) {
            for (UINT vk : c.keys)
                dawnrig::test::press_key(vk);
        });
        EndIfStillRunning();
        // SC_MOVE without the HTCAPTION bits asks for the keyboard move. The call returns only
        // when Enter or Esc has ended the loop, so the keys must be queued first.
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE, 0);
        GetWindowRect(hwnd, &after);
        EXPECT_EQ(after.left - before.left, c.moved.x);
        EXPECT_EQ(after.top - before.top, c.moved.y);
        dawnrig::test::drop_modal_steps();
    }
}

// The system menu.

TEST_F(FrameTest, TheSystemMenuHasTheCommandsTheStyleAllows) {
    struct Case {
        DWORD style;
        std::vector<std::string> items;
    };
    // Move and Close come with WS_SYSMENU alone. A minimise or maximise box adds its own command
    // and Restore as well, and the sizing border in WS_OVERLAPPEDWINDOW adds Size. An empty list
    // stands for no menu at all, the case without WS_SYSMENU.
    const Case cases[] = {
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, {"F010 &Move", "-", "F060 &Close\tAlt+F4"}},
        {framed_style,
         {"F120 &Restore", "F010 &Move", "F020 Mi&nimize", "-", "F060 &Close\tAlt+F4"}},
        {WS_OVERLAPPEDWINDOW,
         {"F120 &Restore", "F010 &Move", "F000 &Size", "F020 Mi&nimize", "F030 Ma&ximize", "-",
          "F060 &Close\tAlt+F4"}},
        {WS_POPUP | WS_CAPTION, {}},
    };
    for (const Case& c : cases) {
        HWND w = Make(c.style, "styled", 400, 300);
        HMENU menu = GetSystemMenu(w, FALSE);
        EXPECT_EQ(menu == nullptr, c.items.empty()) << Hex(c.style);
        if (menu != nullptr) {
            EXPECT_EQ(Items(menu), c.items) << Hex(c.style);
            // With FALSE the call answers with the item's id and not its position, so it can be
            // compared with SC_CLOSE directly.
            EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), static_cast<UINT>(SC_CLOSE))
                << "Close is bold";
            EXPECT_EQ(GetSystemMenu(w, FALSE), menu) << "the same copy each time";
        }
        DestroyWindow(w);
    }
}

TEST_F(FrameTest, AppendedItemsKeepTheirCheckUntilTheMenuIsReverted) {
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(AppendMenuA(menu, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, IDM_ALWAYS_ON_TOP, "Always on &top"));
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, IDM_ABOUT, "&About Dawnrig..."));
    EXPECT_EQ(GetMenuState(menu, IDM_ALWAYS_ON_TOP, MF_BYCOMMAND), static_cast<UINT>(MF_UNCHECKED));
    // CheckMenuItem returns the state before the call: unchecked here, checked when the mark is
    // taken away below.
    EXPECT_EQ(CheckMenuItem(menu, IDM_ALWAYS_ON_TOP, MF_BYCOMMAND | MF_CHECKED),
              static_cast<DWORD>(MF_UNCHECKED));
    // Asks for the menu again to show that the mark lives in the window's copy and is not lost
    // between two calls.
    EXPECT_EQ(GetMenuState(GetSystemMenu(hwnd, FALSE), IDM_ALWAYS_ON_TOP, MF_BYCOMMAND) &
                  MF_CHECKED,
              static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(menu, IDM_ALWAYS_ON_TOP, MF_BYCOMMAND | MF_UNCHECKED),
              static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(GetMenuState(menu, IDM_ALWAYS_ON_TOP, MF_BYCOMMAND) & MF_CHECKED, 0u);

    // TRUE throws the window's copy away and returns null, so the old handle must not be used
    // afterwards. The next call with FALSE makes a new copy with the five standard items: Restore,
    // Move, Minimize, the separator and Close.
    EXPECT_EQ(GetSystemMenu(hwnd, TRUE), nullptr);
    EXPECT_FALSE(IsMenu(menu)) << "the copy is gone";
    HMENU fresh = GetSystemMenu(hwnd, FALSE);
    // The menu state of an id that is not in the menu is -1, all bits set. Testing only MF_CHECKED
    // here would take the missing item for a checked one.
    EXPECT_EQ(GetMenuState(fresh, IDM_ALWAYS_ON_TOP, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(GetMenuItemCount(fresh), 5);
}

TEST_F(FrameTest, TheIconOpensTheSystemMenuWhoseItemsArriveAsSystemCommands) {
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, IDM_ALWAYS_ON_TOP, "Always on &top");
    AppendMenuA(menu, MF_STRING, IDM_ABOUT, "&About Dawnrig...");
    layer::nonclient::Geometry g = Parts();
    RECT window, opened{};
    GetWindowRect(hwnd, &window);
    for (int round = 0; round < 2; ++round) {
        dawnrig::test::when_modal_idle([&](HWND popup) {
            GetWindowRect(popup, &opened);
            Up(hwnd, Centre(g.icon)); // the press that opened it ends over the icon
            // Position 6 is "Always on top": the five standard items take 0 to 4 and the appended
            // separator 5.
            POINT at = menu_rows::Point(menu, 6);
            dawnrig::test::click(popup, at.x, at.y);
        });
        EndIfStillRunning();
        Down(hwnd, Centre(g.icon));
        EXPECT_EQ(opened.left, window.left + g.bar.left) << "under the icon";
        EXPECT_EQ(opened.top, window.top + g.bar.bottom + 1);
        dawnrig::test::pump();
        // F093 comes from the press on the icon, 9C4F from the chosen item (40015). The program's
        // id arrives as a system command because the item sits in the system menu.
        EXPECT_EQ(seen, (std::vector<std::string>{"syscommand F093", "syscommand 9C4F"}));
        bool checked = (GetMenuState(menu, IDM_ALWAYS_ON_TOP, MF_BYCOMMAND) & MF_CHECKED) != 0;
        // FrameProc toggles the mark at each choice: set after round 0, gone after round 1.
        EXPECT_EQ(checked, round == 0) << "chosen twice, the check is gone again";
        EXPECT_TRUE(IsWindowVisible(hwnd)) << "the default handling ignores the program's own ids";
        EXPECT_FALSE(IsIconic(hwnd));
        seen.clear();
        dawnrig::test::drop_modal_steps();
    }
}

TEST_F(FrameTest, AltSpaceOpensTheSystemMenuForTheKeyboard) {
    struct Case {
        std::vector<UINT> keys;
        std::vector<std::string> seen;
        bool iconic;
    };
    // F100 is SC_KEYMENU, which opens the menu. N is the underlined letter of "Mi&nimize", End
    // goes to the last item, Close, and Esc leaves without a second command.
    const Case cases[] = {
        {{'N'}, {"syscommand F100", "syscommand F020"}, true},
        {{VK_END, VK_RETURN}, {"syscommand F100", "syscommand F060", "close"}, false},
        {{VK_ESCAPE}, {"syscommand F100"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.front());
        // The case before may have left the window iconic. It is restored and brought to the front
        // so that the keys reach it, and the record is cleared after the pump so that only
        // Alt+Space counts.
        ShowWindow(hwnd, SW_RESTORE);
        SetForegroundWindow(hwnd);
        dawnrig::test::pump();
        seen.clear();
        dawnrig::test::when_modal_idle([&](HWND) {
            for (UINT vk : c.keys)
                dawnrig::test::press_key(vk);
        });
        EndIfStillRunning();
        dawnrig::test::key_down(VK_MENU);
        dawnrig::test::key_down(VK_SPACE);
        dawnrig::test::key_up(VK_SPACE);
        dawnrig::test::key_up(VK_MENU);
        dawnrig::test::pump();
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(IsIconic(hwnd) != FALSE, c.iconic);
        dawnrig::test::drop_modal_steps();
    }
}

TEST_F(FrameTest, ARightClickOnTheCaptionOpensTheSystemMenuAtTheMouse) {
    RECT window, opened{};
    GetWindowRect(hwnd, &window);
    dawnrig::test::when_modal_idle([&](HWND popup) {
        GetWindowRect(popup, &opened);
        dawnrig::test::press_key(VK_ESCAPE);
    });
    EndIfStillRunning();
    Down(hwnd, POINT{120, 12}, VK_RBUTTON);
    Up(hwnd, POINT{120, 12}, VK_RBUTTON);
    // The menu's top left corner sits exactly at the mouse, unlike the icon's menu, which hangs
    // below the caption bar.
    EXPECT_EQ(opened.left, window.left + 120);
    EXPECT_EQ(opened.top, window.top + 12);
    // Opening by the right button sends no system command to the window, and Esc chooses none.
    EXPECT_TRUE(seen.empty());
}

TEST_F(FrameTest, DoubleClickingTheIconClosesTheWindow) {
    POINT icon = Centre(Parts().icon);
    // The first press opens the menu, so the second one arrives while the menu's loop is running.
    // The clock is not advanced between them, which makes them a double click: the menu ends and
    // SC_CLOSE follows.
    dawnrig::test::when_modal_idle([&](HWND) {
        Up(hwnd, icon);
        Down(hwnd, icon);
        Up(hwnd, icon);
    });
    EndIfStillRunning();
    Down(hwnd, icon);
    dawnrig::test::pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"syscommand F093", "syscommand F060", "close"}));
    // A second press too late is no double click: the menu just closes.
    seen.clear();
    dawnrig::test::drop_modal_steps();
    dawnrig::test::when_modal_idle([&](HWND) {
        Up(hwnd, icon);
        // One millisecond past the limit, reached without waiting because the clock is virtual.
        dawnrig::test::advance_clock(GetDoubleClickTime() + 1);
        Down(hwnd, icon);
        Up(hwnd, icon);
    });
    EndIfStillRunning();
    Down(hwnd, icon);
    dawnrig::test::pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"syscommand F093"}));
}

// Pixels.

TEST_F(FrameTest, ActiveAndInactiveCaptionsUseTheirColours) {
    HWND other = Make(framed_style, "Inactive", 450, 100);
    // Creating the second visible window can take the activation away, so the first one is made
    // active explicitly before the colours are read.
    SetActiveWindow(hwnd);
    dawnrig::test::pump();
    layer::nonclient::Geometry g = Parts();
    struct Case {
        HWND window;
        int bar, text;
        const char* file;
    };
    const Case cases[] = {
        {hwnd, COLOR_ACTIVECAPTION, COLOR_CAPTIONTEXT, "frame_active.png"},
        {other, COLOR_INACTIVECAPTION, COLOR_INACTIVECAPTIONTEXT, "frame_inactive.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_TRUE(
            dawnrig::test::save_window_png(c.window, dawnrig::test::artifact_dir() + "/" + c.file));
        // A spot just left of the minimise box, where a short title does not reach, so only the
        // bar's own colour can be there.
        EXPECT_EQ(FramePixel(c.window, g.minimize.left - 4, g.bar.top + 2), GetSysColor(c.bar));
        RECT title{g.icon.right, g.bar.top, g.icon.right + 60, g.bar.bottom};
        EXPECT_GT(CountFramePixels(c.window, title, GetSysColor(c.text)), 30)
            << "the title, in bold";
        // Inside each button's bevel: its glyph.
        RECT close = g.close, minimize = g.minimize, maximize = g.maximize;
        // Shrinks copies of the boxes by 2 pixels on each side, so that the dark lines of the
        // bevel are not counted as part of the glyph; g itself stays whole for the checks further
        // down.
        for (RECT* face : {&close, &minimize, &maximize})
            InflateRect(face, -2, -2);
        EXPECT_GT(CountFramePixels(c.window, close, GetSysColor(COLOR_BTNTEXT)), 20)
            << "the close glyph";
        EXPECT_GT(CountFramePixels(c.window, minimize, GetSysColor(COLOR_BTNTEXT)), 6)
            << "the minimise glyph";
        // Without WS_MAXIMIZEBOX its box is greyed: an embossed glyph.
        EXPECT_EQ(CountFramePixels(c.window, maximize, GetSysColor(COLOR_BTNTEXT)), 0);
        EXPECT_GT(CountFramePixels(c.window, maximize, GetSysColor(COLOR_3DSHADOW)), 20);
        EXPECT_EQ(FramePixel(c.window, 0, 0), GetSysColor(COLOR_3DLIGHT)) << "the dialog frame";
        EXPECT_EQ(FramePixel(c.window, 299, 199), GetSysColor(COLOR_3DDKSHADOW));
    }
    // Activation moves: the captions follow.
    SetActiveWindow(other);
    // No repaint is asked for: the change of activation alone has to redraw both captions.
    dawnrig::test::pump();
    EXPECT_EQ(FramePixel(hwnd, g.minimize.left - 4, g.bar.top + 2),
              GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(FramePixel(other, g.minimize.left - 4, g.bar.top + 2),
              GetSysColor(COLOR_ACTIVECAPTION));
}

TEST_F(FrameTest, ALongTitleIsCutWithAnEllipsisBeforeTheButtons) {
    SetWindowTextA(
        hwnd, "A title far too long to fit in the caption of this small window, by a wide margin");
    SetActiveWindow(hwnd);
    dawnrig::test::pump();
    layer::nonclient::Geometry g = Parts();
    // The last 2 pixels before the minimise box must stay free of text, while the 28 pixels before
    // them must hold some of it. Together they show that the title is cut close to the buttons and
    // not far too early.
    RECT beside_buttons{g.minimize.left - 2, g.bar.top, g.minimize.left, g.bar.bottom};
    EXPECT_EQ(CountFramePixels(hwnd, beside_buttons, GetSysColor(COLOR_CAPTIONTEXT)), 0);
    RECT near_end{g.minimize.left - 30, g.bar.top, g.minimize.left - 2, g.bar.bottom};
    EXPECT_GT(CountFramePixels(hwnd, near_end, GetSysColor(COLOR_CAPTIONTEXT)), 3) << "the dots";
}

TEST_F(FrameTest, TheCaptionShowsTheWindowsIconAtSixteenPixels) {
    SetActiveWindow(hwnd);
    dawnrig::test::pump();
    RECT icon = Parts().icon;
    ASSERT_EQ(icon.right - icon.left, 16);
    ASSERT_EQ(icon.bottom - icon.top, 16);
    COLORREF bar = GetSysColor(COLOR_ACTIVECAPTION);
    // 16 x 16 = 256: without an icon the whole box shows the bar's colour.
    EXPECT_EQ(CountFramePixels(hwnd, icon, bar), 256) << "no icon yet";

    HICON watch = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_WATCH));
    ASSERT_NE(watch, nullptr);
    // WM_SETICON returns the icon set before, here none.
    EXPECT_EQ(SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(watch)), 0);
    dawnrig::test::pump();
    // Fewer than 200 of the 256 pixels keep the bar's colour, so the icon covers more than 56; the
    // column beside it must keep all 16 of its own.
    EXPECT_LT(CountFramePixels(hwnd, icon, bar), 200) << "a big icon, made small";
    RECT beside{icon.right, icon.top, icon.right + 1, icon.bottom};
    EXPECT_EQ(CountFramePixels(hwnd, beside, bar), 16) << "kept to its 16 x 16";
    EXPECT_EQ(SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(watch));
    // Only the big icon was set, so asking for the small one gives none, while ICON_SMALL2 falls
    // back to the big one, which the caption also draws.
    EXPECT_EQ(SendMessageA(hwnd, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(SendMessageA(hwnd, WM_GETICON, ICON_SMALL2, 0), reinterpret_cast<LRESULT>(watch));
    dawnrig::test::save_window_png(hwnd, dawnrig::test::artifact_dir() + "/frame_icon.png");
}

// The caption animation.

int AnimateHelper() {
    RECT from{10, 20, 60, 39}, to{100, 100, 400, 119};
    return DrawAnimatedRects(nullptr, IDANI_CAPTION, &from, &to) ? 0 : 1;
}

// Turns this same test program into the helper when the environment asks for it. An environment's
// SetUp runs before the first test, so the child draws its one animation and exits without running
// tests, which also keeps it from starting a helper of its own.
class AnimateHelperJob : public ::testing::Environment {
  public:
    void SetUp() override {
        const char* job = std::getenv("DAWNRIG_FRAME_HELPER");
        if (job != nullptr && std::string(job) == "animate") std::_Exit(AnimateHelper());
    }
};

// Registered during static initialisation, before the tests are run. The framework takes ownership
// of the object; the variable only gives the call a place at namespace scope.
[[maybe_unused]] const ::testing::Environment* const animate_helper =
    ::testing::AddGlobalTestEnvironment(new AnimateHelperJob);

TEST(CaptionAnimation, IsTracedWithItsTwoRectangles) {
    RECT from{0, 0, 1, 1};
    EXPECT_FALSE(DrawAnimatedRects(nullptr, IDANI_OPEN, &from, &from)) << "only the caption kind";
    EXPECT_FALSE(DrawAnimatedRects(nullptr, IDANI_CAPTION, nullptr, &from));

    // The trace file is chosen once per process: a helper run writes it.
    namespace fs = std::filesystem;
    fs::path dir = fs::path(dawnrig::test::artifact_dir()) / "animate-trace";
    fs::create_directories(dir);
    // The process id keeps parallel runs apart, and removing an old file first means that a match
    // can only come from this helper.
    fs::path trace = dir / ("trace-" + std::to_string(getpid()) + ".txt");
    fs::remove(trace);
    std::string exe = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> env_text = {"DAWNRIG_FRAME_HELPER=animate",
                                         "DAWNRIG_TRACE=" + trace.string(),
                                         "DAWNRIG_BACKEND=headless"};
    // Inherited values of the trace and backend settings are dropped, so that the ones given above
    // are the only ones the child finds. rfind with position 0 tests for a prefix.
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        if (entry.rfind("DAWNRIG_TRACE=", 0) != 0 && entry.rfind("DAWNRIG_BACKEND=", 0) != 0)
            env_text.push_back(entry);
    }
    // These pointers reach into the strings of env_text, so they are taken only once that vector
    // is complete: a later push_back could move the strings. The list ends with a null pointer, as
    // posix_spawn requires.
    std::vector<char*> envp;
    for (std::string& entry : env_text)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    char* argv[] = {exe.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, exe.c_str(), &quiet, nullptr, argv, envp.data());
    // Freed before the assertion, which would leave the test early. posix_spawn returns its error
    // number directly, with 0 for success.
    posix_spawn_file_actions_destroy(&quiet);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    // Waiting for the child's end also ensures that it has finished writing before the trace is
    // read.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(trace);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("\tanimate\t10,20,60,39\t100,100,400,119\n"), std::string::npos) << text;
    fs::remove(trace);
}

// The ink's rightmost column in a row of an open menu, from `left`.
int InkRight(HWND popup, const RECT& row, int left, int right, COLORREF colour) {
    int edge = -1;
    for (int y = row.top; y < row.bottom; ++y)
        for (int x = left; x < right; ++x)
            if (dawnrig::test::pixel(popup, x, y) == colour) edge = std::max(edge, x);
    return edge;
}

TEST_F(FrameTest, CloseIsTheSystemMenusDefaultItemAndDrawnBold) {
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    const int close = GetMenuItemCount(menu) - 1;
    ASSERT_EQ(GetMenuItemID(menu, close), static_cast<UINT>(SC_CLOSE));
    const layer::frame::MenuLayout layout = layer::frame::menu_layout();
    // Where the labels start: after the menu's frame and the column kept for check marks.
    const int left = layout.frame + layout.check_column;
    // Close is looked for in the colour of its state: ordinary menu text at first, then
    // highlighted text once End has selected it.
    struct Case {
        std::vector<UINT> keys;
        COLORREF text;
    } cases[] = {{{}, GetSysColor(COLOR_MENUTEXT)}, {{VK_END}, GetSysColor(COLOR_HIGHLIGHTTEXT)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size());
        int width = 0, plain = 0, bold = 0;
        // The menu's loop takes the keys of one step before the next.
        dawnrig::test::when_modal_idle([&](HWND) {
            for (UINT vk : c.keys)
                dawnrig::test::press_key(vk);
        });
        dawnrig::test::when_modal_idle([&](HWND popup) {
            HDC dc = GetDC(popup);
            // Measures the label in both fonts on the popup's own device context, writing through
            // the pointers into plain and bold. The old font is put back before the context is
            // released.
            for (auto [is_bold, extent] : {std::pair{false, &plain}, std::pair{true, &bold}}) {
                HGDIOBJ old = SelectObject(dc, layer::frame::menu_font(is_bold));
                *extent = layer::style_painter::label_extent(dc, "&Close").cx;
                SelectObject(dc, old);
            }
            ReleaseDC(popup, dc);
            // Up to the accelerator's column, which starts after the widest label.
            width = InkRight(popup, menu_rows::Rect(menu, close), left, left + bold + 4, c.text) +
                    1 - left;
            dawnrig::test::press_key(VK_ESCAPE);
        });
        EndIfStillRunning();
        SetForegroundWindow(hwnd);
        dawnrig::test::key_down(VK_MENU);
        dawnrig::test::key_down(VK_SPACE);
        dawnrig::test::key_up(VK_SPACE);
        dawnrig::test::key_up(VK_MENU);
        dawnrig::test::pump();
        // The two widths must differ by more than 2 pixels, or the tolerance of 1 below could
        // accept a label drawn in the plain font.
        EXPECT_GT(bold, plain + 2);
        EXPECT_NEAR(width, bold, 1);
        dawnrig::test::drop_modal_steps();
    }
}

} // namespace
