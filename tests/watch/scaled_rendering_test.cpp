// The watch, the settings sheet and the tray menu drawn at the desktop's
// scale (2, 1.5, 1.25 and 3), held to the same scenes at scale 1 from
// their pixels alone: the
// surface is the scale times the window, every control's outline lies at
// exactly the scaled place, the dark ink (text, segments, frames) of each
// control covers the scaled extent of its ink at 1, so nothing is cut, and
// no colour appears that scale 1 does not have, so text is as sharp.
#include "tests/watch/program_fixture.h"

#include "window_pixels.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

namespace program_test {
namespace {

struct Control {
    std::string name; // class and id, for messages
    RECT rect;        // the program's pixels, from the top-level window's corner
    bool picture;     // drawn from a bitmap, which is enlarged smoothly
    bool label;       // a static text: its rectangle has no outline to see
};

struct Rendering {
    double scale = 1;
    SIZE size{}; // the program's pixels
    dawnrig::test::WindowPixels pixels;
    std::vector<Control> controls;
    RECT caption_icon{}; // a picture too

    LONG device(LONG v) const { return static_cast<LONG>(std::floor(v * scale + 0.5)); }
    COLORREF at(LONG x, LONG y) const { return pixels.pixels[size_t(y) * pixels.width + x]; }
};

bool Dark(COLORREF c) {
    return GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11 < 100 * 100;
}

// Also left as a picture, scaled-<name>-<scale>.png, for the eye.
Rendering Capture(HWND top, double scale, const std::string& name) {
    char number[16];
    std::snprintf(number, sizeof number, "%g", scale);
    dawnrig::test::save_window_png(top, dawnrig::test::artifact_dir() + "/scaled-" + name + "-" +
                                            number + ".png");
    Rendering r;
    r.scale = scale;
    RECT window;
    GetWindowRect(top, &window);
    r.size = SIZE{window.right - window.left, window.bottom - window.top};
    r.pixels = dawnrig::test::window_pixels(top);
    std::function<void(HWND)> walk = [&](HWND parent) {
        for (HWND h = FindWindowExA(parent, nullptr, nullptr, nullptr); h != nullptr;
             h = FindWindowExA(parent, h, nullptr, nullptr)) {
            if (!IsWindowVisible(h)) continue;
            RECT rc;
            GetWindowRect(h, &rc);
            OffsetRect(&rc, -window.left, -window.top);
            char cls[64] = "";
            GetClassNameA(h, cls, sizeof cls);
            const int id = GetDlgCtrlID(h);
            const LONG style = GetWindowLongA(h, GWL_STYLE);
            const bool picture = id == IDC_BUTTON_BAR || (strcasecmp(cls, "Static") == 0 &&
                                                          (style & SS_TYPEMASK) == SS_ICON);
            const bool label = strcasecmp(cls, "Static") == 0 && GetWindowTextLengthA(h) > 0;
            r.controls.push_back(
                Control{std::string(cls) + " " + std::to_string(id), rc, picture, label});
            walk(h);
        }
    };
    walk(top);
    POINT client{0, 0};
    ClientToScreen(top, &client);
    RECT inside;
    GetClientRect(top, &inside);
    // The client area within its edges, whose ink is a menu's rows.
    RECT ink{client.x - window.left, client.y - window.top, client.x - window.left + inside.right,
             client.y - window.top + inside.bottom};
    InflateRect(&ink, -4, -4);
    r.controls.push_back(Control{"client area", ink, false, true});
    const LONG frame = (r.size.cx - inside.right) / 2, caption = GetSystemMetrics(SM_CYCAPTION);
    const LONG caption_top = client.y - window.top - caption;
    if (caption_top >= 0)
        r.caption_icon = RECT{frame, caption_top, frame + caption, caption_top + caption};
    return r;
}

// The bounds of the dark pixels within `area` (the program's pixels), in
// the rendering's own pixels; empty when there are none.
RECT DarkBounds(const Rendering& r, const RECT& area) {
    RECT b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (LONG y = r.device(area.top); y < r.device(area.bottom); ++y)
        for (LONG x = r.device(area.left); x < r.device(area.right); ++x)
            if (Dark(r.at(x, y)))
                b = RECT{std::min(b.left, x), std::min(b.top, y), std::max(b.right, x + 1),
                         std::max(b.bottom, y + 1)};
    if (b.left > b.right) return RECT{0, 0, 0, 0};
    return b;
}

std::string Text(const RECT& r) {
    std::ostringstream s;
    s << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return s.str();
}

// A pixel of a dither, every other pixel another colour: a picture, whose
// enlargement by a smooth filter blends it.
bool Dithered(const Rendering& one, LONG x, LONG y) {
    if (x <= 0 || y <= 0 || x + 1 >= one.size.cx || y + 1 >= one.size.cy) return false;
    const COLORREF c = one.at(x, y), n = one.at(x, y - 1);
    return n != c && one.at(x, y + 1) == n && one.at(x - 1, y) == n && one.at(x + 1, y) == n;
}

bool InPicture(const Rendering& r, LONG x, LONG y) {
    const POINT p{x, y};
    if (PtInRect(&r.caption_icon, p)) return true;
    for (const Control& c : r.controls)
        if (c.picture && x >= c.rect.left && x < c.rect.right && y >= c.rect.top &&
            y < c.rect.bottom)
            return true;
    return false;
}

// Controls that show a dither (a checked button's face, a disabled check
// box) hold a picture too: its copy is enlarged smoothly into a blend.
void MarkDithers(Rendering& one) {
    for (Control& c : one.controls) {
        int dithered = 0;
        for (LONG y = c.rect.top; y < c.rect.bottom; ++y)
            for (LONG x = c.rect.left; x < c.rect.right; ++x)
                dithered += Dithered(one, x, y);
        if (dithered >= 4) c.picture = true;
    }
}

// Within a pixel of a picture: a smooth filter takes a little of the
// picture's colours into the pixels that straddle its edge.
bool NearPicture(const Rendering& one, LONG x, LONG y) {
    for (LONG dy = -1; dy <= 1; ++dy)
        for (LONG dx = -1; dx <= 1; ++dx)
            if (InPicture(one, x + dx, y + dy) || Dithered(one, x + dx, y + dy)) return true;
    return false;
}

// What the two renderings of one scene must share, `big` at its scale.
void ExpectTheSameSceneLarger(const Rendering& one, const Rendering& big,
                              const std::string& scene) {
    SCOPED_TRACE(scene + " at " + std::to_string(big.scale));
    // The program sees 96 DPI: its window and controls are where they were.
    ASSERT_EQ(big.size.cx, one.size.cx);
    ASSERT_EQ(big.size.cy, one.size.cy);
    ASSERT_EQ(big.controls.size(), one.controls.size());
    EXPECT_EQ(big.pixels.width, std::lround(one.size.cx * big.scale));
    EXPECT_EQ(big.pixels.height, std::lround(one.size.cy * big.scale));
    ASSERT_EQ(one.pixels.width, one.size.cx);

    // Sharp: no colour outside the pictures that scale 1 lacks (text in
    // shades of grey from an enlarged small font would bring new ones).
    std::set<COLORREF> colours(one.pixels.pixels.begin(), one.pixels.pixels.end());
    int foreign = 0;
    COLORREF example = 0;
    for (LONG y = 0; y < big.pixels.height; ++y)
        for (LONG x = 0; x < big.pixels.width; ++x) {
            LONG px = static_cast<LONG>(std::floor((x + 0.5) / big.scale));
            LONG py = static_cast<LONG>(std::floor((y + 0.5) / big.scale));
            if (colours.count(big.at(x, y)) != 0 || NearPicture(one, px, py)) continue;
            ++foreign;
            example = big.at(x, y);
        }
    EXPECT_EQ(foreign, 0) << "colours scale 1 never shows, e.g. 0x" << std::hex << example;

    const bool whole = big.scale == std::floor(big.scale);
    for (size_t i = 0; i < one.controls.size(); ++i) {
        const Control& c = one.controls[i];
        SCOPED_TRACE(c.name + " " + Text(c.rect));
        ASSERT_EQ(big.controls[i].name, c.name);
        ASSERT_TRUE(EqualRect(&big.controls[i].rect, &c.rect));
        // The outline, at a whole scale: each pixel of it a block of the
        // scale's size of its colour at 1, so the control's rectangle is
        // read from the pixels at exactly the scaled coordinates.
        if (whole && !c.picture && !c.label) {
            int wrong = 0;
            std::string first;
            // Where the outline runs straight through the pixel: text that
            // touches the edge is no outline.
            auto check = [&](LONG x, LONG y, bool across) {
                if (x < 1 || y < 1 || x + 1 >= one.size.cx || y + 1 >= one.size.cy) return;
                const COLORREF c = one.at(x, y);
                if (across ? one.at(x - 1, y) != c || one.at(x + 1, y) != c
                           : one.at(x, y - 1) != c || one.at(x, y + 1) != c)
                    return;
                for (LONG dy = big.device(y); dy < big.device(y + 1); ++dy)
                    for (LONG dx = big.device(x); dx < big.device(x + 1); ++dx)
                        if (big.at(dx, dy) != one.at(x, y)) {
                            if (wrong++ == 0)
                                first = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
                        }
            };
            for (LONG x = c.rect.left; x < c.rect.right; ++x)
                check(x, c.rect.top, true), check(x, c.rect.bottom - 1, true);
            for (LONG y = c.rect.top; y < c.rect.bottom; ++y)
                check(c.rect.left, y, false), check(c.rect.right - 1, y, false);
            EXPECT_EQ(wrong, 0) << "outline pixels not at the scaled place, first at " << first;
        }
        // Nothing cut, nothing moved: the dark ink within the control
        // covers the scaled bounds of its ink at 1, within a glyph's
        // side bearing of the larger font.
        const RECT ink = DarkBounds(one, c.rect);
        const RECT big_ink = DarkBounds(big, c.rect);
        if (IsRectEmpty(&ink)) {
            EXPECT_TRUE(IsRectEmpty(&big_ink)) << Text(big_ink);
            continue;
        }
        const LONG slack = static_cast<LONG>(std::ceil(2 * big.scale));
        const RECT want{big.device(ink.left), big.device(ink.top), big.device(ink.right),
                        big.device(ink.bottom)};
        EXPECT_LE(std::abs(big_ink.left - want.left), slack)
            << Text(big_ink) << " for " << Text(want);
        EXPECT_LE(std::abs(big_ink.top - want.top), slack)
            << Text(big_ink) << " for " << Text(want);
        EXPECT_LE(std::abs(big_ink.right - want.right), slack)
            << Text(big_ink) << " for " << Text(want);
        EXPECT_LE(std::abs(big_ink.bottom - want.bottom), slack)
            << Text(big_ink) << " for " << Text(want);
    }

    // No control runs into another: where two did not meet at 1, their
    // ink does not meet at the scale either.
    for (size_t i = 0; i < big.controls.size(); ++i)
        for (size_t j = i + 1; j < big.controls.size(); ++j) {
            RECT a = one.controls[i].rect, b = one.controls[j].rect, overlap;
            if (IntersectRect(&overlap, &a, &b)) continue;
            RECT ia = DarkBounds(big, a), ib = DarkBounds(big, b);
            EXPECT_FALSE(IntersectRect(&overlap, &ia, &ib))
                << big.controls[i].name << " and " << big.controls[j].name << " meet at "
                << Text(overlap);
        }
}

class ScaledRenderingTest : public MainWindowTest {
  protected:
    void TearDown() override {
        MainWindowTest::TearDown();
        unsetenv("DAWNRIG_SCALE");
    }

    // The main window made again at `scale`, shown, and `scene` rendered.
    Rendering At(double scale, const std::function<Rendering(double)>& scene) {
        MainWindowTest::TearDown();
        setenv("DAWNRIG_SCALE", std::to_string(scale).c_str(), 1);
        MainWindowTest::SetUp();
        Show();
        dawnrig::test::pump();
        return scene(scale);
    }

    Rendering Watch(double scale) { return Capture(MainWindow, scale, "watch"); }

    // A modal scene: `open` starts its loop, whose first idle moment
    // captures the window the loop runs and then `close`s it.
    Rendering Modal(double scale, const std::string& name, const std::function<void()>& open,
                    const std::function<HWND(HWND)>& window,
                    const std::function<void(HWND)>& close) {
        Rendering r;
        dawnrig::test::when_modal_idle([&](HWND dialog) {
            HWND w = window(dialog);
            r = Capture(w, scale, name);
            close(w);
        });
        open();
        dawnrig::test::drop_modal_steps();
        return r;
    }

    Rendering Menu(double scale) {
        return Modal(
            scale, "menu", [&] { dawnrig::test::tray_mouse(MainWindow, TrayIconId, WM_RBUTTONUP); },
            [](HWND) { return FindWindowA("#32768", nullptr); },
            [](HWND) { dawnrig::test::press_key(VK_ESCAPE); });
    }

    Rendering Sheet(double scale) {
        dawnrig::test::when_modal_idle([](HWND) { dawnrig::test::press_key('S'); });
        return Modal(
            scale, "sheet",
            [&] { dawnrig::test::tray_mouse(MainWindow, TrayIconId, WM_RBUTTONUP); },
            [](HWND sheet) {
                dawnrig::test::pump();
                return sheet;
            },
            [](HWND sheet) { PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0); });
    }

    void Compare(const std::string& scene, const std::function<Rendering(double)>& render) {
        Rendering one = At(1, render);
        MarkDithers(one);
        ASSERT_FALSE(one.pixels.pixels.empty());
        for (double scale : {2.0, 1.5, 1.25, 3.0}) {
            const Rendering big = At(scale, render);
            ExpectTheSameSceneLarger(one, big, scene);
        }
    }
};

TEST_F(ScaledRenderingTest, TheWatchIsTheSameLayoutLargerAndAsSharp) {
    Compare("the watch", [&](double s) { return Watch(s); });
}

TEST_F(ScaledRenderingTest, TheSettingsSheetIsTheSameLayoutLargerAndAsSharp) {
    Compare("the settings sheet", [&](double s) { return Sheet(s); });
}

TEST_F(ScaledRenderingTest, TheTrayMenuIsTheSameLayoutLargerAndAsSharp) {
    Compare("the tray menu", [&](double s) { return Menu(s); });
}

} // namespace
} // namespace program_test
