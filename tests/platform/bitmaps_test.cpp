// Bitmaps and memory DCs: bitmap resources decoded to their exact pixels,
// mapped bitmaps, memory DCs drawing into their bitmaps, block transfers
// with raster operations, stretching and monochrome conversion, and DIB
// sections whose pixels the program shares.
#include "surface_fixture.h"
#include "tests/platform/image_resource.h"
#include "tests/platform/test_resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using dawnrig::test::BitmapPixels;
using dawnrig::test::black;
using dawnrig::test::white;
using Rows = std::vector<std::vector<COLORREF>>;

// These are COLORREFs, with red in the lowest byte: red is 0x0000FF and blue 0xFF0000.
constexpr COLORREF red = RGB(255, 0, 0);
constexpr COLORREF green = RGB(0, 255, 0);
constexpr COLORREF blue = RGB(0, 0, 255);
constexpr COLORREF silver = RGB(192, 192, 192);
constexpr COLORREF grey = RGB(128, 128, 128);
constexpr COLORREF navy = RGB(0, 0, 128);
// One step of blue away from silver, so a mapping that matched colours roughly instead of exactly
// would change it too.
constexpr COLORREF near_silver = RGB(192, 192, 193);

HINSTANCE Instance() {
    return GetModuleHandleA(nullptr);
}

// bars.bmp by its colour indices, as the resource script describes it.
Rows Bars(const std::vector<COLORREF>& table) {
    // Each index from 0 to 6 occurs, so a wrong entry anywhere in the table shows. With bars_table
    // the first row reads silver, white, grey, navy, near_silver, red, black. The table needs at
    // least seven entries, as the lookup is unchecked.
    const int rows[3][7] = {{1, 2, 3, 4, 5, 6, 0}, {0, 1, 1, 2, 2, 3, 3}, {4, 4, 5, 5, 6, 6, 1}};
    Rows out(3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            out[y].push_back(table[rows[y][x]]);
    return out;
}

// The position is the colour index; the mapped tables further down keep this order and change
// single entries.
const std::vector<COLORREF> bars_table = {black, silver, white, grey, navy, near_silver, red};

class BitmapTest : public dawnrig::test::SurfaceTest {};

// Rows are listed from the top whatever order the resource stores them in. The colour bitmaps are
// expected at 32 bits whatever their stored depth; only the black and white one stays at 1.
TEST_F(BitmapTest, LoadBitmapGivesEveryFormatItsExactPixels) {
    const struct {
        const char* name;
        int id;
        int bits_per_pixel; // as GetObjectA tells it
        Rows pixels;
    } cases[] = {
        {"24 bits", IDB_PICTURE, 32, {{red, white}, {blue, green}}},
        {"4 bits, odd width", IDB_BARS, 32, Bars(bars_table)},
        {"1 bit, black and white stays monochrome",
         IDB_MONO,
         1,
         {{white, black, white, black, black, white, white, white, black, black},
          {black, white, black, white, white, black, black, black, white, white}}},
        {"8 bits from the top, four colours",
         IDB_TOP_DOWN,
         32,
         {{RGB(10, 20, 30), RGB(40, 50, 60), RGB(70, 80, 90)},
          {RGB(100, 110, 120), RGB(70, 80, 90), RGB(40, 50, 60)}}},
        {"32 bits",
         IDB_DIRECT,
         32,
         {{RGB(1, 2, 3), RGB(4, 5, 6)}, {RGB(7, 8, 9), RGB(250, 251, 252)}}},
        {"16 bits 5-5-5", IDB_RGB555, 32, {{RGB(255, 0, 0), RGB(0, 255, 8)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HBITMAP bitmap = Keep(LoadBitmapA(Instance(), MAKEINTRESOURCEA(c.id)));
        ASSERT_NE(bitmap, nullptr);
        BITMAP bm{};
        // GetObjectA returns the number of bytes it wrote, so equality shows that the whole
        // structure was filled.
        ASSERT_EQ(GetObjectA(bitmap, sizeof bm, &bm), int(sizeof bm));
        EXPECT_EQ(bm.bmWidth, LONG(c.pixels[0].size()));
        EXPECT_EQ(bm.bmHeight, LONG(c.pixels.size()));
        EXPECT_EQ(bm.bmBitsPixel, c.bits_per_pixel);
        EXPECT_EQ(bm.bmPlanes, 1);
        EXPECT_EQ(BitmapPixels(bitmap), c.pixels);
    }
    EXPECT_EQ(LoadBitmapA(Instance(), MAKEINTRESOURCEA(999)), nullptr);
    // Read straight after the failing call, before another call can replace the error.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(LoadBitmapA(Instance(), MAKEINTRESOURCEA(IDI_WATCH)), nullptr) << "not a bitmap";
}

TEST_F(BitmapTest, CreateMappedBitmapReplacesExactlyTheMappedColours) {
    // Colours of the moment that no bitmap holds, so every replacement shows.
    const int indexes[] = {COLOR_BTNFACE, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_ACTIVECAPTION,
                           COLOR_BTNTEXT};
    const COLORREF now[] = {RGB(11, 12, 13), RGB(21, 22, 23), RGB(31, 32, 33), RGB(41, 42, 43),
                            RGB(51, 52, 53)};
    // Has to come before bar_map is built, since GetSysColor there reads the colours in force at
    // that moment.
    ASSERT_TRUE(SetSysColors(5, indexes, now));
    // Each pair is the colour to find, then its replacement.
    COLORMAP bar_map[] = {{silver, GetSysColor(COLOR_BTNFACE)},
                          {white, GetSysColor(COLOR_BTNHIGHLIGHT)},
                          {grey, GetSysColor(COLOR_BTNSHADOW)},
                          {navy, GetSysColor(COLOR_ACTIVECAPTION)}};
    // The tables are what the bars should hold after mapping, by colour index. With no map, black,
    // silver, white and grey change to now[4], now[0], now[1] and now[2], while navy stays. The
    // last case passes only the navy pair, so entry 4 alone becomes now[3].
    const struct {
        const char* name;
        COLORMAP* map;
        int count;
        std::vector<COLORREF> table;
    } cases[] = {
        {"the button bar's map",
         bar_map,
         4,
         {black, now[0], now[1], now[2], now[3], near_silver, red}},
        {"no map: the button colours",
         nullptr,
         0,
         {now[4], now[0], now[1], now[2], navy, near_silver, red}},
        {"one entry", bar_map + 3, 1, {black, silver, white, grey, now[3], near_silver, red}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HBITMAP bitmap = Keep(CreateMappedBitmap(Instance(), IDB_BARS, 0, c.map, c.count));
        ASSERT_NE(bitmap, nullptr);
        BITMAP bm{};
        GetObjectA(bitmap, sizeof bm, &bm);
        EXPECT_EQ(bm.bmBitsPixel, GetDeviceCaps(dc, BITSPIXEL)) << "compatible with the screen";
        EXPECT_EQ(BitmapPixels(bitmap), Bars(c.table));
    }
    // Bitmaps without a colour table are mapped pixel by pixel.
    COLORMAP one{RGB(4, 5, 6), RGB(99, 98, 97)};
    HBITMAP direct = Keep(CreateMappedBitmap(Instance(), IDB_DIRECT, 0, &one, 1));
    // Only the second pixel of the first row equals RGB(4, 5, 6), so the other three must come
    // through unchanged.
    EXPECT_EQ(BitmapPixels(direct),
              (Rows{{RGB(1, 2, 3), RGB(99, 98, 97)}, {RGB(7, 8, 9), RGB(250, 251, 252)}}));
    EXPECT_EQ(CreateMappedBitmap(Instance(), 999, 0, bar_map, 4), nullptr);
}

TEST_F(BitmapTest, AMemoryDcStartsWithAOneByOneMonochromeBitmapAndDrawsIntoWhatItSelects) {
    HDC memory = KeepDc(CreateCompatibleDC(dc));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(GetObjectType(memory), DWORD(OBJ_MEMDC));
    // Kept because selecting it back in is how the test later frees its own bitmap from this DC.
    HGDIOBJ stock = GetCurrentObject(memory, OBJ_BITMAP);
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(stock, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);

    HBITMAP bitmap = Keep(CreateCompatibleBitmap(dc, 40, 30));
    EXPECT_EQ(SelectObject(memory, bitmap), stock);
    RECT all{0, 0, 40, 30};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Without a pen Rectangle draws no outline, and its fill ends one pixel earlier: 5 to 15 fills
    // 5 to 13, so (14, 14) stays white.
    SelectObject(memory, GetStockObject(NULL_PEN));
    SelectObject(memory, Keep(CreateSolidBrush(red)));
    Rectangle(memory, 5, 5, 15, 15);
    EXPECT_EQ(SetPixel(memory, 30, 20, green), green);
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, blue);
    TextOutA(memory, 20, 2, "W", 1);
    EXPECT_EQ(GetPixel(memory, 6, 6), red);
    EXPECT_EQ(GetPixel(memory, 14, 14), white) << "a null pen fills one short";
    // The bitmap is 40 wide, so column 39 is the last and 40 the first outside.
    EXPECT_EQ(GetPixel(memory, 40, 0), CLR_INVALID) << "outside the bitmap";
    EXPECT_EQ(surface->pixel(6, 6), white) << "the window's surface is untouched";

    // The pixels stay with the bitmap: another DC reads them back.
    EXPECT_FALSE(DeleteObject(bitmap)) << "selected";
    HDC other = KeepDc(CreateCompatibleDC(nullptr));
    EXPECT_EQ(SelectObject(other, bitmap), nullptr) << "drawn into by one DC at a time";
    // SelectObject returns the object it replaces, so this both frees the bitmap and confirms
    // which one was held. The same selection refused above then succeeds.
    EXPECT_EQ(SelectObject(memory, stock), bitmap);
    ASSERT_NE(SelectObject(other, bitmap), nullptr);
    EXPECT_EQ(GetPixel(other, 6, 6), red);
    EXPECT_EQ(GetPixel(other, 30, 20), green);
    // Looks for any blue pixel in the area around the letter, since the glyph's exact shape
    // depends on the font.
    bool text = false;
    for (int y = 2; y < 20; ++y)
        for (int x = 20; x < 35; ++x)
            text |= GetPixel(other, x, y) == blue;
    EXPECT_TRUE(text);

    // DeleteDC lets go of the bitmap.
    EXPECT_TRUE(DeleteDC(other));
    // This DC was the last one given to KeepDc, so the last entry is its own; it is dropped
    // because the DC has just been deleted here.
    memory_dcs.pop_back();
    EXPECT_FALSE(DeleteDC(dc)) << "window DCs are released, not deleted";
    // Not passed to Keep, as the test deletes it itself. A type of 0 then shows that the handle no
    // longer names an object.
    HBITMAP gone = CreateCompatibleBitmap(dc, 2, 2);
    EXPECT_TRUE(DeleteObject(gone));
    EXPECT_EQ(GetObjectType(gone), 0u);
}

TEST_F(BitmapTest, SaveDcKeepsTheSelectedBitmap) {
    HDC memory = KeepDc(CreateCompatibleDC(dc));
    HBITMAP first = Keep(CreateCompatibleBitmap(dc, 4, 4));
    HBITMAP second = Keep(CreateCompatibleBitmap(dc, 4, 4));
    SelectObject(memory, first);
    // The saved state has first selected; the red pixel drawn after the change to second must
    // therefore be missing once the state is restored.
    int saved = SaveDC(memory);
    SelectObject(memory, second);
    SetPixel(memory, 1, 1, red);
    ASSERT_TRUE(RestoreDC(memory, saved));
    EXPECT_EQ(GetCurrentObject(memory, OBJ_BITMAP), first);
    // Red went into second, and first has not been drawn on yet, so it still shows the black a new
    // bitmap starts with here.
    EXPECT_EQ(GetPixel(memory, 1, 1), black);
    SetPixel(memory, 2, 2, green);
    SelectObject(memory, GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(memory, OBJ_BITMAP), first) << "a pen is no bitmap";
    // Deleted before the pixels are read, which shows that they belong to the bitmaps and outlast
    // the DC. It was the only DC kept, so the list is cleared.
    DeleteDC(memory);
    memory_dcs.clear();
    EXPECT_EQ(BitmapPixels(first)[2][2], green);
    EXPECT_EQ(BitmapPixels(second)[1][1], red) << "the restored DC let go of it";
}

TEST_F(BitmapTest, CreateBitmapReadsWordAlignedRowsFromTheTop) {
    // 1 bit: rows of two bytes for 10 pixels; set bits are white.
    const BYTE mono_bits[] = {0xC0, 0x40, 0x00, 0x80};
    // The highest bit is the leftmost pixel. 0xC0 0x40 sets pixels 0, 1 and 9; the six bits left
    // over are padding to a 16-bit word. The second row begins at the third byte, where 0x00 0x80
    // sets pixel 8 alone, so 0 and 9 are black.
    HBITMAP mono = Keep(CreateBitmap(10, 2, 1, 1, mono_bits));
    BITMAP bm{};
    GetObjectA(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidthBytes, 2);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    Rows pixels = BitmapPixels(mono);
    EXPECT_EQ(pixels[0], (std::vector<COLORREF>{white, white, black, black, black, black, black,
                                                black, black, white}));
    EXPECT_EQ(pixels[1][0], black);
    EXPECT_EQ(pixels[1][9], black);

    // Each pixel is stored as blue, green, red and an unused byte, so 3, 2, 1, 0 reads as RGB(1,
    // 2, 3).
    const BYTE colour_bits[] = {3, 2, 1, 0, 30, 20, 10, 0};
    HBITMAP colour = Keep(CreateBitmap(2, 1, 1, 32, colour_bits));
    GetObjectA(colour, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidthBytes, 8);
    EXPECT_EQ(BitmapPixels(colour), (Rows{{RGB(1, 2, 3), RGB(10, 20, 30)}}));

    EXPECT_EQ(CreateBitmap(2, 2, 2, 1, nullptr), nullptr) << "one plane only";
    // A zero width is no failure: the stock bitmap comes back, and as a stock object it is not
    // handed to Keep for cleaning up.
    HBITMAP empty = CreateBitmap(0, 5, 1, 32, nullptr);
    GetObjectA(empty, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 1) << "the stock 1 x 1 bitmap";
    EXPECT_EQ(bm.bmBitsPixel, 1);
}

// Blits of a 2 x 2 source onto a 2 x 2 destination through each operation.
TEST_F(BitmapTest, RasterOperationsCombinePatternSourceAndDestinationBitwise) {
    // Element i sits at column i % 2, row i / 2, in the source and in the destination. For i = 0,
    // SRCAND gives F0 & CC = C0, 0F & 33 = 03 and AA & 0F = 0A.
    const COLORREF s[4] = {RGB(0xF0, 0x0F, 0xAA), RGB(0x12, 0x34, 0x56), black, white};
    const COLORREF d[4] = {RGB(0xCC, 0x33, 0x0F), RGB(0xFF, 0x00, 0x81), white, RGB(1, 2, 3)};
    const COLORREF p = RGB(0x5A, 0xA5, 0x3C);
    // The expected values work on the whole DWORD at once, which equals working channel by channel
    // because bitwise operations carry nothing between bytes.
    const struct {
        const char* name;
        DWORD rop;
        DWORD (*expect)(DWORD p, DWORD s, DWORD d);
    } cases[] = {
        {"SRCCOPY", SRCCOPY, [](DWORD, DWORD s, DWORD) { return s; }},
        {"SRCAND", SRCAND, [](DWORD, DWORD s, DWORD d) { return s & d; }},
        {"SRCPAINT", SRCPAINT, [](DWORD, DWORD s, DWORD d) { return s | d; }},
        {"SRCINVERT", SRCINVERT, [](DWORD, DWORD s, DWORD d) { return s ^ d; }},
        {"SRCERASE", SRCERASE, [](DWORD, DWORD s, DWORD d) { return s & ~d; }},
        {"NOTSRCCOPY", NOTSRCCOPY, [](DWORD, DWORD s, DWORD) { return ~s; }},
        {"NOTSRCERASE", NOTSRCERASE, [](DWORD, DWORD s, DWORD d) { return ~(s | d); }},
        {"MERGECOPY", MERGECOPY, [](DWORD p, DWORD s, DWORD) { return p & s; }},
        {"MERGEPAINT", MERGEPAINT, [](DWORD, DWORD s, DWORD d) { return ~s | d; }},
        {"PATCOPY", PATCOPY, [](DWORD p, DWORD, DWORD) { return p; }},
        {"PATINVERT", PATINVERT, [](DWORD p, DWORD, DWORD d) { return p ^ d; }},
        {"PATPAINT", PATPAINT, [](DWORD p, DWORD s, DWORD d) { return p | ~s | d; }},
        {"DSTINVERT", DSTINVERT, [](DWORD, DWORD, DWORD d) { return ~d; }},
        {"BLACKNESS", BLACKNESS, [](DWORD, DWORD, DWORD) { return DWORD(0); }},
        {"WHITENESS", WHITENESS, [](DWORD, DWORD, DWORD) { return DWORD(0xFFFFFF); }},
    };
    // The source is filled once for all cases, since a blit only reads it.
    HDC memory = KeepDc(CreateCompatibleDC(dc));
    SelectObject(memory, Keep(CreateCompatibleBitmap(dc, 2, 2)));
    for (int i = 0; i < 4; ++i)
        SetPixel(memory, i % 2, i / 2, s[i]);
    // The selected brush is the pattern operand; being solid, it gives the same p at every pixel.
    SelectObject(dc, Keep(CreateSolidBrush(p)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written afresh for each case, because the blit before has overwritten the destination.
        for (int i = 0; i < 4; ++i)
            SetPixel(dc, 10 + i % 2, 10 + i / 2, d[i]);
        ASSERT_TRUE(BitBlt(dc, 10, 10, 2, 2, memory, 0, 0, c.rop));
        // The mask drops the top byte, which ~ sets to FF and which is no part of the colour.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(At(10 + i % 2, 10 + i / 2), c.expect(p, s[i], d[i]) & 0xFFFFFF) << i;
        EXPECT_EQ(At(12, 10), white) << "nothing beyond the rectangle";
    }
    EXPECT_TRUE(PatBlt(dc, 0, 0, 2, 2, BLACKNESS));
    EXPECT_EQ(At(1, 1), black);
    EXPECT_FALSE(PatBlt(dc, 0, 0, 2, 2, SRCCOPY)) << "PatBlt has no source";
    EXPECT_FALSE(BitBlt(dc, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    // Without a source DC the outcome depends on the operation: SRCCOPY needs a source and fails,
    // WHITENESS reads none and works.
    EXPECT_TRUE(BitBlt(dc, 0, 0, 2, 2, nullptr, 0, 0, WHITENESS));
    EXPECT_EQ(At(1, 1), white);
}

TEST_F(BitmapTest, BlitsBetweenMonochromeAndColourUseTheDcColours) {
    // Colour to monochrome: the source DC's background colour becomes white.
    HDC colour = KeepDc(CreateCompatibleDC(dc));
    SelectObject(colour, Keep(CreateCompatibleBitmap(dc, 3, 1)));
    SetPixel(colour, 0, 0, red);
    SetPixel(colour, 1, 0, green);
    SetPixel(colour, 2, 0, white);
    // Set on the source DC, because in this direction its background colour decides. Only an exact
    // match turns white, so even the white pixel ends up black.
    SetBkColor(colour, green);
    HDC mono = KeepDc(CreateCompatibleDC(dc));
    SelectObject(mono, Keep(CreateBitmap(3, 1, 1, 1, nullptr)));
    ASSERT_TRUE(BitBlt(mono, 0, 0, 3, 1, colour, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(mono, 0, 0), black);
    EXPECT_EQ(GetPixel(mono, 1, 0), white);
    EXPECT_EQ(GetPixel(mono, 2, 0), black) << "white is not the background colour";

    // Monochrome to colour: black bits take the text colour, white ones the background.
    SetTextColor(dc, blue);
    SetBkColor(dc, red);
    // The monochrome row is black, white, black at this point, so it arrives as blue, red, blue.
    // Here the colours of the destination DC count.
    ASSERT_TRUE(BitBlt(dc, 0, 0, 3, 1, mono, 0, 0, SRCCOPY));
    EXPECT_EQ(At(0, 0), blue);
    EXPECT_EQ(At(1, 0), red);

    // Whatever is drawn into a monochrome bitmap is black or white.
    RECT r{0, 0, 3, 1};
    // The light grey brush comes out white and the dark purple one black; neither is dithered into
    // a mixture.
    FillRect(mono, &r, Keep(CreateSolidBrush(RGB(200, 200, 200))));
    EXPECT_EQ(GetPixel(mono, 1, 0), white);
    FillRect(mono, &r, Keep(CreateSolidBrush(RGB(90, 0, 90))));
    EXPECT_EQ(GetPixel(mono, 1, 0), black);
    // SetPixel returns the colour actually stored, not the one asked for.
    EXPECT_EQ(SetPixel(mono, 2, 0, RGB(250, 250, 0)), white) << "the colour it set";
    EXPECT_EQ(GetPixel(mono, 2, 0), white);
    // The format follows the bitmap selected in the DC. That is why the tests make their colour
    // bitmaps from the window's dc: a fresh memory DC would give monochrome ones.
    HBITMAP made = Keep(CreateCompatibleBitmap(mono, 5, 5));
    BITMAP bm{};
    GetObjectA(made, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1) << "compatible with the monochrome bitmap it holds";
}

TEST_F(BitmapTest, StretchBltTakesTheNearestPixelAndMirrorsOnNegativeSizes) {
    HDC memory = KeepDc(CreateCompatibleDC(dc));
    SelectObject(memory, Keep(CreateCompatibleBitmap(dc, 2, 2)));
    SetPixel(memory, 0, 0, red);
    SetPixel(memory, 1, 0, green);
    SetPixel(memory, 0, 1, blue);
    SetPixel(memory, 1, 1, black);
    // One letter per colour lets Picture return rows that can be read as text; white, the cleared
    // background, is a dot.
    const std::map<COLORREF, char> key{
        {red, 'r'}, {green, 'g'}, {blue, 'b'}, {black, '#'}, {white, '.'}};
    // Sampling goes by pixel centres. For three columns out of two, the centres fall at 0.33, 1.0
    // and 1.67 in the source, so columns 0, 1 and 1 are taken and the row reads "rgg" rather than
    // "rrg".
    const struct {
        const char* name;
        int w, h;
        std::vector<std::string> pixels;
    } cases[] = {
        {"doubled", 4, 4, {"rrgg", "rrgg", "bb##", "bb##"}},
        {"three wide", 3, 2, {"rgg.", "b##.", "....", "...."}},
        {"mirrored", -4, 2, {"ggrr", "##bb", "....", "...."}},
        {"upside down", 2, -2, {"b#..", "rg..", "....", "...."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RECT all{0, 0, width, height};
        // Clears the last case's picture, as the smaller ones must leave dots in the rest of the 4
        // x 4 area.
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // A negative size runs left or up from the starting point, so the start is moved by that
        // size: a width of -4 starts at x = 4 and covers columns 0 to 3.
        int x = c.w < 0 ? -c.w : 0, y = c.h < 0 ? -c.h : 0;
        ASSERT_TRUE(StretchBlt(dc, x, y, c.w, c.h, memory, 0, 0, 2, 2, SRCCOPY));
        EXPECT_EQ(Picture({0, 0, 4, 4}, key), c.pixels);
    }
    // The setter returns the previous mode, which also checks the default.
    EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), BLACKONWHITE);
    EXPECT_EQ(GetStretchBltMode(dc), COLORONCOLOR);
}

TEST_F(BitmapTest, DibSectionsShareTheirPixelsWithTheProgram) {
    // The sign of the height sets the order of rows in memory; both orders must look the same
    // through the DC.
    for (LONG rows : {3L, -3L}) {
        SCOPED_TRACE(rows > 0 ? "rows from the bottom" : "rows from the top");
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 4;
        info.bmiHeader.biHeight = rows;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP section = Keep(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        ASSERT_NE(section, nullptr);
        ASSERT_NE(bits, nullptr);
        auto* words = static_cast<uint32_t*>(bits);
        // The first row in memory is the bottom one unless rows run from the top.
        int top_row = rows > 0 ? 2 : 0;
        // Written through the pointer before any DC exists, then read with GetPixel. This is word
        // 9 with rows from the bottom, word 1 with rows from the top. Red and blue lie the other
        // way round than in a COLORREF, so 0x00112233 reads as RGB(0x11, 0x22, 0x33).
        words[top_row * 4 + 1] = 0x00112233; // 0x00RRGGBB
        HDC memory = KeepDc(CreateCompatibleDC(dc));
        SelectObject(memory, section);
        EXPECT_EQ(GetPixel(memory, 1, 0), RGB(0x11, 0x22, 0x33));
        // Right and bottom edges are exclusive, so this fills the single pixel (3, 2), the last of
        // the bottom row.
        RECT r{3, 2, 4, 3};
        FillRect(memory, &r, Keep(CreateSolidBrush(RGB(0xAA, 0xBB, 0xCC))));
        int bottom_row = rows > 0 ? 0 : 2;
        // The other direction: drawn through the DC, read through the pointer, at word 3 or word
        // 11. The mask leaves the unused top byte out of the comparison.
        EXPECT_EQ(words[bottom_row * 4 + 3] & 0xFFFFFF, 0xAABBCCu);
        DIBSECTION ds{};
        // Asking with the size of a DIBSECTION returns the header along with the plain bitmap
        // data. The height keeps its sign there, so a program can tell the row order.
        ASSERT_EQ(GetObjectA(section, sizeof ds, &ds), int(sizeof ds));
        EXPECT_EQ(ds.dsBm.bmBits, bits);
        EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);
        EXPECT_EQ(ds.dsBmih.biHeight, rows);
    }
    BITMAPINFO eight{};
    eight.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 2, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    // Starts as null so that the check below can tell that the refused 8-bit section left no
    // pointer behind.
    void* bits = nullptr;
    EXPECT_EQ(CreateDIBSection(dc, &eight, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
}

// Blits onto a real window and reads it back through the test API, unlike the tests above, which
// draw on the fixture's surface.
class WindowBlitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        // A static initialiser runs once per process, so the class is registered a single time and
        // later tests reuse the result; registering the same name again would fail.
        static const bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = DefWindowProcA;
            wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
            wc.lpszClassName = "BlitTarget";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        // A popup without a border has its client area at the window's corner. At 320 x 60 it is
        // larger than the 291 x 27 bar, so white remains to the right and below.
        window = CreateWindowExA(0, "BlitTarget", "", WS_POPUP | WS_VISIBLE, 10, 10, 320, 60,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Lets the window paint its white background now; an erase arriving later could wipe out
        // what the test blits.
        dawnrig::test::pump();
    }
    void TearDown() override { dawnrig::test::reset(); }
    HWND window = nullptr;
};

// The button bar's way: the whole bar at rest, then one zone's slice of the
// pressed bar over it.
TEST_F(WindowBlitTest, ASliceOfAMemoryDcLandsAtItsPlaceOnTheWindow) {
    HDC wdc = GetDC(window);
    ASSERT_NE(wdc, nullptr);
    HDC memory = CreateCompatibleDC(wdc);
    HBITMAP rest = CreateCompatibleBitmap(wdc, 291, 27);
    HBITMAP pressed = CreateCompatibleBitmap(wdc, 291, 27);
    HGDIOBJ old = SelectObject(memory, rest);
    RECT all{0, 0, 291, 27};
    // Win32 accepts a system colour index plus one in place of a brush; the one is added because
    // index 0 would otherwise look like a null handle.
    FillRect(memory, &all, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    SelectObject(memory, pressed);
    HBRUSH dark = CreateSolidBrush(RGB(30, 40, 50));
    FillRect(memory, &all, dark);

    // One memory DC serves both bitmaps in turn, so the right one has to be selected before each
    // blit.
    SelectObject(memory, rest);
    BITMAP bm{};
    GetObjectA(rest, sizeof bm, &bm);
    ASSERT_TRUE(BitBlt(wdc, 0, 0, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY));
    SelectObject(memory, pressed);
    // Source and destination share x = 73, so the slice lands where it lies in the bar. It covers
    // columns 73 to 144 and rows 0 to 25, leaving the bar's last row at rest.
    ASSERT_TRUE(BitBlt(wdc, 73, 0, 72, 26, memory, 73, 0, SRCCOPY));
    // The first bitmap goes back in before the DC is deleted, so that neither bar is still
    // selected when it is deleted below.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(window, wdc);
    DeleteObject(rest);
    DeleteObject(pressed);
    DeleteObject(dark);

    const COLORREF face = GetSysColor(COLOR_BTNFACE), slice = RGB(30, 40, 50);
    // The points sit on both sides of each edge: columns 72 and 145 just outside the slice, 73 and
    // 144 its ends, row 26 beneath it. (290, 26) is the bar's last pixel; x = 291 and y = 27 are
    // the first beyond it.
    const struct {
        int x, y;
        COLORREF colour;
    } points[] = {{0, 0, face},     {72, 10, face},  {73, 0, slice},
                  {144, 25, slice}, {145, 0, face},  {100, 26, face},
                  {290, 26, face},  {291, 5, white}, {10, 27, white}};
    for (const auto& p : points)
        EXPECT_EQ(dawnrig::test::pixel(window, p.x, p.y), p.colour) << p.x << ", " << p.y;
}

} // namespace
