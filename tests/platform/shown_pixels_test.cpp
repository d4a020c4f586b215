// What the X11 backend sends again of a redrawn window: the box around the
// pixels that changed since they were last shown, found from both ends of
// each row.
// GoogleTest first: Xlib's headers define macros (None, Bool) that it uses.
#include <gtest/gtest.h>

#include "win32.h"
#include "gdi/painter.h"
#include "backend/x11/pictures.h"

#include <memory>
#include <vector>

namespace {


TEST(ShownPixels, OnlyTheBoxAroundTheChangedPixelsIsSentAgain) {
    struct Point {
        int x, y;
    };
    struct Case {
        std::vector<Point> changed;
        RECT area;
        RECT expected;
    } const cases[] = {
        {{}, {0, 0, 100, 10}, {0, 0, 0, 0}},
        {{{0, 0}}, {0, 0, 100, 10}, {0, 0, 1, 1}},
        {{{99, 9}}, {0, 0, 100, 10}, {99, 9, 100, 10}},
        {{{15, 3}, {16, 3}}, {0, 0, 100, 10}, {15, 3, 17, 4}},
        {{{31, 2}, {64, 7}}, {0, 0, 100, 10}, {31, 2, 65, 8}},
        {{{50, 5}}, {48, 0, 53, 10}, {50, 5, 51, 6}},
        {{{50, 5}}, {0, 0, 40, 10}, {0, 0, 0, 0}}, // outside the area asked for
    };
    for (const Case& c : cases) {
        auto owned = std::make_shared<layer::Surface>(100, 10, RGB(10, 20, 30));
        layer::Surface& surface = *owned;
        layer::x11::ShownPixels shown;
        RECT first = layer::x11::changed_part(surface, RECT{0, 0, 100, 10}, shown);
        EXPECT_EQ(first.right, 100); // the first time shows it all
        {
            layer::gdi::Painter painter(owned);
            for (const Point& p : c.changed) painter.set_pixel(p.x, p.y, RGB(0, 255, 0));
        }
        RECT got = layer::x11::changed_part(surface, c.area, shown);
        bool none = c.expected.left >= c.expected.right;
        if (none) {
            EXPECT_TRUE(IsRectEmpty(&got)) << c.changed.size();
        } else {
            EXPECT_TRUE(EqualRect(&got, &c.expected))
                << got.left << "," << got.top << "," << got.right << "," << got.bottom;
        }
        // Taken as shown: nothing changes a second time.
        got = layer::x11::changed_part(surface, c.area, shown);
        EXPECT_TRUE(IsRectEmpty(&got));
    }
}

} // namespace
