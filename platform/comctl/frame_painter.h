// The look of the window frame and of menus in the classic style: 3D
// edges, the caption bar, its buttons and their glyphs, and the rows of a
// popup menu. Behaviour lives in user/nonclient.cpp and user/menu_loop.cpp;
// this file holds only pixels, in the system colours of the moment, and
// leaves bevels and labels to the controls' style painter.
#pragma once

#include "win32.h"

#include <string_view>

namespace layer::frame {

// "MS Sans Serif" 8: bold for captions and default menu items, normal for
// menus. Made once, kept for the process.
HFONT caption_font();
HFONT menu_font(bool bold);

// Two-pixel 3D edges, drawn inside `r`, which shrinks by two.
void draw_raised_edge(HDC dc, RECT& r); // windows and menus
void draw_sunken_edge(HDC dc, RECT& r); // WS_EX_CLIENTEDGE
// One pixel: shadow top-left, highlight bottom-right (WS_EX_STATICEDGE).
void draw_thin_sunken_edge(HDC dc, RECT& r);

void fill(HDC dc, const RECT& r, int colour_index);

// The caption bar's strip: background and title. `title_left` is where the
// text starts; the text ends at `title_right`, cut with "..." to fit.
void draw_caption_bar(HDC dc, const RECT& bar, bool active, std::string_view title, int title_left,
                      int title_right);

enum class CaptionGlyph { close, minimize, maximize, restore, help };
// A caption button (SM_CXSIZE - 2 by SM_CYSIZE - 4): raised, or sunken
// with its glyph moved down and right; a disabled glyph is embossed.
void draw_caption_button(HDC dc, const RECT& r, CaptionGlyph glyph, bool pressed, bool disabled);

// The marks of menu rows (DFC_MENU too): a tick, a dot, a submenu arrow
// pointing right (or left), centred in `r`.
enum class MenuMark { check, bullet, arrow, arrow_left };
void draw_menu_mark(HDC dc, const RECT& r, MenuMark mark, HBRUSH brush);

// Popup menus.
struct MenuRow {
    std::string_view text; // with its '&' prefixes and '\t' accelerator part
    bool separator = false;
    bool checked = false;
    bool radio = false; // MFT_RADIOCHECK: a dot, not a tick
    bool disabled = false;
    bool highlighted = false;
    bool is_default = false; // drawn bold
    bool submenu = false;    // an arrow at the right
};

struct MenuLayout {
    int frame = 3;         // edge and padding around the rows
    int check_column = 18; // left of the text: check marks
    int arrow_column = 18; // right of the text: submenu arrows
    int accelerator_gap = 12;
    int separator_height = 8;
    int row_height = 17;
};
MenuLayout menu_layout();

// The widths of a row's label and accelerator parts, and its height.
struct RowSize {
    int label = 0;
    int accelerator = 0;
    int height = 0;
};
RowSize measure_menu_row(HDC dc, const MenuRow& row);

// `accelerator_x` is where the menu's accelerator column starts.
void draw_menu_row(HDC dc, const RECT& r, const MenuRow& row, int accelerator_x);

} // namespace layer::frame
