// Text written from glyph masks against the same text drawn by cairo: every
// printable character of the fonts the program and its dialogs use, whole
// and cut by a clip, must come out pixel for pixel the same.
#include "gdi/fonts.h"
#include "gdi/painter.h"
#include "gdi/surface.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using layer::Surface;
using layer::gdi::FontInstance;
using layer::gdi::Painter;

struct Request {
    const char* face;
    LONG height;
    LONG width;
    LONG weight;
    bool italic;
    bool underline;
    BYTE quality;
};

LOGFONTA logfont(const Request& r) {
    LOGFONTA lf{};
    lf.lfHeight = r.height;
    lf.lfWidth = r.width;
    lf.lfWeight = r.weight;
    lf.lfItalic = r.italic;
    lf.lfUnderline = r.underline;
    lf.lfQuality = r.quality;
    std::strncpy(lf.lfFaceName, r.face, LF_FACESIZE - 1);
    return lf;
}

// Rows of printable Windows-1252 characters, a few a row so that glyphs
// also overlap their neighbours' cells.
std::vector<std::string> printable_rows() {
    std::vector<std::string> rows(1);
    for (int c = 0x20; c <= 0xff; ++c) {
        if (c >= 0x7f && c < 0xa0) continue;
        if (rows.back().size() == 16) rows.emplace_back();
        rows.back() += static_cast<char>(c);
    }
    return rows;
}

// Draws every row both ways; the clip (surface pixels) applies to both.
void expect_same(const FontInstance& font, const std::vector<RECT>& clip, const char* what) {
    const int line = font.metrics.tmHeight + 2;
    const std::vector<std::string> rows = printable_rows();
    int w = 8;
    for (const std::string& row : rows)
        w = std::max(w, font.extent(row) + 16);
    const int h = line * static_cast<int>(rows.size()) + 16;
    auto masked = std::make_shared<Surface>(w, h, RGB(255, 255, 255));
    auto drawn = std::make_shared<Surface>(w, h, RGB(255, 255, 255));
    Painter by_masks(masked), by_cairo(drawn);
    std::vector<RECT> whole{RECT{0, 0, w, h}};
    by_masks.set_clip(clip.empty() ? whole : clip);
    by_cairo.set_clip(clip.empty() ? whole : clip);
    // Translated, as a child window's DC is.
    by_masks.translate(3, 2);
    by_cairo.translate(3, 2);
    for (size_t i = 0; i < rows.size(); ++i) {
        POINT origin{4, font.metrics.tmAscent + line * static_cast<int>(i)};
        by_masks.draw_text(origin, rows[i], font, RGB(10, 20, 30));
        by_cairo.draw_text_by_cairo(origin, rows[i], font, RGB(10, 20, 30));
    }
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (masked->pixel(x, y) != drawn->pixel(x, y) && ++differing <= 3)
                ADD_FAILURE() << what << ": pixel " << x << "," << y << " is "
                              << masked->pixel(x, y) << " from the masks, " << drawn->pixel(x, y)
                              << " from cairo";
    EXPECT_EQ(differing, 0) << what;
}

TEST(GlyphMasksTest, MaskedTextIsPixelForPixelWhatCairoDraws) {
    const Request requests[] = {
        {"MS Sans Serif", -11, 0, FW_NORMAL, false, false, 0}, // dialogs, the face's labels
        {"MS Sans Serif", -11, 0, FW_BOLD, false, false, 0},   // captions, default buttons
        {"MS Sans Serif", -11, 0, FW_NORMAL, true, true, 0},
        {"Times New Roman", -24, 0, FW_BOLD, false, false, 0}, // the question mark icon
        {"Times New Roman", 100, 50, FW_NORMAL, false, false, 0}, // the About box's logo
        {"Courier New", -13, 0, FW_NORMAL, false, false, 0},
        {"MS Sans Serif", -11, 0, FW_NORMAL, false, false, ANTIALIASED_QUALITY},
    };
    for (const Request& r : requests) {
        const FontInstance& font = layer::gdi::font_instance(logfont(r));
        std::string what = std::string(r.face) + " " + std::to_string(r.height);
        if (r.quality == 0) {
            // Else the comparison would hold by drawing both with cairo.
            EXPECT_NE(font.masks.get(font, font.glyphs['A'], 'A'), nullptr) << what;
        }
        expect_same(font, {}, what.c_str());
        // Clip rectangles that cut through glyphs and rows.
        expect_same(font, {RECT{0, 0, 37, 300}, RECT{41, 5, 400, 23}, RECT{52, 30, 90, 200}},
                    (what + " clipped").c_str());
    }
    const int stock[] = {OEM_FIXED_FONT, ANSI_FIXED_FONT,  ANSI_VAR_FONT,   SYSTEM_FONT,
                         DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT};
    for (int index : stock) {
        const FontInstance& font = layer::gdi::font_instance(static_cast<HFONT>(GetStockObject(index)));
        expect_same(font, {}, ("stock font " + std::to_string(index)).c_str());
    }
}

} // namespace
