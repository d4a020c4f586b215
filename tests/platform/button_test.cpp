// The "button" class: presses by mouse, Space and BM_CLICK with BN_CLICKED
// only for a press that ends on the button, owner drawing with the item's
// state, check boxes and radio buttons, and the classic look.
#include "dawnrig_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Draw {
    UINT type, id, action, state;
    HWND item;
    RECT rect;
};

std::vector<Draw> draws;
std::vector<std::pair<int, int>> commands; // id, notification
std::vector<std::string> parent_mouse;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_DRAWITEM: {
        auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        draws.push_back(
            Draw{d->CtlType, d->CtlID, d->itemAction, d->itemState, d->hwndItem, d->rcItem});
        HBRUSH brush =
            CreateSolidBrush((d->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 128, 0));
        FillRect(d->hDC, &d->rcItem, brush);
        DeleteObject(brush);
        return TRUE;
    }
    case WM_COMMAND: commands.emplace_back(LOWORD(wp), HIWORD(wp)); return 0;
    case WM_LBUTTONDOWN:
        parent_mouse.push_back("down " + std::to_string(GET_X_LPARAM(lp)) + "," +
                               std::to_string(GET_Y_LPARAM(lp)));
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

int Clicks(int id) {
    int n = 0;
    for (auto& [cid, code] : commands)
        if (cid == id && code == BN_CLICKED) ++n;
    return n;
}

class ButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 0, 0));
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = ParentProc;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
            wc.lpszClassName = "ButtonParent";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        parent = CreateWindowExA(0, "ButtonParent", "parent", WS_POPUP | WS_VISIBLE, 50, 50, 400,
                                 300, nullptr, nullptr, nullptr, nullptr);
        LOGFONTA lf{};
        lf.lfHeight = -11;
        lstrcpyA(lf.lfFaceName, "MS Sans Serif");
        font = CreateFontIndirectA(&lf);
        draws.clear();
        commands.clear();
        parent_mouse.clear();
    }
    void TearDown() override {
        dawnrig::test::reset();
        DeleteObject(font);
    }

    HWND Make(const char* text, DWORD style, int id, int x = 10, int y = 10, int w = 100,
              int h = 30) {
        HWND b =
            CreateWindowExA(0, "button", text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        dawnrig::test::pump();
        return b;
    }

    HWND parent = nullptr;
    HFONT font = nullptr;
};

TEST_F(ButtonTest, AnOwnerDrawnButtonIsDrawnByItsParentWithItsStateAndWhatChanged) {
    HWND b = Make("", BS_OWNERDRAW, 1022);
    ASSERT_FALSE(draws.empty());
    const Draw& first = draws.back();
    EXPECT_EQ(first.type, static_cast<UINT>(ODT_BUTTON));
    EXPECT_EQ(first.id, 1022u);
    EXPECT_EQ(first.item, b);
    EXPECT_EQ(first.action, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_EQ(first.state, 0u);
    EXPECT_EQ(first.rect.right, 100);
    EXPECT_EQ(first.rect.bottom, 30);
    EXPECT_EQ(dawnrig::test::pixel(b, 50, 15), RGB(0, 128, 0)) << "what the parent drew";
    draws.clear();
    dawnrig::test::mouse_down(b, 10, 10);
    std::vector<std::pair<UINT, UINT>> seen;
    for (const Draw& d : draws)
        seen.emplace_back(d.action, d.state);
    EXPECT_EQ(seen, (std::vector<std::pair<UINT, UINT>>{{ODA_FOCUS, ODS_FOCUS},
                                                        {ODA_SELECT, ODS_SELECTED | ODS_FOCUS}}));
    EXPECT_EQ(dawnrig::test::pixel(b, 50, 15), RGB(255, 0, 0));
    dawnrig::test::mouse_up(b, 10, 10);
    EXPECT_EQ(draws.back().action, static_cast<UINT>(ODA_SELECT));
    EXPECT_EQ(draws.back().state, static_cast<UINT>(ODS_FOCUS));
}

TEST_F(ButtonTest, APressShowsWhileThePointerIsOnTheButtonAndClicksOnlyWhenReleasedThere) {
    enum What { down, move, up };
    struct Step {
        What what;
        int x, y;
        bool selected;
    };
    struct Case {
        const char* how;
        std::vector<Step> steps;
        int clicks;
    } cases[] = {
        {"press and release", {{down, 10, 10, true}, {up, 10, 10, false}}, 1},
        {"move about on the button",
         {{down, 10, 10, true}, {move, 95, 25, true}, {up, 95, 25, false}},
         1},
        {"drag off and release outside",
         {{down, 10, 10, true}, {move, 150, 10, false}, {up, 150, 10, false}},
         0},
        {"drag off and back",
         {{down, 10, 10, true}, {move, 150, 10, false}, {move, 20, 20, true}, {up, 20, 20, false}},
         1},
        {"drag off the bottom edge",
         {{down, 10, 10, true}, {move, 10, 30, false}, {up, 10, 30, false}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        HWND b = Make("", BS_OWNERDRAW, 1022);
        commands.clear();
        for (const Step& s : c.steps) {
            draws.clear();
            if (s.what == down) dawnrig::test::mouse_down(b, s.x, s.y);
            if (s.what == move) dawnrig::test::mouse_move(b, s.x, s.y);
            if (s.what == up) dawnrig::test::mouse_up(b, s.x, s.y);
            if (!draws.empty()) {
                EXPECT_EQ((draws.back().state & ODS_SELECTED) != 0, s.selected);
            }
            EXPECT_EQ((SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0, s.selected);
        }
        EXPECT_EQ(Clicks(1022), c.clicks);
        EXPECT_EQ(GetCapture(), nullptr);
        DestroyWindow(b);
    }
}

TEST_F(ButtonTest, SpaceAndBmClickPressAPushButton) {
    using namespace dawnrig::test;
    struct Case {
        const char* how;
        std::function<void(HWND)> act;
        int clicks;
    } cases[] = {
        {"Space", [](HWND) { press_key(VK_SPACE); }, 1},
        {"Space held while the focus leaves",
         [this](HWND b) {
             key_down(VK_SPACE);
             EXPECT_TRUE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
             SetFocus(parent);
             key_up(VK_SPACE);
         },
         0},
        {"BM_CLICK", [](HWND b) { SendMessageA(b, BM_CLICK, 0, 0); }, 1},
        {"a double click: two presses", [](HWND b) { double_click(b, 5, 5); }, 2},
        {"a click on a disabled button",
         [](HWND b) {
             EnableWindow(b, FALSE);
             click(b, 5, 5);
         },
         0},
        {"BM_CLICK on a disabled button",
         [](HWND b) {
             EnableWindow(b, FALSE);
             SendMessageA(b, BM_CLICK, 0, 0);
         },
         0},
        {"Enter, outside a dialog", [](HWND) { press_key(VK_RETURN); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        advance(1000); // no double click with the case before
        HWND b = Make("OK", BS_PUSHBUTTON, 7);
        SetFocus(b);
        commands.clear();
        c.act(b);
        EXPECT_EQ(Clicks(7), c.clicks);
        EXPECT_FALSE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
        DestroyWindow(b);
    }
}

TEST_F(ButtonTest, ClicksCheckAutomaticBoxesAndButtonsOnly) {
    struct Case {
        DWORD style;
        int clicks;
        LRESULT check;
    } cases[] = {
        {BS_AUTOCHECKBOX, 1, BST_CHECKED},     {BS_AUTOCHECKBOX, 2, BST_UNCHECKED},
        {BS_AUTO3STATE, 2, BST_INDETERMINATE}, {BS_AUTO3STATE, 3, BST_UNCHECKED},
        {BS_CHECKBOX, 1, BST_UNCHECKED},       {BS_AUTORADIOBUTTON, 2, BST_CHECKED},
        {BS_RADIOBUTTON, 1, BST_UNCHECKED},    {BS_PUSHBUTTON, 1, BST_UNCHECKED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style * 10 + c.clicks);
        HWND b = Make("&Loud", c.style, 9);
        commands.clear();
        for (int i = 0; i < c.clicks; ++i) {
            dawnrig::test::advance(1000); // separate clicks, not double clicks
            dawnrig::test::click(b, 5, 5);
        }
        EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), c.check);
        EXPECT_EQ(Clicks(9), c.clicks);
        DestroyWindow(b);
    }
    struct Set {
        DWORD style;
        WPARAM asked;
        LRESULT got;
    } sets[] = {
        {BS_AUTOCHECKBOX, BST_INDETERMINATE, BST_CHECKED},
        {BS_3STATE, BST_INDETERMINATE, BST_INDETERMINATE},
        {BS_RADIOBUTTON, BST_CHECKED, BST_CHECKED},
        {BS_PUSHBUTTON, BST_CHECKED, BST_UNCHECKED},
    };
    for (const Set& s : sets) {
        SCOPED_TRACE(s.style);
        HWND b = Make("x", s.style, 9);
        SendMessageA(b, BM_SETCHECK, s.asked, 0);
        EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), s.got);
        DestroyWindow(b);
    }
}

TEST_F(ButtonTest, AutomaticRadioButtonsOfAGroupExcludeEachOther) {
    HWND a = Make("A", BS_AUTORADIOBUTTON | WS_GROUP, 1, 10, 10, 80, 16);
    HWND b = Make("B", BS_AUTORADIOBUTTON, 2, 10, 30, 80, 16);
    HWND c = Make("C", BS_AUTORADIOBUTTON, 3, 10, 50, 80, 16);
    HWND other = Make("D", BS_AUTORADIOBUTTON | WS_GROUP, 4, 10, 70, 80, 16);
    SendMessageA(a, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(other, BM_SETCHECK, BST_CHECKED, 0);
    dawnrig::test::click(b, 5, 5);
    auto checks = [&] {
        std::vector<LRESULT> v;
        for (HWND h : {a, b, c, other})
            v.push_back(SendMessageA(h, BM_GETCHECK, 0, 0));
        return v;
    };
    EXPECT_EQ(checks(), (std::vector<LRESULT>{0, 1, 0, 1}));
    dawnrig::test::advance(1000);
    dawnrig::test::click(c, 5, 5);
    EXPECT_EQ(checks(), (std::vector<LRESULT>{0, 0, 1, 1}));
    EXPECT_FALSE(GetWindowLongA(b, GWL_STYLE) & WS_TABSTOP) << "only the choice is a tab stop";
    EXPECT_TRUE(GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP);
}

TEST_F(ButtonTest, AGroupBoxLetsTheMouseThroughAndTakesNoFocus) {
    HWND g = Make("&Group", BS_GROUPBOX, 5, 10, 10, 200, 100);
    EXPECT_EQ(SendMessageA(g, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    dawnrig::test::click(g, 50, 50);
    EXPECT_EQ(parent_mouse, (std::vector<std::string>{"down 60,60"}));
    EXPECT_EQ(Clicks(5), 0);
}

TEST_F(ButtonTest, PushButtonsHaveTheClassicBevelsAndFrames) {
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0),
                   light = GetSysColor(COLOR_3DLIGHT), shadow = GetSysColor(COLOR_3DSHADOW);
    struct Pixel {
        int x, y;
        COLORREF colour;
    };
    struct Case {
        const char* look;
        DWORD style;
        bool pressed;
        std::vector<Pixel> pixels;
    } cases[] = {
        {"raised",
         BS_PUSHBUTTON,
         false,
         {{0, 0, white}, {1, 1, light}, {74, 22, black}, {73, 21, shadow}}},
        {"default",
         BS_DEFPUSHBUTTON,
         false,
         {{0, 0, black}, {1, 1, white}, {74, 22, black}, {73, 21, black}}},
        {"sunken",
         BS_PUSHBUTTON,
         true,
         {{0, 0, black}, {1, 1, shadow}, {74, 22, white}, {73, 21, light}}},
        {"default, pressed",
         BS_DEFPUSHBUTTON,
         true,
         {{0, 0, black}, {1, 1, shadow}, {73, 21, shadow}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        HWND b = Make("OK", c.style, 3, 10, 10, 75, 23);
        SendMessageA(b, BM_SETSTATE, c.pressed, 0);
        dawnrig::test::pump();
        for (const Pixel& p : c.pixels)
            EXPECT_EQ(dawnrig::test::pixel(b, p.x, p.y), p.colour) << p.x << "," << p.y;
        DestroyWindow(b);
    }
}

TEST_F(ButtonTest, TheFocusIsDottedAndADisabledLabelIsGreyAndEmbossed) {
    HWND b = Make("Cancel", BS_PUSHBUTTON, 3, 10, 10, 75, 23);
    SetFocus(b);
    dawnrig::test::pump();
    const COLORREF black = RGB(0, 0, 0), face = GetSysColor(COLOR_3DFACE);
    EXPECT_EQ(dawnrig::test::pixel(b, 3, 3), black);
    EXPECT_EQ(dawnrig::test::pixel(b, 4, 3), face);
    EXPECT_EQ(dawnrig::test::pixel(b, 5, 3), black);
    auto count = [&](COLORREF colour) {
        int n = 0;
        for (int y = 5; y < 18; ++y)
            for (int x = 5; x < 70; ++x)
                n += dawnrig::test::pixel(b, x, y) == colour;
        return n;
    };
    EXPECT_GT(count(black), 0);
    EnableWindow(b, FALSE);
    dawnrig::test::pump();
    EXPECT_EQ(count(black), 0);
    EXPECT_GT(count(GetSysColor(COLOR_3DSHADOW)), 0);
    EXPECT_GT(count(GetSysColor(COLOR_3DHILIGHT)), 0);
}

TEST_F(ButtonTest, CheckBoxesAndRadioButtonsShowTheirState) {
    struct Case {
        DWORD style;
        int box;    // size of the box, centred vertically at the left
        POINT mark; // a pixel of the tick or the dot, from the box's corner
    } cases[] = {{BS_AUTOCHECKBOX, 13, {3, 6}}, {BS_AUTORADIOBUTTON, 12, {5, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        HWND b = Make("&Loud", c.style, 4, 10, 10, 100, 20);
        int top = (20 - c.box) / 2;
        EXPECT_EQ(dawnrig::test::pixel(b, c.mark.x, top + c.mark.y), GetSysColor(COLOR_WINDOW));
        SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
        dawnrig::test::pump();
        EXPECT_EQ(dawnrig::test::pixel(b, c.mark.x, top + c.mark.y), GetSysColor(COLOR_WINDOWTEXT));
        EXPECT_EQ(dawnrig::test::pixel(b, 0, top + c.box / 2), GetSysColor(COLOR_3DSHADOW))
            << "the sunken edge";
        DestroyWindow(b);
    }
}

TEST_F(ButtonTest, EveryKindRendersForTheEye) {
    Make("&Group", BS_GROUPBOX, 1, 10, 10, 250, 200);
    Make("OK", BS_DEFPUSHBUTTON, 2, 20, 30, 75, 23);
    HWND pressed = Make("Pressed", BS_PUSHBUTTON, 3, 100, 30, 75, 23);
    HWND focused = Make("&Focused", BS_PUSHBUTTON, 4, 180, 30, 75, 23);
    HWND off = Make("Disabled", BS_PUSHBUTTON, 5, 20, 60, 75, 23);
    HWND check = Make("&Checked", BS_AUTOCHECKBOX, 6, 20, 90, 100, 16);
    HWND grey = Make("Indeterminate", BS_AUTO3STATE, 7, 130, 90, 110, 16);
    Make("Unchecked", BS_AUTOCHECKBOX, 8, 20, 110, 100, 16);
    HWND radio = Make("&Radio on", BS_AUTORADIOBUTTON | WS_GROUP, 9, 20, 130, 100, 16);
    Make("Radio off", BS_AUTORADIOBUTTON, 10, 130, 130, 100, 16);
    HWND left = Make("Text left", BS_AUTOCHECKBOX | BS_LEFTTEXT, 11, 20, 150, 100, 16);
    SendMessageA(pressed, BM_SETSTATE, TRUE, 0);
    EnableWindow(off, FALSE);
    SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(grey, BM_SETCHECK, BST_INDETERMINATE, 0);
    SendMessageA(radio, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(left, BM_SETCHECK, BST_CHECKED, 0);
    SetFocus(focused);
    dawnrig::test::pump();
    EXPECT_TRUE(dawnrig::test::save_png(parent, dawnrig::test::artifact_dir() + "/buttons.png"));
}

} // namespace
