// DrawEdge, DrawFrameControl and DrawStateA, read back from the pixels they
// leave: every edge and border flag, every kind of frame control and its
// states, and the states of text, bitmaps, icons and drawings of one's own
// (disabled, one-coloured, dithered). A picture of them all is left in the
// artifacts.
#include "dawnrig_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Fresh fills the canvas with this, so it must differ from the system colours the tests look for;
// otherwise an undrawn pixel would pass as a drawn one.
constexpr COLORREF ground = RGB(0, 128, 0); // what nothing drawn looks like
// System colour indexes start at 0, so -1 cannot be one of them. It must be checked for before
// GetSysColor is called.
constexpr int none = -1;                    // a colour index: the ground

// Offsets keep the tables independent of where on the canvas a test puts its rectangle.
struct Spot {
    int x, y;   // from the drawn rectangle's top left
    int colour; // a system colour, or `none`
};

// Names the expected colour in failure messages.
std::string Name(int colour) {
    return colour == none ? "the ground" : "colour " + std::to_string(colour);
}

// Holds a visible canvas window and a font for the drawing tests. The pattern is the same in each:
// take a DC from Fresh, draw, release the DC, then read pixels back through At, ExpectSpots or
// PixelsOf.
class FrameControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        // The class is registered once per process, since registering the name again would fail.
        // The result is kept, so a failed registration stops the later tests too and not just the
        // first.
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = DefWindowProcA;
            wc.lpszClassName = "FrameCanvas";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        // A popup without a border has its client area at its own top left, so drawing starts at
        // 0,0 of the window. The size is repeated in Fresh and in the picture test and must be
        // changed there as well.
        canvas = CreateWindowExA(0, "FrameCanvas", "", WS_POPUP | WS_VISIBLE, 20, 20, 420, 300,
                                 nullptr, nullptr, nullptr, nullptr);
        dawnrig::test::pump();
        LOGFONTA lf{};
        // A negative height asks for the height of the characters, 11 pixels, and not of the whole
        // line.
        lf.lfHeight = -11;
        std::strcpy(lf.lfFaceName, "MS Sans Serif");
        font = CreateFontIndirectA(&lf);
    }
    void TearDown() override {
        // The reset comes before the font is deleted, because the tests release their DCs with the
        // font still selected, and a selected object must not be deleted.
        dawnrig::test::reset();
        DeleteObject(font);
    }

    // A DC on the canvas, cleared to the ground.
    HDC Fresh() {
        // The caller owns this DC and releases it with ReleaseDC. Each call clears the whole
        // canvas, which lets the table tests draw case after case in one place.
        HDC dc = GetDC(canvas);
        RECT all{0, 0, 420, 300};
        HBRUSH brush = CreateSolidBrush(ground);
        FillRect(dc, &all, brush);
        // FillRect does not select the brush, so it can be deleted at once.
        DeleteObject(brush);
        SelectObject(dc, font);
        return dc;
    }

    // Takes canvas coordinates, not offsets from a drawn rectangle.
    COLORREF At(int x, int y) const { return dawnrig::test::pixel(canvas, x, y); }

    // Checks each spot relative to the top left of `r`. For a rectangle at 50,40 the spot 19,19 is
    // read at 69,59. Failures are reported without stopping, so one run shows all wrong spots of a
    // case.
    void ExpectSpots(const RECT& r, const std::vector<Spot>& spots) {
        for (const Spot& s : spots) {
            COLORREF want = s.colour == none ? ground : GetSysColor(s.colour);
            EXPECT_EQ(At(r.left + s.x, r.top + s.y), want)
                << "at " << s.x << "," << s.y << ": " << Name(s.colour);
        }
    }

    HWND canvas = nullptr;
    HFONT font = nullptr;
};

// DrawEdge.

TEST_F(FrameControlTest, DrawEdgeDrawsEachRingInItsColoursOnTheSidesAsked) {
    // A 20 x 20 rectangle: the outer ring's corners, the inner ring's and
    // the middle; then the rectangle BF_ADJUST leaves.
    struct Case {
        // Shown with each failure through SCOPED_TRACE, as the cases share the same lines of test
        // code.
        const char* what;
        UINT edge, flags;
        std::vector<Spot> spots;
        // Kept at the origin like the spots; the loop moves it to the place drawn.
        RECT adjusted; // from 0, 0, 20, 20
    };
    // Short names for the system colours keep the tables below readable.
    const int L = COLOR_3DLIGHT, H = COLOR_3DHILIGHT, S = COLOR_3DSHADOW, D = COLOR_3DDKSHADOW,
              F = COLOR_3DFACE;
    // Right and bottom lie outside a rectangle, so the last pixel of a 20 pixel side is 19. The
    // corner 0,0 shows the top and left colour of the outer ring and 19,19 its bottom and right
    // colour; 1,1 and 18,18 do the same for the inner ring. BF_ADJUST moves only the sides that
    // were asked for: two rings at the top and left turn 0,0,20,20 into 2,2,20,20.
    const Case cases[] = {
        {"raised",
         EDGE_RAISED,
         BF_RECT,
         {{0, 0, L}, {19, 19, D}, {1, 1, H}, {18, 18, S}, {10, 10, none}},
         {2, 2, 18, 18}},
        {"sunken",
         EDGE_SUNKEN,
         BF_RECT,
         {{0, 0, S}, {19, 19, H}, {1, 1, D}, {18, 18, L}},
         {2, 2, 18, 18}},
        {"etched",
         EDGE_ETCHED,
         BF_RECT,
         {{0, 0, S}, {19, 19, H}, {1, 1, H}, {18, 18, S}},
         {2, 2, 18, 18}},
        {"bump",
         EDGE_BUMP,
         BF_RECT,
         {{0, 0, L}, {19, 19, D}, {1, 1, D}, {18, 18, L}},
         {2, 2, 18, 18}},
        {"raised, soft",
         EDGE_RAISED,
         BF_RECT | BF_SOFT,
         {{0, 0, H}, {19, 19, D}, {1, 1, L}, {18, 18, S}},
         {2, 2, 18, 18}},
        {"sunken, soft",
         EDGE_SUNKEN,
         BF_RECT | BF_SOFT,
         {{0, 0, D}, {19, 19, H}, {1, 1, S}, {18, 18, L}},
         {2, 2, 18, 18}},
        {"the inner ring alone",
         BDR_RAISEDINNER,
         BF_RECT,
         {{0, 0, H}, {19, 19, S}, {1, 1, none}},
         {1, 1, 19, 19}},
        {"with the middle",
         EDGE_RAISED,
         BF_RECT | BF_MIDDLE,
         {{2, 2, F}, {10, 10, F}, {17, 17, F}},
         {2, 2, 18, 18}},
        {"flat",
         EDGE_SUNKEN,
         BF_RECT | BF_FLAT | BF_MIDDLE,
         {{0, 0, S}, {19, 19, S}, {1, 1, F}, {18, 18, F}, {10, 10, F}},
         {2, 2, 18, 18}},
        {"mono",
         EDGE_SUNKEN,
         BF_RECT | BF_MONO | BF_MIDDLE,
         {{0, 0, COLOR_WINDOWFRAME},
          {19, 19, COLOR_WINDOWFRAME},
          {1, 1, COLOR_WINDOW},
          {10, 10, COLOR_WINDOW}},
         {2, 2, 18, 18}},
        {"top and left",
         EDGE_RAISED,
         BF_TOPLEFT,
         {{0, 0, L}, {19, 0, L}, {0, 19, L}, {19, 19, none}, {18, 1, H}},
         {2, 2, 20, 20}},
        {"bottom and right",
         EDGE_RAISED,
         BF_BOTTOMRIGHT,
         {{0, 0, none}, {19, 0, D}, {0, 19, D}, {19, 19, D}, {18, 18, S}},
         {0, 0, 18, 18}},
        {"the top alone",
         EDGE_SUNKEN,
         BF_TOP,
         {{0, 0, S}, {19, 0, S}, {0, 1, D}, {0, 2, none}},
         {0, 2, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HDC dc = Fresh();
        RECT r{50, 40, 70, 60};
        // BF_ADJUST is added here and is not in the table, so each case is tried both with it and
        // without it.
        EXPECT_TRUE(DrawEdge(dc, &r, c.edge, c.flags | BF_ADJUST));
        // The second call draws over the first in the same place, so the spots must hold after
        // both. Only `r` may have shrunk.
        RECT kept{50, 40, 70, 60};
        EXPECT_TRUE(DrawEdge(dc, &kept, c.edge, c.flags)) << "again, without BF_ADJUST";
        ReleaseDC(canvas, dc);
        ExpectSpots(RECT{50, 40, 70, 60}, c.spots);
        RECT want = c.adjusted;
        // Moves the expected rectangle to the place drawn: 2,2,18,18 becomes 52,42,68,58.
        OffsetRect(&want, 50, 40);
        EXPECT_TRUE(EqualRect(&r, &want))
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        // One corner coordinate of each axis stands for the whole rectangle being unchanged.
        EXPECT_EQ(kept.left, 50);
        EXPECT_EQ(kept.bottom, 60);
    }
}

TEST_F(FrameControlTest, DiagonalEdgesAreNotDrawn) {
    HDC dc = Fresh();
    RECT r{10, 10, 30, 30};
    // BF_RECT is given as well, so a ring at 10,10 would show if the diagonal flag were merely
    // ignored. The call must fail and paint nothing.
    EXPECT_FALSE(DrawEdge(dc, &r, EDGE_RAISED, BF_DIAGONAL | BF_RECT));
    ReleaseDC(canvas, dc);
    EXPECT_EQ(At(10, 10), ground);
}

// DrawFrameControl.

TEST_F(FrameControlTest, DrawFrameControlDrawsEveryKindInItsStates) {
    // The same kind of short names as in the edge test, with the window, text and frame colours
    // added.
    const int L = COLOR_3DLIGHT, H = COLOR_3DHILIGHT, S = COLOR_3DSHADOW, D = COLOR_3DDKSHADOW,
              F = COLOR_3DFACE, W = COLOR_WINDOW, T = COLOR_WINDOWTEXT, B = COLOR_BTNTEXT,
              K = COLOR_WINDOWFRAME;
    struct Case {
        const char* what;
        UINT type, state;
        // The size of the place offered, which may be larger than the control. A check box of 13
        // pixels in a place 33 wide is centred, so it starts at (33 - 13) / 2 = 10, and pixel 9 is
        // still ground.
        SIZE size;
        std::vector<Spot> spots;
    };
    // The spots are pixels that tell one state from another. The tick's pixel 9,3 is window
    // coloured when unchecked, text coloured when checked and shadow coloured when inactive.
    // Pushing moves a glyph one pixel down and right: the up arrow's tip goes from 7,6 to 8,7, and
    // the close cross's corner from 4,3 to 5,4. An inactive glyph gets a highlight beside its
    // shadow. A spot just outside a glyph, such as 7,5 above the tip, pins down where it ends.
    const Case cases[] = {
        // Push buttons.
        {"push",
         DFC_BUTTON,
         DFCS_BUTTONPUSH,
         {40, 20},
         {{0, 0, H}, {1, 1, L}, {39, 19, D}, {38, 18, S}, {20, 10, F}}},
        {"push, pushed",
         DFC_BUTTON,
         DFCS_BUTTONPUSH | DFCS_PUSHED,
         {40, 20},
         {{0, 0, D}, {1, 1, S}, {39, 19, H}, {38, 18, L}, {20, 10, F}}},
        {"push, flat",
         DFC_BUTTON,
         DFCS_BUTTONPUSH | DFCS_FLAT,
         {40, 20},
         {{0, 0, S}, {39, 19, S}, {1, 1, F}}},
        {"push, mono",
         DFC_BUTTON,
         DFCS_BUTTONPUSH | DFCS_MONO,
         {40, 20},
         {{0, 0, K}, {39, 19, K}, {1, 1, W}}},
        // Check boxes: the tick's top right pixel is at 9, 3.
        {"check",
         DFC_BUTTON,
         DFCS_BUTTONCHECK,
         {13, 13},
         {{0, 0, S}, {1, 1, D}, {12, 12, H}, {9, 3, W}}},
        {"check, checked",
         DFC_BUTTON,
         DFCS_BUTTONCHECK | DFCS_CHECKED,
         {13, 13},
         {{9, 3, T}, {3, 3, W}}},
        {"check, checked, inactive",
         DFC_BUTTON,
         DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE,
         {13, 13},
         {{9, 3, S}, {3, 3, F}}},
        {"check, pushed", DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_PUSHED, {13, 13}, {{3, 3, F}}},
        {"three states, checked",
         DFC_BUTTON,
         DFCS_BUTTON3STATE | DFCS_CHECKED,
         {13, 13},
         {{9, 3, S}, {3, 3, F}}},
        {"check, flat",
         DFC_BUTTON,
         DFCS_BUTTONCHECK | DFCS_FLAT,
         {13, 13},
         {{0, 0, S}, {12, 12, S}, {1, 1, W}}},
        {"check, mono",
         DFC_BUTTON,
         DFCS_BUTTONCHECK | DFCS_MONO | DFCS_CHECKED,
         {13, 13},
         {{0, 0, K}, {12, 12, K}, {9, 3, T}}},
        {"check, centred in a wider place",
         DFC_BUTTON,
         DFCS_BUTTONCHECK,
         {33, 13},
         {{10, 0, S}, {9, 0, none}}},
        // Radio buttons.
        {"radio",
         DFC_BUTTON,
         DFCS_BUTTONRADIO,
         {12, 12},
         {{5, 0, S}, {5, 11, H}, {5, 5, W}, {0, 0, none}}},
        {"radio, checked", DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED, {12, 12}, {{5, 5, T}}},
        {"radio, checked, inactive",
         DFC_BUTTON,
         DFCS_BUTTONRADIO | DFCS_CHECKED | DFCS_INACTIVE,
         {12, 12},
         {{5, 5, S}, {3, 3, F}}},
        {"radio, flat",
         DFC_BUTTON,
         DFCS_BUTTONRADIO | DFCS_FLAT,
         {12, 12},
         {{5, 0, S}, {5, 11, S}, {5, 1, W}}},
        {"radio mask",
         DFC_BUTTON,
         DFCS_BUTTONRADIOMASK,
         {12, 12},
         {{0, 0, W}, {5, 5, K}, {5, 0, K}}},
        // Scroll arrows: the triangle's tip.
        {"up", DFC_SCROLL, DFCS_SCROLLUP, {16, 16}, {{0, 0, L}, {7, 6, B}, {7, 5, F}, {4, 9, B}}},
        {"up, pushed",
         DFC_SCROLL,
         DFCS_SCROLLUP | DFCS_PUSHED,
         {16, 16},
         {{0, 0, S}, {1, 1, F}, {8, 7, B}, {7, 6, F}}},
        {"up, inactive",
         DFC_SCROLL,
         DFCS_SCROLLUP | DFCS_INACTIVE,
         {16, 16},
         {{7, 6, S}, {5, 10, H}}},
        {"up, flat",
         DFC_SCROLL,
         DFCS_SCROLLUP | DFCS_FLAT,
         {16, 16},
         {{0, 0, S}, {15, 15, S}, {7, 6, B}}},
        {"down", DFC_SCROLL, DFCS_SCROLLDOWN, {16, 16}, {{7, 9, B}, {7, 10, F}, {4, 6, B}}},
        {"left", DFC_SCROLL, DFCS_SCROLLLEFT, {16, 16}, {{6, 7, B}, {5, 7, F}, {9, 4, B}}},
        {"right", DFC_SCROLL, DFCS_SCROLLRIGHT, {16, 16}, {{9, 7, B}, {10, 7, F}, {6, 4, B}}},
        {"combo box", DFC_SCROLL, DFCS_SCROLLCOMBOBOX, {16, 16}, {{7, 9, B}, {4, 6, B}}},
        {"size grip",
         DFC_SCROLL,
         DFCS_SCROLLSIZEGRIP,
         {16, 16},
         {{15, 15, F},
          {15, 14, H},
          {14, 15, H},
          {15, 13, S},
          {15, 12, S},
          {15, 11, F},
          {15, 10, H},
          {0, 0, F}}},
        {"size grip for the left",
         DFC_SCROLL,
         DFCS_SCROLLSIZEGRIPRIGHT,
         {16, 16},
         {{0, 14, H}, {0, 13, S}, {15, 14, F}}},
        // Caption buttons: the close cross's top left pixel.
        {"close", DFC_CAPTION, DFCS_CAPTIONCLOSE, {16, 14}, {{0, 0, H}, {15, 13, D}, {4, 3, B}}},
        {"close, pushed",
         DFC_CAPTION,
         DFCS_CAPTIONCLOSE | DFCS_PUSHED,
         {16, 14},
         {{0, 0, D}, {5, 4, B}, {4, 3, F}}},
        {"close, inactive",
         DFC_CAPTION,
         DFCS_CAPTIONCLOSE | DFCS_INACTIVE,
         {16, 14},
         {{4, 3, S}, {12, 4, H}}},
        {"minimise", DFC_CAPTION, DFCS_CAPTIONMIN, {16, 14}, {{4, 9, B}, {4, 8, F}}},
        {"maximise", DFC_CAPTION, DFCS_CAPTIONMAX, {16, 14}, {{3, 2, B}, {4, 4, F}}},
        {"restore", DFC_CAPTION, DFCS_CAPTIONRESTORE, {16, 14}, {{6, 2, B}, {5, 7, F}}},
        {"help", DFC_CAPTION, DFCS_CAPTIONHELP, {16, 14}, {{6, 2, B}, {5, 2, F}}},
        // Menu marks: black on white.
        {"menu check", DFC_MENU, DFCS_MENUCHECK, {16, 16}, {{0, 0, W}, {11, 5, K}, {5, 7, K}}},
        {"menu bullet", DFC_MENU, DFCS_MENUBULLET, {16, 16}, {{6, 5, K}, {5, 5, W}}},
        {"menu arrow", DFC_MENU, DFCS_MENUARROW, {16, 16}, {{6, 5, K}, {9, 8, K}, {9, 5, W}}},
        {"menu arrow for the left",
         DFC_MENU,
         DFCS_MENUARROWRIGHT,
         {16, 16},
         {{9, 5, K}, {6, 8, K}, {6, 5, W}}},
        {"menu check, transparent",
         DFC_MENU,
         DFCS_MENUCHECK | DFCS_TRANSPARENT,
         {16, 16},
         {{0, 0, none}, {11, 5, K}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HDC dc = Fresh();
        RECT r{100, 50, 100 + c.size.cx, 50 + c.size.cy};
        // The call gets a copy, as it could write to its rectangle; `r` stays as the place for the
        // spots and for the comparison.
        RECT drawn = r;
        EXPECT_TRUE(DrawFrameControl(dc, &drawn, c.type, c.state));
        ReleaseDC(canvas, dc);
        ExpectSpots(r, c.spots);
        EXPECT_TRUE(EqualRect(&drawn, &r)) << "the rectangle stays without DFCS_ADJUSTRECT";
    }
}

TEST_F(FrameControlTest, DfcsAdjustRectLeavesTheInsideOfAPushButton) {
    HDC dc = Fresh();
    RECT r{10, 10, 50, 30};
    EXPECT_TRUE(DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT));
    // A flat button has one ring where the raised one has two, so its inside is larger:
    // 60,10,100,30 shrinks by 1 on each side, while the raised button shrinks by 2.
    RECT flat{60, 10, 100, 30};
    EXPECT_TRUE(
        DrawFrameControl(dc, &flat, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_FLAT | DFCS_ADJUSTRECT));
    // `r` has already been adjusted here and is compared below, so the failing call must also
    // leave it as it was.
    EXPECT_FALSE(DrawFrameControl(dc, &r, 99, 0)) << "an unknown kind";
    ReleaseDC(canvas, dc);
    RECT inside{12, 12, 48, 28}, flat_inside{61, 11, 99, 29};
    EXPECT_TRUE(EqualRect(&r, &inside));
    EXPECT_TRUE(EqualRect(&flat, &flat_inside));
}

TEST_F(FrameControlTest, ALatchedPushButtonIsSunkenWithACheckeredFace) {
    HDC dc = Fresh();
    RECT r{10, 10, 50, 30};
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_CHECKED);
    ReleaseDC(canvas, dc);
    // The dark colour at the top left is what makes the button sunken; a raised one has the
    // highlight there.
    EXPECT_EQ(At(10, 10), GetSysColor(COLOR_3DDKSHADOW));
    // Starts two pixels in, past both rings. An even sum of the canvas coordinates gives the
    // highlight: 12,12 adds up to 24 and is light, 13,12 adds up to 25 and is face coloured. The
    // button's own corner, 10,10, has an even sum, so counting from there gives the same pattern.
    // The assertion ends the test at the first wrong pixel and so avoids hundreds of failures.
    for (int y = 12; y < 28; ++y)
        for (int x = 12; x < 48; ++x)
            ASSERT_EQ(At(x, y), GetSysColor((x + y) % 2 == 0 ? COLOR_3DHILIGHT : COLOR_3DFACE))
                << x << "," << y;
}

// DrawStateA.

// The pixels of `colour` in an area of the canvas, as offsets from its top left.
std::vector<POINT> PixelsOf(HWND canvas, const RECT& area, COLORREF colour) {
    // Only exact matches count. Offsets from the area's corner let the same shape be compared
    // between two places on the canvas. The right and bottom edges of the area are left out.
    std::vector<POINT> out;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (dawnrig::test::pixel(canvas, x, y) == colour)
                out.push_back(POINT{x - area.left, y - area.top});
    return out;
}

// Compares the coordinates one by one, since POINT has no equality operator. An empty list
// contains nothing.
bool Contains(const std::vector<POINT>& points, POINT p) {
    for (const POINT& q : points)
        if (q.x == p.x && q.y == p.y) return true;
    return false;
}

// An 8 x 6 picture of the sixteen colours' kind: a black glyph with a dark
// grey and a dark blue pixel on light grey, a white pixel and a yellow one.
HBITMAP SixteenColourBitmap() {
    // Six rows of eight characters, one for each pixel. The loops below and CreateBitmap take the
    // 8 and the 6 as fixed, and the `glyph` list must be changed together with these rows.
    static const char* const rows[] = {
        "........", ".##.w...", ".#g#....", ".#..#.y.", ".b##....", "........",
    };
    std::vector<uint32_t> bits;
    for (const char* row : rows)
        for (int x = 0; x < 8; ++x) {
            // The values are 0xRRGGBB, the order of 32 bit bitmap pixels, and not that of a
            // COLORREF, where red is the lowest byte. So 'b' is 0x000080, a dark blue, and 'y' is
            // read back as RGB(255, 255, 0).
            switch (row[x]) {
            case '#': bits.push_back(0x000000); break;
            case 'g': bits.push_back(0x808080); break;
            case 'b': bits.push_back(0x000080); break;
            case 'w': bits.push_back(0xFFFFFF); break;
            case 'y': bits.push_back(0xFFFF00); break;
            default: bits.push_back(0xC0C0C0); break;
            }
        }
    // CreateBitmap copies the pixels, so `bits` may go. The caller owns the bitmap and deletes it.
    return CreateBitmap(8, 6, 1, 32, bits.data());
}

// The glyph's pixels in the bitmap above: the dark ones.
const std::vector<POINT> glyph = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 2},
                                  {1, 3}, {4, 3}, {1, 4}, {2, 4}, {3, 4}};

TEST_F(FrameControlTest, ADisabledBitmapIsItsDarkPixelsEmbossed) {
    HBITMAP bitmap = SixteenColourBitmap();
    HDC dc = Fresh();
    // A width and height of 0 stand for the bitmap's own size.
    EXPECT_TRUE(DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, 10, 10, 0, 0,
                           DST_BITMAP | DSS_NORMAL));
    EXPECT_TRUE(DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, 30, 10, 0, 0,
                           DST_BITMAP | DSS_DISABLED));
    ReleaseDC(canvas, dc);
    EXPECT_EQ(At(11, 11), RGB(0, 0, 0)) << "as it is";
    // Offset 6,3 from the place drawn, the yellow pixel.
    EXPECT_EQ(At(16, 13), RGB(255, 255, 0));
    EXPECT_EQ(At(18, 10), ground) << "its own size, 8 x 6";
    EXPECT_EQ(At(10, 16), ground);
    // One pixel wider and higher than the 8 x 6 bitmap, to take in the highlight that falls down
    // and right of the glyph.
    RECT disabled{30, 10, 39, 17};
    std::vector<POINT> shadow = PixelsOf(canvas, disabled, GetSysColor(COLOR_3DSHADOW));
    std::vector<POINT> light = PixelsOf(canvas, disabled, GetSysColor(COLOR_3DHILIGHT));
    // The equal count, together with finding each glyph pixel below, means that the shadow is the
    // glyph and nothing more.
    EXPECT_EQ(shadow.size(), glyph.size());
    for (POINT p : glyph) {
        EXPECT_TRUE(Contains(shadow, p)) << p.x << "," << p.y;
        POINT below{p.x + 1, p.y + 1};
        // The highlight is the glyph moved by one pixel, with the shadow on top. Under 1,1 lies
        // 2,2, which is glyph itself and so shows no highlight; beside 4,3 lies 5,4, which is not,
        // and must be light.
        EXPECT_EQ(Contains(light, below), !Contains(glyph, below)) << below.x << "," << below.y;
    }
    // Light pixels count as background in the disabled state, whatever their hue. The dark grey
    // and dark blue ones count as glyph and are in the list checked above.
    EXPECT_EQ(At(30 + 4, 10 + 1), ground) << "the white pixel is ground";
    EXPECT_EQ(At(30 + 6, 10 + 3), ground) << "and so is the yellow one";
    EXPECT_EQ(At(30, 10), ground) << "and the light grey";
    DeleteObject(bitmap);
}

TEST_F(FrameControlTest, TextInEachStateKeepsTheShapeOfItsLetters) {
    HDC dc = Fresh();
    // Black is what the letters are searched by later, so it must be set before drawing.
    SetTextColor(dc, RGB(0, 0, 0));
    const char* text = "Ag";
    // Red is used nowhere else here, so red pixels can only come from the brush.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // A length of 0 means that the text runs to its terminating zero. The five drawings start 30
    // pixels apart in one row, and this first one is the pattern for the others.
    EXPECT_TRUE(DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text), 0, 10, 10, 0, 0,
                           DST_TEXT));
    EXPECT_TRUE(DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text), 0, 40, 10, 0, 0,
                           DST_TEXT | DSS_DISABLED));
    EXPECT_TRUE(DrawStateA(dc, red, nullptr, reinterpret_cast<LPARAM>(text), 0, 70, 10, 0, 0,
                           DST_TEXT | DSS_MONO));
    EXPECT_TRUE(DrawStateA(dc, red, nullptr, reinterpret_cast<LPARAM>(text), 0, 100, 10, 0, 0,
                           DST_TEXT | DSS_UNION));
    EXPECT_TRUE(DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text), 1, 130, 10, 0, 0,
                           DST_TEXT))
        << "wData: the length";
    SIZE extent{};
    // Measured before the DC is released, while the font that drew the text is still selected.
    GetTextExtentPoint32A(dc, text, 2, &extent);
    ReleaseDC(canvas, dc);
    DeleteObject(red);
    // The extra pixel on each axis makes room for the highlight of the disabled text.
    auto area = [&](int x) { return RECT{x, 10, x + extent.cx + 1, 10 + extent.cy + 1}; };
    std::vector<POINT> letters = PixelsOf(canvas, area(10), RGB(0, 0, 0));
    // Guards the comparisons below, which would prove nothing if no letters had been drawn.
    ASSERT_GT(letters.size(), 20u);
    // As many shadow pixels as letter pixels, and each letter pixel among them: the two shapes are
    // the same.
    EXPECT_EQ(PixelsOf(canvas, area(40), GetSysColor(COLOR_3DSHADOW)).size(), letters.size());
    std::vector<POINT> shadow = PixelsOf(canvas, area(40), GetSysColor(COLOR_3DSHADOW));
    for (POINT p : letters)
        EXPECT_TRUE(Contains(shadow, p));
    EXPECT_FALSE(PixelsOf(canvas, area(40), GetSysColor(COLOR_3DHILIGHT)).empty());
    std::vector<POINT> mono = PixelsOf(canvas, area(70), RGB(255, 0, 0));
    EXPECT_EQ(mono.size(), letters.size()) << "one colour, the brush's";
    std::vector<POINT> dithered = PixelsOf(canvas, area(100), RGB(255, 0, 0));
    // The dither keeps the pixels whose canvas coordinates have an even sum. Letter pixel 2,2 sits
    // at 102,12, sum 114, and stays; 1,2 sits at 101,12, sum 113, and is dropped. Counting from
    // the text's own corner gives the same result, as 100 + 10 is even.
    size_t on_grid = 0;
    for (POINT p : letters)
        if ((100 + p.x + 10 + p.y) % 2 == 0) ++on_grid;
    EXPECT_EQ(dithered.size(), on_grid) << "every other pixel of the letters";
    for (POINT p : dithered)
        EXPECT_TRUE(Contains(letters, p));
    std::vector<POINT> one = PixelsOf(canvas, area(130), RGB(0, 0, 0));
    // Some pixels, but fewer than both letters have, fits a single letter; the exact shape is not
    // checked.
    EXPECT_GT(one.size(), 5u);
    EXPECT_LT(one.size(), letters.size()) << "the A alone";
}

TEST_F(FrameControlTest, PrefixTextUnderlinesItsMnemonicUnlessHidden) {
    HDC dc = Fresh();
    SetTextColor(dc, RGB(0, 0, 0));
    // The & marks the H as the mnemonic. The three drawings differ only in how they treat it.
    const char* text = "&Hi";
    EXPECT_TRUE(DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text), 0, 10, 10, 0, 0,
                           DST_PREFIXTEXT));
    EXPECT_TRUE(DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text), 0, 60, 10, 0, 0,
                           DST_PREFIXTEXT | DSS_HIDEPREFIX));
    EXPECT_TRUE(DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text), 0, 110, 10, 0, 0,
                           DST_TEXT));
    ReleaseDC(canvas, dc);
    // Counting black pixels is enough to compare the drawings. The areas are 40 wide and start 50
    // apart, so they do not overlap.
    auto count = [&](int x) {
        return PixelsOf(canvas, RECT{x, 10, x + 40, 30}, RGB(0, 0, 0)).size();
    };
    // Both drawings show the same letters, so the surplus is the underline.
    EXPECT_GT(count(10), count(60)) << "the line under the H";
    EXPECT_GT(count(110), count(10)) << "DST_TEXT shows the & itself";
}

TEST_F(FrameControlTest, IconsAndDrawingsOfOnesOwnTakeTheStatesToo) {
    // A 16 x 16 icon: a black square in a clear frame.
    std::vector<uint32_t> colour(16 * 16, 0x000000);
    // One bit for each pixel, two bytes for each row. A set bit leaves the ground showing, so 0xFF
    // starts the mask off as wholly clear.
    std::vector<BYTE> mask(2 * 16, 0xFF);
    // In rows 4 to 11 the byte 0xF0 clears the bits of columns 4 to 7 and 0x0F those of columns 8
    // to 11, which opens an 8 x 8 square.
    for (int y = 4; y < 12; ++y)
        mask[y * 2] = 0xF0, mask[y * 2 + 1] = 0x0F; // columns 4 to 11 shown
    HBITMAP colour_bitmap = CreateBitmap(16, 16, 1, 32, colour.data());
    HBITMAP mask_bitmap = CreateBitmap(16, 16, 1, 1, mask.data());
    ICONINFO info{TRUE, 0, 0, mask_bitmap, colour_bitmap};
    // The icon gets its own copies of the two bitmaps, so they still belong to the test and are
    // deleted at its end.
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    struct Call {
        int cx, cy;
        LPARAM data;
        WPARAM extra;
    };
    // Static because `draw` must convert to a plain function pointer: such a lambda can capture
    // nothing and reaches only statics.
    static std::vector<Call> calls;
    // The list outlives the test body, so a repeated run in the same process would otherwise find
    // the old calls in it.
    calls.clear();
    // Paints the same square as the icon's, so one set of checks serves both. It is not told where
    // on the canvas it is drawn and paints from 0,0, so the origin must have been moved before the
    // call.
    auto draw = [](HDC dc, LPARAM data, WPARAM extra, int cx, int cy) -> BOOL {
        calls.push_back(Call{cx, cy, data, extra});
        RECT square{4, 4, 12, 12};
        FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return TRUE;
    };
    HDC dc = Fresh();
    EXPECT_TRUE(DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 10, 10, 0, 0,
                           DST_ICON));
    EXPECT_TRUE(DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 40, 10, 0, 0,
                           DST_ICON | DSS_DISABLED));
    // The 7 is the data and the 9 the extra value; both must reach the callback unchanged. The
    // size is given because a drawing of one's own has none that could be looked up.
    EXPECT_TRUE(DrawStateA(dc, nullptr, draw, 7, 9, 70, 10, 16, 16, DST_COMPLEX));
    EXPECT_TRUE(DrawStateA(dc, nullptr, draw, 7, 9, 100, 10, 16, 16, DST_COMPLEX | DSS_DISABLED));
    // With nothing to call, the drawing fails, and `calls` must not grow.
    EXPECT_FALSE(DrawStateA(dc, nullptr, nullptr, 0, 0, 130, 10, 16, 16, DST_COMPLEX))
        << "no callback";
    ReleaseDC(canvas, dc);
    // The icon at 10 and the callback's drawing at 70. The square's first and last pixels, offsets
    // 4,4 and 11,11, are tested along with one just left of it.
    for (int x : {10, 70}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(At(x + 4, 14), RGB(0, 0, 0));
        EXPECT_EQ(At(x + 11, 21), RGB(0, 0, 0));
        EXPECT_EQ(At(x + 3, 14), ground) << "the ground shows around the square";
    }
    // The disabled pair. Offset 12,12 is outside the square but one step from its last corner, so
    // it shows the highlight.
    for (int x : {40, 100}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(At(x + 4, 14), GetSysColor(COLOR_3DSHADOW));
        EXPECT_EQ(At(x + 11, 21), GetSysColor(COLOR_3DSHADOW));
        EXPECT_EQ(At(x + 12, 22), GetSysColor(COLOR_3DHILIGHT)) << "a pixel down and right";
        EXPECT_EQ(At(x + 3, 14), ground);
    }
    // One call for each of the two successful drawings: the disabled state does not call back a
    // second time. The entries are read below, so a wrong count ends the test.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].cx, 16);
    EXPECT_EQ(calls[0].cy, 16);
    EXPECT_EQ(calls[0].data, 7);
    EXPECT_EQ(calls[0].extra, 9u);
    DestroyIcon(icon);
    DeleteObject(colour_bitmap);
    DeleteObject(mask_bitmap);
}

// A picture of every kind, to be looked at.
TEST_F(FrameControlTest, EveryKindLeavesItsPicture) {
    HDC dc = Fresh();
    RECT all{0, 0, 420, 300};
    // The button face replaces the ground, so that the controls appear on their usual background.
    FillRect(dc, &all, GetSysColorBrush(COLOR_3DFACE));
    // What the table test's cases hold, less the name and the spots, since nothing is compared
    // here.
    struct Cell {
        UINT type, state;
        SIZE size;
    };
    const std::vector<std::vector<Cell>> rows = {
        {{DFC_BUTTON, DFCS_BUTTONPUSH, {40, 20}},
         {DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED, {40, 20}},
         {DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_CHECKED, {40, 20}},
         {DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_FLAT, {40, 20}},
         {DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_MONO, {40, 20}}},
        {{DFC_BUTTON, DFCS_BUTTONCHECK, {13, 13}},
         {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED, {13, 13}},
         {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_PUSHED, {13, 13}},
         {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE, {13, 13}},
         {DFC_BUTTON, DFCS_BUTTON3STATE | DFCS_CHECKED, {13, 13}},
         {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_FLAT, {13, 13}},
         {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_MONO, {13, 13}},
         {DFC_BUTTON, DFCS_BUTTONRADIO, {12, 12}},
         {DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED, {12, 12}},
         {DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED | DFCS_INACTIVE, {12, 12}},
         {DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED | DFCS_FLAT, {12, 12}},
         {DFC_BUTTON, DFCS_BUTTONRADIOMASK, {12, 12}}},
        {{DFC_SCROLL, DFCS_SCROLLUP, {16, 16}},
         {DFC_SCROLL, DFCS_SCROLLDOWN, {16, 16}},
         {DFC_SCROLL, DFCS_SCROLLLEFT, {16, 16}},
         {DFC_SCROLL, DFCS_SCROLLRIGHT, {16, 16}},
         {DFC_SCROLL, DFCS_SCROLLUP | DFCS_PUSHED, {16, 16}},
         {DFC_SCROLL, DFCS_SCROLLUP | DFCS_INACTIVE, {16, 16}},
         {DFC_SCROLL, DFCS_SCROLLUP | DFCS_FLAT, {16, 16}},
         {DFC_SCROLL, DFCS_SCROLLCOMBOBOX, {17, 20}},
         {DFC_SCROLL, DFCS_SCROLLSIZEGRIP, {16, 16}},
         {DFC_SCROLL, DFCS_SCROLLSIZEGRIPRIGHT, {16, 16}}},
        {{DFC_CAPTION, DFCS_CAPTIONCLOSE, {16, 14}},
         {DFC_CAPTION, DFCS_CAPTIONMIN, {16, 14}},
         {DFC_CAPTION, DFCS_CAPTIONMAX, {16, 14}},
         {DFC_CAPTION, DFCS_CAPTIONRESTORE, {16, 14}},
         {DFC_CAPTION, DFCS_CAPTIONHELP, {16, 14}},
         {DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_PUSHED, {16, 14}},
         {DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_INACTIVE, {16, 14}},
         {DFC_MENU, DFCS_MENUCHECK, {16, 16}},
         {DFC_MENU, DFCS_MENUBULLET, {16, 16}},
         {DFC_MENU, DFCS_MENUARROW, {16, 16}},
         {DFC_MENU, DFCS_MENUARROWRIGHT, {16, 16}}},
    };
    // `y` runs on through the whole picture: the rows of controls, then the edges, then the text.
    // After the first row, 20 high, it is 8 + 20 + 10 = 38.
    int y = 8;
    for (const auto& row : rows) {
        int x = 8, tallest = 0;
        for (const Cell& c : row) {
            RECT r{x, y, x + c.size.cx, y + c.size.cy};
            DrawFrameControl(dc, &r, c.type, c.state);
            x += c.size.cx + 8;
            // Sizes vary within a row, so the next row starts below the tallest control.
            tallest = std::max<int>(tallest, c.size.cy);
        }
        y += tallest + 10;
    }
    // The edges.
    const UINT edges[] = {EDGE_RAISED, EDGE_SUNKEN,     EDGE_ETCHED,
                          EDGE_BUMP,   BDR_RAISEDINNER, BDR_SUNKENOUTER};
    int x = 8;
    for (UINT edge : edges) {
        RECT r{x, y, x + 30, y + 24};
        DrawEdge(dc, &r, edge, BF_RECT);
        // A cell 30 wide and a gap of 8.
        x += 38;
    }
    // Goes on in the same row, as `x` is not set back. Nine cells of 38 end below the canvas width
    // of 420.
    for (UINT flags : {BF_RECT | BF_SOFT | BF_MIDDLE, BF_RECT | BF_FLAT | BF_MIDDLE,
                       BF_RECT | BF_MONO | BF_MIDDLE}) {
        RECT r{x, y, x + 30, y + 24};
        DrawEdge(dc, &r, EDGE_RAISED, flags);
        x += 38;
    }
    // The height of an edge cell, 24, and a gap of 10.
    y += 34;
    // The states of text and of a bitmap.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    HBITMAP bitmap = SixteenColourBitmap();
    x = 8;
    for (UINT state : {DSS_NORMAL, DSS_DISABLED, DSS_MONO, DSS_UNION}) {
        // The text and, 60 pixels to its right, the bitmap in the same state. The brush matters
        // for the one-coloured state; it belongs to the system, so it is not deleted.
        DrawStateA(dc, GetSysColorBrush(COLOR_HIGHLIGHT), nullptr,
                   reinterpret_cast<LPARAM>("&Schedule"), 0, x, y, 0, 0, DST_PREFIXTEXT | state);
        DrawStateA(dc, GetSysColorBrush(COLOR_HIGHLIGHT), nullptr, reinterpret_cast<LPARAM>(bitmap),
                   0, x + 60, y, 0, 0, DST_BITMAP | state);
        // Four steps of 90 from 8 put the last pair at 278 and its bitmap at 338, still on the
        // canvas.
        x += 90;
    }
    ReleaseDC(canvas, dc);
    DeleteObject(bitmap);
    // Only the saving is checked. The picture is for the eye, so a wrongly drawn control does not
    // fail this test.
    EXPECT_TRUE(
        dawnrig::test::save_png(canvas, dawnrig::test::artifact_dir() + "/frame_controls.png"));
}

} // namespace
