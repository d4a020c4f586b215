// Paths and clipping: figures collected in a path bracket, filled by pixel
// centres, turned into the clip (text outlines included) and combined with
// the clip region by each mode; the clip holding for every drawing call
// until RestoreDC or the DC's release; region arithmetic; and the logo's
// font, whose cell height and width are kept exactly.
#include "gdi/fonts.h"
#include "gdi/region.h"
#include "surface_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using dawnrig::test::black;
using dawnrig::test::white;

constexpr COLORREF red = RGB(200, 0, 0);
constexpr COLORREF green = RGB(0, 160, 0);

// A positive height asks for the height of the whole cell, a negative one for the height of the
// characters without internal leading. A width of 0 leaves the proportions to the font mapper. The
// caller owns the font and has to delete it.
HFONT MakeFont(const char* face, LONG height, LONG width = 0, LONG weight = FW_NORMAL) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = weight;
    // The structure starts zeroed and the last byte is not written, so a name cut to fit still
    // ends in a null.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

// The About box's logo, step by step as the program draws it.
BYTE DrawLogo(HDC dc, int x, int y, const char* text, int step, BYTE shade) {
    LOGFONTA lf{};
    lf.lfHeight = 100;
    lf.lfWidth = 50;
    std::strcpy(lf.lfFaceName, "Times New Roman");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ previous = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    int length = static_cast<int>(std::strlen(text));
    // Inside the bracket TextOutA records the letters' outlines and paints nothing. The
    // transparent mode set above matters here: an opaque background would add the text's cell to
    // the path.
    BeginPath(dc);
    TextOutA(dc, x, y, text, length);
    EndPath(dc);
    // RGN_COPY replaces whatever clip the DC had. The clip is still in place on return, so the
    // caller must release or restore the DC before drawing elsewhere.
    SelectClipPath(dc, RGN_COPY);
    SIZE size{};
    GetTextExtentPoint32A(dc, text, length, &size);
    // The text height sets the number of bands. With y = 10 and a height of 100, top runs from 10
    // to 108 in steps of 2, which is 50 bands, the last ending at 110.
    for (int top = y; top <= y + size.cy - 2; top += 2) {
        // The text is centred on x, so a band from 0 to 2 * x reaches equally far on both sides;
        // the clip cuts it down to the letters.
        RECT band{0, top, 2 * x, top + 2};
        HBRUSH brush = CreateSolidBrush(RGB(0, shade, 255));
        FillRect(dc, &band, brush);
        DeleteObject(brush);
        // The cast wraps modulo 256. From 255, fifty steps of 5 end at 5, while fifty steps of 15
        // give -495, which wraps to 17. The value returned is one step past the shade of the last
        // band.
        shade = static_cast<BYTE>(shade - step);
    }
    // The font has to leave the DC before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(font);
    return shade;
}

class PathTest : public dawnrig::test::SurfaceTest {
  protected:
    // The rectangle overshoots the surface by 10 on each side, so whatever stays unpainted was
    // held back by the clip.
    void FillAll(COLORREF colour) {
        RECT all{-10, -10, width + 10, height + 10};
        FillRect(dc, &all, Keep(CreateSolidBrush(colour)));
    }
    // Leaves a finished path in the DC for the next call that uses one, such as SelectClipPath.
    // The rectangle itself is not drawn.
    void RectanglePath(int l, int t, int r, int b) {
        BeginPath(dc);
        Rectangle(dc, l, t, r, b);
        EndPath(dc);
    }
    // Half-open, as GDI rectangles are: for {10, 10, 30, 30} the pixel 29 is in and 30 is out, so
    // rectangles that share an edge share no pixel.
    static bool In(int x, int y, const RECT& r) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    }
};

TEST_F(PathTest, FillPathCoversThePixelsWhoseCentresAreInside) {
    const std::map<COLORREF, char> key{{white, '.'}, {red, 'o'}};
    const struct {
        const char* name;
        int mode;
        // Runs between BeginPath and EndPath, so its drawing calls add figures to the path.
        std::function<void(HDC)> figures;
        std::vector<std::string> pixels;
    } cases[] = {
        // clang-format off
        {"rectangle", ALTERNATE, [](HDC dc) { Rectangle(dc, 1, 1, 5, 4); }, {
            "........",
            ".oooo...",
            ".oooo...",
            ".oooo...",
            "........",
            "........",
        }},
        {"triangle by lines", ALTERNATE, [](HDC dc) {
            // The slanted side runs from (8, 0) to (0, 6). In row 0 the centres lie at y = 0.5,
            // where the side is at x = 7.33, so the centres 0.5 to 6.5 are inside and 7 pixels are
            // filled. In row 3 it is at 3.33, which leaves 3.
            MoveToEx(dc, 0, 0, nullptr);
            LineTo(dc, 8, 0);
            LineTo(dc, 0, 6);
            CloseFigure(dc);
        }, {
            "ooooooo.",
            "oooooo..",
            "ooooo...",
            "ooo.....",
            "oo......",
            "o.......",
        }},
        {"overlapping squares, alternate", ALTERNATE, [](HDC dc) {
            // The squares share columns 2 to 4 of rows 2 to 4. A ray from there crosses two edges,
            // an even number, so alternate mode leaves a hole.
            Rectangle(dc, 0, 0, 5, 5);
            Rectangle(dc, 2, 2, 7, 6);
        }, {
            "ooooo...",
            "ooooo...",
            "oo...oo.",
            "oo...oo.",
            "oo...oo.",
            "..ooooo.",
        }},
        {"overlapping squares, winding", WINDING, [](HDC dc) {
            // The same figures as above. Both squares are traced in the same direction, so the
            // winding number in the overlap is 2 rather than 0 and it is filled.
            Rectangle(dc, 0, 0, 5, 5);
            Rectangle(dc, 2, 2, 7, 6);
        }, {
            "ooooo...",
            "ooooo...",
            "ooooooo.",
            "ooooooo.",
            "ooooooo.",
            "..ooooo.",
        }},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        SelectObject(dc, Keep(CreateSolidBrush(red)));
        SetPolyFillMode(dc, c.mode);
        ASSERT_TRUE(BeginPath(dc));
        c.figures(dc);
        // Checked while the bracket is still open: the figures must have been recorded without
        // touching the surface.
        EXPECT_EQ(Colours({0, 0, width, height}), std::set<COLORREF>{white}) << "nothing drawn yet";
        ASSERT_TRUE(EndPath(dc));
        ASSERT_TRUE(FillPath(dc));
        EXPECT_EQ(Picture({0, 0, 8, 6}, key), c.pixels);
        // A successful fill discards the path, so a second call finds none and fails.
        EXPECT_FALSE(FillPath(dc)) << "the path is used up";
    }
}

TEST_F(PathTest, StrokePathAndPolylineDrawWithThePen) {
    const std::map<COLORREF, char> key{{white, '.'}, {red, 'o'}, {green, '#'}};
    // Pen and brush have different colours so that the picture tells outline from interior.
    // StrokePath must leave the interior white although a green brush is selected.
    SelectObject(dc, Keep(CreatePen(PS_SOLID, 1, red)));
    SelectObject(dc, Keep(CreateSolidBrush(green)));
    BeginPath(dc);
    // The pen follows the path's own coordinates, so the outline includes column 6 and row 5,
    // which a fill of the same path would leave out.
    Rectangle(dc, 1, 1, 6, 5);
    EndPath(dc);
    ASSERT_TRUE(StrokePath(dc));
    // The end point of a line is not drawn: column 11 is red in rows 1 to 3 and still white at
    // (11, 4).
    const POINT line[] = {{8, 1}, {11, 1}, {11, 4}};
    ASSERT_TRUE(Polyline(dc, line, 3));
    BeginPath(dc);
    Rectangle(dc, 1, 6, 5, 9);
    EndPath(dc);
    // The outline takes columns 1 to 5 and rows 6 to 9, leaving green in columns 2 to 4 of rows 7
    // and 8. Pixels that belong to both fill and outline show the pen.
    ASSERT_TRUE(StrokeAndFillPath(dc));
    EXPECT_EQ(Picture({0, 0, 13, 10}, key), (std::vector<std::string>{
                                                ".............",
                                                ".oooooo.oooo.",
                                                ".o....o....o.",
                                                ".o....o....o.",
                                                ".o....o......",
                                                ".oooooo......",
                                                ".ooooo.......",
                                                ".o###o.......",
                                                ".o###o.......",
                                                ".ooooo.......",
                                            }));
}

TEST_F(PathTest, PathCallsNeedTheirBracket) {
    EXPECT_FALSE(EndPath(dc)) << "no path open";
    EXPECT_FALSE(SelectClipPath(dc, RGN_COPY)) << "no path";
    ASSERT_TRUE(BeginPath(dc));
    Rectangle(dc, 0, 0, 10, 10);
    EXPECT_FALSE(SelectClipPath(dc, RGN_COPY)) << "still open";
    EXPECT_FALSE(FillPath(dc));
    // The two failed calls above must not have closed the bracket, or there would be nothing left
    // to abort here.
    ASSERT_TRUE(AbortPath(dc));
    EXPECT_FALSE(EndPath(dc)) << "aborted";
    // FillRect is no path call: it draws inside the bracket too.
    BeginPath(dc);
    // The fill reaches the surface at once and adds no figure, so the path that EndPath closes is
    // empty.
    FillAll(green);
    EndPath(dc);
    EXPECT_EQ(At(50, 50), green);
    // An empty path is still a path, unlike the missing one above, so the call succeeds. The red
    // fill that follows then changes nothing.
    EXPECT_TRUE(SelectClipPath(dc, RGN_COPY)) << "an empty path clips everything away";
    FillAll(red);
    EXPECT_EQ(At(50, 50), green);
    // An unknown mode is refused with 0 and the current mode stays as it was.
    EXPECT_EQ(SetPolyFillMode(dc, 7), 0);
    EXPECT_EQ(GetPolyFillMode(dc), ALTERNATE);
}

TEST_F(PathTest, SelectClipPathCombinesWithTheClipRegionByMode) {
    // The rectangles overlap in columns and rows 20 to 29, so pixels occur in a alone, in b alone,
    // in both and in neither, which tells the modes apart.
    const RECT a{10, 10, 30, 30}, b{20, 20, 40, 40};
    const struct {
        const char* name;
        // Without an earlier clip the path is combined with the whole surface: or then leaves
        // everything visible, and diff leaves all but b.
        bool clip_first;
        int mode;
        // The expected result for one pixel, given whether it lies in the earlier clip's rectangle
        // and in the path's.
        bool (*inside)(bool in_a, bool in_b);
    } cases[] = {
        {"and", true, RGN_AND, [](bool x, bool y) { return x && y; }},
        {"or", true, RGN_OR, [](bool x, bool y) { return x || y; }},
        {"xor", true, RGN_XOR, [](bool x, bool y) { return x != y; }},
        {"diff", true, RGN_DIFF, [](bool x, bool y) { return x && !y; }},
        {"copy", true, RGN_COPY, [](bool, bool y) { return y; }},
        {"and, no clip before", false, RGN_AND, [](bool, bool y) { return y; }},
        {"or, no clip before", false, RGN_OR, [](bool, bool) { return true; }},
        {"diff, no clip before", false, RGN_DIFF, [](bool, bool y) { return !y; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // The clip must be set before the path is selected, because it is the left operand: diff
        // gives a without b, not b without a.
        if (c.clip_first) IntersectClipRect(dc, a.left, a.top, a.right, a.bottom);
        RectanglePath(b.left, b.top, b.right, b.bottom);
        ASSERT_TRUE(SelectClipPath(dc, c.mode));
        FillAll(red);
        // The 50 by 50 area holds both rectangles and a margin around them, so paint that leaks
        // past the clip is seen too.
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ(At(x, y), c.inside(In(x, y, a), In(x, y, b)) ? red : white)
                    << x << ", " << y;
    }
}

TEST_F(PathTest, TheClipHoldsForEveryDrawingCallUntilRestoreDc) {
    HDC memory = KeepDc(CreateCompatibleDC(dc));
    // Gives the memory DC a bitmap of the surface's size. It is filled red below, so the blits
    // copy the same colour that the other calls draw with.
    SelectObject(memory, Keep(CreateCompatibleBitmap(dc, width, height)));
    RECT all{0, 0, width, height};
    FillRect(memory, &all, Keep(CreateSolidBrush(red)));
    HFONT big = Keep(MakeFont("Arial", -60, 0, FW_BOLD));
    const struct {
        const char* name;
        std::function<void(HDC)> draw;
    } cases[] = {
        {"FillRect", [&](HDC d) { FillRect(d, &all, Keep(CreateSolidBrush(red))); }},
        {"Rectangle", [](HDC d) { Rectangle(d, 0, 0, 100, 100); }},
        {"Ellipse", [](HDC d) { Ellipse(d, 0, 0, 100, 100); }},
        {"RoundRect", [](HDC d) { RoundRect(d, 0, 0, 100, 100, 20, 20); }},
        {"Polygon",
         [](HDC d) {
             // The triangle's slanted side runs along x + y = 100, so the clip square lies wholly
             // within it.
             POINT p[] = {{0, 0}, {100, 0}, {0, 100}};
             Polygon(d, p, 3);
         }},
        {"LineTo",
         [&](HDC d) {
             // At 9 pixels wide the line passes through the clip square, between about y = 27 and
             // 29, and sticks out on both sides.
             SelectObject(d, Keep(CreatePen(PS_SOLID, 9, red)));
             MoveToEx(d, 0, 25, nullptr);
             LineTo(d, 100, 35);
         }},
        {"TextOutA",
         [&](HDC d) {
             SelectObject(d, big);
             // The red comes from the text's background: the default background mode is opaque, so
             // the cells behind the letters are filled with it.
             SetBkColor(d, red);
             TextOutA(d, 0, 0, "MMMM", 4);
         }},
        {"SetPixel",
         [](HDC d) {
             // The diagonal runs from (0, 0) to (59, 59) and crosses the clip square from 20 to
             // 39.
             for (int i = 0; i < 60; ++i)
                 SetPixel(d, i, i, red);
         }},
        {"BitBlt", [&](HDC d) { BitBlt(d, 0, 0, width, height, memory, 0, 0, SRCCOPY); }},
        {"StretchBlt", [&](HDC d) { StretchBlt(d, 0, 0, 100, 100, memory, 0, 0, 5, 5, SRCCOPY); }},
        {"PatBlt", [](HDC d) { PatBlt(d, 0, 0, 100, 100, PATCOPY); }},
    };
    const RECT b{20, 20, 40, 40};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        SelectObject(dc, Keep(CreateSolidBrush(red)));
        SelectObject(dc, Keep(CreatePen(PS_SOLID, 1, red)));
        // Saved after the brush and pen are selected but before the clip is set, so that RestoreDC
        // goes back to a state without the clip.
        int saved = SaveDC(dc);
        RectanglePath(b.left, b.top, b.right, b.bottom);
        ASSERT_TRUE(SelectClipPath(dc, RGN_COPY));
        c.draw(dc);
        // Keeps a call that draws nothing from passing: outside the square all pixels must be
        // white, and inside at least one must be red.
        bool painted_inside = false;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (In(x, y, b))
                    painted_inside |= At(x, y) == red;
                else
                    ASSERT_EQ(At(x, y), white) << x << ", " << y;
            }
        EXPECT_TRUE(painted_inside);
        ASSERT_TRUE(RestoreDC(dc, saved));
        // (5, 5) lies outside the old clip square, so green there shows that the clip is gone.
        FillAll(green);
        EXPECT_EQ(At(5, 5), green) << "RestoreDC took the clip away";
    }
}

TEST_F(PathTest, ClipRectanglesNarrowAndWidenWhatIsVisible) {
    RECT box{};
    // With no clip set the box is the whole surface, a single rectangle.
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, width);
    EXPECT_EQ(IntersectClipRect(dc, 10, 10, 50, 40), SIMPLEREGION);
    // Cutting a hole out of the middle leaves a shape that one rectangle cannot describe, hence
    // the complex result.
    EXPECT_EQ(ExcludeClipRect(dc, 20, 20, 30, 30), COMPLEXREGION);
    // The box is the bounding rectangle and takes no notice of the hole, so it is still 10, 10,
    // 50, 40.
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.right, 50);
    EXPECT_EQ(box.bottom, 40);
    EXPECT_TRUE(PtVisible(dc, 15, 15));
    EXPECT_FALSE(PtVisible(dc, 25, 25));
    EXPECT_FALSE(PtVisible(dc, 5, 5));
    FillAll(red);
    EXPECT_EQ(At(15, 15), red);
    EXPECT_EQ(At(25, 25), white);
    // This rectangle does not meet the current clip, so nothing stays visible. Intersecting can
    // only narrow a clip; the null region below is what removes it.
    EXPECT_EQ(IntersectClipRect(dc, 100, 100, 110, 110), NULLREGION);
    EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
    FillAll(green);
    EXPECT_EQ(At(25, 25), green);

    // Region objects clip too, in the DC's device units.
    HRGN rgn = Keep(CreateRectRgn(0, 0, 5, 5));
    HRGN other = Keep(CreateRectRgn(3, 3, 8, 8));
    // The destination is also a source, so the result must not overwrite the operand while it is
    // still being read. (7, 1) then lies in the bounding box of the union but in neither square.
    EXPECT_EQ(CombineRgn(rgn, rgn, other, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(rgn, 7, 7));
    EXPECT_FALSE(PtInRegion(rgn, 7, 1));
    EXPECT_EQ(SelectClipRgn(dc, rgn), COMPLEXREGION);
    FillAll(red);
    EXPECT_EQ(At(7, 7), red);
    EXPECT_EQ(At(7, 1), green);
    // Returns 1 when a clip is set and replaces the contents of the region passed in, so the box
    // read next is that of the union, ending at 8, not of the old square.
    EXPECT_EQ(GetClipRgn(dc, other), 1);
    EXPECT_EQ(GetRgnBox(other, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 8);
}

TEST_F(PathTest, PathsBecomeRegionsThatMoveAndFill) {
    BeginPath(dc);
    Ellipse(dc, 10, 10, 30, 20);
    EndPath(dc);
    // Turns the path into a region owned by the caller and uses the path up, as the next call
    // shows.
    HRGN rgn = Keep(PathToRegion(dc));
    ASSERT_NE(rgn, nullptr);
    EXPECT_EQ(PathToRegion(dc), nullptr) << "the path is used up";
    RECT box{};
    EXPECT_EQ(GetRgnBox(rgn, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.right, 30);
    EXPECT_EQ(box.bottom, 20);
    EXPECT_FALSE(PtInRegion(rgn, 10, 10)) << "a corner outside the ellipse";
    // The bounding box moves from 10, 10, 30, 20 to 60, 15, 80, 25, and the pixels below are
    // checked at the new place.
    EXPECT_EQ(OffsetRgn(rgn, 50, 5), COMPLEXREGION);
    ASSERT_TRUE(FillRgn(dc, rgn, Keep(CreateSolidBrush(red))));
    EXPECT_EQ(At(70, 20), red);
    // The moved ellipse has its centre at (70, 20) and radii 10 and 5. This pixel's centre gives
    // 0.95² + 0.1² = 0.91, inside; the corner at (60, 15) gives 0.95² + 0.9² = 1.71, outside.
    EXPECT_EQ(At(60, 20), red) << "the left end";
    EXPECT_EQ(At(70, 15), red) << "the top";
    EXPECT_EQ(At(70, 25), white) << "the bottom edge is outside";
    EXPECT_EQ(At(60, 15), white) << "a corner";
    EXPECT_EQ(At(20, 15), white) << "moved away";
}

TEST_F(PathTest, ATextClipPathLetsPaintInsideTheLettersOnly) {
    Reset(white, 360, 130);
    const int x = 180, y = 10;
    // The bands have no red component, so none of them is white and the count below can take any
    // pixel that is not white as painted.
    DrawLogo(dc, x, y, "KTZ", 5, 255);
    // The same text drawn plainly, as the reference for where the letters are.
    auto plain = std::make_shared<layer::Surface>(360, 130, white);
    HDC reference =
        layer::gdi::create_window_dc(plain, POINT{0, 0}, {RECT{0, 0, 360, 130}}, nullptr);
    // Font, alignment and position must match those in DrawLogo, or the two pictures would be
    // offset from each other.
    HFONT font = MakeFont("Times New Roman", 100, 50);
    SelectObject(reference, font);
    SetBkMode(reference, TRANSPARENT);
    SetTextAlign(reference, TA_CENTER | TA_TOP);
    SetTextColor(reference, black);
    TextOutA(reference, x, y, "KTZ", 3);
    int ink = 0, painted = 0, differ = 0;
    for (int py = 0; py < 130; ++py)
        for (int px = 0; px < 360; ++px) {
            bool in_letter = plain->pixel(px, py) == black;
            bool is_painted = At(px, py) != white;
            ink += in_letter;
            painted += is_painted;
            differ += in_letter != is_painted;
        }
    EXPECT_GT(ink, 3000);
    // Clip and plain text may disagree on a few edge pixels, so up to a twentieth is allowed: with
    // 3000 pixels of ink, fewer than 150.
    EXPECT_LT(differ, ink / 20) << "the clip is the letters' outline";
    const layer::gdi::FontInstance& f = layer::gdi::font_instance(font);
    // The middle of the T: the text starts half its extent left of x, then come the K's advance
    // and half of the T's.
    int stem = x - f.extent("KTZ") / 2 + f.advances['K'] + f.advances['T'] / 2;
    EXPECT_NE(At(stem, y + 50), white) << "the T's stem";
    EXPECT_EQ(At(stem, y + 3), white) << "above the capitals";
    EXPECT_EQ(At(stem, y + 88), white) << "below the baseline";
    EXPECT_EQ(At(5, y + 50), white) << "left of the text";
    // The DC goes first, as the font is still selected in it.
    layer::gdi::release_window_dc(reference);
    DeleteObject(font);
}

TEST(LogoTest, DrawLogoPaintsFiftyTwoPixelBandsInsideTheLettersOfAWindow) {
    dawnrig::test::reset();
    // A class name can be registered once per process, so the static keeps a repeated run of the
    // test from failing here.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        // The white background is what the scan below takes as unpainted.
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "LogoWindow";
        return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    HWND window = CreateWindowExA(0, "LogoWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 360, 130,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    dawnrig::test::pump();
    const int x = 180, y = 10;
    HDC dc = GetDC(window);
    EXPECT_EQ(DrawLogo(dc, x, y, "KTZ", 5, 255), 255 - 50 * 5) << "fifty bands";
    ReleaseDC(window, dc);
    // DrawLogo leaves its clip set, so each drawing gets a DC of its own.
    dc = GetDC(window);
    EXPECT_EQ(DrawLogo(dc, x, y, "KTZ", 15, 255), BYTE(255 - 50 * 15));
    ReleaseDC(window, dc);
    // The still logo again over the animated one, as a repaint does.
    dc = GetDC(window);
    // Has to cover all the letter pixels of the previous run, whose shades wrapped round; any left
    // over would fail the colour check below.
    DrawLogo(dc, x, y, "KTZ", 5, 255);
    ReleaseDC(window, dc);

    int painted = 0, rows_with_paint = 0;
    for (int py = 0; py < 130; ++py) {
        bool row_painted = false;
        for (int px = 0; px < 360; ++px) {
            COLORREF c = dawnrig::test::pixel(window, px, py);
            if (c == white) continue;
            ++painted;
            row_painted = true;
            // Two rows make a band: rows 10 and 11 are band 0 with green 255, and row 109 is band
            // 49 with green 10. Row 9 would also divide to 0, which is why py >= y is tested
            // separately.
            int band = (py - y) / 2;
            ASSERT_TRUE(py >= y && band < 50) << px << ", " << py;
            ASSERT_EQ(c, RGB(0, 255 - 5 * band, 255)) << px << ", " << py;
        }
        rows_with_paint += row_painted;
    }
    EXPECT_GT(painted, 3000);
    EXPECT_GT(rows_with_paint, 50) << "the capitals span many bands";
    EXPECT_TRUE(dawnrig::test::save_png(window, dawnrig::test::artifact_dir() + "/logo.png"));

    // A released DC keeps nothing: the next one paints everywhere.
    dc = GetDC(window);
    RECT all{0, 0, 360, 130};
    // (2, 2) lies outside the letters, so it would stay white if the clip had outlived the
    // release.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(window, dc);
    EXPECT_EQ(dawnrig::test::pixel(window, 2, 2), black);
    dawnrig::test::reset();
}

TEST(LogoTest, PositiveHeightsAreCellHeightsAndWidthsScaleTheGlyphs) {
    const char* alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const struct {
        const char* face;
        LONG height, width;
    } cases[] = {
        {"Times New Roman", 100, 50},
        {"Times New Roman", 100, 25},
        {"Times New Roman", 100, 0},
        {"Times New Roman", 13, 0},
        {"Arial", 20, 10},
        {"Arial", 37, 40},
    };
    // A null window gives the DC of the screen, which is enough for measuring text.
    HDC dc = GetDC(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height) + " x " +
                     std::to_string(c.width));
        HFONT font = MakeFont(c.face, c.height, c.width);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        EXPECT_EQ(tm.tmHeight, c.height);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, c.height);
        SIZE size{};
        GetTextExtentPoint32A(dc, "KTZ", 3, &size);
        EXPECT_EQ(size.cy, c.height);
        // With width 0 the font's own proportions apply, so there is no requested average to
        // compare with.
        if (c.width != 0) {
            EXPECT_EQ(tm.tmAveCharWidth, c.width);
            GetTextExtentPoint32A(dc, alphabet, 52, &size);
            // The 52 letters are averaged because single ones differ widely. For a width of 50 the
            // mean may lie between 37.5 and 62.5.
            EXPECT_NEAR(size.cx / 52.0, c.width, c.width * 0.25) << "letters near the average";
        }
        SelectObject(dc, old);
        DeleteObject(font);
    }
    // Twice the width, twice as wide.
    HFONT wide = MakeFont("Times New Roman", 100, 50),
          narrow = MakeFont("Times New Roman", 100, 25);
    int wide_extent = layer::gdi::font_instance(wide).extent("KTZ");
    int narrow_extent = layer::gdi::font_instance(narrow).extent("KTZ");
    // The heights are equal, so the width alone makes the difference. The tolerance leaves room
    // for advances rounded to whole pixels.
    EXPECT_NEAR(double(wide_extent) / narrow_extent, 2.0, 0.1);
    DeleteObject(wide);
    DeleteObject(narrow);
    ReleaseDC(nullptr, dc);
}

// Every combination of random rectangles, against the same sets of pixels
// worked out one by one.
TEST(RegionTest, RegionsCombineLikeSetsOfPixels) {
    using layer::gdi::Region;
    // A fixed seed makes the rounds repeatable, so the round number in a failure message leads
    // back to the same rectangles.
    uint32_t seed = 12345;
    auto next = [&](int n) {
        // A linear congruential generator that relies on unsigned wrap-around. The result is taken
        // from the upper half because the low bits of such a sequence repeat after a short period.
        seed = seed * 1103515245 + 12345;
        return int((seed >> 16) % uint32_t(n));
    };
    auto random_rects = [&] {
        std::vector<RECT> rects;
        for (int i = next(5) + 1; i > 0; --i) {
            // Corners lie in 0 to 29 and sizes in 0 to 11, so empty rectangles occur too and no
            // edge goes past 40. The 45 by 45 grid below therefore holds all of them with a
            // margin.
            int l = next(30), t = next(30);
            rects.push_back(RECT{l, t, l + next(12), t + next(12)});
        }
        return rects;
    };
    auto in = [](const std::vector<RECT>& rects, int x, int y) {
        for (const RECT& r : rects)
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
        return false;
    };
    for (int round = 0; round < 200; ++round) {
        std::vector<RECT> a = random_rects(), b = random_rects();
        Region ra = Region::from_rects(a), rb = Region::from_rects(b);
        // Copy takes the first operand here, whereas SelectClipPath with the same mode takes the
        // new path.
        for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY}) {
            Region r = Region::combine(ra, rb, mode);
            std::vector<Region::Row> rows;
            for (int y = 0; y < 45; ++y) {
                // Rows without a wanted pixel are passed on with no spans, so from_rows has to
                // cope with empty rows.
                Region::Row row{y, {}};
                for (int x = 0; x < 45; ++x) {
                    bool ia = in(a, x, y), ib = in(b, x, y);
                    bool want = mode == RGN_AND    ? ia && ib
                                : mode == RGN_OR   ? ia || ib
                                : mode == RGN_XOR  ? ia != ib
                                : mode == RGN_DIFF ? ia && !ib
                                                   : ia;
                    ASSERT_EQ(r.contains(x, y), want)
                        << round << " mode " << mode << " " << x << ", " << y;
                    // Neighbouring pixels give spans that touch, such as 3 to 4 and 4 to 5. The
                    // comparison below holds only if these are merged into the same form that
                    // combine produces.
                    if (want) row.spans.emplace_back(x, x + 1);
                }
                rows.push_back(row);
            }
            // Made pixel by pixel it is the same region, to the rectangle.
            ASSERT_TRUE(Region::from_rows(rows) == r) << round << " mode " << mode;
            // The rectangles must not overlap, or code that paints them one after another would
            // touch some pixels twice.
            std::vector<RECT> rects = r.rects();
            for (size_t i = 0; i < rects.size(); ++i)
                for (size_t j = i + 1; j < rects.size(); ++j) {
                    RECT overlap;
                    ASSERT_FALSE(IntersectRect(&overlap, &rects[i], &rects[j])) << "disjoint";
                }
        }
    }
}

} // namespace
