// The GDI: shapes and their pixel rules, clipping, objects and their
// handles, system-colour brushes, text cells and alignment, and the dialog
// font's metrics. Everything is checked by reading the pixels drawn into a
// surface through a window DC made directly.
#include "gdi/dc.h"
#include "gdi/fonts.h"
#include "gdi/surface.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// No two of these four colours are equal, so the colour sets and the picture keys below can tell
// every one of them apart.
constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF red = RGB(200, 0, 0);
constexpr COLORREF green = RGB(0, 160, 0);
constexpr COLORREF black = RGB(0, 0, 0);

// The height goes unchanged into lfHeight, so its sign decides whether it means the em or the
// whole cell. The record starts zeroed and at most LF_FACESIZE - 1 characters are copied, which
// keeps the face name terminated even when it is too long. The caller owns the handle and must
// delete it or pass it to Keep.
HFONT MakeFont(const char* face, LONG height, LONG weight = FW_NORMAL, bool underline = false) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfUnderline = underline;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

// Rectangles are compared as text so that a failed check prints all four edges, for example {10,
// 10, 19, 29}.
std::string RectText(const RECT& r) {
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + "}";
}

// Holds one surface, one DC that draws on it and the GDI objects to delete at the end. Tests draw
// through the DC but read the surface directly, so a fault in the DC's own reading cannot hide one
// in its drawing.
class GdiTest : public ::testing::Test {
  protected:
    static constexpr int width = 120;
    static constexpr int height = 80;

    void SetUp() override { Reset(); }
    void TearDown() override {
        // The DC goes first because an object that is still selected, or kept in a saved state,
        // refuses to be deleted. A test that released the DC itself leaves null here.
        layer::gdi::release_window_dc(dc);
        for (HGDIOBJ o : objects)
            DeleteObject(o);
    }

    // A fresh white surface and a DC on all of it (or on `clip`, placed at `origin`).
    void Reset(POINT origin = {0, 0}, std::vector<RECT> clip = {RECT{0, 0, width, height}}) {
        // Everything selected or set in the old DC is lost with it. After a second Reset a test
        // has to choose its pen, brush, font, colours and modes again.
        if (dc != nullptr) layer::gdi::release_window_dc(dc);
        surface = std::make_shared<layer::Surface>(width, height, white);
        dc = layer::gdi::create_window_dc(surface, origin, clip, nullptr);
        // A failed ASSERT returns from Reset only, so the calling test would still run on.
        ASSERT_NE(dc, nullptr);
    }

    // Hands the handle back with its own type, so a call can sit inside SelectObject or FillRect.
    // TearDown deletes what is kept here, so a test must not delete it too.
    template <class H> H Keep(H h) {
        objects.push_back(h);
        return h;
    }

    // The smallest rectangle holding every pixel that is not `background`.
    RECT Painted(COLORREF background = white) const {
        // Starts inside out, so the first painted pixel sets all four edges. If nothing was
        // painted the result stays {120, 80, 0, 0}.
        RECT r{width, height, 0, 0};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (surface->pixel(x, y) != background) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    // One is added because right and bottom are exclusive: a lone pixel at (5, 7)
                    // gives {5, 7, 6, 8}.
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }

    // Comparing the result with an exact set proves two things at once: each expected colour
    // occurs, and no other shade does. The area is half-open and is not clamped here, so callers
    // keep it within the surface.
    std::set<COLORREF> Colours(const RECT& area = {0, 0, width, height}) const {
        std::set<COLORREF> seen;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                seen.insert(surface->pixel(x, y));
        return seen;
    }

    // Rows of `area`, one character per pixel as `key` names the colours.
    std::vector<std::string> Picture(const RECT& area, const std::map<COLORREF, char>& key) const {
        std::vector<std::string> rows;
        for (int y = area.top; y < area.bottom; ++y) {
            std::string row;
            for (int x = area.left; x < area.right; ++x) {
                auto it = key.find(surface->pixel(x, y));
                // A colour without a key becomes '?', so a stray shade breaks the comparison
                // instead of passing as one of the expected ones.
                row += it != key.end() ? it->second : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Shared with the DC made over it; Reset replaces it with a new one instead of wiping the old.
    layer::SurfacePtr surface;
    HDC dc = nullptr;
    std::vector<HGDIOBJ> objects;
};

// One drawing call and the pixels it should fill. Both shape tests below run the same table, and
// the pen test derives its own box from the null-pen one.
struct ShapeCase {
    const char* name;
    std::function<BOOL(HDC)> draw;
    RECT covered; // with a null pen
};

// Each covered rectangle is the one passed to the call with right and bottom reduced by one.
// Rectangle(10, 10, 20, 30) thus fills columns 10 to 18 and rows 10 to 28.
const ShapeCase shape_cases[] = {
    {"Rectangle", [](HDC dc) { return Rectangle(dc, 10, 10, 20, 30); }, {10, 10, 19, 29}},
    {"vertical segment",
     [](HDC dc) { return RoundRect(dc, 15, 28, 22, 53, 7, 7); },
     {15, 28, 21, 52}},
    {"horizontal segment",
     [](HDC dc) { return RoundRect(dc, 22, 25, 41, 32, 7, 7); },
     {22, 25, 40, 31}},
    {"colon dot", [](HDC dc) { return Ellipse(dc, 97, 39, 104, 46); }, {97, 39, 103, 45}},
    {"wide ellipse", [](HDC dc) { return Ellipse(dc, 30, 40, 90, 70); }, {30, 40, 89, 69}},
};

TEST_F(GdiTest, WithANullPenShapesFillOnePixelShortOfRightAndBottomInTheBrushOnly) {
    for (const ShapeCase& c : shape_cases) {
        SCOPED_TRACE(c.name);
        // Each shape needs a blank surface, or Painted would return the union with the shape
        // before it.
        Reset();
        SelectObject(dc, GetStockObject(NULL_PEN));
        SelectObject(dc, Keep(CreateSolidBrush(red)));
        ASSERT_TRUE(c.draw(dc));
        EXPECT_EQ(RectText(Painted()), RectText(c.covered));
        // Smoothed edges would add shades between white and red to the set.
        EXPECT_EQ(Colours(), (std::set<COLORREF>{white, red})) << "antialiased";
    }
}

TEST_F(GdiTest, AOnePixelPenOutlinesTheWholeBoxWithTheBrushInside) {
    for (const ShapeCase& c : shape_cases) {
        SCOPED_TRACE(c.name);
        Reset();
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, Keep(CreateSolidBrush(red)));
        ASSERT_TRUE(c.draw(dc));
        // Adding the pixel back gives the rectangle passed to the call: {10, 10, 19, 29} becomes
        // {10, 10, 20, 30}. The pen therefore covers the last column and row that the null pen
        // leaves blank.
        RECT box{c.covered.left, c.covered.top, c.covered.right + 1, c.covered.bottom + 1};
        EXPECT_EQ(RectText(Painted()), RectText(box));
        EXPECT_EQ(Colours(), (std::set<COLORREF>{white, black, red}));
        // The middle of an edge is sampled because rounded shapes do not reach the corners of
        // their box. For the first case this is (15, 20), with the outline expected at rows 10 and
        // 29.
        int mid_x = (box.left + box.right) / 2, mid_y = (box.top + box.bottom) / 2;
        EXPECT_EQ(surface->pixel(mid_x, box.top), black);
        EXPECT_EQ(surface->pixel(mid_x, box.bottom - 1), black);
        EXPECT_EQ(surface->pixel(mid_x, mid_y), red);
    }
}

TEST_F(GdiTest, RoundShapesHaveTheseExactPixels) {
    const std::map<COLORREF, char> key{{white, '.'}, {red, 'o'}, {black, '#'}};
    struct Case {
        const char* name;
        // A stock object index, turned into a handle by GetStockObject in the loop.
        int pen;
        std::function<void(HDC)> draw;
        RECT area;
        // One string for each row of the area and one character for each column. The area {0, 21,
        // 7, 25} has four rows, and the last, y = 24, is blank because a null pen stops one short
        // of the bottom.
        std::vector<std::string> pixels;
    } cases[] = {
        // clang-format off
        {"6 x 6 dot", NULL_PEN, [](HDC dc) { Ellipse(dc, 0, 0, 7, 7); }, {0, 0, 7, 7}, {
            ".oooo..",
            "oooooo.",
            "oooooo.",
            "oooooo.",
            "oooooo.",
            ".oooo..",
            ".......",
        }},
        {"outlined circle", BLACK_PEN, [](HDC dc) { Ellipse(dc, 0, 0, 7, 7); }, {0, 0, 7, 7}, {
            "..###..",
            ".#ooo#.",
            "#ooooo#",
            "#ooooo#",
            "#ooooo#",
            ".#ooo#.",
            "..###..",
        }},
        {"top of a vertical segment", NULL_PEN, [](HDC dc) { RoundRect(dc, 0, 0, 7, 25, 7, 7); },
         {0, 0, 7, 3}, {
            ".oooo..",
            ".oooo..",
            "oooooo.",
        }},
        {"bottom of a vertical segment", NULL_PEN, [](HDC dc) { RoundRect(dc, 0, 0, 7, 25, 7, 7); },
         {0, 21, 7, 25}, {
            "oooooo.",
            ".oooo..",
            ".oooo..",
            ".......",
        }},
        {"horizontal segment", NULL_PEN, [](HDC dc) { RoundRect(dc, 0, 0, 19, 7, 7, 7); },
         {0, 0, 19, 7}, {
            "..oooooooooooooo...",
            "oooooooooooooooooo.",
            "oooooooooooooooooo.",
            "oooooooooooooooooo.",
            "oooooooooooooooooo.",
            "..oooooooooooooo...",
            "...................",
        }},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        SelectObject(dc, GetStockObject(c.pen));
        SelectObject(dc, Keep(CreateSolidBrush(red)));
        c.draw(dc);
        EXPECT_EQ(Picture(c.area, key), c.pixels);
    }
}

TEST_F(GdiTest, DrawingIsClippedToTheDcRectanglesAndPlacedAtItsOrigin) {
    // These are surface coordinates, not DC coordinates. They leave columns 30 to 39 uncovered
    // between them, and the second rectangle is shorter than the first.
    std::vector<RECT> clip{{10, 5, 30, 25}, {40, 5, 50, 15}};
    Reset(POINT{10, 5}, clip);
    // Reaches past the surface on all sides even after the origin shifts it by (10, 5), so
    // clipping alone decides what is painted.
    RECT everything{-100, -100, 300, 300};
    ASSERT_TRUE(FillRect(dc, &everything, Keep(CreateSolidBrush(red))));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool inside = false;
            for (const RECT& r : clip)
                inside |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            ASSERT_EQ(surface->pixel(x, y), inside ? red : white) << x << ", " << y;
        }

    // The origin maps DC point (0, 0) to surface pixel (10, 5), the first corner of the first
    // rectangle.
    EXPECT_EQ(SetPixel(dc, 0, 0, green), green);
    EXPECT_EQ(surface->pixel(10, 5), green);
    EXPECT_EQ(GetPixel(dc, 0, 0), green);
    // DC point (25, 15) lands on surface pixel (35, 20), in the gap. It lies on the surface, yet
    // reading and writing both fail, and the pixel stays white.
    EXPECT_EQ(GetPixel(dc, 25, 15), CLR_INVALID) << "between the rectangles";
    EXPECT_EQ(SetPixel(dc, 25, 15, green), CLR_INVALID);
    EXPECT_EQ(surface->pixel(35, 20), white);
}

TEST_F(GdiTest, SelectObjectReturnsThePreviousObjectOfItsKind) {
    LOGFONTA lf{};
    lf.lfHeight = -11;
    std::strcpy(lf.lfFaceName, "Arial");
    struct Case {
        UINT type;
        // The stock object that a new DC is expected to hold before anything of this kind is
        // selected.
        int default_stock;
        std::function<HGDIOBJ()> make;
    } cases[] = {
        {OBJ_PEN, BLACK_PEN, [] { return CreatePen(PS_SOLID, 1, RGB(1, 2, 3)); }},
        {OBJ_BRUSH, WHITE_BRUSH, [] { return CreateSolidBrush(RGB(1, 2, 3)); }},
        {OBJ_FONT, SYSTEM_FONT, [&lf] { return CreateFontIndirectA(&lf); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The two objects have the same contents, so the checks below depend on the handle
        // returned and not on what it describes.
        HGDIOBJ first = Keep(c.make()), second = Keep(c.make());
        ASSERT_EQ(GetObjectType(first), c.type);
        EXPECT_EQ(GetCurrentObject(dc, c.type), GetStockObject(c.default_stock));
        EXPECT_EQ(SelectObject(dc, first), GetStockObject(c.default_stock));
        EXPECT_EQ(SelectObject(dc, second), first);
        EXPECT_EQ(GetCurrentObject(dc, c.type), second);
        // Putting the default back leaves the DC as it began, which the last check of this test
        // relies on for the brush.
        EXPECT_EQ(SelectObject(dc, GetStockObject(c.default_stock)), second);
    }

    // From here on each call must fail: a deleted brush, null, a system colour given as index plus
    // one, the error value, a missing DC, and a DC offered as an object.
    HBRUSH gone = CreateSolidBrush(red);
    DeleteObject(gone);
    EXPECT_EQ(SelectObject(dc, gone), nullptr);
    EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(COLOR_BTNFACE + 1)), nullptr);
    EXPECT_EQ(SelectObject(dc, HGDI_ERROR), nullptr);
    EXPECT_EQ(SelectObject(nullptr, GetStockObject(BLACK_BRUSH)), nullptr);
    EXPECT_EQ(SelectObject(dc, dc), nullptr);
    // None of the refused calls may have disturbed the current selection.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
}

TEST_F(GdiTest, StockObjectsSurviveDeleteObject) {
    const std::pair<int, DWORD> stock[] = {
        {WHITE_BRUSH, OBJ_BRUSH},      {LTGRAY_BRUSH, OBJ_BRUSH},
        {GRAY_BRUSH, OBJ_BRUSH},       {DKGRAY_BRUSH, OBJ_BRUSH},
        {BLACK_BRUSH, OBJ_BRUSH},      {NULL_BRUSH, OBJ_BRUSH},
        {WHITE_PEN, OBJ_PEN},          {BLACK_PEN, OBJ_PEN},
        {NULL_PEN, OBJ_PEN},           {OEM_FIXED_FONT, OBJ_FONT},
        {ANSI_FIXED_FONT, OBJ_FONT},   {ANSI_VAR_FONT, OBJ_FONT},
        {SYSTEM_FONT, OBJ_FONT},       {DEVICE_DEFAULT_FONT, OBJ_FONT},
        {SYSTEM_FIXED_FONT, OBJ_FONT}, {DEFAULT_GUI_FONT, OBJ_FONT},
    };
    for (auto [index, type] : stock) {
        SCOPED_TRACE(index);
        HGDIOBJ h = GetStockObject(index);
        ASSERT_EQ(GetObjectType(h), type);
        // Deletion reports success but has no effect: the handle keeps its type, and
        // GetStockObject goes on returning the same one.
        EXPECT_TRUE(DeleteObject(h));
        EXPECT_EQ(GetObjectType(h), type);
        EXPECT_EQ(GetStockObject(index), h);
    }
    // The shared system-colour brushes follow the same rule as stock objects.
    HBRUSH face = layer::gdi::sys_color_brush(COLOR_BTNFACE);
    EXPECT_TRUE(DeleteObject(face));
    EXPECT_EQ(GetObjectType(face), static_cast<DWORD>(OBJ_BRUSH));

    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    // With a null pen this fills only a 2 x 2 square, so (1, 1) is its last pixel. The black brush
    // was among those "deleted" above and must still paint.
    Rectangle(dc, 0, 0, 3, 3);
    EXPECT_EQ(surface->pixel(1, 1), black);
}

TEST_F(GdiTest, DeletingASelectedObjectFailsAndLeavesItWorking) {
    // Not passed to Keep, because this test deletes the brush itself once nothing holds it.
    HBRUSH brush = CreateSolidBrush(red);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, brush);
    EXPECT_FALSE(DeleteObject(brush));
    Rectangle(dc, 0, 0, 3, 3);
    EXPECT_EQ(surface->pixel(1, 1), red);

    // A state kept by SaveDC still holds it.
    int saved = SaveDC(dc);
    // The current selection no longer uses the brush, so only the saved state can be what blocks
    // the next deletion.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(DeleteObject(brush));
    ASSERT_TRUE(RestoreDC(dc, saved));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);

    // So does a DC until it goes.
    layer::gdi::release_window_dc(dc);
    // Cleared so that TearDown does not release the same DC a second time.
    dc = nullptr;
    EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_TRUE(DeleteObject(brush));
    // A type of 0 shows that the handle is dead, and deleting it again must fail.
    EXPECT_EQ(GetObjectType(brush), 0u);
    EXPECT_FALSE(DeleteObject(brush));
}

TEST_F(GdiTest, SystemColourBrushesPaintTheColourOfTheMoment) {
    const int indexes[] = {COLOR_BTNFACE, COLOR_WINDOW, COLOR_HIGHLIGHT, COLOR_3DLIGHT,
                           COLOR_BTNTEXT};
    RECT r{0, 0, 4, 4};
    for (int i : indexes) {
        SCOPED_TRACE(i);
        // FillRect also takes a system colour in place of a brush, passed as its index plus one so
        // that index 0 does not look like a null handle.
        ASSERT_TRUE(FillRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(i + 1))));
        EXPECT_EQ(surface->pixel(1, 1), GetSysColor(i));
        // Painting white in between keeps the next check from passing on pixels left by the
        // previous fill.
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ASSERT_TRUE(FillRect(dc, &r, layer::gdi::sys_color_brush(i)));
        EXPECT_EQ(surface->pixel(1, 1), GetSysColor(i));
    }

    int index = COLOR_BTNFACE;
    COLORREF before = GetSysColor(index), changed = RGB(10, 20, 30);
    SetSysColors(1, &index, &changed);
    FillRect(dc, &r, layer::gdi::sys_color_brush(COLOR_BTNFACE));
    EXPECT_EQ(surface->pixel(1, 1), changed);
    // The system colours outlive this test, so the old value goes back. The brush must then report
    // that value too, which shows it follows the colour table in both directions.
    SetSysColors(1, &index, &before);
    LOGBRUSH lb{};
    GetObjectA(layer::gdi::sys_color_brush(COLOR_BTNFACE), sizeof lb, &lb);
    EXPECT_EQ(lb.lbColor, before);

    // A null brush paints nothing but counts as success, while a handle that is not a brush is a
    // failure.
    EXPECT_TRUE(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))));
    EXPECT_FALSE(FillRect(dc, &r, reinterpret_cast<HBRUSH>(dc)));
}

TEST_F(GdiTest, FrameRectAndLinesDrawOnePixelWide) {
    RECT frame{10, 10, 20, 16};
    FrameRect(dc, &frame, Keep(CreateSolidBrush(red)));
    SelectObject(dc, Keep(CreatePen(PS_SOLID, 1, black)));
    // Each LineTo starts where the last one ended and paints that start. The corner (36, 10), left
    // out by the first line, is drawn by the second, and only the final point (32, 18) stays
    // white.
    MoveToEx(dc, 30, 10, nullptr);
    LineTo(dc, 36, 10); // the end point is left out
    LineTo(dc, 36, 14);
    LineTo(dc, 32, 18);
    // MoveToEx reports the position it replaces, which is how the test reads where the last line
    // ended.
    POINT at{};
    MoveToEx(dc, 0, 0, &at);
    EXPECT_EQ(at.x, 32);
    EXPECT_EQ(at.y, 18);
    // The picture begins at (8, 8), so the line start (30, 10) is column 22 of row 2, and the
    // frame takes columns 2 to 11 of rows 2 to 7.
    EXPECT_EQ(Picture({8, 8, 40, 19}, {{white, '.'}, {red, 'o'}, {black, '#'}}),
              (std::vector<std::string>{
                  "................................",
                  "................................",
                  "..oooooooooo..........#######...",
                  "..o........o................#...",
                  "..o........o................#...",
                  "..o........o................#...",
                  "..o........o................#...",
                  "..oooooooooo...............#....",
                  "..........................#.....",
                  ".........................#......",
                  "................................",
              }));
}

TEST_F(GdiTest, GetObjectReturnsTheLogicalRecords) {
    HPEN pen = Keep(CreatePen(PS_SOLID, 3, red));
    LOGPEN lp{};
    // With no buffer the call returns the size the record needs.
    EXPECT_EQ(GetObjectA(pen, 0, nullptr), int(sizeof(LOGPEN)));
    EXPECT_EQ(GetObjectA(pen, sizeof lp, &lp), int(sizeof(LOGPEN)));
    EXPECT_EQ(lp.lopnStyle, UINT(PS_SOLID));
    // The width is stored in a POINT, of which only x counts.
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, red);

    LOGBRUSH in{BS_NULL, 0, 0}, out{};
    HBRUSH hollow = Keep(CreateBrushIndirect(&in));
    EXPECT_EQ(GetObjectA(hollow, sizeof out, &out), int(sizeof(LOGBRUSH)));
    EXPECT_EQ(out.lbStyle, UINT(BS_NULL));

    HFONT font = Keep(MakeFont("Times New Roman", -16, FW_BOLD));
    LOGFONTA lf{};
    EXPECT_EQ(GetObjectA(font, sizeof lf, &lf), int(sizeof(LOGFONTA)));
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_STREQ(lf.lfFaceName, "Times New Roman");

    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_DC));
    // A DC has a type but no logical record, so nothing is copied and the result is 0.
    EXPECT_EQ(GetObjectA(dc, sizeof lf, &lf), 0);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
}

TEST_F(GdiTest, RestoreDcBringsBackWhatSaveDcKept) {
    HBRUSH brush = Keep(CreateSolidBrush(red));
    SetTextColor(dc, red);
    // SaveDC returns the depth of the stack. Level 1 holds red text, opaque mode and the default
    // brush; level 2 will hold green text, transparent mode and the red brush.
    EXPECT_EQ(SaveDC(dc), 1);
    SetTextColor(dc, green);
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, brush);
    EXPECT_EQ(SaveDC(dc), 2);
    SetTextColor(dc, black);
    SetTextAlign(dc, TA_RIGHT);

    // A negative number counts back from the newest state, so -1 restores level 2 and removes it.
    ASSERT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetTextColor(dc), green);
    EXPECT_EQ(GetTextAlign(dc), UINT(TA_LEFT | TA_TOP));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
    // A positive number names a level. Restoring level 1 empties the stack, so both later calls
    // have nothing left to restore.
    ASSERT_TRUE(RestoreDC(dc, 1));
    EXPECT_EQ(GetTextColor(dc), red);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(RestoreDC(dc, 1)) << "that state is used up";
    EXPECT_FALSE(RestoreDC(dc, -1));
}

// Adds a selected dialog font and its metrics. The metrics stay usable after Reset, but the font
// has to be selected into the new DC again.
class GdiTextTest : public GdiTest {
  protected:
    void SetUp() override {
        // The base must run first, since it creates the DC used here.
        GdiTest::SetUp();
        font = Keep(MakeFont("MS Sans Serif", -11));
        SelectObject(dc, font);
        GetTextMetricsA(dc, &tm);
    }
    // Measures with whatever font the DC holds at the time, so select the font before calling it.
    // The height check catches a call made with a font of another cell height.
    int Extent(const char* text) {
        SIZE size{};
        GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
        EXPECT_EQ(size.cy, tm.tmHeight);
        return size.cx;
    }
    HFONT font = nullptr;
    TEXTMETRICA tm{};
};

TEST_F(GdiTextTest, OpaqueTextFillsItsCellWithTheBackgroundFirst) {
    SetTextColor(dc, red);
    SetBkColor(dc, green);
    ASSERT_TRUE(TextOutA(dc, 5, 7, "OFF", 3));
    // Measured while the font is selected, then kept as the limit for the transparent text drawn
    // after Reset.
    RECT cell{5, 7, 5 + Extent("OFF"), 7 + tm.tmHeight};
    EXPECT_EQ(RectText(Painted()), RectText(cell));
    EXPECT_EQ(Colours(cell), (std::set<COLORREF>{green, red}));

    Reset();
    SelectObject(dc, font);
    SetTextColor(dc, red);
    SetBkColor(dc, green);
    SetBkMode(dc, TRANSPARENT);
    ASSERT_TRUE(TextOutA(dc, 5, 7, "OFF", 3));
    RECT ink = Painted();
    EXPECT_GE(ink.left, cell.left);
    EXPECT_GE(ink.top, cell.top);
    EXPECT_LE(ink.right, cell.right);
    EXPECT_LE(ink.bottom, cell.bottom);
    // This also guards the four limits above: if no ink were drawn, Painted would return its
    // inside-out rectangle and they would all hold, but red would be missing here.
    EXPECT_EQ(Colours(), (std::set<COLORREF>{white, red})) << "text in its colour only";
}

TEST_F(GdiTextTest, AShorterOpaqueTextLeavesTheTailOfALongerOne) {
    SetBkColor(dc, white);
    SetTextColor(dc, green);
    TextOutA(dc, 10, 4, "OFF", 3);
    SetTextColor(dc, red);
    TextOutA(dc, 10, 4, "ON", 2);
    // The column where the cell of "ON" ends. To its left no green may survive, because the opaque
    // background erased it; to its right the end of "OFF" must be untouched.
    int split = 10 + Extent("ON");
    EXPECT_EQ(Colours({10, 4, split, 4 + tm.tmHeight}), (std::set<COLORREF>{white, red}));
    EXPECT_EQ(Colours({split, 4, 10 + Extent("OFF"), 4 + tm.tmHeight}),
              (std::set<COLORREF>{white, green}));
}

TEST_F(GdiTextTest, TextAlignmentPlacesTheCellAroundTheReferencePoint) {
    // The reference point is the centre of the 120 x 80 surface, leaving room for the cell on
    // every side.
    const int x = 60, y = 40, w = Extent("Ab"), h = tm.tmHeight, a = tm.tmAscent;
    const struct {
        UINT align;
        // Centring halves the width with integer division and then adds the full width, so an odd
        // extent keeps its size: a width of 15 would run from 53 to 68.
        RECT cell;
    } cases[] = {
        {TA_LEFT | TA_TOP, {x, y, x + w, y + h}},
        {TA_RIGHT | TA_TOP, {x - w, y, x, y + h}},
        {TA_CENTER | TA_TOP, {x - w / 2, y, x - w / 2 + w, y + h}},
        {TA_LEFT | TA_BOTTOM, {x, y - h, x + w, y}},
        {TA_LEFT | TA_BASELINE, {x, y - a, x + w, y - a + h}},
        {TA_RIGHT | TA_BASELINE, {x - w, y - a, x, y - a + h}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        Reset();
        SelectObject(dc, font);
        SetBkColor(dc, green);
        SetTextAlign(dc, c.align);
        TextOutA(dc, x, y, "Ab", 2);
        EXPECT_EQ(RectText(Painted()), RectText(c.cell));
    }

    Reset();
    SelectObject(dc, font);
    SetBkColor(dc, green);
    // In this mode TextOutA ignores its coordinates, draws at the current position and moves it
    // right by the extent. Two calls at (0, 0) therefore place two cells side by side from (10,
    // 20).
    SetTextAlign(dc, TA_UPDATECP);
    MoveToEx(dc, 10, 20, nullptr);
    TextOutA(dc, 0, 0, "Ab", 2);
    TextOutA(dc, 0, 0, "Ab", 2);
    POINT at{};
    MoveToEx(dc, 0, 0, &at);
    EXPECT_EQ(at.x, 10 + 2 * w);
    EXPECT_EQ(at.y, 20);
    EXPECT_EQ(RectText(Painted()), RectText({10, 20, 10 + 2 * w, 20 + h}));
}

TEST_F(GdiTextTest, UnderlineRunsTheWholeExtentBelowTheBaseline) {
    HFONT underlined = Keep(MakeFont("MS Sans Serif", -11, FW_NORMAL, true));
    SelectObject(dc, underlined);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, red);
    TextOutA(dc, 4, 4, "a b", 3);
    // The metrics come from the plain font. Extent runs with the underlined one selected and so
    // also checks that underlining leaves the cell height alone.
    int baseline = 4 + tm.tmAscent, w = Extent("a b");
    bool found = false;
    // Looks at one pixel row at a time, from the baseline to the bottom of the cell. A row counts
    // only if every pixel across the extent is red, which letters cannot manage because of the
    // space between them.
    for (int y = baseline; y < 4 + tm.tmHeight; ++y)
        found |= Colours({4, y, 4 + w, y + 1}) == std::set<COLORREF>{red};
    EXPECT_TRUE(found);
}

TEST(GdiFontTest, TheDialogFontHasBaseUnitsOfSixByThirteen) {
    for (const char* face : {"MS Sans Serif", "MS Shell Dlg", "Microsoft Sans Serif"}) {
        SCOPED_TRACE(face);
        HFONT font = MakeFont(face, -11);
        SIZE units = layer::gdi::dialog_base_units(font);
        EXPECT_EQ(units.cx, 6);
        EXPECT_EQ(units.cy, 13);

        const layer::gdi::FontInstance& f = layer::gdi::font_instance(font);
        // The numbers fit together: ascent 10 plus descent 3 makes 13, and 13 less the internal
        // leading of 2 is the em of 11 that was asked for.
        EXPECT_EQ(f.metrics.tmHeight, 13);
        EXPECT_EQ(f.metrics.tmAscent, 10);
        EXPECT_EQ(f.metrics.tmDescent, 3);
        EXPECT_EQ(f.metrics.tmInternalLeading, 2);
        EXPECT_EQ(f.metrics.tmAveCharWidth, 6);
        DeleteObject(font);
    }
    EXPECT_EQ(
        layer::gdi::dialog_base_units(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))).cx, 6);
}

TEST(GdiFontTest, PlatformFacesMapToTheirMetricCompatibleFaces) {
    // The last two pairs cover the other routes: a face that keeps its own name, and an unknown
    // one that falls back to the sans family.
    const std::pair<const char*, const char*> cases[] = {
        {"MS Sans Serif", "Liberation Sans"},    {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
        {"DejaVu Sans", "DejaVu Sans"},          {"No Such Face", "Liberation Sans"},
    };
    for (auto [face, family] : cases) {
        SCOPED_TRACE(face);
        HFONT font = MakeFont(face, -13);
        EXPECT_EQ(layer::gdi::font_instance(font).family, family);
        DeleteObject(font);
    }
}

TEST(GdiFontTest, HeightsFollowTheirSign) {
    // Negative: the em in pixels, so the cell is taller; positive: the cell.
    HFONT em = MakeFont("Arial", -20), cell = MakeFont("Arial", 20),
          bold = MakeFont("Arial", -20, FW_BOLD);
    const auto& by_em = layer::gdi::font_instance(em).metrics;
    const auto& by_cell = layer::gdi::font_instance(cell).metrics;
    // Internal leading is the part of the cell beyond the em, so taking it away must give back
    // exactly the 20 requested.
    EXPECT_EQ(by_em.tmHeight - by_em.tmInternalLeading, 20);
    EXPECT_GT(by_em.tmHeight, 20);
    // A positive height may miss by one pixel, so 19 to 21 is accepted.
    EXPECT_NEAR(by_cell.tmHeight, 20, 1);
    const auto& heavy = layer::gdi::font_instance(bold).metrics;
    EXPECT_EQ(heavy.tmWeight, FW_BOLD);
    // The reported weight alone could be a copy of the request; a wider extent shows that the
    // glyphs measured really differ.
    EXPECT_GT(layer::gdi::font_instance(bold).extent("Settings"),
              layer::gdi::font_instance(em).extent("Settings"));
    // Deleted only now because the metrics above are references, read up to this point.
    for (HFONT f : {em, cell, bold})
        DeleteObject(f);
}

} // namespace
