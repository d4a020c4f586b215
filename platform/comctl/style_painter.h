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
