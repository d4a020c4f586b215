// The "button" class: presses by mouse, Space and BM_CLICK with BN_CLICKED
// only for a press that ends on the button, owner drawing with the item's
// state, check boxes and radio buttons, and the classic look.
#include "dawnrig_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Copies of the DRAWITEMSTRUCT fields that the tests compare. That structure lives only as long as
// the WM_DRAWITEM message, and the tests look at the drawing after it has returned, so the values
// are taken out of it. The device context is left behind because it is of no use once the message
// is over.
struct Draw {
    UINT type, id, action, state;
    HWND item;
    RECT rect;
};

// These records stand at namespace scope because a window procedure gets no pointer to the
// fixture. ParentProc appends in the order the messages come, SetUp empties them, and a test
// clears them again just before the act whose messages it wants to see.
std::vector<Draw> draws;
// Holds each WM_COMMAND the parent gets, whatever its notification code, so a count of clicks has
// to go through Clicks().
std::vector<std::pair<int, int>> commands; // id, notification
std::vector<std::string> parent_mouse;

// The parent's answer to WM_CTLCOLORSTATIC and WM_CTLCOLORBTN, when it has
// a brush: that brush, with these text and background colours in the DC.
struct ColourAnswer {
    // Null means that the parent gives no answer of its own: text and back are then ignored and
    // DefWindowProcA chooses the colours.
    HBRUSH brush = nullptr;
    COLORREF text = 0, back = 0;
};
// The brush belongs to the test that sets it. That test empties this answer before it deletes the
// brush, or ParentProc would go on handing out a dead handle.
ColourAnswer colour_answer;

// Window procedure of the parent in these tests. It records what the buttons send and, where a
// message wants an answer, gives one whose effect can be read back from the pixels.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_DRAWITEM: {
        auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        // Appended before anything is drawn, so draws.back() is the latest request and the pixels
        // show that same request's state.
        draws.push_back(
            Draw{d->CtlType, d->CtlID, d->itemAction, d->itemState, d->hwndItem, d->rcItem});
        // Red for selected and green for not selected, so that one pixel of the button tells which
        // state was painted last, apart from what was recorded.
        HBRUSH brush =
            CreateSolidBrush((d->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 128, 0));
        FillRect(d->hDC, &d->rcItem, brush);
        DeleteObject(brush);
        return TRUE;
    }
    case WM_COMMAND: commands.emplace_back(LOWORD(wp), HIWORD(wp)); return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // Leaves the switch rather than the function, so the message reaches DefWindowProcA below
        // and gets the default colours.
        if (colour_answer.brush == nullptr) break;
        // The word parameter is the button's own device context. The two colours are set on it for
        // the text, while the returned brush is for the background, so a test can tell the three
        // effects apart.
        SetTextColor(reinterpret_cast<HDC>(wp), colour_answer.text);
        SetBkColor(reinterpret_cast<HDC>(wp), colour_answer.back);
        return reinterpret_cast<LRESULT>(colour_answer.brush);
    // A click arrives here only if no child window took it, with the position in the parent's
    // client coordinates.
    case WM_LBUTTONDOWN:
        parent_mouse.push_back("down " + std::to_string(GET_X_LPARAM(lp)) + "," +
                               std::to_string(GET_Y_LPARAM(lp)));
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Counts the BN_CLICKED notifications of one id since commands was last cleared. Other codes of
// the same button do not count.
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
        // With a virtual clock a test parts two clicks by calling advance() instead of waiting, so
        // whether they make a double click does not depend on the speed of the machine.
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 0, 0));
        // The lambda runs for the first test only and its result is kept for the later ones, so
        // the class name is not registered again by each SetUp. The assertion after it still stops
        // each test if that one registration failed.
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = ParentProc;
            // A class background given as a system colour is its index plus one. The 3D face
            // colour is also what several tests expect to find around and inside the buttons.
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
            wc.lpszClassName = "ButtonParent";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        // A popup without caption or border has a client area as large as the window, so the 400
        // by 300 pixels are all available to the buttons, and a button at 10,10 is 10 pixels from
        // the window's own corner.
        parent = CreateWindowExA(0, "ButtonParent", "parent", WS_POPUP | WS_VISIBLE, 50, 50, 400,
                                 300, nullptr, nullptr, nullptr, nullptr);
        LOGFONTA lf{};
        // A negative height asks for the height of the characters, not of the line's cell. The
        // multi-line test counts on the 13 pixel lines that this font gives, so a change here
        // changes its limits too.
        lf.lfHeight = -11;
        lstrcpyA(lf.lfFaceName, "MS Sans Serif");
        font = CreateFontIndirectA(&lf);
        draws.clear();
        commands.clear();
        parent_mouse.clear();
        colour_answer = ColourAnswer{};
    }
    void TearDown() override {
        dawnrig::test::reset();
        // WM_SETFONT does not hand the font over to the button, so the fixture that made it
        // deletes it.
        DeleteObject(font);
    }

    // Makes a button in the parent, at a position in the parent's client area, and lets it paint
    // before returning. Messages from its creation and first painting are therefore already in
    // draws and commands, which is why tests clear those after Make. Anything that affects the
    // first painting, such as colour_answer, has to be set before the call.
    HWND Make(const char* text, DWORD style, int id, int x = 10, int y = 10, int w = 100,
              int h = 30) {
        // For a child window the menu parameter carries the control's id, the one that comes back
        // in WM_COMMAND and in CtlID.
        HWND b =
            CreateWindowExA(0, "button", text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        // Sent without asking for a redraw, and before the pump, so that the painting done there
        // already uses this font.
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
    // A reference into the vector, so it may be read only until draws is cleared further down.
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
    // One press makes two drawings in a fixed order: the button first takes the focus (ODA_FOCUS,
    // not yet selected) and then goes down (ODA_SELECT, selected and still focused). The whole
    // list is compared, so a third drawing or the reverse order would fail.
    dawnrig::test::mouse_down(b, 10, 10);
    std::vector<std::pair<UINT, UINT>> seen;
    for (const Draw& d : draws)
        seen.emplace_back(d.action, d.state);
    EXPECT_EQ(seen, (std::vector<std::pair<UINT, UINT>>{{ODA_FOCUS, ODS_FOCUS},
                                                        {ODA_SELECT, ODS_SELECTED | ODS_FOCUS}}));
    EXPECT_EQ(dawnrig::test::pixel(b, 50, 15), RGB(255, 0, 0));
    dawnrig::test::mouse_up(b, 10, 10);
    // draws still holds the two drawings of the press, and back() is the one of the release: the
    // selection is gone while the focus stays.
    EXPECT_EQ(draws.back().action, static_cast<UINT>(ODA_SELECT));
    EXPECT_EQ(draws.back().state, static_cast<UINT>(ODS_FOCUS));
}

TEST_F(ButtonTest, APressShowsWhileThePointerIsOnTheButtonAndClicksOnlyWhenReleasedThere) {
    enum What { down, move, up };
    struct Step {
        What what;
        int x, y;
        // The state expected after this step, held against both the drawing and BM_GETSTATE.
        bool selected;
    };
    // The button is 100 by 30 pixels, so the points on it run from 0,0 to 99,29. A move to 95,25
    // is still on it, while 150,10 is off to the right and 10,30 lies on the first row below it.
    // Only the position at the release decides whether there is a click; going off and coming back
    // costs nothing.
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
            // Cleared for each step, so that back() cannot be a drawing left from the step before.
            draws.clear();
            if (s.what == down) dawnrig::test::mouse_down(b, s.x, s.y);
            if (s.what == move) dawnrig::test::mouse_move(b, s.x, s.y);
            if (s.what == up) dawnrig::test::mouse_up(b, s.x, s.y);
            // A step that changes nothing need not be drawn, such as the move from 10,10 to 95,25
            // with the button down all along. BM_GETSTATE below is checked in either case.
            if (!draws.empty()) {
                EXPECT_EQ((draws.back().state & ODS_SELECTED) != 0, s.selected);
            }
            EXPECT_EQ((SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0, s.selected);
        }
        EXPECT_EQ(Clicks(1022), c.clicks);
        // The press has to give up the mouse capture when it ends without a click as well, or
        // later mouse input would still go to this button.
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
             // The button goes down with the key, but the focus moves to the parent before the key
             // comes up. Losing the focus ends the press, so the button is up again afterwards and
             // there is no click.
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
        // The key cases send their keys to whichever window has the focus, so the button must have
        // it before act runs.
        SetFocus(b);
        commands.clear();
        c.act(b);
        EXPECT_EQ(Clicks(7), c.clicks);
        // Holds for each case, clicked or not: none of them may leave the button looking pressed.
        EXPECT_FALSE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
        DestroyWindow(b);
    }
}

// The automatic kinds change their own check on a click: a three-state box goes from unchecked to
// checked, to indeterminate and back, so two clicks end at indeterminate and three at unchecked.
// An automatic radio button stays checked at the second click. The plain kinds leave the check to
// the parent, which does nothing here, so they stay unchecked.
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
        // Joins style and number of clicks in one number for the failure message: BS_AUTO3STATE is
        // 6, so its case of two clicks shows as 62 and the one of three as 63.
        SCOPED_TRACE(c.style * 10 + c.clicks);
        HWND b = Make("&Loud", c.style, 9);
        commands.clear();
        for (int i = 0; i < c.clicks; ++i) {
            dawnrig::test::advance(1000); // separate clicks, not double clicks
            dawnrig::test::click(b, 5, 5);
        }
        EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), c.check);
        // The parent hears of each click, also where the check did not change.
        EXPECT_EQ(Clicks(9), c.clicks);
        DestroyWindow(b);
    }
    // What BM_SETCHECK makes of a value the kind cannot hold. A box of two states turns
    // indeterminate into checked, a three-state box keeps it, and a push button, which has no
    // check, stays at unchecked. BS_RADIOBUTTON shows that a plain kind does take a check when
    // told to.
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
    // A group runs from a button with WS_GROUP up to the next one that has it, in the order the
    // windows were made. A, B and C are thus one group and D starts another; making them in a
    // different order would change the groups.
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
    // The test began with A and D checked. The click on B took the check from A, while D in the
    // other group kept its own.
    EXPECT_EQ(checks(), (std::vector<LRESULT>{0, 1, 0, 1}));
    dawnrig::test::advance(1000);
    dawnrig::test::click(c, 5, 5);
    EXPECT_EQ(checks(), (std::vector<LRESULT>{0, 0, 1, 1}));
    // Make gives none of these buttons WS_TABSTOP, so finding it on C means that the buttons set
    // it themselves as the choice moved, and B, chosen a moment before, has lost it again.
    EXPECT_FALSE(GetWindowLongA(b, GWL_STYLE) & WS_TABSTOP) << "only the choice is a tab stop";
    EXPECT_TRUE(GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP);
}

TEST_F(ButtonTest, AGroupBoxLetsTheMouseThroughAndTakesNoFocus) {
    HWND g = Make("&Group", BS_GROUPBOX, 5, 10, 10, 200, 100);
    EXPECT_EQ(SendMessageA(g, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    dawnrig::test::click(g, 50, 50);
    // The box stands at 10,10 in the parent, so a click at 50,50 within it is 60,60 to the parent.
    // That the parent gets it at all shows that the box did not take it.
    EXPECT_EQ(parent_mouse, (std::vector<std::string>{"down 60,60"}));
    EXPECT_EQ(Clicks(5), 0);
}

TEST_F(ButtonTest, PushButtonsHaveTheClassicBevelsAndFrames) {
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0),
                   light = GetSysColor(COLOR_3DLIGHT), shadow = GetSysColor(COLOR_3DSHADOW);
    // The button is 75 by 23, so 0,0 and 74,22 are the outer corners of the bevel and 1,1 and
    // 73,21 the next ones in. A default button has a black frame outside, which moves its bevel in
    // by one: white stands at 1,1 instead of 0,0. Pressed, it shows a shadow line at both inner
    // corners, with no light side.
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
        // BM_SETSTATE gives the pressed look without any mouse or key, so no release has to
        // follow.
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
    // The focus rectangle lies three pixels in and is dotted: on row 3 the pixels at 3 and 5 are
    // black and the one between them has the face colour.
    EXPECT_EQ(dawnrig::test::pixel(b, 3, 3), black);
    EXPECT_EQ(dawnrig::test::pixel(b, 4, 3), face);
    EXPECT_EQ(dawnrig::test::pixel(b, 5, 3), black);
    // Scans columns 5 to 69 and rows 5 to 17. That leaves out the bevel and the focus rectangle,
    // so black found here can only be the label.
    auto count = [&](COLORREF colour) {
        int n = 0;
        for (int y = 5; y < 18; ++y)
            for (int x = 5; x < 70; ++x)
                n += dawnrig::test::pixel(b, x, y) == colour;
        return n;
    };
    auto where = [&](COLORREF colour) {
        std::set<std::pair<int, int>> at;
        for (int y = 5; y < 18; ++y)
            for (int x = 5; x < 70; ++x)
                if (dawnrig::test::pixel(b, x, y) == colour) at.insert({x, y});
        return at;
    };
    EXPECT_GT(count(black), 0);
    // Has to be taken while the button is still enabled: it is the pattern that the two colours of
    // the disabled label are compared with.
    std::set<std::pair<int, int>> label = where(black);
    EnableWindow(b, FALSE);
    dawnrig::test::pump();
    EXPECT_EQ(count(black), 0);
    EXPECT_GT(count(GetSysColor(COLOR_3DSHADOW)), 0);
    EXPECT_GT(count(GetSysColor(COLOR_3DHILIGHT)), 0);
    // Grey where the label stood, white a pixel below and right of it.
    std::set<std::pair<int, int>> below;
    // The white copy lies one pixel right and down, with the grey one over it, so white is left
    // only where no label pixel stands. If the label had just 10,8 and 11,9, the white of the
    // first would fall on 11,9 and be covered, and only 12,10 would stay white.
    for (auto [x, y] : label)
        if (!label.count({x + 1, y + 1})) below.insert({x + 1, y + 1});
    EXPECT_EQ(where(GetSysColor(COLOR_3DSHADOW)), label);
    EXPECT_EQ(where(GetSysColor(COLOR_3DHILIGHT)), below);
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
        // Centres the box in the height of 20: a check box starts at row 3 and a radio button at
        // row 4, so the marks at 3,6 and 5,5 from the corner both fall on row 9 of the window.
        int top = (20 - c.box) / 2;
        // Looked at before the check is set, so that the colour found there afterwards is known to
        // come from the mark.
        EXPECT_EQ(dawnrig::test::pixel(b, c.mark.x, top + c.mark.y), GetSysColor(COLOR_WINDOW));
        SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
        dawnrig::test::pump();
        EXPECT_EQ(dawnrig::test::pixel(b, c.mark.x, top + c.mark.y), GetSysColor(COLOR_WINDOWTEXT));
        // Taken at half the height because the round edge of a radio button reaches column 0 only
        // about its middle.
        EXPECT_EQ(dawnrig::test::pixel(b, 0, top + c.box / 2), GetSysColor(COLOR_3DSHADOW))
            << "the sunken edge";
        DestroyWindow(b);
    }
}

// The box around the pixels of `colour` within `area` of `hwnd`; empty
// when there are none.
RECT InkBox(HWND hwnd, const RECT& area, COLORREF colour) {
    // Starts inside out, with left at the area's right side and so on, so that the first pixel
    // found sets all four sides. Right and bottom are one past the last pixel: a single pixel at
    // 5,7 gives 5,7,6,8. If nothing is found, right stays below left and the empty rectangle is
    // returned, which callers rule out by asserting that left is less than right.
    RECT box{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (dawnrig::test::pixel(hwnd, x, y) == colour) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    if (box.right <= box.left) return RECT{0, 0, 0, 0};
    return box;
}

// The area's right and bottom edges are not part of it. Each comparison adds 1 or 0, so the result
// is the number of pixels with exactly this colour.
int Count(HWND hwnd, const RECT& area, COLORREF colour) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            n += dawnrig::test::pixel(hwnd, x, y) == colour;
    return n;
}

TEST_F(ButtonTest, DisabledBoxesAndRadioButtonsShowAFaceColouredInsideAndGreyMarks) {
    struct Case {
        DWORD style;
        int box;
        // `inside` is a point within the box that the mark does not cover, so the two can be
        // checked at the same time while the button is checked.
        POINT mark, inside; // from the box's corner
    } cases[] = {{BS_AUTOCHECKBOX, 13, {3, 6}, {3, 3}}, {BS_AUTORADIOBUTTON, 12, {5, 5}, {3, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        HWND b = Make("&Loud", c.style, 4, 10, 10, 100, 20);
        SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
        int top = (20 - c.box) / 2;
        // The same button goes through both states, checked throughout. Disabling it must change
        // the mark, the inside of the box and the label together.
        struct State {
            bool enabled;
            COLORREF mark, inside;
        } states[] = {{true, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)},
                      {false, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DFACE)}};
        for (const State& s : states) {
            EnableWindow(b, s.enabled);
            dawnrig::test::pump();
            EXPECT_EQ(dawnrig::test::pixel(b, c.mark.x, top + c.mark.y), s.mark) << s.enabled;
            EXPECT_EQ(dawnrig::test::pixel(b, c.inside.x, top + c.inside.y), s.inside) << s.enabled;
            // From column 17 on there is only the label, clear of the box at the left, which is 13
            // pixels wide at most.
            EXPECT_EQ(Count(b, RECT{17, 0, 100, 20}, RGB(0, 0, 0)) > 0, s.enabled) << "the label";
        }
        DestroyWindow(b);
    }
}

TEST_F(ButtonTest, PushLikeBoxesAndRadioButtonsStayDownWhileChecked) {
    const COLORREF white = GetSysColor(COLOR_3DHILIGHT), black = GetSysColor(COLOR_BTNTEXT),
                   face = GetSysColor(COLOR_3DFACE), shadow = GetSysColor(COLOR_3DSHADOW);
    struct Case {
        const char* what;
        DWORD style;
        WPARAM check;
        bool enabled;
        bool down; // sunken, its face dithered
    } cases[] = {
        {"check box, unchecked", BS_AUTOCHECKBOX, BST_UNCHECKED, true, false},
        {"check box, checked", BS_AUTOCHECKBOX, BST_CHECKED, true, true},
        {"three states, indeterminate", BS_AUTO3STATE, BST_INDETERMINATE, true, true},
        {"radio button, unchecked", BS_AUTORADIOBUTTON, BST_UNCHECKED, true, false},
        {"radio button, checked", BS_RADIOBUTTON, BST_CHECKED, true, true},
        {"check box, checked and disabled", BS_CHECKBOX, BST_CHECKED, false, true},
        {"radio button, unchecked and disabled", BS_AUTORADIOBUTTON, BST_UNCHECKED, false, false},
    };
    // Leaves out the two pixels of bevel around the 100 by 24 button. They contain black and the
    // shadow colour, which would otherwise be taken for the label.
    const RECT inside{2, 2, 98, 22};
    // Where the label stands on an enabled button that is up. It is kept from one case to the
    // next, so such a case has to come before those that are down; the first entry of the table is
    // one.
    RECT up_label{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND b = Make("Loud", c.style | BS_PUSHLIKE, 3, 10, 10, 100, 24);
        SendMessageA(b, BM_SETCHECK, c.check, 0);
        EnableWindow(b, c.enabled);
        dawnrig::test::pump();
        EXPECT_EQ(dawnrig::test::pixel(b, 0, 0), c.down ? RGB(0, 0, 0) : white);
        EXPECT_EQ(dawnrig::test::pixel(b, 99, 23), c.down ? white : RGB(0, 0, 0));
        // The face next to the bevel: one on, one off while down.
        COLORREF a = dawnrig::test::pixel(b, 3, 3), z = dawnrig::test::pixel(b, 4, 3);
        // A dithered face alternates between white and the face colour like a chessboard:
        // neighbours in a row differ, while the pixel one right and one down has the same colour
        // again. Which of the two comes first is left open.
        if (c.down) {
            EXPECT_NE(a, z);
            EXPECT_TRUE((a == white && z == face) || (a == face && z == white));
            EXPECT_EQ(dawnrig::test::pixel(b, 4, 4), a);
        } else {
            EXPECT_EQ(a, face);
            EXPECT_EQ(z, face);
        }
        // A disabled label has no black left, so it is looked for in the grey of its upper copy.
        RECT label = InkBox(b, inside, c.enabled ? black : shadow);
        ASSERT_LT(label.left, label.right) << "a label";
        if (!c.enabled) {
            EXPECT_EQ(Count(b, inside, black), 0) << "grey when disabled";
        }
        if (c.enabled && !c.down) up_label = label;
        // Only enabled buttons are compared, as both positions then come from black text. The test
        // of up_label.right skips the comparison while no raised label has been seen yet.
        if (c.enabled && c.down && up_label.right > 0) {
            EXPECT_EQ(label.left, up_label.left + 1) << "one pixel right while down";
            EXPECT_EQ(label.top, up_label.top + 1) << "and one down";
        }
        // Being push-like changes the look and not the kind: only the radio buttons may report
        // DLGC_RADIOBUTTON. The answer is masked because it can carry other flags too.
        EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON,
                  (c.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON ||
                          (c.style & BS_TYPEMASK) == BS_RADIOBUTTON
                      ? DLGC_RADIOBUTTON
                      : 0);
        DestroyWindow(b);
    }
}

TEST_F(ButtonTest, APushLikeButtonShowsTheFocusInsideAndClicksAsItsKind) {
    HWND b = Make("&Loud", BS_AUTOCHECKBOX | BS_PUSHLIKE, 3, 10, 10, 100, 24);
    SetFocus(b);
    dawnrig::test::pump();
    const COLORREF black = RGB(0, 0, 0), face = GetSysColor(COLOR_3DFACE);
    EXPECT_EQ(dawnrig::test::pixel(b, 3, 3), black) << "the dotted focus, three pixels in";
    EXPECT_EQ(dawnrig::test::pixel(b, 4, 3), face);
    EXPECT_EQ(dawnrig::test::pixel(b, 5, 3), black);
    dawnrig::test::mouse_down(b, 50, 12);
    EXPECT_EQ(dawnrig::test::pixel(b, 0, 0), black) << "sunken while the mouse holds it";
    // The press alone changes only the look; the check follows at the release.
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    dawnrig::test::mouse_up(b, 50, 12);
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(dawnrig::test::pixel(b, 0, 0), black) << "and still, now that it is checked";
    EXPECT_EQ(Clicks(3), 1);
    dawnrig::test::advance(1000);
    dawnrig::test::press_key(VK_SPACE);
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(dawnrig::test::pixel(b, 0, 0), GetSysColor(COLOR_3DHILIGHT));
    // Compared as a whole: neither checked nor pushed is left, only the focus, which the button
    // has had since the start.
    EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0), BST_FOCUS);
}

TEST_F(ButtonTest, TheLabelStandsWhereTheAlignmentStylesPutIt) {
    enum H { left, centre, right };
    enum V { top, middle, bottom };
    struct Case {
        const char* what;
        DWORD style;
        H h;
        V v;
    } cases[] = {
        {"push button", BS_PUSHBUTTON, centre, middle},
        {"push button, BS_LEFT", BS_PUSHBUTTON | BS_LEFT, left, middle},
        {"push button, BS_RIGHT | BS_TOP", BS_PUSHBUTTON | BS_RIGHT | BS_TOP, right, top},
        {"push button, BS_CENTER | BS_BOTTOM", BS_PUSHBUTTON | BS_CENTER | BS_BOTTOM, centre,
         bottom},
        {"check box", BS_AUTOCHECKBOX, left, middle},
        {"check box, BS_CENTER", BS_AUTOCHECKBOX | BS_CENTER, centre, middle},
        {"check box, BS_RIGHT | BS_BOTTOM", BS_AUTOCHECKBOX | BS_RIGHT | BS_BOTTOM, right, bottom},
        {"radio button, BS_TOP", BS_AUTORADIOBUTTON | BS_TOP, left, top},
        {"push-like radio, BS_LEFT | BS_VCENTER",
         BS_AUTORADIOBUTTON | BS_PUSHLIKE | BS_LEFT | BS_VCENTER, left, middle},
    };
    const int w = 140, h = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND b = Make("Wide", c.style, 3, 10, 10, w, h);
        // A push-like box or radio button has no box of its own, so its label gets the room of a
        // push button.
        bool push = (c.style & BS_TYPEMASK) == BS_PUSHBUTTON || (c.style & BS_PUSHLIKE);
        // Where the label may go: inside the bevel and the focus's margin,
        // or right of the box.
        RECT area = push ? RECT{4, 4, w - 4, h - 4} : RECT{17, 0, w, h};
        // For a push button the room is 4 to 136 across and 4 to 46 down, which puts its middle at
        // 70,25. Beside a box it is 17 to 140 and 0 to 50, so the middle across is 78. The limits
        // below leave a few pixels for the space around the letters, more of them vertically,
        // since the letters do not fill the height of their line.
        RECT ink = InkBox(b, area, RGB(0, 0, 0));
        ASSERT_LT(ink.left, ink.right);
        int mid_x = (ink.left + ink.right) / 2, mid_y = (ink.top + ink.bottom) / 2;
        switch (c.h) {
        case left: EXPECT_LE(ink.left, area.left + 2); break;
        case centre: EXPECT_NEAR(mid_x, (area.left + area.right) / 2, 2); break;
        case right: EXPECT_GE(ink.right, area.right - 2); break;
        }
        switch (c.v) {
        case top: EXPECT_LE(ink.top, area.top + 4); break;
        case middle: EXPECT_NEAR(mid_y, (area.top + area.bottom) / 2, 3); break;
        case bottom: EXPECT_GE(ink.bottom, area.bottom - 4); break;
        }
        if (!push) {
            // The box follows the label up and down.
            int box_top = InkBox(b, RECT{0, 0, 14, h}, GetSysColor(COLOR_3DSHADOW)).top;
            if (c.v == top) {
                EXPECT_LE(box_top, 2);
            }
            // A box of 13 pixels against the bottom edge would start at row 37; the limit of 34
            // leaves three pixels.
            if (c.v == bottom) {
                EXPECT_GE(box_top, h - 16);
            }
        }
        DestroyWindow(b);
    }
}

TEST_F(ButtonTest, BsMultilineBreaksTheLabelBetweenWords) {
    // The button is narrow enough that each of the three words needs a line of its own. Without
    // BS_MULTILINE the label stays on one line, whatever its length.
    struct Case {
        DWORD style;
        int lines;
    } cases[] = {
        {BS_PUSHBUTTON, 1}, {BS_PUSHBUTTON | BS_MULTILINE, 3}, {BS_AUTOCHECKBOX | BS_MULTILINE, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        HWND b = Make("Alarm chime sound", c.style, 3, 10, 10, 60, 60);
        RECT ink = InkBox(b, RECT{2, 2, 58, 58}, RGB(0, 0, 0));
        // A line of this font is 13 pixels; the letters of one take 8 to 11.
        int height = ink.bottom - ink.top;
        // The two limits leave just one possible number of lines: one line gives 1 to 13 pixels
        // and three give 27 to 39, whereas two could not be higher than 26.
        EXPECT_GT(height, (c.lines - 1) * 13);
        EXPECT_LE(height, c.lines * 13);
        DestroyWindow(b);
    }
}

// Makes a bitmap filled with pure red, a colour that the other parts of a button do not use, so
// that InkBox and Count can find it. The caller has to delete it.
HBITMAP RedBitmap(int w, int h) {
    HDC screen = GetDC(nullptr);
    // Made to match the screen and not the memory context, which starts out with a monochrome
    // bitmap and would give a bitmap without colour.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, w, h};
    FillRect(dc, &all, red);
    DeleteObject(red);
    // The bitmap must be out of this context before it is handed on, since a bitmap can be
    // selected into only one device context at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

TEST_F(ButtonTest, AnImageSetWithBmSetImageShowsInPlaceOfTheLabel) {
    HBITMAP red = RedBitmap(10, 8);
    // An icon from the program's own resources. LoadIconA gives a shared handle, so the test does
    // not destroy it.
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(120));
    ASSERT_NE(icon, nullptr);
    HWND b = Make("Text", BS_PUSHBUTTON | BS_BITMAP, 3, 10, 10, 60, 30);
    // BM_SETIMAGE answers with the image that was there before, so the first one gets 0. The icon
    // further down is set twice to see the other answer.
    EXPECT_EQ(SendMessageA(b, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(red)), 0);
    EXPECT_EQ(SendMessageA(b, BM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(red));
    EXPECT_EQ(SendMessageA(b, BM_GETIMAGE, IMAGE_ICON, 0), 0) << "not of that type";
    EXPECT_EQ(SendMessageA(b, BM_SETIMAGE, 7, reinterpret_cast<LPARAM>(icon)), 0)
        << "no such type: nothing changes";
    EXPECT_EQ(SendMessageA(b, BM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(red));
    dawnrig::test::pump();
    const RECT inside{2, 2, 58, 28};
    RECT shown = InkBox(b, inside, RGB(255, 0, 0));
    // Exactly the size of the bitmap: it is neither stretched nor cut. In a button 60 wide it
    // covers columns 25 to 34, which puts the middle at 30.
    EXPECT_EQ(shown.right - shown.left, 10);
    EXPECT_EQ(shown.bottom - shown.top, 8);
    EXPECT_NEAR((shown.left + shown.right) / 2, 30, 1) << "centred, as the label would be";
    EXPECT_EQ(Count(b, inside, RGB(0, 0, 0)), 0) << "no text";

    EnableWindow(b, FALSE);
    dawnrig::test::pump();
    EXPECT_EQ(Count(b, inside, RGB(255, 0, 0)), 0);
    // The bitmap has 80 pixels, so more than half of its area has to be grey, while none of its
    // own red may be left.
    EXPECT_GT(Count(b, inside, GetSysColor(COLOR_3DSHADOW)), 40) << "embossed in grey";
    EnableWindow(b, TRUE);

    // Without BS_BITMAP the image is kept but the text shows.
    SetWindowLongA(b, GWL_STYLE, GetWindowLongA(b, GWL_STYLE) & ~BS_BITMAP);
    // Changing the style does not by itself repaint the button, so the repaint is asked for. It is
    // asked for without erasing, which means that the button's own painting has to cover the old
    // image.
    InvalidateRect(b, nullptr, FALSE);
    dawnrig::test::pump();
    EXPECT_EQ(Count(b, inside, RGB(255, 0, 0)), 0);
    EXPECT_GT(Count(b, inside, RGB(0, 0, 0)), 0);

    HWND c = Make("", BS_AUTOCHECKBOX | BS_ICON, 4, 10, 50, 80, 36);
    EXPECT_EQ(SendMessageA(c, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)), 0);
    EXPECT_EQ(SendMessageA(c, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)),
              reinterpret_cast<LRESULT>(icon))
        << "the image before";
    dawnrig::test::pump();
    int painted = 0;
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    // The place of an icon of 32 by 32 pixels: columns 17 to 48, right of the box, and rows 2 to
    // 33, centred in the height of 36. An icon can have transparent parts where the face shows
    // through, so only some of the 1024 pixels are asked for.
    for (int y = 2; y < 34; ++y)
        for (int x = 17; x < 49; ++x)
            painted += dawnrig::test::pixel(c, x, y) != face;
    EXPECT_GT(painted, 100) << "the icon, right of the box";
    DeleteObject(red);
}

TEST_F(ButtonTest, AGroupBoxCaptionStandsLeftCentredOrRight) {
    struct Case {
        DWORD style;
        // -1 marks a side that depends on the width of the caption and is not checked. The gap
        // keeps 6 pixels from the corner on either side, so in a box of 200 it starts at 6 or ends
        // at 194.
        int left, right; // of the caption's gap in the frame
    } cases[] = {
        {0, 6, -1},
        {BS_LEFT, 6, -1},
        {BS_CENTER, -1, -1},
        {BS_RIGHT, -1, 194},
    };
    const COLORREF black = RGB(0, 0, 0), shadow = GetSysColor(COLOR_3DSHADOW),
                   face = GetSysColor(COLOR_3DFACE);
    const RECT caption_rows{0, 0, 200, 13};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        HWND g = Make("Caption", BS_GROUPBOX | c.style, 5, 10, 10, 200, 80);
        RECT ink = InkBox(g, caption_rows, black);
        ASSERT_LT(ink.left, ink.right);
        // The frame's top line (row 6) is cut where the caption stands.
        int gap_left = 0, gap_right = 200;
        // Goes outwards from the letters until it meets the line of the frame. If the line still
        // covers column 5, the last column passed is 6, and that becomes gap_left.
        for (int x = ink.left; x > 0 && dawnrig::test::pixel(g, x, 6) != shadow; --x)
            gap_left = x;
        // The same to the right, but with the end one past the last free column: with the line
        // starting again at 194, column 193 is the last one passed and gap_right is 194.
        for (int x = ink.right; x < 200 && dawnrig::test::pixel(g, x, 6) != shadow; ++x)
            gap_right = x + 1;
        if (c.left >= 0) {
            EXPECT_EQ(gap_left, c.left);
        }
        if (c.right >= 0) {
            EXPECT_EQ(gap_right, c.right);
        }
        if (c.style == BS_CENTER) {
            // A gap in the middle leaves as much line on its left as on its right, so its two ends
            // add up to the width of 200. One pixel is allowed for widths that cannot be halved.
            EXPECT_NEAR(gap_left + gap_right, 200, 1);
        }
        EXPECT_LE(ink.left - gap_left, 3) << "two pixels of space, and the letter's own";
        EXPECT_EQ(dawnrig::test::pixel(g, 100, 40), face) << "the inside is left alone";
        EnableWindow(g, FALSE);
        dawnrig::test::pump();
        EXPECT_EQ(Count(g, caption_rows, black), 0);
        // Only the rows above the frame's line are counted, because that line on row 6 has the
        // same shadow colour and would pass for grey text.
        EXPECT_GT(Count(g, RECT{gap_left, 0, gap_right, 6}, shadow), 0) << "grey and embossed";
        EXPECT_GT(Count(g, RECT{gap_left, 0, gap_right, 13}, GetSysColor(COLOR_3DHILIGHT)), 0);
        DestroyWindow(g);
    }
}

TEST_F(ButtonTest, TheParentsColoursFillBoxesRadiosAndGroupsButNotPushButtons) {
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 255, 0);
    HBRUSH brush = CreateSolidBrush(red);
    struct Case {
        const char* what;
        DWORD style;
        POINT background;
        // Kept clear of the box and the bevel, whose edges can be black as well, so that black
        // found here is text in the system's colour.
        RECT label; // where the label may be
        bool coloured;
    } cases[] = {
        {"check box", BS_AUTOCHECKBOX, {110, 2}, {17, 0, 120, 20}, true},
        {"radio button", BS_AUTORADIOBUTTON, {110, 2}, {17, 0, 120, 20}, true},
        {"3-state box", BS_AUTO3STATE, {110, 18}, {17, 0, 120, 20}, true},
        {"group box: the caption's gap", BS_GROUPBOX, {7, 2}, {0, 0, 120, 13}, true},
        {"push button", BS_PUSHBUTTON, {50, 3}, {3, 3, 117, 17}, false},
        {"push-like check box", BS_AUTOCHECKBOX | BS_PUSHLIKE, {50, 3}, {3, 3, 117, 17}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three colours that differ from each other and from the system's, so that brush, text and
        // text background can each be found alone. They are set before Make because the button
        // asks for its colours when it paints there.
        colour_answer = ColourAnswer{brush, blue, green};
        HWND b = Make("Label", c.style, 3, 10, 10, 120, 20);
        RECT all{0, 0, 120, 20};
        EXPECT_EQ(dawnrig::test::pixel(b, c.background.x, c.background.y),
                  c.coloured ? red : GetSysColor(COLOR_3DFACE));
        EXPECT_EQ(Count(b, all, blue) > 0, c.coloured) << "the parent's text colour";
        EXPECT_EQ(Count(b, all, green) > 0, c.coloured)
            << "the parent's background colour behind the text";
        EXPECT_EQ(Count(b, c.label, RGB(0, 0, 0)) > 0, !c.coloured) << "the system's text colour";
        DestroyWindow(b);
    }
    // Taken back before the brush is deleted, so that a later WM_CTLCOLOR message cannot be
    // answered with a deleted handle.
    colour_answer = ColourAnswer{};
    DeleteObject(brush);
}

TEST_F(ButtonTest, AnOwnerDrawnButtonHearsOfEveryChangeOfItsState) {
    HWND b = Make("", BS_OWNERDRAW, 1022);
    // The steps act on one button and build on each other, so their order matters: turning
    // BM_SETSTATE off leaves ODS_FOCUS because the first step gave it the focus. An action of 0 is
    // no real drawing action and stands for a step after which nothing may be drawn.
    struct Step {
        const char* what;
        std::function<void()> act;
        UINT action, state;
    } steps[] = {
        {"focus", [&] { SetFocus(b); }, ODA_FOCUS, ODS_FOCUS},
        {"BM_SETSTATE", [&] { SendMessageA(b, BM_SETSTATE, TRUE, 0); }, ODA_SELECT,
         ODS_SELECTED | ODS_FOCUS},
        {"BM_SETSTATE off", [&] { SendMessageA(b, BM_SETSTATE, FALSE, 0); }, ODA_SELECT, ODS_FOCUS},
        {"the focus goes", [&] { SetFocus(parent); }, ODA_FOCUS, 0},
        {"disabled", [&] { EnableWindow(b, FALSE); }, ODA_DRAWENTIRE, ODS_DISABLED},
        {"a click while disabled", [&] { dawnrig::test::click(b, 5, 5); }, 0, 0},
        {"enabled", [&] { EnableWindow(b, TRUE); }, ODA_DRAWENTIRE, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        draws.clear();
        s.act();
        dawnrig::test::pump();
        if (s.action == 0) {
            EXPECT_TRUE(draws.empty());
            continue;
        }
        ASSERT_FALSE(draws.empty());
        EXPECT_EQ(draws.back().action, s.action);
        EXPECT_EQ(draws.back().state, s.state);
    }
    // BM_SETSTATE twice and a click while disabled: none of it amounts to a click for the parent.
    EXPECT_EQ(Clicks(1022), 0);
}

TEST_F(ButtonTest, ButtonMessagesAnswerAsThePlatformsDo) {
    struct Case {
        const char* what;
        DWORD style;
        std::function<void(HWND)> act;
        // BM_GETSTATE joins the check, the pushed look and the focus in one value, so each case
        // also rules out the bits it does not name. A BM_CLICK on the radio button leaves it
        // checked and focused, whereas BM_SETCHECK sets the check without telling the parent.
        LRESULT state; // BM_GETSTATE afterwards
        int clicks;
    } cases[] = {
        {"BM_SETCHECK on a push button", BS_PUSHBUTTON,
         [](HWND b) { SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0); }, 0, 0},
        {"BM_SETCHECK on a group box", BS_GROUPBOX,
         [](HWND b) { SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0); }, 0, 0},
        {"BM_SETCHECK on an owner-drawn button", BS_OWNERDRAW,
         [](HWND b) { SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0); }, 0, 0},
        {"BST_INDETERMINATE on a box of two states", BS_CHECKBOX | BS_PUSHLIKE,
         [](HWND b) { SendMessageA(b, BM_SETCHECK, BST_INDETERMINATE, 0); }, BST_CHECKED, 0},
        {"BM_SETSTATE shows a check box pushed", BS_AUTOCHECKBOX,
         [](HWND b) { SendMessageA(b, BM_SETSTATE, TRUE, 0); }, BST_PUSHED, 0},
        {"BM_CLICK on a push-like radio button", BS_AUTORADIOBUTTON | BS_PUSHLIKE,
         [](HWND b) { SendMessageA(b, BM_CLICK, 0, 0); }, BST_CHECKED | BST_FOCUS, 1},
        {"BM_CLICK on a disabled check box", BS_AUTOCHECKBOX,
         [](HWND b) {
             EnableWindow(b, FALSE);
             SendMessageA(b, BM_CLICK, 0, 0);
         },
         0, 0},
        {"BM_CLICK on a group box", BS_GROUPBOX, [](HWND b) { SendMessageA(b, BM_CLICK, 0, 0); }, 0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND b = Make("x", c.style, 9);
        commands.clear();
        c.act(b);
        EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0), c.state);
        EXPECT_EQ(Clicks(9), c.clicks);
        DestroyWindow(b);
    }
}

// A button's client area, pixel by pixel.
struct Picture {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    // The pixels lie row by row, as Take appends them: in a picture 112 wide, the point 3,2 is at
    // index 227. The position is not checked, so callers keep within width and height.
    COLORREF at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Reads the button once, so that the comparisons can go over it many times without asking for the
// pixels again. A client rectangle starts at 0,0, so its right and bottom are the width and
// height.
Picture Take(HWND b) {
    RECT r;
    GetClientRect(b, &r);
    Picture p{r.right, r.bottom, {}};
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            p.pixels.push_back(dawnrig::test::pixel(b, x, y));
    return p;
}

// The box around the pixels in which `b` differs from `a`; empty when none.
RECT Changed(const Picture& a, const Picture& b) {
    // Begins inside out, as InkBox does. Both pictures must have the same size, because the loops
    // follow the size of `a` and use the same positions in `b`.
    RECT box{a.width, a.height, 0, 0};
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y)) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box.right > box.left ? box : RECT{0, 0, 0, 0};
}

// Every pixel in which `b` differs from `a` is `colour` in `b`.
bool ChangedOnlyTo(const Picture& a, const Picture& b, COLORREF colour) {
    // Two equal pictures pass as well, so a caller that expects a change has to test for that
    // separately.
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if (a.pixels[i] != b.pixels[i] && b.pixels[i] != colour) return false;
    return true;
}

// InkBox for a picture already taken. The area has to lie within the picture.
RECT InkIn(const Picture& p, RECT area, COLORREF colour) {
    RECT box{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (p.at(x, y) == colour) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box.right > box.left ? box : RECT{0, 0, 0, 0};
}

// Every kind in every state, one row a kind, each state held against the
// kind's normal look: a check shows only on the kinds that keep one (in
// the box, or as a button that stays down), a press sinks a push button's
// face and label or greys a box's inside, the focus adds only black dots,
// and a disabled button turns its ink grey; a group box shows none of the
// first three.
TEST_F(ButtonTest, EveryKindInEveryStateRendersForTheEye) {
    DestroyWindow(parent);
    // Wide enough for five columns, the last of which ends at 616, and high enough for the 13
    // rows, which end at 420. The fixture's own parent is too small for that, so it is replaced.
    parent = CreateWindowExA(0, "ButtonParent", "parent", WS_POPUP | WS_VISIBLE, 0, 0, 640, 470,
                             nullptr, nullptr, nullptr, nullptr);
    HBITMAP red = RedBitmap(12, 10);
    enum Look { push, box, group };
    struct Kind {
        const char* text;
        DWORD style;
        int height;
        Look look;
        // Tells the push-like kinds from real push buttons, which ignore BM_SETCHECK and must look
        // the same afterwards.
        bool keeps_check; // as a push button: stays down while checked
    } kinds[] = {
        {"Push", BS_PUSHBUTTON, 23, push, false},
        {"Default", BS_DEFPUSHBUTTON, 23, push, false},
        {"&Check box", BS_AUTOCHECKBOX, 16, box, true},
        {"Three states", BS_AUTO3STATE, 16, box, true},
        {"&Radio", BS_AUTORADIOBUTTON, 16, box, true},
        {"Text left", BS_AUTOCHECKBOX | BS_LEFTTEXT, 16, box, true},
        {"Push-like box", BS_AUTOCHECKBOX | BS_PUSHLIKE, 23, push, true},
        {"Push-like radio", BS_AUTORADIOBUTTON | BS_PUSHLIKE, 23, push, true},
        {"Flat", BS_PUSHBUTTON | BS_FLAT, 23, push, false},
        {"Left, top", BS_PUSHBUTTON | BS_LEFT | BS_TOP, 30, push, false},
        {"A longer label on two lines", BS_PUSHBUTTON | BS_MULTILINE, 30, push, false},
        {"", BS_PUSHBUTTON | BS_BITMAP, 23, push, false},
        {"&Group", BS_GROUPBOX | BS_CENTER, 30, group, false},
    };
    // The values serve as column in the window and as index into a row of buttons and into `look`.
    // The loops run from the first to the last, so a new state has to go between normal and
    // disabled, and the size of `look` has to grow with it.
    enum State { normal, checked, pressed, focused, disabled };
    const COLORREF black = GetSysColor(COLOR_BTNTEXT), grey = GetSysColor(COLOR_3DSHADOW);
    int y = 8;
    int id = 100;
    std::vector<std::vector<HWND>> rows;
    for (const Kind& k : kinds) {
        rows.emplace_back();
        for (int s = normal; s <= disabled; ++s) {
            HWND b = Make(k.text, k.style, id++, 8 + s * 124, y, 112, k.height);
            rows.back().push_back(b);
            if (k.style & BS_BITMAP)
                SendMessageA(b, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(red));
            switch (s) {
            case checked:
                // A three-state box shows its third state here, as its plain check looks like that
                // of the other boxes.
                SendMessageA(
                    b, BM_SETCHECK,
                    (k.style & BS_TYPEMASK) == BS_AUTO3STATE ? BST_INDETERMINATE : BST_CHECKED, 0);
                break;
            case pressed: SendMessageA(b, BM_SETSTATE, TRUE, 0); break;
            // One window has the focus; for the picture every row's
            // focused button is told it has it.
            case focused: SendMessageA(b, WM_SETFOCUS, 0, 0); break;
            case disabled:
                // Checked before it is disabled, so that the picture shows the grey mark as well.
                // On the kinds that keep no check the message changes nothing.
                SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
                EnableWindow(b, FALSE);
                break;
            }
        }
        y += k.height + 10;
    }
    dawnrig::test::pump();
    EXPECT_TRUE(dawnrig::test::save_png(parent, dawnrig::test::artifact_dir() + "/buttons.png"));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Kind& k = kinds[i];
        SCOPED_TRACE(k.text);
        Picture look[5];
        for (int s = normal; s <= disabled; ++s)
            look[s] = Take(rows[i][s]);
        const int w = look[normal].width, h = look[normal].height;
        // The 13 columns that hold the box: at the left, or with BS_LEFTTEXT at the right, which
        // is 99 to 111 in a button 112 wide.
        RECT check_box = (k.style & BS_LEFTTEXT) ? RECT{w - 13, 0, w, h} : RECT{0, 0, 13, h};
        // True if something changed and none of it lies outside the area: the part the two
        // rectangles share must then be the whole change. No change at all gives false, so one
        // test covers both demands.
        auto within = [](const RECT& changed, const RECT& area) {
            RECT both;
            return !IsRectEmpty(&changed) && IntersectRect(&both, &changed, &area) &&
                   EqualRect(&both, &changed);
        };

        // Where the label or the image stands, and its colour.
        const COLORREF ink = (k.style & BS_BITMAP) ? RGB(255, 0, 0) : black;
        RECT inside = k.look == push                 ? RECT{3, 3, w - 3, h - 3}
                      : k.look == group              ? RECT{0, 0, w, h}
                      : (k.style & BS_LEFTTEXT) != 0 ? RECT{0, 0, w - 14, h}
                                                     : RECT{14, 0, w, h};

        RECT c = Changed(look[normal], look[checked]);
        if (k.look == box)
            EXPECT_TRUE(within(c, check_box)) << "checked: a mark in the box";
        else
            EXPECT_EQ(!IsRectEmpty(&c), k.keeps_check) << "checked";

        c = Changed(look[normal], look[pressed]);
        if (k.look == box) {
            EXPECT_TRUE(within(c, check_box)) << "pressed: the box's inside";
        } else if (k.look == push) {
            RECT label = InkIn(look[normal], inside, ink);
            // Where the label should be once pressed. The comparison is of the whole surrounding
            // box, so the label must move by one pixel both ways and also keep its size.
            OffsetRect(&label, 1, 1);
            RECT sunk = InkIn(look[pressed], inside, ink);
            EXPECT_TRUE(EqualRect(&sunk, &label)) << "pressed: the label a pixel down and right";
            // Two points are needed because a default button has its black frame at 0,0 in both
            // looks and changes only at 1,1, whereas an ordinary one already changes at 0,0.
            EXPECT_TRUE(look[pressed].at(0, 0) != look[normal].at(0, 0) ||
                        look[pressed].at(1, 1) != look[normal].at(1, 1))
                << "pressed: the edge sunk";
        } else {
            EXPECT_TRUE(IsRectEmpty(&c)) << "pressed";
        }

        c = Changed(look[normal], look[focused]);
        // Something must change on each kind except the group box. The next check then says what
        // the change may be, and it would also pass if there were none.
        EXPECT_EQ(!IsRectEmpty(&c), k.look != group) << "focused";
        EXPECT_TRUE(ChangedOnlyTo(look[normal], look[focused], black)) << "focused: black dots";

        RECT label = InkIn(look[normal], inside, ink);
        ASSERT_FALSE(IsRectEmpty(&label));
        // Looks only where the normal label stood, which keeps the grey of the bevel out of it.
        // The ink is red for the button with the bitmap, so there the image itself has to lose its
        // colour.
        RECT own = InkIn(look[disabled], label, ink), shade = InkIn(look[disabled], label, grey);
        EXPECT_TRUE(IsRectEmpty(&own)) << "disabled: no ink of its own";
        EXPECT_FALSE(IsRectEmpty(&shade)) << "disabled: grey";
    }
    DeleteObject(red);
}

} // namespace
