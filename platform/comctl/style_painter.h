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

enum class Arrow { up, down, left, right };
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

} // namespace layer::style_painter
