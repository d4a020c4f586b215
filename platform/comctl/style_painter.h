// The classic look of the controls, in one place: raised and sunken
// bevels, the default button's black frame, the dotted focus rectangle,
// check boxes and radio buttons, etched group frames, labels with their
// mnemonic underlined and grey embossed text when disabled, and the
// message box's icons. Everything is drawn in the system colours of the
// moment, through the GDI, into the DC the caller gives.
#pragma once

#include "win32.h"

#include <string_view>
#include <vector>

namespace layer::style_painter {

constexpr int check_box_size = 13;
constexpr int radio_button_size = 12;
constexpr int message_icon_size = 32;

struct PushButtonLook {
    bool pressed = false;
    bool is_default = false;
    bool focused = false;
    bool enabled = true;
    bool checked = false; // a push-like check box or radio button, latched down
    bool flat = false;    // BS_FLAT: one black line instead of the bevel
};

// The face, its bevel (sunken when pressed), the default frame, the label
// (one pixel down and right when pressed) and the focus rectangle.
void paint_push_button(HDC dc, const RECT& r, const PushButtonLook& look, std::string_view text);

// A 13 x 13 box at `box`'s top left: check 0, 1 (ticked) or 2 (greyed tick).
void paint_check_box(HDC dc, const RECT& box, int check, bool pushed, bool enabled);
// A 12 x 12 round button at `box`'s top left.
void paint_radio_button(HDC dc, const RECT& box, bool checked, bool pushed, bool enabled);

enum class Align { left, center, right };

// The etched frame around `r` with the label cut into its top edge, at
// the left, in the middle or at the right.
void paint_group_box(HDC dc, const RECT& r, std::string_view text, bool enabled, HBRUSH background,
                     Align align = Align::left);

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

// The up-down control and the hot-key control.

enum class Arrow { up, down, left, right };
// An arrow button filling `r`: raised, or sunken with its black triangle
// moved down and right; a disabled triangle is grey and embossed.
void paint_arrow_button(HDC dc, const RECT& r, Arrow arrow, bool pressed, bool enabled);
// The sides (BF_LEFT, BF_TOP, BF_RIGHT, BF_BOTTOM) of a two-pixel sunken
// edge inside `r`, which shrinks on those sides: an up-down control goes
// on with its buddy's client edge around the arrows.
void paint_partial_sunken_edge(HDC dc, RECT& r, UINT sides);
// A one-line text field: `background` filled, the text in the DC's font and
// text colour (grey when disabled) a pixel in from the left, vertically
// centred, and a caret after it when `caret`.
void paint_text_field(HDC dc, const RECT& r, std::string_view text, HBRUSH background, bool enabled,
                      bool caret);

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

// List views and their headers.
namespace layer::style_painter {

// A column caption: a raised button (flat and dark when pressed, the text
// a pixel down and right), its text cut with "..." to fit. `align` is
// DT_LEFT, DT_CENTER or DT_RIGHT.
void paint_header_item(HDC dc, const RECT& r, std::string_view text, UINT align, bool pressed,
                       bool enabled);

// What a list's rows are drawn in: the window's colours, the selection's
// (the highlight while the list has the focus, grey without it) and the
// grid lines.
struct ListColours {
    COLORREF text;
    COLORREF background;
};
ListColours list_colours(bool enabled);
ListColours list_selection_colours(bool list_focused);
COLORREF list_grid_colour();

// One line of a cell's text, vertically centred and cut with "..." to the
// width of `r`; `align` as for paint_header_item.
void paint_list_text(HDC dc, const RECT& r, std::string_view text, UINT align, COLORREF colour);

// The dotted focus rectangle of a list's focused row.
void paint_list_focus(HDC dc, const RECT& r);

} // namespace layer::style_painter

// The tab control. Its panel is framed in a raised edge. A tab has cut top
// corners and no bottom edge: it stands on the panel's top edge, and the
// selected one, drawn over it (its rectangle reaches one row into the
// panel), joins the panel with no line between. With TCS_BUTTONS a tab is
// a button's bevel, sunken when selected; a flat one shows no bevel until
// selected.
namespace layer::style_painter {

void paint_tab_panel(HDC dc, const RECT& panel);
void paint_tab(HDC dc, const RECT& tab);
void paint_tab_button(HDC dc, const RECT& r, bool selected, bool flat);
// A highlighted tab's (TCIS_HIGHLIGHTED) label background.
void paint_tab_highlight(HDC dc, const RECT& r);

// Edges, scroll bars and the frame controls: the pieces of DrawEdge,
// DrawFrameControl and DrawStateA, which the scroll bars and the other
// controls share.

// DrawEdge's rings: `edge` holds BDR_ flags, `flags` BF_ flags (the sides,
// BF_MIDDLE, BF_SOFT, BF_FLAT, BF_MONO). `r` shrinks to the inside on the
// sides drawn. Diagonal edges are not drawn.
void paint_edge(HDC dc, RECT& r, UINT edge, UINT flags);

// Two system colours alternating pixel by pixel, lined up with the DC's
// coordinates: `even` where x + y is even.
void paint_checkered(HDC dc, const RECT& r, int even, int odd);

// Arrow: as for the up-down control's buttons above.
struct ArrowLook {
    bool pressed = false;
    bool enabled = true;
    bool flat = false;
    bool mono = false;
};
// An arrow button of a scroll bar (and of DFC_SCROLL): raised with a black
// triangle; flat with the triangle a pixel down and right while pressed;
// the triangle embossed when disabled.
void paint_scroll_arrow(HDC dc, const RECT& r, Arrow direction, const ArrowLook& look);
// A bar's trough in the checkered scroll-bar colour, darkened (inverted)
// where it is held down.
void paint_scroll_trough(HDC dc, const RECT& r, bool pressed);
// The thumb: a raised button.
void paint_scroll_thumb(HDC dc, const RECT& r);
// The size grip: diagonal ridges in the bottom right corner of `r` (bottom
// left when `right_to_left`), on the face colour.
void paint_size_grip(HDC dc, const RECT& r, bool right_to_left);

// Check boxes and radio buttons with every frame DrawFrameControl knows:
// 3D, flat (a grey ring) or mono (a black ring). `check` as for
// paint_check_box.
struct ToggleLook {
    int check = BST_UNCHECKED;
    bool pushed = false;
    bool enabled = true;
    bool flat = false;
    bool mono = false;
};
void paint_check_box(HDC dc, const RECT& box, const ToggleLook& look);
void paint_radio_button(HDC dc, const RECT& box, const ToggleLook& look);
// The radio button's outline filled black on a white square: its mask.
void paint_radio_mask(HDC dc, const RECT& box);

// Which pixels of a picture make its shape, row by row: what DrawStateA
// draws in one colour or embosses.
struct Shape {
    int width = 0;
    int height = 0;
    std::vector<bool> on;
    bool at(int x, int y) const { return on[static_cast<size_t>(y) * width + x]; }
};
// The shape's pixels in `brush`, its top left at (x, y).
void paint_shape(HDC dc, int x, int y, const Shape& shape, HBRUSH brush);
// The disabled look: the shape in the highlight colour a pixel down and
// right, and in the shadow colour in place.
void paint_embossed(HDC dc, int x, int y, const Shape& shape);

// Text fields.

// A line of an edit field at `at` (its top left), in the DC's font and text
// colour over what is there; the characters from `selection_begin` up to
// `selection_end` in the selection's colours (none when they are equal).
void paint_field_text(HDC dc, POINT at, std::string_view text, size_t selection_begin,
                      size_t selection_end);

// The parts of the buttons' kinds and layouts.

// The face and bevel of a push button (the frame of the default one, the
// sunken bevel when pressed, the latched look of a checked push-like
// button: sunken, its face dithered in COLOR_3DHILIGHT and COLOR_3DFACE).
// Returns the inside, where the content goes.
RECT paint_push_face(HDC dc, const RECT& r, const PushButtonLook& look);

// The inside of a push button less its margin: where its label is laid out.
RECT push_label_area(const RECT& r, const PushButtonLook& look);

// Where the focus rectangle of a push button goes.
RECT push_focus_rect(const RECT& r, const PushButtonLook& look);

// A label laid out in `area` by DrawTextA's alignment flags (DT_LEFT,
// DT_CENTER or DT_RIGHT; DT_TOP, DT_VCENTER or DT_BOTTOM; DT_SINGLELINE or
// DT_WORDBREAK, whose several lines are placed as one block), in the DC's
// font and text colour, on its background colour when its mode is OPAQUE.
// Grey and embossed when disabled. Returns the rectangle the text covers.
RECT paint_button_text(HDC dc, const RECT& area, std::string_view text, UINT format, bool enabled);

// Text that DrawTextA lays out in `area` by `format`, as it is, in the DC's
// text colour; grey and embossed when disabled, as a button's label is.
void paint_text(HDC dc, const RECT& area, std::string_view text, UINT format, bool enabled);

// The size of an image (IMAGE_BITMAP or IMAGE_ICON); zero for none.
SIZE image_extent(HANDLE image, UINT type);

// An image placed in `area` by the same flags as paint_button_text; when
// disabled, its dark parts embossed in grey. Returns the rectangle it covers.
RECT paint_button_image(HDC dc, const RECT& area, HANDLE image, UINT type, UINT format,
                        bool enabled);

// Fills `r` with the one-on, one-off pattern of two colours that the
// platform shows on latched buttons; the pattern is fixed to the DC's
// origin so that neighbouring fills meet.
void fill_dither(HDC dc, const RECT& r, COLORREF on, COLORREF off);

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
