// DrawTextA: measuring, alignment, prefixes, word breaks and ellipses, read
// from the pixels it leaves.
#include "surface_fixture.h"

#include <string>

namespace dawnrig::test {
namespace {

// Tests of text output that draw on the surface of SurfaceTest and read the pixels back, or check
// the sizes and strings the calls return. SetUp selects the GUI font and takes its metrics; Width
// and tm then supply most expected sizes, so few depend on fixed glyph widths. Ink reduces a
// drawing to its bounding box, while CodePageTextTest, built on this fixture, compares whole
// drawings as rows of characters. Tests that draw again after Reset() select a font first.
class DrawTextTest : public SurfaceTest {
  protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        GetTextMetricsA(dc, &tm);
    }
    // Measures the bytes as plain text in the font now selected in dc. An ampersand counts as a
    // character here, which is why the expected text for "&Open" is "Open" when prefixes are
    // processed.
    int Width(const char* s) {
        SIZE size{};
        GetTextExtentPoint32A(dc, s, static_cast<int>(strlen(s)), &size);
        return size.cx;
    }
    // The box around every pixel that is not white, or an empty one.
    RECT Ink(const RECT& area) const {
        // The box starts inside out, so the first inked pixel sets all four sides. With no ink it
        // stays that way, left beyond right.
        RECT ink{area.right, area.bottom, area.left, area.top};
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (At(x, y) != white) {
                    ink.left = std::min<LONG>(ink.left, x);
                    ink.top = std::min<LONG>(ink.top, y);
                    // One past the pixel, because the right and bottom edges of a RECT lie outside
                    // it.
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
        // The text whose plain width the widest line must have: "one\ntwo\r\nthree" measures three
        // lines high and as wide as "three".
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
        // Starts one pixel wide and high, so the size checked below has to come from the call.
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
    // The box runs from 20 to 140 and from 10 to 50, so its centre is at 80, 30. The slack is for
    // ink that does not fill its character cell evenly.
    EXPECT_NEAR(centre_x, 80, 2);
    EXPECT_NEAR(centre_y, 30, 3);

    Reset();
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT right{20, 10, 140, 50};
    DrawTextA(dc, "Right", -1, &right, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    ink = Ink(RECT{0, 0, width, height});
    EXPECT_LE(ink.right, 140);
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
    // The text starts at y 10 and its baseline lies tmAscent below that; the underline is expected
    // one row further down.
    int underline_y = 10 + tm.tmAscent + 1;
    int o_width = Width("O");
    int inked = 0;
    for (int x = 10; x < 10 + o_width; ++x) inked += At(x, underline_y) != white;
    // Each column across the O must be inked, and the pixel just beyond it white, so the line
    // covers that letter alone.
    EXPECT_EQ(inked, o_width);
    EXPECT_EQ(At(10 + o_width + 2, underline_y), white);

    Reset();
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    DrawTextA(dc, "&Open", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
    inked = 0;
    for (int x = 10; x < 10 + o_width; ++x) inked += At(x, underline_y) != white;
    // Only a full row counts as an underline, so anything short of one is enough here.
    EXPECT_LT(inked, o_width);
}

TEST_F(DrawTextTest, WordBreakWrapsBetweenWords) {
    // Room for two words and a pixel to spare: five words wrap as two, two and one, which makes
    // three lines.
    RECT r{0, 0, Width("alpha beta") + 1, 0};
    int h = DrawTextA(dc, "alpha beta alpha beta alpha", -1, &r, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h, 3 * tm.tmHeight);
    EXPECT_LE(r.right, Width("alpha beta") + 1);
}

TEST_F(DrawTextTest, EllipsesShortenWhatDoesNotFit) {
    // A writable array with room to spare, since DT_MODIFYSTRING writes the shortened text back
    // into it.
    char path[64] = "/home/user/music/chimes/bell.wav";
    RECT r{0, 0, Width("/home/.../bell.wav") + 2, 20};
    DrawTextA(dc, path, -1, &r, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
    std::string shown = path;
    EXPECT_NE(shown.find(".../bell.wav"), std::string::npos) << shown;
    EXPECT_LE(Width(path), r.right);

    char plain[64] = "Sound files and more";
    // Exactly as wide as the expected result, so text that just fits must not be shortened
    // further.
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
    // Inverting (0, 0, 128) gives (255, 255, 127), as 255 - 128 = 127. The next pixel keeps its
    // colour because the outline is dotted, and inverting the same dots again restores the row.
    EXPECT_EQ(At(10, 10), RGB(255, 255, 127)) << "visible on a highlighted row";
    EXPECT_EQ(At(11, 10), RGB(0, 0, 128));
    DrawFocusRect(dc, &row);
    EXPECT_EQ(Colours(row), std::set<COLORREF>{RGB(0, 0, 128)});
}

} // namespace
} // namespace dawnrig::test

namespace dawnrig::test {
namespace {

// Text in the layer's code page, UTF-8, with Windows-1252 for bytes that
// are not UTF-8, and glyphs from another face where the font has none.
class CodePageTextTest : public DrawTextTest {
  protected:
    // The pixels `text` leaves in `font`, as rows of '#' and '.'.
    std::vector<std::string> Drawn(const char* text, HFONT with = nullptr) {
        // Each drawing starts on a fresh surface at the same place, so two results can be compared
        // row by row. Any colour but white counts as ink.
        Reset();
        SelectObject(dc, with != nullptr ? with : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 5, 5, text, static_cast<int>(strlen(text)));
        std::vector<std::string> rows;
        for (int y = 0; y < 30; ++y) {
            std::string row;
            for (int x = 0; x < width; ++x)
                row += At(x, y) == white ? '.' : '#';
            rows.push_back(row);
        }
        return rows;
    }
    HFONT Font(const char* face) {
        LOGFONTA lf{};
        // A negative height asks for the character height, without the internal leading, instead
        // of the cell height.
        lf.lfHeight = -11;
        lstrcpyA(lf.lfFaceName, face);
        // The fixture keeps the font and deletes it in TearDown, so callers must not delete it.
        return fonts.emplace_back(CreateFontIndirectA(&lf));
    }
    void TearDown() override {
        for (HFONT f : fonts)
            DeleteObject(f);
        DrawTextTest::TearDown();
    }
    std::vector<HFONT> fonts;
};

TEST_F(CodePageTextTest, TheAnsiCodePageIsUtf8) {
    EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
    const char text[] = "a\xd0\x96\xe6\x97\xa5\xf0\x9f\x98\x80\xf6z";
    std::vector<size_t> steps;
    // The loop stops at the terminating null, so the last offset recorded is that of the z, 11.
    for (const char* p = text; *p != 0; p = CharNextA(p))
        steps.push_back(static_cast<size_t>(p - text));
    EXPECT_EQ(steps, (std::vector<size_t>{0, 1, 3, 6, 10, 11}))
        << "a, Zhe, a CJK sign, an emoji, a lone byte, z";
    EXPECT_EQ(CharPrevA(text, text + 10), text + 6);
    EXPECT_EQ(CharPrevA(text, text + 3), text + 1);
    EXPECT_EQ(CharPrevA(text, text + 11), text + 10);
    // D0 opens a two-byte sequence in UTF-8, but lead bytes in this sense exist only in
    // double-byte code pages.
    EXPECT_FALSE(IsDBCSLeadByte(0xD0));
}

TEST_F(CodePageTextTest, ACharacterOfSeveralBytesIsDrawnAndMeasuredAsOne) {
    const char* zhe = "\xd0\x96";                  // Cyrillic capital Zhe in UTF-8
    const char* mojibake = "\xc3\x90\xe2\x80\x93"; // its two bytes read as Windows-1252
    EXPECT_NE(Drawn(zhe), Drawn(mojibake));
    // Alone, each byte reads as Windows-1252: together they are one letter.
    EXPECT_NE(Width(zhe), Width("\xd0") + Width("\x96"));
    EXPECT_EQ(Width(mojibake), Width("\xd0") + Width("\x96"));
    // Three letters are as wide as the sum of each alone, so no byte is measured twice or left
    // out.
    EXPECT_EQ(Width("\xd0\x96\xd1\x83\xd0\xba"),
              Width("\xd0\x96") + Width("\xd1\x83") + Width("\xd0\xba"));
}

TEST_F(CodePageTextTest, BytesThatAreNotUtf8ReadAsWindows1252) {
    // The literal is split after \xf6 because the c that follows is a hex digit and would be taken
    // into the escape.
    EXPECT_EQ(Drawn("gl\xf6"
                    "ckchen \x80"),
              Drawn("gl\xc3\xb6"
                    "ckchen \xe2\x82\xac"));
    EXPECT_EQ(Width("gl\xf6"
                    "ckchen \x80"),
              Width("gl\xc3\xb6"
                    "ckchen \xe2\x82\xac"));
}

TEST_F(CodePageTextTest, WhatTheFontLacksComesFromAFaceThatHasIt) {
    // Armenian is in DejaVu Sans, not in Liberation Sans (MS Sans Serif's stand-in).
    const char* ayb = "\xd4\xb1\xd5\xa2";
    // The same glyphs, on the font's own baseline rather than DejaVu's.
    auto inked = [](std::vector<std::string> rows) {
        // Dropping the blank rows removes the difference in baseline; the columns must still match
        // exactly.
        std::erase_if(rows,
                      [](const std::string& row) { return row.find('#') == std::string::npos; });
        return rows;
    };
    std::vector<std::string> fallback = inked(Drawn(ayb, Font("MS Sans Serif")));
    EXPECT_EQ(fallback, inked(Drawn(ayb, Font("DejaVu Sans"))));
    // U+FFFF is a noncharacter, so no face should have a glyph for it. Two are drawn to match the
    // two Armenian letters.
    EXPECT_NE(fallback, inked(Drawn("\xef\xbf\xbf\xef\xbf\xbf", Font("MS Sans Serif"))))
        << "not the missing-glyph box";
}

TEST_F(CodePageTextTest, EllipsesAndPrefixesNeverSplitACharacter) {
    char text[64] = "\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96";
    // Room for three of the eight letters and the dots. Each letter is two bytes, so the cut must
    // fall after byte 6; an odd offset would leave half a letter.
    RECT r{0, 0, Width("\xd0\x96\xd0\x96\xd0\x96...") + 1, 20};
    DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    EXPECT_STREQ(text, "\xd0\x96\xd0\x96\xd0\x96...");

    Reset();
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT at{10, 10, 150, 40};
    DrawTextA(dc, "&\xd0\x96uk", -1, &at, DT_SINGLELINE);
    int underline_y = 10 + tm.tmAscent + 1;
    int inked = 0;
    // Counts across the whole surface, so an underline running on under the u or k would show as
    // well.
    for (int x = 0; x < width; ++x)
        inked += At(x, underline_y) != white;
    EXPECT_EQ(inked, Width("\xd0\x96")) << "the whole of the letter, nothing more";
}

} // namespace
} // namespace dawnrig::test
