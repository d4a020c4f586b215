// The "static" class's text: access keys underlined, "&&" and SS_NOPREFIX
// shown as typed, alignment and word breaks, read from its pixels.
#include "dawnrig_test.h"
#include "gdi/surface.h"
#include "user/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Each test makes static controls through Make, one below another on a shared popup parent, then
// reads the drawn colours back and compares them with expected positions or system colours. Ink
// and Inked read the parent's surface, while Width and Metrics measure with the font Make gives
// the controls, so expectations follow the font in use. SetUp has to fill parent and font before
// these helpers run, and next_y carries the next free row from one Make to the next.
class StaticTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        parent = CreateWindowExA(0, "static", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, 300, 400, nullptr,
                                 nullptr, nullptr, nullptr);
        // A fatal failure here makes GoogleTest skip the test body, so the helpers never run
        // without a parent.
        ASSERT_NE(parent, nullptr);
        font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    void TearDown() override { dawnrig::test::reset(); }

    HWND Make(const char* text, DWORD style, int w = 200, int h = 40) {
        // One under the other, so that none paints over another.
        HWND s = CreateWindowExA(0, "static", text, WS_CHILD | WS_VISIBLE | style, 10, next_y, w, h, parent,
                                 nullptr, nullptr, nullptr);
        // With the default height the first control starts at row 10 and the second at 10 + 40 + 4
        // = 54. Destroying a control does not give its rows back.
        next_y += h + 4;
        // The font is set before UpdateWindow so that the painting checked is done with the font
        // Width measures.
        SendMessageA(s, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        UpdateWindow(s);
        dawnrig::test::pump();
        return s;
    }

    // The box around the pixels of `hwnd` that are not the dialog face.
    RECT Ink(HWND hwnd, int from_row = 0, int to_row = 1000) {
        RECT client;
        GetClientRect(hwnd, &client);
        POINT origin{0, 0};
        // The pixels are read from the parent's surface, so the control's (0, 0) is first turned
        // into the parent's coordinates: (10, 10) for the first control made.
        MapWindowPoints(hwnd, parent, &origin, 1);
        layer::WindowPtr top = layer::find_window(parent);
        if (!top || !top->surface) return RECT{};
        COLORREF face = GetSysColor(COLOR_3DFACE);
        // The box starts inside out so that the first inked pixel sets all four sides. Without
        // ink, a 200 by 40 control gives left 200 and right 0, which callers can tell from real
        // ink.
        RECT ink{client.right, client.bottom, 0, 0};
        for (int y = std::max<int>(0, from_row); y < std::min<int>(client.bottom, to_row); ++y)
            for (int x = 0; x < client.right; ++x)
                if (top->surface->pixel(origin.x + x, origin.y + y) != face) {
                    ink.left = std::min<LONG>(ink.left, x);
                    ink.top = std::min<LONG>(ink.top, y);
                    // Right and bottom are exclusive: a single inked pixel at x = 5 gives left 5
                    // and right 6.
                    ink.right = std::max<LONG>(ink.right, x + 1);
                    ink.bottom = std::max<LONG>(ink.bottom, y + 1);
                }
        return ink;
    }
    bool Inked(HWND hwnd, int x, int y) {
        POINT p{x, y};
        MapWindowPoints(hwnd, parent, &p, 1);
        return layer::find_window(parent)->surface->pixel(p.x, p.y) != GetSysColor(COLOR_3DFACE);
    }
    // The string is measured as it stands, an "&" counting as a character, so callers pass the
    // text as shown and not as typed.
    int Width(const char* s) {
        HDC dc = GetDC(parent);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32A(dc, s, static_cast<int>(strlen(s)), &size);
        SelectObject(dc, old);
        ReleaseDC(parent, dc);
        return size.cx;
    }
    TEXTMETRICA Metrics() {
        HDC dc = GetDC(parent);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(parent, dc);
        return tm;
    }

    HWND parent = nullptr;
    HFONT font = nullptr;
    int next_y = 10;
};

TEST_F(StaticTest, TheAccessKeyIsUnderlinedAndPrefixesAreShownAsTyped) {
    TEXTMETRICA tm = Metrics();
    // With an ascent of 11 this is row 12, clear of letters that stand on the baseline.
    const int bar = tm.tmAscent + 1; // the row of the underline
    struct Case {
        const char* text;
        DWORD style;
        const char* shown;  // the text whose width the ink has
        const char* before; // what stands left of the underline; null: none
        const char* under;
    } cases[] = {
        {"&Time:", SS_LEFT, "Time:", "", "T"},
        {"Event &hot key:", SS_LEFT, "Event hot key:", "Event ", "h"},
        {"A&&B", SS_LEFT, "A&B", nullptr, nullptr},
        {"&Time:", SS_LEFT | SS_NOPREFIX, "&Time:", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        HWND s = Make(c.text, c.style);
        // Stopping above the bar keeps the underline out of the width. The tolerance of 2 allows
        // for blank columns at the sides of the outer letters.
        RECT ink = Ink(s, 0, bar);
        EXPECT_NEAR(ink.right - ink.left, Width(c.shown), 2) << c.text;
        // The underline's row is ink all under its letter; glyphs alone leave gaps there.
        const char* before = c.before != nullptr ? c.before : "";
        // Where no underline is expected, the first shown letter is probed instead, from column 0,
        // and its row must have a gap.
        const char* under = c.under != nullptr ? c.under : c.shown;
        RECT line = Ink(s, bar, bar + 1);
        int left = Width(before), right = left + Width(std::string(under, 1).c_str());
        // A row without ink fails here at once, its box being inside out. Otherwise the loop wants
        // every pixel from left up to right inked.
        bool solid = line.left <= left && line.right >= right;
        for (int x = left; solid && x < right; ++x) solid = Inked(s, x, bar);
        EXPECT_EQ(solid, c.under != nullptr) << c.text;
        DestroyWindow(s);
    }
}

TEST_F(StaticTest, TextIsAlignedAndBrokenBetweenWordsAndAnEllipsisShortensIt) {
    TEXTMETRICA tm = Metrics();
    HWND right = Make("Right", SS_RIGHT);
    EXPECT_NEAR(Ink(right).right, 200, 1);
    HWND centred = Make("Centre", SS_CENTER);
    RECT c = Ink(centred);
    EXPECT_NEAR(c.left, (200 - Width("Centre")) / 2, 2);
    HWND wrapped = Make("one two three four five six", SS_LEFT, Width("one two three") + 2, 60);
    // "four five six" has no descenders, so its ink ends on the second baseline. With height 13
    // and descent 2 that is 24, which a single line cannot reach.
    EXPECT_GE(Ink(wrapped).bottom, 2 * tm.tmHeight - tm.tmDescent);
    HWND single = Make("one two three four five six", SS_LEFTNOWORDWRAP, Width("one two three") + 2, 60);
    EXPECT_LE(Ink(single).bottom, tm.tmHeight);
    // Cut with "...": its last ink is the dots, low on the line; clipped, letters run to the edge.
    const char* long_line = "a tall hill that cannot fit";
    const int narrow = Width("a tall hill");
    HWND clipped = Make(long_line, SS_LEFTNOWORDWRAP, narrow, 20);
    HWND cut = Make(long_line, SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS, narrow, 20);
    // Leaving out the lowest three rows above the baseline hides the dots but keeps the letters.
    // The shortened text then ends at least two dots further left, while the clipped text hardly
    // moves.
    const int above_dots = tm.tmAscent - 3;
    EXPECT_LE(Ink(cut, 0, above_dots).right, Ink(cut).right - Width(".."));
    EXPECT_GT(Ink(clipped, 0, above_dots).right, Ink(clipped).right - Width(".."));
    EXPECT_LE(Ink(cut).right, narrow);
}

} // namespace

TEST_F(StaticTest, SunkenIsAThinSunkenEdgeAndAThinDividerADarkLineBesideALightOne) {
    const COLORREF dark = GetSysColor(COLOR_3DSHADOW), light = GetSysColor(COLOR_3DHILIGHT);
    const COLORREF black = GetSysColor(COLOR_3DDKSHADOW);
    // Each point in at is paired with the colour of the same index in seen. The corner points
    // settle which line owns the corner: in the 200 by 2 frame, (0, 1) belongs to the light line.
    struct Case {
        DWORD style;
        int w, h;
        POINT at[3]; // in the control's window, top left (0, 0)
        COLORREF seen[3];
    } cases[] = {
        // The alarm page's dividers, two pixels thick.
        {SS_BLACKFRAME | SS_SUNKEN, 200, 2, {{100, 0}, {100, 1}, {0, 1}}, {dark, light, light}},
        {SS_BLACKFRAME | SS_SUNKEN, 2, 60, {{0, 30}, {1, 30}, {1, 0}}, {dark, light, light}},
        // The About box's.
        {SS_ETCHEDHORZ | SS_SUNKEN, 200, 2, {{100, 0}, {100, 1}, {0, 0}}, {dark, light, dark}},
        {SS_BLACKFRAME | SS_SUNKEN, 200, 1, {{0, 0}, {100, 0}, {198, 0}}, {dark, dark, dark}},
        // Larger: the edge outside, the frame inside it.
        {SS_BLACKFRAME | SS_SUNKEN, 20, 20, {{0, 10}, {1, 10}, {19, 10}}, {dark, black, light}},
    };
    for (const Case& c : cases) {
        HWND s = Make("", c.style, c.w, c.h);
        // Make passes no extended style, so this bit can only come from SS_SUNKEN.
        EXPECT_TRUE(GetWindowLongA(s, GWL_EXSTYLE) & WS_EX_STATICEDGE);
        RECT r;
        // The edge lies outside the client area, so the points count from the window's corner,
        // brought from screen to parent coordinates.
        GetWindowRect(s, &r);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(dawnrig::test::pixel(parent, r.left + c.at[i].x, r.top + c.at[i].y),
                      c.seen[i])
                << c.style << " " << c.w << "x" << c.h << " at " << c.at[i].x << "," << c.at[i].y;
        DestroyWindow(s);
    }
}

TEST_F(StaticTest, DisabledTextIsEmbossedAsAButtonsLabelIs) {
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW), light = GetSysColor(COLOR_3DHILIGHT);
    for (DWORD style : {SS_LEFT, SS_CENTER | SS_ENDELLIPSIS}) {
        for (bool enabled : {true, false}) {
            SCOPED_TRACE(std::to_string(style) + (enabled ? " enabled" : " disabled"));
            HWND s = Make("Message Text", style | (enabled ? 0 : WS_DISABLED), 100, 20);
            int grey = 0, white = 0, lone = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 100; ++x) {
                    COLORREF c = dawnrig::test::pixel(s, x, y);
                    grey += c == shadow;
                    white += c == light;
                    // Each grey pixel has its light copy down and right, unless grey covers it.
                    COLORREF below = dawnrig::test::pixel(s, x + 1, y + 1);
                    // Grey at (5, 5) needs light or grey at (6, 6); any other colour there counts
                    // as lone.
                    lone += c == shadow && below != shadow && below != light;
                }
            // Enabled text may hold neither colour and disabled text must hold both, so the lone
            // count only tells something for the disabled control.
            EXPECT_EQ(grey > 0, !enabled);
            EXPECT_EQ(white > 0, !enabled);
            EXPECT_EQ(lone, 0);
            DestroyWindow(s);
        }
    }
}
