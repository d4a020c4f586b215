// DrawTextA: measuring, alignment, prefixes, word breaks and ellipses, read
// from the pixels it leaves.
#include "surface_fixture.h"

#include <string>

namespace dawnrig::test {
namespace {

// Draws or measures short strings with DrawTextA in the stock GUI font and judges the outcome by
// the returned rectangle, the rewritten buffer or the pixels that stopped being white. Expected
// sizes come from Width and from the metrics SetUp stores in tm, so the tests do not depend on the
// font's exact glyph sizes. Ink turns a drawing into a box that can be compared with the target
// rectangle. A test that draws afresh calls Reset and then selects the font again before it draws.
class DrawTextTest : public SurfaceTest {
  protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        GetTextMetricsA(dc, &tm);
    }
    int Width(const char* s) {
        SIZE size{};
        GetTextExtentPoint32A(dc, s, static_cast<int>(strlen(s)), &size);
        return size.cx;
    }
    // The box around every pixel that is not white, or an empty one.
    RECT Ink(const RECT& area) const {
        // The box starts inside out, so the first inked pixel sets all four edges. Right and
        // bottom are exclusive: one pixel at (5, 7) gives {5, 7, 6, 8}. Without ink, left stays at
        // the area's right edge.
        RECT ink{area.right, area.bottom, area.left, area.top};
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (At(x, y) != white) {
                    ink.left = std::min<LONG>(ink.left, x);
                    ink.top = std::min<LONG>(ink.top, y);
                    ink.right = std::max<LONG>(ink.right, x + 1);
                    ink.bottom = std::max<LONG>(ink.bottom, y + 1);
                }
        return ink;
    }
    TEXTMETRICA tm{};
};

TEST_F(DrawTextTest, CalcRectMeasuresLinesAndPrefixesWithoutDrawing) {
    struct Case {
        const char* text;
        UINT format;
        // The string whose plain extent must equal the calculated width: "&Open" measures as
        // "Open", and three lines measure as their widest, "three".
        const char* same_width_as;
        int lines;
    } cases[] = {
        {"File Name", DT_SINGLELINE, "File Name", 1},
        {"&Open", DT_SINGLELINE, "Open", 1},
        {"&Open", DT_SINGLELINE | DT_NOPREFIX, "&Open", 1},
        {"a&&b", 0, "a&b", 1},
        {"one\ntwo\r\nthree", 0, "three", 3},
        {"one\ntwo", DT_SINGLELINE, "one\ntwo", 1},
    };
    for (const Case& c : cases) {
        // A one-pixel rectangle away from the origin, so the size must come from the call and is
        // compared as a difference.
        RECT r{10, 20, 11, 21};
        int h = DrawTextA(dc, c.text, -1, &r, c.format | DT_CALCRECT);
        EXPECT_EQ(h, c.lines * tm.tmHeight) << c.text;
        EXPECT_EQ(r.right - r.left, Width(c.same_width_as)) << c.text;
        EXPECT_EQ(r.bottom - r.top, h) << c.text;
    }
    EXPECT_EQ(Colours(RECT{0, 0, width, height}), std::set<COLORREF>{white});
}

TEST_F(DrawTextTest, AlignsInTheRectangleAndClipsToIt) {
    RECT box{20, 10, 140, 50};
    DrawTextA(dc, "Mid", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    RECT ink = Ink(RECT{0, 0, width, height});
    int centre_x = (ink.left + ink.right) / 2, centre_y = (ink.top + ink.bottom) / 2;
    // The box spans 20 to 140 and 10 to 50, so its middle is (80, 30).
    EXPECT_NEAR(centre_x, 80, 2);
    EXPECT_NEAR(centre_y, 30, 3);

    Reset();
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT right{20, 10, 140, 50};
    DrawTextA(dc, "Right", -1, &right, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    ink = Ink(RECT{0, 0, width, height});
    EXPECT_LE(ink.right, 140);
    // A blank column or two after the last glyph is allowed for.
    EXPECT_GE(ink.right, 138);
    EXPECT_LE(ink.bottom, 50);

    Reset();
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT narrow{20, 10, 30, 50};
    DrawTextA(dc, "Clipped text", -1, &narrow, DT_SINGLELINE);
    ink = Ink(RECT{0, 0, width, height});
    EXPECT_GE(ink.left, 20);
    EXPECT_LE(ink.right, 30);
}

TEST_F(DrawTextTest, UnderlinesThePrefixedCharacterUnlessHidden) {
    RECT r{10, 10, 150, 40};
    DrawTextA(dc, "&Open", -1, &r, DT_SINGLELINE);
    // The text starts at y 10, so its baseline lies tmAscent below that and the underline is
    // looked for one row further down.
    int underline_y = 10 + tm.tmAscent + 1;
    int o_width = Width("O");
    int inked = 0;
    for (int x = 10; x < 10 + o_width; ++x) inked += At(x, underline_y) != white;
    EXPECT_EQ(inked, o_width);
    EXPECT_EQ(At(10 + o_width + 2, underline_y), white);

    Reset();
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    DrawTextA(dc, "&Open", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
    inked = 0;
    for (int x = 10; x < 10 + o_width; ++x) inked += At(x, underline_y) != white;
    // Pixels of the glyph itself may fall in this row, so the check is for an unbroken line, not
    // for an empty row.
    EXPECT_LT(inked, o_width);
}

TEST_F(DrawTextTest, WordBreakWrapsBetweenWords) {
    // Two words fit on a line, so five words need 2 + 2 + 1, three lines.
    RECT r{0, 0, Width("alpha beta") + 1, 0};
    int h = DrawTextA(dc, "alpha beta alpha beta alpha", -1, &r, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h, 3 * tm.tmHeight);
    EXPECT_LE(r.right, Width("alpha beta") + 1);
}

TEST_F(DrawTextTest, EllipsesShortenWhatDoesNotFit) {
    char path[64] = "/home/user/music/chimes/bell.wav";
    RECT r{0, 0, Width("/home/.../bell.wav") + 2, 20};
    // DT_MODIFYSTRING writes the shortened text back, which is why the path sits in a writable
    // array with room to spare.
    DrawTextA(dc, path, -1, &r, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
    std::string shown = path;
    EXPECT_NE(shown.find(".../bell.wav"), std::string::npos) << shown;
    EXPECT_LE(Width(path), r.right);

    char plain[64] = "Sound files and more";
    RECT e{0, 0, Width("Sound f..."), 20};
    DrawTextA(dc, plain, -1, &e, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    EXPECT_STREQ(plain, "Sound f...");
}

} // namespace
} // namespace dawnrig::test

namespace dawnrig::test {
namespace {

TEST_F(DrawTextTest, TheFocusRectangleInvertsWhatItCrossesSoASecondOneTakesItAway) {
    HBRUSH blue = Keep(CreateSolidBrush(RGB(0, 0, 128)));
    RECT row{10, 10, 60, 30};
    FillRect(dc, &row, blue);
    DrawFocusRect(dc, &row);
    // Inverting (0, 0, 128) gives (255, 255, 127). The outline is dotted, so the neighbour at x 11
    // keeps the row's colour.
    EXPECT_EQ(At(10, 10), RGB(255, 255, 127)) << "visible on a highlighted row";
    EXPECT_EQ(At(11, 10), RGB(0, 0, 128));
    DrawFocusRect(dc, &row);
    EXPECT_EQ(Colours(row), std::set<COLORREF>{RGB(0, 0, 128)});
}

} // namespace
} // namespace dawnrig::test
