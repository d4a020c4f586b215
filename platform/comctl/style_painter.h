// The classic look of the controls, in one place: raised and sunken
// bevels, the default button's black frame, the dotted focus rectangle,
// check boxes and radio buttons, etched group frames, labels with their
// mnemonic underlined and grey embossed text when disabled, and the
// message box's icons. Everything is drawn in the system colours of the
// moment, through the GDI, into the DC the caller gives.
#pragma once

#include "win32.h"

#include <string_view>

namespace layer::style_painter {

constexpr int check_box_size = 13;
constexpr int radio_button_size = 12;
constexpr int message_icon_size = 32;

struct PushButtonLook {
    bool pressed = false;
    bool is_default = false;
    bool focused = false;
    bool enabled = true;
};

// The face, its bevel (sunken when pressed), the default frame, the label
// (one pixel down and right when pressed) and the focus rectangle.
void paint_push_button(HDC dc, const RECT& r, const PushButtonLook& look, std::string_view text);

// A 13 x 13 box at `box`'s top left: check 0, 1 (ticked) or 2 (greyed tick).
void paint_check_box(HDC dc, const RECT& box, int check, bool pushed, bool enabled);
// A 12 x 12 round button at `box`'s top left.
void paint_radio_button(HDC dc, const RECT& box, bool checked, bool pushed, bool enabled);

// The etched frame around `r` with the label cut into its top edge.
void paint_group_box(HDC dc, const RECT& r, std::string_view text, bool enabled, HBRUSH background);

enum class Align { left, center };

// A label in the DC's font, vertically centred in `area`: "&x" underlines
// x (unless `prefix` is false), "&&" is one "&". Grey and embossed when
// disabled. Returns the rectangle the text covers.
RECT paint_label(HDC dc, const RECT& area, std::string_view text, Align align, bool enabled,
                 bool prefix = true);
// The size of that text.
SIZE label_extent(HDC dc, std::string_view text, bool prefix = true);

// The dotted rectangle of the focus, on the outline of `r`.
void paint_focus_rect(HDC dc, const RECT& r);

// The system's icon of a message box (MB_ICONHAND, MB_ICONQUESTION,
// MB_ICONEXCLAMATION or MB_ICONASTERISK), 32 x 32 with its top left at
// (x, y).
void paint_message_icon(HDC dc, int x, int y, UINT icon);

// Text fields.

// A line of an edit field at `at` (its top left), in the DC's font and text
// colour over what is there; the characters from `selection_begin` up to
// `selection_end` in the selection's colours (none when they are equal).
void paint_field_text(HDC dc, POINT at, std::string_view text, size_t selection_begin,
                      size_t selection_end);

// Lists and combo boxes.

struct ListItemLook {
    bool selected = false; // in the highlight colours
    bool focused = false;  // with the focus rectangle
    bool enabled = true;   // grey text when not
};

// One row of a list, or a combo box's field: the row filled with the
// highlight or with `background`, the text in the DC's font two pixels in
// and vertically centred (no prefixes), the dotted focus rectangle on its
// outline in the inverse of what it crosses.
void paint_list_item(HDC dc, const RECT& r, std::string_view text, const ListItemLook& look,
                     HBRUSH background);

// The two-pixel sunken edge of a field on `r`; returns what it encloses.
RECT paint_sunken_field(HDC dc, const RECT& r);

// A combo box's drop-down button: a raised face with a black arrow
// pointing down, flat and the arrow shifted when pressed, embossed grey
// when disabled.
void paint_drop_button(HDC dc, const RECT& r, bool pressed, bool enabled);

} // namespace layer::style_painter

// The Open dialog's pictures: its small folder and file icons, the rows
// of its lists and its "Up One Level" button.
namespace layer::style_painter {

constexpr int small_icon_size = 16;

enum class SmallIcon { folder, file };

// A 16 x 16 icon with its top left at (x, y).
void paint_small_icon(HDC dc, int x, int y, SmallIcon icon);

// A list row: the icon at the left of `r`, then the text, which sits on
// the highlight colour when selected and in the focus rectangle when
// focused. The background beside the text is the window's colour.
void paint_icon_row(HDC dc, const RECT& r, std::string_view text, SmallIcon icon, bool selected,
                    bool focused);

// A tool button showing a folder with an arrow out of it: raised, sunken
// while pressed, the picture greyed when disabled.
void paint_up_folder_button(HDC dc, const RECT& r, bool pressed, bool enabled, bool focused);

} // namespace layer::style_painter
