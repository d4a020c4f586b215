// The desktop's scale: where it comes from (the layer's setting over the
// toolkits' over Xft.dpi), that a window takes it when it is made and
// keeps it, and that the program still sees 96 DPI: its device caps, its
// pixels read back, its bitmaps in its own pixels.
#include "dawnrig_test.h"

#include "backend/scale.h"
#include "window_pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

TEST(ScaleSourceTest, ASettingIsAScaleFromOneToFour) {
    struct Case {
        const char* text;
        std::optional<double> scale;
    } cases[] = {
        {"2", 2.0},
        {"1.5", 1.5},
        {"1", 1.0},
        {"4", 4.0},
        {"1.25 ", 1.25},
        {"0.5", std::nullopt},
        {"5", std::nullopt},
        {"2x", std::nullopt},
        {"", std::nullopt},
        {"big", std::nullopt},
        {"nan", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layer::parse_scale(c.text), c.scale) << '"' << c.text << '"';
}

TEST(ScaleSourceTest, XftDpiOfTheResourcesGivesTheScale) {
    struct Case {
        const char* resources;
        std::optional<double> scale;
    } cases[] = {
        {"Xft.dpi:\t144\n", 1.5},
        {"Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2.0},
        {"Xft.dpi:\t96", 1.0},
        {"Xft.dpi:\t72\n", 1.0},                 // never below the program's own size
        {"Xft.dpi:\t960\n", 4.0},                // nor past four times it
        {"Xft.dpi:\t96\nXft.dpi:\t120\n", 1.25}, // the last one counts
        {"*dpi:\t192\n", std::nullopt},
        {"Xft.dpi:\tnone\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layer::scale_of_resources(c.resources), c.scale) << c.resources;
}

class ScaleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        for (const char* name : names)
            unsetenv(name);
    }
    void TearDown() override {
        for (HWND w : made)
            DestroyWindow(w);
        for (const char* name : names)
            unsetenv(name);
        dawnrig::test::reset();
    }

    HWND Make(int width, int height) {
        HWND w = CreateWindowExA(0, "static", "", WS_POPUP | WS_VISIBLE, 10, 10, width, height,
                                 nullptr, nullptr, nullptr, nullptr);
        made.push_back(w);
        return w;
    }

    static constexpr const char* names[] = {"DAWNRIG_SCALE", "GDK_SCALE", "QT_SCALE_FACTOR"};
    std::vector<HWND> made;
};

TEST_F(ScaleTest, TheLayersSettingComesBeforeTheToolkitsAndTheirsBeforeTheDesktops) {
    struct Case {
        const char *layer, *gdk, *qt;
        double scale;
    } cases[] = {
        {nullptr, nullptr, nullptr, 1.0}, // headless: no desktop to ask
        {nullptr, nullptr, "1.5", 1.5},   {nullptr, "2", "1.5", 2.0}, {"1.25", "2", "1.5", 1.25},
        {"huge", "2", nullptr, 2.0}, // a setting that is no scale is passed over
    };
    for (const Case& c : cases) {
        const char* values[] = {c.layer, c.gdk, c.qt};
        for (int i = 0; i < 3; ++i) {
            if (values[i] != nullptr)
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
        EXPECT_EQ(layer::desktop_scale(), c.scale)
            << (c.layer ? c.layer : "-") << " " << (c.gdk ? c.gdk : "-");
    }
}

TEST_F(ScaleTest, AWindowTakesTheScaleWhenItIsMadeAndKeepsItWhenResized) {
    setenv("DAWNRIG_SCALE", "2", 1);
    HWND doubled = Make(100, 50);
    setenv("DAWNRIG_SCALE", "1.5", 1);
    HWND half_again = Make(100, 50);
    dawnrig::test::pump();
    auto size = [](HWND w) {
        dawnrig::test::WindowPixels p = dawnrig::test::window_pixels(w);
        return std::to_string(p.width) + "x" + std::to_string(p.height);
    };
    EXPECT_EQ(size(doubled), "200x100");
    EXPECT_EQ(size(half_again), "150x75");
    SetWindowPos(doubled, nullptr, 0, 0, 61, 31, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(size(doubled), "122x62");
    RECT r;
    GetWindowRect(doubled, &r);
    EXPECT_EQ(r.right - r.left, 61) << "the program's own size";
}

TEST_F(ScaleTest, TheProgramSeesNinetySixDpiAndItsOwnPixels) {
    setenv("DAWNRIG_SCALE", "1.5", 1);
    HWND w = Make(40, 30);
    dawnrig::test::pump();
    HDC dc = GetDC(w);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    // A pixel set is read back where it was set, the neighbours untouched.
    for (int x : {0, 1, 2, 3, 7}) {
        SetPixel(dc, x, 5, RGB(200, 10, 10));
        EXPECT_EQ(GetPixel(dc, x, 5), RGB(200, 10, 10)) << x;
        EXPECT_NE(GetPixel(dc, x, 4), RGB(200, 10, 10)) << x;
        EXPECT_NE(GetPixel(dc, x, 6), RGB(200, 10, 10)) << x;
        SetPixel(dc, x, 5, RGB(255, 255, 255));
    }
    // A bitmap of the program's is in its own pixels, whatever the screen's scale.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 8);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, 8, 8};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetPixel(memory, 3, 3, RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(memory, 3, 3), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(memory, 4, 3), RGB(255, 255, 255));
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 8);
    // A copy from the window into it takes the window's pixels as the program set them.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetPixel(dc, 5, 2, RGB(0, 0, 255));
    BitBlt(memory, 0, 0, 8, 8, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(memory, 5, 2), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(memory, 4, 2), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(memory, 6, 2), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(memory, 5, 3), RGB(255, 255, 255));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(w, dc);
}

// A raster operation other than a copy covers every device pixel of its
// area, however the scale rounds the area's edges.
TEST_F(ScaleTest, ARasterOperationCoversItsWholeAreaAtAFractionalScale) {
    setenv("DAWNRIG_SCALE", "1.5", 1);
    HWND w = Make(20, 10);
    dawnrig::test::pump();
    HDC dc = GetDC(w);
    RECT all{0, 0, 20, 10};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 3, 3);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT three{0, 0, 3, 3};
    FillRect(memory, &three, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    BitBlt(dc, 0, 0, 3, 3, memory, 0, 0, SRCINVERT); // white on white: black
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(w, dc);
    dawnrig::test::WindowPixels p = dawnrig::test::window_pixels(w);
    // The program's 3 pixels are device pixels 0 to 4 (edges 0 and 4.5 rounded).
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(p.pixels[size_t(y) * p.width + x],
                      x < 5 && y < 5 ? RGB(0, 0, 0) : RGB(255, 255, 255))
                << x << "," << y;
}

// A slanted edge on a scaled surface steps by device pixels, not by blocks
// of the program's: a triangle filled, filled as a path, and a clip path.
TEST_F(ScaleTest, SlantedEdgesOfFillsAndClipPathsAreFoundAtDeviceResolution) {
    setenv("DAWNRIG_SCALE", "2", 1);
    HWND w = Make(40, 40);
    dawnrig::test::pump();
    const POINT triangle[] = {{0, 0}, {30, 0}, {0, 30}};
    struct Case {
        const char* what;
        void (*draw)(HDC, const POINT*);
    } cases[] = {
        {"Polygon", [](HDC dc, const POINT* p) { Polygon(dc, p, 3); }},
        {"FillPath",
         [](HDC dc, const POINT* p) {
             BeginPath(dc);
             Polygon(dc, p, 3);
             EndPath(dc);
             FillPath(dc);
         }},
        {"SelectClipPath",
         [](HDC dc, const POINT* p) {
             BeginPath(dc);
             Polygon(dc, p, 3);
             EndPath(dc);
             SelectClipPath(dc, RGN_COPY);
             RECT all{0, 0, 40, 40};
             FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
             SelectClipRgn(dc, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HDC dc = GetDC(w);
        RECT all{0, 0, 40, 40};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        SelectObject(dc, GetStockObject(NULL_PEN));
        c.draw(dc, triangle);
        ReleaseDC(w, dc);
        dawnrig::test::WindowPixels p = dawnrig::test::window_pixels(w);
        ASSERT_EQ(p.width, 80);
        // The black run of each of the 60 device rows the triangle covers:
        // at device resolution nearly every row is shorter than the one above.
        int last = -1, steps = 0;
        for (int y = 0; y < 60; ++y) {
            int run = 0;
            while (run < p.width && p.pixels[size_t(y) * p.width + run] == RGB(0, 0, 0))
                ++run;
            if (last >= 0 && run < last) ++steps;
            last = run;
        }
        EXPECT_GE(steps, 55);
    }
}



// A character the dialog font lacks comes from a fallback face at the
// device's size too, not as the missing-glyph box.
TEST_F(ScaleTest, ACharacterTheFontLacksIsDrawnFromAFallbackFaceAtTheDevicesSize) {
    setenv("DAWNRIG_SCALE", "2", 1);
    HWND w = Make(120, 30);
    dawnrig::test::pump();
    // Armenian is in DejaVu Sans, not in Liberation Sans (MS Sans Serif's stand-in).
    const char* ayb = "\xd4\xb1\xd5\xa2";
    auto inked = [&](const char* face, const char* text) {
        HDC dc = GetDC(w);
        RECT all{0, 0, 120, 30};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        LOGFONTA lf{};
        lf.lfHeight = -11;
        lstrcpyA(lf.lfFaceName, face);
        HFONT font = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 4, 4, text, lstrlenA(text));
        SelectObject(dc, old);
        DeleteObject(font);
        ReleaseDC(w, dc);
        dawnrig::test::WindowPixels p = dawnrig::test::window_pixels(w);
        std::vector<std::string> rows;
        for (int y = 0; y < p.height; ++y) {
            std::string row;
            for (int x = 0; x < p.width; ++x)
                row += p.pixels[size_t(y) * p.width + x] == RGB(255, 255, 255) ? '.' : '#';
            if (row.find('#') != std::string::npos) rows.push_back(row);
        }
        return rows;
    };
    std::vector<std::string> fallback = inked("MS Sans Serif", ayb);
    EXPECT_EQ(fallback, inked("DejaVu Sans", ayb));
    EXPECT_NE(fallback, inked("MS Sans Serif", "\xef\xbf\xbf\xef\xbf\xbf")) << "not the missing-glyph box";
    EXPECT_GT(fallback.size(), 12u) << "drawn at twice the size";
}
} // namespace
