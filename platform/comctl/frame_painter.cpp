// Pixels of the classic frame and menus, drawn through the GDI calls so
// that they clip and present as any other drawing of a window.
#include "comctl/frame_painter.h"

#include "comctl/style_painter.h"
#include "kernel/code_page.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace layer::frame {
namespace {

// Draws window edges, caption bars, caption buttons and popup menu rows out of filled rectangles,
// small glyphs kept as text, and GDI text. Most colours travel as COLOR_* indices that are
// resolved at each paint, so a changed system palette shows at the next one. Menu rows take two
// steps: measure_menu_row reports the widths of a row's parts, and draw_menu_row later receives
// the accelerator position chosen by its caller. Both must split the text and pick the font alike,
// or the columns no longer fit. Fonts and the menu layout are created at first use and then shared
// by later calls.
HBRUSH colour_brush(int index) {
    // FillRect accepts a system colour index plus one in place of a brush handle; the plus one
    // keeps index 0 apart from a null handle. There is no GDI object behind it, so nothing has to
    // be deleted.
    return reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(index + 1));
}

HFONT make_font(int weight) {
    LOGFONTA lf{};
    // Negative asks for character height rather than cell height: 8 * 96 / 72 is 10.67, rounded to
    // 11.
    lf.lfHeight = -11; // 8 points at 96 dpi
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    return CreateFontIndirectA(&lf);
}

// Top-left and bottom-right colours of each of an edge's two rings, outer
// first.
void draw_rings(HDC dc, RECT& r, const int (&rings)[2][2]) {
    // The first colour stops one pixel short, so the top-right and bottom-left corners belong to
    // the second. In a 10 by 10 rectangle the top line covers x 0 to 8 and the right line takes
    // all of column 9.
    for (const auto& ring : rings) {
        if (ring[0] >= 0) {
            fill(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, ring[0]);
            fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, ring[0]);
            fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, ring[1]);
            fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, ring[1]);
        }
        // Outside the test on purpose of the geometry: a ring with a negative first colour is left
        // unpainted but still takes up its pixel.
        InflateRect(&r, -1, -1);
    }
}

// A glyph as rows of '#' for its pixels.
template <size_t N>
void draw_glyph(HDC dc, int x, int y, const char* const (&rows)[N], HBRUSH brush) {
    // Rows end at their terminator, so they carry their own width; pixels other than '#' are left
    // untouched and the background shows through.
    for (size_t row = 0; row < N; ++row)
        for (int col = 0; rows[row][col] != 0; ++col)
            if (rows[row][col] == '#') {
                RECT pixel{x + col, y + static_cast<int>(row), x + col + 1,
                           y + static_cast<int>(row) + 1};
                FillRect(dc, &pixel, brush);
            }
}
template <size_t N>
void draw_glyph(HDC dc, int x, int y, const char* const (&rows)[N], int colour) {
    draw_glyph(dc, x, y, rows, colour_brush(colour));
}

// The callers centre glyphs with literal sizes, here 8 by 7, so a change to the rows of a glyph
// needs the same change there.
const char* const close_glyph[] = {
    "##....##", ".##..##.", "..####..", "...##...", "..####..", ".##..##.", "##....##",
};
const char* const minimize_glyph[] = {
    "######",
    "######",
};
const char* const maximize_glyph[] = {
    "#########", "#########", "#.......#", "#.......#", "#.......#",
    "#.......#", "#.......#", "#.......#", "#########",
};
const char* const restore_glyph[] = {
    "..######", "..######", "..#....#", "######.#", "######.#",
    "#....###", "#....#..", "#....#..", "######..",
};
const char* const help_glyph[] = {
    ".####.", "##..##", "....##", "...##.", "..##..", "..##..", "......", "..##..", "..##..",
};
const char* const check_glyph[] = {
    "......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#....",
};
const char* const radio_glyph[] = {
    ".####.", "######", "######", "######", "######", ".####.",
};
const char* const arrow_glyph[] = {
    "#...", "##..", "###.", "####", "###.", "##..", "#...",
};
const char* const arrow_left_glyph[] = {
    "...#", "..##", ".###", "####", ".###", "..##", "...#",
};

// A row's label or accelerator at `x`, vertically centred in the row.
void draw_row_text(HDC dc, const RECT& row, int x, std::string_view text, const MenuRow& look) {
    RECT area{x, row.top, row.right, row.bottom};
    // When grey text and highlight share a colour, plain grey would be invisible, so that case
    // falls through to the disabled label below.
    if (look.disabled && look.highlighted &&
        GetSysColor(COLOR_GRAYTEXT) != GetSysColor(COLOR_HIGHLIGHT)) {
        // Embossing would vanish on the highlight: plain grey instead.
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        style_painter::paint_label(dc, area, text, style_painter::Align::left, true);
        return;
    }
    SetTextColor(dc, GetSysColor(look.highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    style_painter::paint_label(dc, area, text, style_painter::Align::left, !look.disabled);
}

} // namespace

HFONT caption_font() {
    // Callers borrow this shared handle and must not delete it.
    static HFONT font = make_font(FW_BOLD);
    return font;
}

HFONT menu_font(bool bold) {
    static HFONT normal = make_font(FW_NORMAL);
    static HFONT heavy = make_font(FW_BOLD);
    return bold ? heavy : normal;
}

void fill(HDC dc, const RECT& r, int colour_index) {
    FillRect(dc, &r, colour_brush(colour_index));
}

void draw_raised_edge(HDC dc, RECT& r) {
    draw_rings(dc, r, {{COLOR_3DLIGHT, COLOR_3DDKSHADOW}, {COLOR_3DHILIGHT, COLOR_3DSHADOW}});
}

void draw_sunken_edge(HDC dc, RECT& r) {
    // These are the raised edge's rings with both their order and their colour pairs swapped.
    draw_rings(dc, r, {{COLOR_3DSHADOW, COLOR_3DHILIGHT}, {COLOR_3DDKSHADOW, COLOR_3DLIGHT}});
}

void draw_thin_sunken_edge(HDC dc, RECT& r) {
    // Shadow last: a line one pixel thick stays a dark line.
    fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, COLOR_3DHILIGHT);
    fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, COLOR_3DHILIGHT);
    // With a height of 1 and a width of 10, the highlight first fills x 0 to 9 and this line then
    // darkens 0 to 8.
    fill(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, COLOR_3DSHADOW);
    fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, COLOR_3DSHADOW);
    InflateRect(&r, -1, -1);
}

void draw_caption_bar(HDC dc, const RECT& bar, bool active, std::string_view title, int title_left,
                      int title_right) {
    fill(dc, bar, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    // Leaves before the DC's font and background mode are touched, so there is nothing to restore.
    if (title.empty() || title_right <= title_left) return;
    HGDIOBJ old_font = SelectObject(dc, caption_font());
    int old_mode = SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    // An own copy, because the view need not be null-terminated and the text may be shortened.
    std::string text(title);
    int room = title_right - title_left;
    SIZE s{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &s);
    if (s.cx > room) {
        // Cut at a character so that the rest and "..." fit.
        while (!text.empty()) {
            // "Notepad" is tried as "Notepa...", then "Notep...", and so on. The loop ends only
            // because each step makes the text shorter; if nothing fits, the text becomes empty
            // and "..." is drawn alone.
            text.resize(code_page::previous(text, text.size()));
            std::string candidate = text + "...";
            GetTextExtentPoint32A(dc, candidate.c_str(), static_cast<int>(candidate.size()), &s);
            if (s.cx <= room) break;
        }
        text += "...";
    }
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // A bar 18 high with a font 13 high starts the text 2 pixels down; the odd pixel stays below.
    int top = bar.top + (bar.bottom - bar.top - tm.tmHeight) / 2;
    TextOutA(dc, title_left, top, text.c_str(), static_cast<int>(text.size()));
    SetBkMode(dc, old_mode);
    SelectObject(dc, old_font);
}

void draw_caption_button(HDC dc, const RECT& r, CaptionGlyph glyph, bool pressed, bool disabled) {
    style_painter::PushButtonLook look;
    look.pressed = pressed;
    style_painter::paint_push_button(dc, r, look, "");
    int shift = pressed ? 1 : 0;
    int width = r.right - r.left, height = r.bottom - r.top;
    // In a 16 by 14 button the 8 by 7 cross lands at 4, 3, or at 5, 4 when pressed.
    auto place = [&](const auto& rows, int glyph_width, int glyph_height, int colour, int offset) {
        int x = r.left + (width - glyph_width) / 2 + shift + offset;
        int y = r.top + (height - glyph_height) / 2 + shift + offset;
        draw_glyph(dc, x, y, rows, colour);
    };
    auto paint = [&](int colour, int offset) {
        switch (glyph) {
        case CaptionGlyph::close: place(close_glyph, 8, 7, colour, offset); break;
        case CaptionGlyph::minimize:
            // The bar sits low, where the window would shrink to.
            draw_glyph(dc, r.left + (width - 6) / 2 + shift + offset - 1,
                       r.top + height - 5 + shift + offset, minimize_glyph, colour);
            break;
        case CaptionGlyph::maximize: place(maximize_glyph, 9, 9, colour, offset); break;
        case CaptionGlyph::restore: place(restore_glyph, 8, 9, colour, offset); break;
        case CaptionGlyph::help: place(help_glyph, 6, 9, colour, offset); break;
        }
    };
    if (disabled) {
        // The highlight copy goes first, one pixel down and right, so that the shadow copy covers
        // it where they overlap.
        paint(COLOR_3DHILIGHT, 1);
        paint(COLOR_3DSHADOW, 0);
    } else {
        paint(COLOR_BTNTEXT, 0);
    }
}

void draw_menu_mark(HDC dc, const RECT& r, MenuMark mark, HBRUSH colour) {
    // For a rectangle 13 wide, x is 6 and the 7-pixel tick fills columns 3 to 9, with three free
    // on either side.
    int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    switch (mark) {
    case MenuMark::check: draw_glyph(dc, x - 3, y - 3, check_glyph, colour); break;
    case MenuMark::bullet: draw_glyph(dc, x - 3, y - 3, radio_glyph, colour); break;
    case MenuMark::arrow: draw_glyph(dc, x - 2, y - 3, arrow_glyph, colour); break;
    case MenuMark::arrow_left: draw_glyph(dc, x - 2, y - 3, arrow_left_glyph, colour); break;
    }
}

MenuLayout menu_layout() {
    static const MenuLayout layout = [] {
        MenuLayout l;
        HDC dc = GetDC(nullptr);
        // The metrics are those of the selected font, so the menu font must be in the DC before
        // they are read.
        HGDIOBJ old = SelectObject(dc, menu_font(false));
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        // The taller of text and check mark decides, with 4 pixels to spare: 13 for both gives 17.
        l.row_height = std::max<int>(tm.tmHeight + 4, GetSystemMetrics(SM_CYMENUCHECK) + 4);
        return l;
    }();
    return layout;
}

RowSize measure_menu_row(HDC dc, const MenuRow& row) {
    MenuLayout layout = menu_layout();
    if (row.separator) return RowSize{0, 0, layout.separator_height};
    // Default items are measured in bold, as they are drawn, since bold text may be wider.
    HGDIOBJ old = SelectObject(dc, menu_font(row.is_default));
    std::string_view label = row.text, accelerator;
    // The first tab splits the text: "Copy\tCtrl+C" gives "Copy" and "Ctrl+C". Without a tab the
    // accelerator stays empty and its width is 0.
    if (size_t tab = row.text.find('\t'); tab != std::string_view::npos) {
        label = row.text.substr(0, tab);
        accelerator = row.text.substr(tab + 1);
    }
    // Text widths only; the check column, arrow column and accelerator gap are not included.
    RowSize size{style_painter::label_extent(dc, label).cx,
                 accelerator.empty() ? 0 : style_painter::label_extent(dc, accelerator).cx,
                 layout.row_height};
    SelectObject(dc, old);
    return size;
}

void draw_menu_row(HDC dc, const RECT& r, const MenuRow& row, int accelerator_x) {
    MenuLayout layout = menu_layout();
    if (row.separator) {
        fill(dc, r, COLOR_MENU);
        // In a separator 8 high the shadow falls on row 3 and the highlight on row 4, leaving
        // three rows above and below.
        int mid = r.top + (r.bottom - r.top) / 2 - 1;
        fill(dc, RECT{r.left + 1, mid, r.right - 1, mid + 1}, COLOR_3DSHADOW);
        fill(dc, RECT{r.left + 1, mid + 1, r.right - 1, mid + 2}, COLOR_3DHILIGHT);
        return;
    }
    fill(dc, r, row.highlighted ? COLOR_HIGHLIGHT : COLOR_MENU);
    // Disabled is tested before highlighted, so a disabled row keeps grey marks even under the
    // highlight.
    int mark_colour = row.disabled      ? COLOR_GRAYTEXT
                      : row.highlighted ? COLOR_HIGHLIGHTTEXT
                                        : COLOR_MENUTEXT;
    int mid = r.top + (r.bottom - r.top) / 2;
    // In a row 17 high mid is 8: the tick covers rows 4 to 10 and the dot rows 5 to 10, so both
    // end on the same row.
    if (row.checked) {
        if (row.radio)
            draw_glyph(dc, r.left + (layout.check_column - 6) / 2, mid - 3, radio_glyph,
                       mark_colour);
        else
            draw_glyph(dc, r.left + (layout.check_column - 7) / 2, mid - 4, check_glyph,
                       mark_colour);
    }
    if (row.submenu)
        draw_glyph(dc, r.right - layout.arrow_column / 2 - 2, mid - 4, arrow_glyph, mark_colour);

    HGDIOBJ old_font = SelectObject(dc, menu_font(row.is_default));
    std::string_view label = row.text, accelerator;
    if (size_t tab = row.text.find('\t'); tab != std::string_view::npos) {
        label = row.text.substr(0, tab);
        accelerator = row.text.substr(tab + 1);
    }
    draw_row_text(dc, r, r.left + layout.check_column, label, row);
    // The offset counts from the row's left edge, and rows line up only if they are given the same
    // value.
    if (!accelerator.empty()) draw_row_text(dc, r, r.left + accelerator_x, accelerator, row);
    SelectObject(dc, old_font);
}

} // namespace layer::frame
