// What a surface tells its backend to show again after a drawing, and the
// drawings it leaves out because they are there already: a shape drawn
// again as it was changes nothing; anything drawn over it in between makes
// it draw again, so the pixels are always those of the drawings in order.
#include <gtest/gtest.h>

#include "win32.h"
#include "gdi/painter.h"
#include "gdi/fonts.h"
#include "gdi/surface.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using layer::Surface;
using layer::gdi::Painter;

RECT Bounds(const std::vector<RECT>& rects) {
    RECT b{0, 0, 0, 0};
    for (const RECT& r : rects) {
        if (IsRectEmpty(&b)) b = r;
        else UnionRect(&b, &b, &r);
    }
    return b;
}

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

constexpr COLORREF lit = RGB(0, 0, 0);
constexpr COLORREF unlit = RGB(200, 200, 200);
constexpr COLORREF face = RGB(192, 192, 192);

// A segment of the watch's digits, in a window translated as a child's DC is.
void Segment(Painter& p, COLORREF colour) {
    p.save();
    p.translate(10, 5);
    p.fill_round_rect(RECT{20, 10, 27, 35}, SIZE{7, 7}, colour);
    p.restore();
}

TEST(DrawnChangesTest, OnlyWhatADrawingChangedIsShownAgain) {
    struct Case {
        const char* what;
        std::function<void(Painter&)> between; // after the first segment, before the second
        COLORREF second;
        RECT changed; // empty: nothing
    } const cases[] = {
        {"the same segment again", [](Painter&) {}, unlit, {}},
        {"the segment in another colour", [](Painter&) {}, lit, {30, 15, 37, 40}},
        {"a box over the segment, then the segment",
         [](Painter& p) { p.fill_rect(RECT{25, 25, 45, 30}, face); }, unlit, {25, 15, 45, 40}},
        {"a box beside it, then the segment", [](Painter& p) { p.fill_rect(RECT{50, 5, 60, 15}, face); },
         unlit, {50, 5, 60, 15}},
        {"a copy over it, then the segment",
         [](Painter& p) {
             Surface other(8, 8, RGB(1, 2, 3));
             p.blit(other, RECT{0, 0, 8, 8}, POINT{32, 20});
         },
         unlit, {30, 15, 40, 40}},
        {"pixels set over it, then the segment",
         [](Painter& p) {
             p.for_each_pixel(RECT{31, 31, 33, 33}, [](int, int, uint32_t& v) { v = 0x123456; });
         },
         unlit, {30, 15, 37, 40}},
    };
    for (const Case& c : cases) {
        auto surface = std::make_shared<Surface>(80, 50, face);
        Painter p(surface);
        std::vector<RECT> changes;
        surface->take_changes(changes);
        EXPECT_EQ(Text(Bounds(changes)), "0,0,80,50") << "a new surface shows whole";
        Segment(p, unlit);
        surface->take_changes(changes);
        EXPECT_EQ(Text(Bounds(changes)), "30,15,37,40") << c.what;

        c.between(p);
        Segment(p, c.second);
        surface->take_changes(changes);
        EXPECT_EQ(Text(Bounds(changes)), Text(c.changed)) << c.what;

        // What is there is what drawing the segment last gives.
        auto fresh = std::make_shared<Surface>(80, 50, face);
        {
            Painter q(fresh);
            c.between(q);
            Segment(q, c.second);
        }
        int differing = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 80; ++x) differing += surface->pixel(x, y) != fresh->pixel(x, y);
        EXPECT_EQ(differing, 0) << c.what;
    }
}

// Texts with their opaque cells, as the face's labels: drawn again as they
// were they change nothing, another text over one of them draws it again.
TEST(DrawnChangesTest, ATextDrawnAgainChangesNothingUnlessDrawnOver) {
    const layer::gdi::FontInstance& font = [] () -> const layer::gdi::FontInstance& {
        LOGFONTA lf{};
        lf.lfHeight = -11;
        lstrcpyA(lf.lfFaceName, "MS Sans Serif");
        return layer::gdi::font_instance(lf);
    }();
    auto surface = std::make_shared<Surface>(120, 40, face);
    Painter p(surface);
    std::vector<RECT> changes;
    const RECT cell{10, 5, 40, 20}, other{30, 5, 60, 20};
    auto labels = [&](bool over) {
        p.draw_text(POINT{10, 16}, "MO", font, lit, &cell, face);
        if (over) p.draw_text(POINT{30, 16}, "TU", font, unlit, &other, face);
    };
    labels(true);
    surface->take_changes(changes);
    labels(true);
    surface->take_changes(changes);
    // The first label is drawn again over the second's cell, which is then drawn again.
    EXPECT_EQ(Text(Bounds(changes)), "10,5,60,20");
    labels(false);
    surface->take_changes(changes);
    EXPECT_EQ(Text(Bounds(changes)), "10,5,40,20") << "the first label over the second's cell";
    labels(false);
    surface->take_changes(changes);
    EXPECT_TRUE(changes.empty());
}

// A repaint comes round in the same order as the last: of a row of
// segments only the one drawn otherwise is drawn and shown again, and
// what is there is what the repaint alone gives.
TEST(DrawnChangesTest, ARepaintInTheSameOrderDrawsOnlyWhatDiffers) {
    struct Case {
        const char* what;
        int changed_segment;  // -1: none
        COLORREF colour;      // of that segment
        RECT changed;         // empty: nothing
    } const cases[] = {
        {"the same row again", -1, unlit, {}},
        {"the middle segment lit", 1, lit, {40, 15, 47, 40}},
        {"the first segment lit", 0, lit, {30, 15, 37, 40}},
        {"the last segment lit", 2, lit, {50, 15, 57, 40}},
    };
    auto row = [](Painter& p, int which, COLORREF colour) {
        for (int i = 0; i < 3; ++i) {
            p.save();
            p.translate(10 * i, 0);
            Segment(p, i == which ? colour : unlit);
            p.restore();
        }
    };
    for (const Case& c : cases) {
        auto surface = std::make_shared<Surface>(80, 50, face);
        Painter p(surface);
        std::vector<RECT> changes;
        for (int paint = 0; paint < 3; ++paint) row(p, -1, unlit);
        surface->take_changes(changes);
        row(p, c.changed_segment, c.colour);
        surface->take_changes(changes);
        EXPECT_EQ(Text(Bounds(changes)), Text(c.changed)) << c.what;
        auto fresh = std::make_shared<Surface>(80, 50, face);
        {
            Painter q(fresh);
            row(q, c.changed_segment, c.colour);
        }
        int differing = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 80; ++x) differing += surface->pixel(x, y) != fresh->pixel(x, y);
        EXPECT_EQ(differing, 0) << c.what;
    }
}

const layer::gdi::FontInstance& LabelFont() {
    LOGFONTA lf{};
    lf.lfHeight = -11;
    lstrcpyA(lf.lfFaceName, "MS Sans Serif");
    return layer::gdi::font_instance(lf);
}

int Differing(Surface& a, Surface& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Paints that draw texts again over what changed under them or over each
// other: after each, the pixels are those the paint alone gives on a new
// surface, whatever the surface held and kept before.
TEST(DrawnChangesTest, TextsDrawnAgainOverOtherPixelsAreThoseOfThePaint) {
    const layer::gdi::FontInstance& font = LabelFont();
    constexpr COLORREF box_colours[2] = {RGB(255, 0, 0), RGB(0, 0, 255)};
    struct Case {
        const char* what;
        std::function<void(Painter&, int)> paint; // the paint of round n
    } const cases[] = {
        {"the faint word under the one in force, which changes",
         [&](Painter& p, int n) {
             const RECT off{20, 5, 44, 18}, on{20, 5, 36, 18};
             const bool is_on = n % 4 < 2;
             p.draw_text(POINT{20, 15}, is_on ? "OFF" : "ON", font, unlit, is_on ? &off : &on, face);
             p.draw_text(POINT{20, 15}, is_on ? "ON" : "OFF", font, n % 2 ? lit : unlit, is_on ? &on : &off,
                         face);
         }},
        {"a word without a cell over a box that changes colour",
         [&](Painter& p, int n) {
             p.fill_rect(RECT{15, 2, 60, 20}, box_colours[n % 2]);
             p.draw_text(POINT{20, 15}, "OFF", font, lit);
         }},
        {"a word whose cell the clip cuts in two, over a box that changes colour",
         [&](Painter& p, int n) {
             p.fill_rect(RECT{15, 2, 60, 20}, box_colours[n % 2]);
             const RECT cell{20, 5, 44, 18};
             const RECT parts[2] = {{0, 0, 28, 50}, {32, 0, 80, 50}};
             p.save();
             p.clip_to(parts);
             p.draw_text(POINT{20, 15}, "OFF", font, lit, &cell, face);
             p.restore();
         }},
        {"a word whose glyphs hang out of its cell, over a box that changes colour",
         [&](Painter& p, int n) {
             p.fill_rect(RECT{15, 2, 60, 20}, box_colours[n % 2]);
             const RECT cell{20, 10, 44, 12};
             p.draw_text(POINT{20, 15}, "OFF", font, lit, &cell, face);
         }},
    };
    for (const Case& c : cases) {
        auto surface = std::make_shared<Surface>(80, 24, face);
        Painter p(surface);
        for (int n = 0; n < 8; ++n) {
            c.paint(p, n);
            auto fresh = std::make_shared<Surface>(80, 24, face);
            {
                Painter q(fresh);
                c.paint(q, n);
            }
            EXPECT_EQ(Differing(*surface, *fresh), 0) << c.what << ", round " << n;
        }
    }
}

} // namespace
