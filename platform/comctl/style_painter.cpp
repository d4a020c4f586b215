// The classic look, drawn with the GDI in the system colours: a bevel is
// two one-pixel rings (white and light grey at the top left, black and dark
// grey at the bottom right, the other way round when sunken), as on the
// screens of the time.
#include "comctl/style_painter.h"

#include "kernel/code_page.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace layer::style_painter {
namespace {

// Draws the parts of controls (bevels, labels, arrows, toggles, scroll bars, list rows, small
// pictures) into a caller's device context from a rectangle and a description of the look, keeping
// no state between calls. Larger painters are built from fill, frame, ring and dot; the ring
// helpers shrink the rectangle they are given, so the order is outer ring, inner ring, then the
// inside. Text uses the font selected in the context, and the exported text painters put back the
// colours and modes they change. Disabled content is embossed: a highlight copy one pixel down and
// right, then a shadow copy over it. System colour brushes are the index plus one and are not
// deleted, while created brushes are deleted where they are made.
HBRUSH colour_brush(int colour) {
    return reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(colour + 1));
}

void fill(HDC dc, const RECT& r, int colour) {
    FillRect(dc, &r, colour_brush(colour));
}

void frame(HDC dc, const RECT& r, int colour) {
    FrameRect(dc, &r, colour_brush(colour));
}

// One ring of a bevel; `r` shrinks by a pixel on each side.
void ring(HDC dc, RECT& r, int top_left, int bottom_right) {
    // The top and left lines stop a pixel short, so the top right and bottom left corners belong
    // to the bottom_right colour. In a 10 by 10 ring the top line covers x 0 to 8 and the right
    // line covers y 0 to 9.
    fill(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, top_left);
    fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, top_left);
    fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottom_right);
    fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottom_right);
    InflateRect(&r, -1, -1);
}

void dot(HDC dc, int x, int y, int colour) {
    fill(dc, RECT{x, y, x + 1, y + 1}, colour);
}

// Draws the pixels of a picture given as rows of characters, each a colour
// of `palette` ('.' is left alone).
struct Ink {
    char key;
    int colour;
};

// Costs one FillRect per pixel, so it suits only tiny pictures. A row ends at its terminator, and
// a character that is not in the palette leaves its pixel as it was; '.' needs no special case for
// that reason.
void picture(HDC dc, int x, int y, const char* const* rows, int height,
             std::initializer_list<Ink> palette) {
    for (int row = 0; row < height; ++row) {
        const char* line = rows[row];
        for (int col = 0; line[col] != '\0'; ++col) {
            for (const Ink& ink : palette)
                if (ink.key == line[col]) dot(dc, x + col, y + row, ink.colour);
        }
    }
}

// A label as it is drawn, with the '&' marks taken out. The index counts bytes of the stripped
// text, not of the original, and stays -1 when there is no mnemonic.
struct Stripped {
    std::string text;
    int underline = -1; // the mnemonic's index in text
};

// Doubled marks become one '&', the first single mark sets the underline, and later single marks
// or one at the very end are just dropped. With prefix set, "Sa&ve && E&xit" gives "Save & Exit"
// with underline 2; without it the text is copied unchanged.
Stripped strip(std::string_view text, bool prefix) {
    Stripped s;
    for (size_t i = 0; i < text.size(); ++i) {
        if (prefix && text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                s.text += '&';
                ++i;
            } else if (i + 1 < text.size() && s.underline < 0) {
                s.underline = static_cast<int>(s.text.size());
            }
            continue;
        }
        s.text += text[i];
    }
    return s;
}

// Leaves the text colour changed, so the caller has to restore it. The background mode is also the
// caller's: paint_label sets it to transparent so that the second embossed copy does not wipe out
// the first.
void draw_text(HDC dc, int x, int y, const Stripped& s, COLORREF colour, const TEXTMETRICA& tm) {
    SetTextColor(dc, colour);
    TextOutA(dc, x, y, s.text.c_str(), static_cast<int>(s.text.size()));
    if (s.underline < 0) return;
    SIZE before{}, mark{};
    // The width of the text before the mnemonic gives the underline's start, and the width of the
    // mnemonic its length. char_length supplies the byte count, so a character of more than one
    // byte is underlined whole.
    GetTextExtentPoint32A(dc, s.text.c_str(), s.underline, &before);
    GetTextExtentPoint32A(
        dc, s.text.c_str() + s.underline,
        static_cast<int>(layer::code_page::char_length(s.text, static_cast<size_t>(s.underline))),
        &mark);
    HBRUSH brush = CreateSolidBrush(colour);
    // One pixel high and one below the baseline: with y = 10 and an ascent of 11 the line fills
    // row 22.
    RECT line{x + before.cx, y + tm.tmAscent + 1, x + before.cx + mark.cx, y + tm.tmAscent + 2};
    FillRect(dc, &line, brush);
    DeleteObject(brush);
}

} // namespace

// Measures the stripped text, as paint_label does, so both agree when they are called with the
// same prefix setting and the same font selected in dc.
SIZE label_extent(HDC dc, std::string_view text, bool prefix) {
    Stripped s = strip(text, prefix);
    SIZE extent{};
    GetTextExtentPoint32A(dc, s.text.c_str(), static_cast<int>(s.text.size()), &extent);
    return extent;
}

RECT paint_label(HDC dc, const RECT& area, std::string_view text, Align align, bool enabled,
                 bool prefix) {
    Stripped s = strip(text, prefix);
    SIZE extent{};
    GetTextExtentPoint32A(dc, s.text.c_str(), static_cast<int>(s.text.size()), &extent);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // Nothing is clipped or shortened here. A centred label wider than its area gets a negative
    // margin: 120 pixels in an area from 0 to 100 start at -10, and the returned rectangle reports
    // that true position.
    int x = align == Align::center  ? area.left + (area.right - area.left - extent.cx) / 2
            : align == Align::right ? area.right - extent.cx
                                    : area.left;
    int y = area.top + (area.bottom - area.top - tm.tmHeight) / 2;
    int old_mode = SetBkMode(dc, TRANSPARENT);
    // Enabled text is drawn in whatever colour dc already has, so callers choose it beforehand.
    // The same value is needed afterwards, since draw_text overwrites it.
    COLORREF old_colour = GetTextColor(dc);
    if (enabled) {
        draw_text(dc, x, y, s, old_colour, tm);
    } else {
        // The highlight copy must come first: where the two overlap, the shadow copy has to win or
        // the text turns pale.
        draw_text(dc, x + 1, y + 1, s, GetSysColor(COLOR_3DHILIGHT), tm);
        draw_text(dc, x, y, s, GetSysColor(COLOR_3DSHADOW), tm);
    }
    SetTextColor(dc, old_colour);
    SetBkMode(dc, old_mode);
    return RECT{x, y, x + extent.cx, y + tm.tmHeight};
}

// A dot falls where the distance from the top left corner, x steps plus y steps, is even, so the
// pattern runs on round the corners. In a rectangle 4 wide and 3 high the top row has dots at x 0
// and 2, and row 1 has one at x 3 only (3 + 1 = 4). The dots are painted, not inverted, so drawing
// twice does not remove them.
void paint_focus_rect(HDC dc, const RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    for (int x = r.left; x < r.right; ++x) {
        if ((x - r.left) % 2 == 0) dot(dc, x, r.top, COLOR_BTNTEXT);
        if ((x - r.left + r.bottom - 1 - r.top) % 2 == 0) dot(dc, x, r.bottom - 1, COLOR_BTNTEXT);
    }
    // The corner pixels were settled by the rows above, so the columns skip the first and last
    // row.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if ((y - r.top) % 2 == 0) dot(dc, r.left, y, COLOR_BTNTEXT);
        if ((y - r.top + r.right - 1 - r.left) % 2 == 0) dot(dc, r.right - 1, y, COLOR_BTNTEXT);
    }
}

void paint_push_button(HDC dc, const RECT& rect, const PushButtonLook& look,
                       std::string_view text) {
    paint_push_face(dc, rect, look);
    RECT content = rect;
    // Two pixels for the bevel, and a third for the black frame of a default button, which
    // paint_push_face draws outside the bevel.
    InflateRect(&content, look.is_default ? -3 : -2, look.is_default ? -3 : -2);
    RECT label = content;
    // The label moves with the face when it looks pushed in; the focus rectangle below is computed
    // from rect and stays where it is.
    if (look.pressed || look.checked) OffsetRect(&label, 1, 1);
    // paint_label takes enabled text in the current colour, so the button's colour has to be set
    // first.
    COLORREF old = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    paint_label(dc, label, text, Align::center, look.enabled);
    SetTextColor(dc, old);
    if (look.focused) paint_focus_rect(dc, push_focus_rect(rect, look));
}

// A shorthand that fills a ToggleLook and calls the overload taking one; the fields not set here
// keep the struct's own defaults. The check value is passed on as given, so BST_INDETERMINATE
// works too, unlike in the radio button's shorthand, which takes a bool.
void paint_check_box(HDC dc, const RECT& box, int check, bool pushed, bool enabled) {
    ToggleLook look;
    look.check = check;
    look.pushed = pushed;
    look.enabled = enabled;
    paint_check_box(dc, box, look);
}

void paint_radio_button(HDC dc, const RECT& box, bool checked, bool pushed, bool enabled) {
    ToggleLook look;
    look.check = checked ? BST_CHECKED : BST_UNCHECKED;
    look.pushed = pushed;
    look.enabled = enabled;
    paint_radio_button(dc, box, look);
}

void paint_group_box(HDC dc, const RECT& r, std::string_view text, bool enabled, HBRUSH background,
                     Align align) {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // The frame's top line runs through the middle of the caption: a text height of 13 puts it 6
    // pixels below r.top. The height is used even when there is no caption, so such boxes line up
    // with captioned ones.
    int top = r.top + tm.tmHeight / 2;
    // The highlight frame is offset by one pixel and the shadow frame drawn over it, which
    // together look like a groove.
    frame(dc, RECT{r.left + 1, top + 1, r.right, r.bottom}, COLOR_3DHILIGHT);
    frame(dc, RECT{r.left, top, r.right - 1, r.bottom - 1}, COLOR_3DSHADOW);
    if (text.empty()) return;
    SIZE extent = label_extent(dc, text);
    // The gap is the caption and two pixels either side; it stands six
    // pixels in from the frame's corner, or in the middle.
    int width = extent.cx + 4;
    // For a box from 0 to 200 and a caption 46 pixels wide, width is 50: centred the gap starts at
    // 75, right aligned at 144, otherwise at 6.
    int left = align == Align::center  ? r.left + (r.right - r.left - width) / 2
               : align == Align::right ? r.right - 6 - width
                                       : r.left + 6;
    RECT gap{left, r.top, left + width, r.top + tm.tmHeight};
    // The gap has to be cleared after the frames and before the text, since it takes the frame's
    // line out from behind the caption. With a null background that step is left out.
    if (background != nullptr) FillRect(dc, &gap, background);
    paint_button_text(dc, RECT{gap.left + 2, gap.top, gap.right - 2, gap.bottom}, text,
                      DT_LEFT | DT_TOP | DT_SINGLELINE, enabled);
}

// The drawings use fixed offsets within 32 pixels; message_icon_size only sets the centre column.
// The mask lets a caller pass complete message box flags, and a value matching none of the four
// cases draws nothing.
void paint_message_icon(HDC dc, int x, int y, UINT icon) {
    int cx = x + message_icon_size / 2;
    auto disc = [&](COLORREF inside, COLORREF edge) {
        HBRUSH brush = CreateSolidBrush(inside);
        HPEN pen = CreatePen(PS_SOLID, 1, edge);
        HGDIOBJ old_brush = SelectObject(dc, brush);
        HGDIOBJ old_pen = SelectObject(dc, pen);
        Ellipse(dc, x + 1, y + 1, x + 31, y + 31);
        // The old brush and pen go back in before the deletes, because GDI objects must not be
        // deleted while they are selected.
        SelectObject(dc, old_brush);
        SelectObject(dc, old_pen);
        DeleteObject(brush);
        DeleteObject(pen);
    };
    auto box = [&](int left, int top, int right, int bottom, COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        RECT r{left, top, right, bottom};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    };
    switch (icon & MB_ICONMASK) {
    case MB_ICONHAND: {
        disc(RGB(255, 0, 0), RGB(128, 0, 0));
        HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, x + 10, y + 10, nullptr);
        LineTo(dc, x + 22, y + 22);
        MoveToEx(dc, x + 21, y + 10, nullptr);
        LineTo(dc, x + 9, y + 22);
        SelectObject(dc, old);
        DeleteObject(pen);
        break;
    }
    case MB_ICONEXCLAMATION: {
        // The sign is a black triangle with a smaller yellow one on top, and what still shows is
        // the outline. Black grows from 2 pixels wide at row 2 to 30 at row 29 (27 * 14 / 27 = 14
        // either side). At row 27 black is 26 wide and yellow 24, which leaves one pixel on each
        // side.
        for (int row = 2; row < 30; ++row) {
            int half = (row - 2) * 14 / 27;
            box(cx - half - 1, y + row, cx + half + 1, y + row + 1, RGB(0, 0, 0));
        }
        for (int row = 5; row < 28; ++row) {
            int half = (row - 5) * 12 / 23;
            box(cx - half - 1, y + row, cx + half + 1, y + row + 1, RGB(255, 255, 0));
        }
        box(cx - 2, y + 10, cx + 2, y + 21, RGB(0, 0, 0));
        box(cx - 2, y + 23, cx + 2, y + 26, RGB(0, 0, 0));
        break;
    }
    case MB_ICONASTERISK:
        disc(RGB(255, 255, 255), RGB(0, 0, 0));
        box(cx - 2, y + 7, cx + 2, y + 11, RGB(0, 0, 255));
        box(cx - 4, y + 13, cx + 2, y + 15, RGB(0, 0, 255));
        box(cx - 2, y + 15, cx + 2, y + 23, RGB(0, 0, 255));
        box(cx - 4, y + 23, cx + 4, y + 25, RGB(0, 0, 255));
        break;
    case MB_ICONQUESTION: {
        disc(RGB(255, 255, 255), RGB(0, 0, 0));
        LOGFONTA lf{};
        // A negative height asks for the size of the characters themselves, without the internal
        // leading that a positive cell height includes.
        lf.lfHeight = -24;
        lf.lfWeight = FW_BOLD;
        std::strcpy(lf.lfFaceName, "Times New Roman");
        HFONT font = CreateFontIndirectA(&lf);
        HGDIOBJ old_font = SelectObject(dc, font);
        // Centred alignment makes cx the middle of the glyph, so its width need not be measured.
        // This is state of the caller's dc and is restored below with the rest.
        UINT old_align = SetTextAlign(dc, TA_CENTER | TA_TOP);
        int old_mode = SetBkMode(dc, TRANSPARENT);
        COLORREF old_colour = SetTextColor(dc, RGB(0, 0, 255));
        TextOutA(dc, cx, y + 3, "?", 1);
        SetTextColor(dc, old_colour);
        SetBkMode(dc, old_mode);
        SetTextAlign(dc, old_align);
        SelectObject(dc, old_font);
        DeleteObject(font);
        break;
    }
    }
}

// The up-down control and the hot-key control.

namespace {

// A solid triangle pointing `arrow`-wards with its base `2 * size - 1`
// pixels long, centred on (cx, cy).
void triangle(HDC dc, int cx, int cy, int size, Arrow arrow, int colour) {
    // i runs from top to bottom, or from left to right. For size 4 the lines lie at -2, -1, 0 and
    // 1 from the centre; pointing up they are 1, 3, 5 and 7 pixels long, and pointing down 7, 5, 3
    // and 1.
    for (int i = 0; i < size; ++i) {
        int half = arrow == Arrow::up || arrow == Arrow::left ? i : size - 1 - i;
        int along = i - size / 2;
        if (arrow == Arrow::up || arrow == Arrow::down)
            fill(dc, RECT{cx - half, cy + along, cx + half + 1, cy + along + 1}, colour);
        else
            fill(dc, RECT{cx + along, cy - half, cx + along + 1, cy + half + 1}, colour);
    }
}

} // namespace

void paint_arrow_button(HDC dc, const RECT& rect, Arrow arrow, bool pressed, bool enabled) {
    RECT r = rect;
    // An empty rectangle is dropped before the rings, which would otherwise shrink it further and
    // draw lines outside it.
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (pressed) {
        ring(dc, r, COLOR_3DSHADOW, COLOR_3DHILIGHT);
        ring(dc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    } else {
        ring(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        ring(dc, r, COLOR_3DHILIGHT, COLOR_3DSHADOW);
    }
    fill(dc, r, COLOR_3DFACE);
    int w = r.right - r.left, h = r.bottom - r.top;
    bool vertical = arrow == Arrow::up || arrow == Arrow::down;
    // The triangle's height; its base is twice that less one.
    int across = vertical ? w : h, along = vertical ? h : w;
    // The arrow takes a third of the breadth and half the depth, but tries for 3 on a shallow
    // button without going beyond the depth. An inside 12 wide and 8 high gives min(4, 4, 8) = 4
    // for an up arrow; 15 by 5 gives min(5, 3, 5) = 3.
    int size = std::min({across / 3, std::max(along / 2, 3), along});
    if (size < 1) size = 1;
    int cx = r.left + (w - 1) / 2 + (pressed ? 1 : 0);
    int cy = r.top + (h - 1) / 2 + (pressed ? 1 : 0);
    // An even size cannot be centred exactly: size 4 covers cy - 2 to cy + 1. Up arrows are moved
    // a pixel down and left arrows a pixel right, so an up arrow of that size covers cy - 1 to cy
    // + 2.
    if (vertical)
        cy += (size % 2 == 0 && arrow == Arrow::up) ? 1 : 0;
    else
        cx += (size % 2 == 0 && arrow == Arrow::left) ? 1 : 0;
    if (enabled) {
        triangle(dc, cx, cy, size, arrow, COLOR_BTNTEXT);
    } else {
        triangle(dc, cx + 1, cy + 1, size, arrow, COLOR_3DHILIGHT);
        triangle(dc, cx, cy, size, arrow, COLOR_3DSHADOW);
    }
}

void paint_partial_sunken_edge(HDC dc, RECT& r, UINT sides) {
    // Outer ring shadow and highlight, inner ring dark shadow and light, as
    // a client edge.
    const int outer[2] = {COLOR_3DSHADOW, COLOR_3DHILIGHT};
    const int inner[2] = {COLOR_3DDKSHADOW, COLOR_3DLIGHT};
    // Each pass draws one ring on the named sides and then pulls in just those sides, so r ends up
    // as the space that is left. With only BF_TOP and BF_BOTTOM, a 20 by 20 rectangle becomes 0 to
    // 20 across and 2 to 18 down. Bottom and right are drawn last and own the corners they share
    // with the other sides.
    for (const int* ring_colours : {outer, inner}) {
        RECT was = r;
        if (sides & BF_TOP)
            fill(dc, RECT{was.left, was.top, was.right, was.top + 1}, ring_colours[0]);
        if (sides & BF_LEFT)
            fill(dc, RECT{was.left, was.top, was.left + 1, was.bottom}, ring_colours[0]);
        if (sides & BF_BOTTOM)
            fill(dc, RECT{was.left, was.bottom - 1, was.right, was.bottom}, ring_colours[1]);
        if (sides & BF_RIGHT)
            fill(dc, RECT{was.right - 1, was.top, was.right, was.bottom}, ring_colours[1]);
        if (sides & BF_TOP) ++r.top;
        if (sides & BF_LEFT) ++r.left;
        if (sides & BF_BOTTOM) --r.bottom;
        if (sides & BF_RIGHT) --r.right;
    }
}

void paint_text_field(HDC dc, const RECT& r, std::string_view text, HBRUSH background, bool enabled,
                      bool caret) {
    // A null background leaves what is already there, and the text is then drawn over it
    // transparently.
    if (background != nullptr) FillRect(dc, &r, background);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    std::string s(text);
    SIZE extent{};
    GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &extent);
    int x = r.left + 1;
    int y = r.top + (r.bottom - r.top - tm.tmHeight) / 2;
    int old_mode = SetBkMode(dc, TRANSPARENT);
    COLORREF old_colour = GetTextColor(dc);
    // Disabled field text is plain grey, not embossed as labels are. Enabled text keeps the colour
    // the caller has set in dc.
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    TextOutA(dc, x, y, s.c_str(), static_cast<int>(s.size()));
    SetTextColor(dc, old_colour);
    SetBkMode(dc, old_mode);
    // The caret is a one-pixel column right after the text, part of the picture and not a system
    // caret. With empty text the extent is 0, so it stands at r.left + 1.
    if (caret)
        fill(dc, RECT{x + extent.cx, y, x + extent.cx + 1, y + tm.tmHeight}, COLOR_WINDOWTEXT);
}

// Lists and combo boxes.

namespace {

// Finds the colour a brush paints so that the dotted outline can contrast with it. A null brush,
// or a handle that GetObjectA does not describe as a LOGBRUSH, counts as the window colour.
COLORREF brush_colour(HBRUSH brush) {
    LOGBRUSH lb{};
    if (brush != nullptr && GetObjectA(brush, sizeof lb, &lb) == sizeof lb) return lb.lbColor;
    return GetSysColor(COLOR_WINDOW);
}

// Every other pixel of the outline, as the platform's focus rectangle,
// which inverts what it crosses.
void dotted_outline(HDC dc, const RECT& r, COLORREF under) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    // Flipping the three colour bytes gives the complement: white 0xFFFFFF yields black, and
    // 0x800000 yields 0x7FFFFF. The result is set, not combined with the screen, so a second call
    // leaves the dots in place.
    COLORREF ink = under ^ 0x00FFFFFF;
    for (int x = r.left; x < r.right; x += 2) {
        SetPixel(dc, x, r.top, ink);
        SetPixel(dc, x, r.bottom - 1, ink);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        SetPixel(dc, r.left, y, ink);
        SetPixel(dc, r.right - 1, y, ink);
    }
}

} // namespace

void paint_list_item(HDC dc, const RECT& r, std::string_view text, const ListItemLook& look,
                     HBRUSH background) {
    // Remembers the colour the row was filled with, since the focus outline at the end derives its
    // ink from it.
    COLORREF under;
    if (look.selected) {
        fill(dc, r, COLOR_HIGHLIGHT);
        under = GetSysColor(COLOR_HIGHLIGHT);
    } else {
        if (background != nullptr) FillRect(dc, &r, background);
        under = brush_colour(background);
    }
    // Selection is tested before the disabled state, so a selected row in a disabled list still
    // gets the highlight's text colour. Otherwise an enabled row uses the colour already set in
    // dc.
    COLORREF ink = look.selected  ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                   : !look.enabled ? GetSysColor(COLOR_GRAYTEXT)
                                   : GetTextColor(dc);
    COLORREF old_colour = SetTextColor(dc, ink);
    int old_mode = SetBkMode(dc, TRANSPARENT);
    RECT area{r.left + 2, r.top, r.right, r.bottom};
    // The length is passed explicitly because a string_view need not end in a terminator.
    // DT_NOPREFIX shows an '&' in an item as it is.
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &area,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetBkMode(dc, old_mode);
    SetTextColor(dc, old_colour);
    if (look.focused) dotted_outline(dc, r, under);
}

// Returns the space inside the two rings, which is not filled here: a field of (0, 0, 100, 20)
// leaves (2, 2, 98, 18) for the caller to paint.
RECT paint_sunken_field(HDC dc, const RECT& rect) {
    RECT r = rect;
    ring(dc, r, COLOR_3DSHADOW, COLOR_3DHILIGHT);
    ring(dc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    return r;
}

void paint_drop_button(HDC dc, const RECT& rect, bool pressed, bool enabled) {
    RECT r = rect;
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (pressed) {
        // Pressed, the button has a flat one-pixel frame instead of a two-ring bevel, so r is
        // shrunk by hand and the face fill starts a pixel further out.
        frame(dc, r, COLOR_3DSHADOW);
        InflateRect(&r, -1, -1);
    } else {
        ring(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        ring(dc, r, COLOR_3DHILIGHT, COLOR_3DSHADOW);
    }
    fill(dc, r, COLOR_3DFACE);
    // Seven pixels wide and four high, centred on the whole button.
    int x = rect.left + (rect.right - rect.left - 7) / 2;
    // Measured from rect and not from the shrunken r, so the arrow does not depend on which edge
    // was drawn. A 17 by 17 button puts it at (5, 6).
    int y = rect.top + (rect.bottom - rect.top - 4) / 2;
    if (pressed) {
        ++x;
        ++y;
    }
    auto arrow = [&](int left, int top, int colour) {
        // Each row loses a pixel at both ends: 7, 5, 3 and then 1 at the tip.
        for (int row = 0; row < 4; ++row)
            fill(dc, RECT{left + row, top + row, left + 7 - row, top + row + 1}, colour);
    };
    if (enabled) {
        arrow(x, y, COLOR_BTNTEXT);
    } else {
        arrow(x + 1, y + 1, COLOR_3DHILIGHT);
        arrow(x, y, COLOR_3DSHADOW);
    }
}

} // namespace layer::style_painter

// List views and their headers.
namespace layer::style_painter {

void paint_header_item(HDC dc, const RECT& rect, std::string_view text, UINT align, bool pressed,
                       bool enabled) {
    RECT r = rect;
    if (r.right <= r.left || r.bottom <= r.top) return;
    // The face goes on first, over the whole item, because the pressed branch adds only a frame
    // and leaves the rest to this fill.
    fill(dc, r, COLOR_3DFACE);
    if (pressed) {
        frame(dc, r, COLOR_3DSHADOW);
    } else {
        ring(dc, r, COLOR_3DHILIGHT, COLOR_3DDKSHADOW);
        ring(dc, r, COLOR_3DLIGHT, COLOR_3DSHADOW);
    }
    if (text.empty()) return;
    // The caption keeps clear of the bevel by three edges' widths.
    RECT area{rect.left + 6, rect.top + 2, rect.right - 6, rect.bottom - 2};
    if (pressed) OffsetRect(&area, 1, 1);
    // An item 12 pixels wide or less has no room between the margins. Leaving here, before dc is
    // changed, means there is nothing to restore.
    if (area.right <= area.left) return;
    int old_mode = SetBkMode(dc, TRANSPARENT);
    COLORREF old_colour = GetTextColor(dc);
    // align must hold only DT_ alignment bits, as it is merged unchecked. A caption that is too
    // wide ends in an ellipsis.
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | align;
    std::string s(text);
    if (enabled) {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &area, format);
    } else {
        RECT embossed = area;
        OffsetRect(&embossed, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
        DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &embossed, format);
        SetTextColor(dc, GetSysColor(COLOR_3DSHADOW));
        DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &area, format);
    }
    SetTextColor(dc, old_colour);
    SetBkMode(dc, old_mode);
}

ListColours list_colours(bool enabled) {
    if (!enabled) return {GetSysColor(COLOR_GRAYTEXT), GetSysColor(COLOR_3DFACE)};
    return {GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)};
}

// A list without the focus keeps its selection visible, but in the button face colour in place of
// the highlight. The first value is the text's colour and the second the background's, in the same
// order as list_colours.
ListColours list_selection_colours(bool list_focused) {
    if (list_focused) return {GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT)};
    return {GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_3DFACE)};
}

COLORREF list_grid_colour() { return GetSysColor(COLOR_3DFACE); }

// The caller picks the colour, so one routine serves normal, selected and disabled cells. It fills
// no background, and a cell without text or width returns before dc is touched.
void paint_list_text(HDC dc, const RECT& r, std::string_view text, UINT align, COLORREF colour) {
    if (text.empty() || r.right <= r.left) return;
    RECT area = r;
    int old_mode = SetBkMode(dc, TRANSPARENT);
    COLORREF old_colour = SetTextColor(dc, colour);
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &area,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | align);
    SetTextColor(dc, old_colour);
    SetBkMode(dc, old_mode);
}

// DrawFocusRect inverts pixels, so a second call with the same rectangle takes the outline away
// again. paint_focus_rect, which paints its dots, does not behave like that.
void paint_list_focus(HDC dc, const RECT& r) {
    if (r.right > r.left && r.bottom > r.top) DrawFocusRect(dc, &r);
}

} // namespace layer::style_painter

// The tab control's parts.
namespace layer::style_painter {

void paint_tab_panel(HDC dc, const RECT& panel) {
    RECT r = panel;
    fill(dc, r, COLOR_3DFACE);
    ring(dc, r, COLOR_3DHILIGHT, COLOR_3DDKSHADOW);
    ring(dc, r, COLOR_3DLIGHT, COLOR_3DSHADOW);
}

void paint_tab(HDC dc, const RECT& t) {
    // A selected tab's bottom row lies on the panel's top edge: face
    // coloured, with the tab's sides running down through it.
    LONG bottom = t.bottom;
    // The face is laid down first and the edges over it. Three pixels at each upper corner, such
    // as (left, top), (left + 1, top) and (left, top + 1), are not drawn at all, which rounds the
    // tab off. No bottom line is drawn either, so the tab opens into the panel.
    fill(dc, RECT{t.left + 1, t.top + 1, t.right - 1, bottom}, COLOR_3DFACE);
    fill(dc, RECT{t.left, t.top + 2, t.left + 1, bottom}, COLOR_3DHILIGHT);
    fill(dc, RECT{t.left + 1, t.top + 2, t.left + 2, bottom}, COLOR_3DLIGHT);
    dot(dc, t.left + 1, t.top + 1, COLOR_3DHILIGHT);
    fill(dc, RECT{t.left + 2, t.top, t.right - 2, t.top + 1}, COLOR_3DHILIGHT);
    fill(dc, RECT{t.left + 2, t.top + 1, t.right - 2, t.top + 2}, COLOR_3DLIGHT);
    dot(dc, t.right - 2, t.top + 1, COLOR_3DDKSHADOW);
    fill(dc, RECT{t.right - 1, t.top + 2, t.right, bottom}, COLOR_3DDKSHADOW);
    fill(dc, RECT{t.right - 2, t.top + 2, t.right - 1, bottom}, COLOR_3DSHADOW);
}

void paint_tab_button(HDC dc, const RECT& rect, bool selected, bool flat) {
    RECT r = rect;
    fill(dc, r, COLOR_3DFACE);
    // A selected button is sunken whether or not it is flat; flat only removes the raised bevel of
    // the others.
    if (selected) {
        ring(dc, r, COLOR_3DDKSHADOW, COLOR_3DHILIGHT);
        ring(dc, r, COLOR_3DSHADOW, COLOR_3DLIGHT);
    } else if (!flat) {
        ring(dc, r, COLOR_3DHILIGHT, COLOR_3DDKSHADOW);
        ring(dc, r, COLOR_3DLIGHT, COLOR_3DSHADOW);
    }
}

void paint_tab_highlight(HDC dc, const RECT& r) {
    fill(dc, r, COLOR_HIGHLIGHT);
}

// Edges, scroll bars and frame controls.

namespace {

// One ring of an edge on the sides `sides` names; the shrinks on those
// sides. The top and left lines stop short of a drawn right or bottom
// line, which owns the corner.
void edge_ring(HDC dc, RECT& r, int top_left, int bottom_right, UINT sides) {
    if (sides & BF_TOP)
        fill(dc, RECT{r.left, r.top, (sides & BF_RIGHT) ? r.right - 1 : r.right, r.top + 1},
             top_left);
    if (sides & BF_LEFT)
        fill(dc, RECT{r.left, r.top, r.left + 1, (sides & BF_BOTTOM) ? r.bottom - 1 : r.bottom},
             top_left);
    if (sides & BF_BOTTOM) fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottom_right);
    if (sides & BF_RIGHT) fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottom_right);
    // The sides move in only after the four lines are drawn, since the lines are placed from the
    // same rectangle. A side that is not named stays put, so the next ring reaches right up to it.
    if (sides & BF_LEFT) ++r.left;
    if (sides & BF_TOP) ++r.top;
    if (sides & BF_RIGHT) --r.right;
    if (sides & BF_BOTTOM) --r.bottom;
}

// The triangle of an arrow: `rows` rows of 1, 3, 5 ... pixels pointing the
// arrow's way, centred in `r` and moved by `shift`.
void arrow_glyph(HDC dc, const RECT& r, Arrow direction, int shift, int colour) {
    int w = r.right - r.left, h = r.bottom - r.top;
    // The triangle leaves some room inside the bevel and has at least one row. In a 16 by 16
    // rectangle rows is (16 - 4) / 3 = 4 and span 7, so an up arrow starts at x0 = 4, y0 = 6.
    int rows = std::max(1, (std::min(w, h) - 4) / 3);
    int span = 2 * rows - 1;
    bool vertical = direction == Arrow::up || direction == Arrow::down;
    int x0 = r.left + (w - (vertical ? span : rows)) / 2 + shift;
    int y0 = r.top + (h - (vertical ? rows : span)) / 2 + shift;
    for (int i = 0; i < rows; ++i) {
        // Row i from the tip holds 2i + 1 pixels.
        switch (direction) {
        case Arrow::up:
            // With 4 rows, i = 0 fills only x0 + 3, the tip, and i = 3 fills x0 to x0 + 6. The
            // down and right cases run the same count backwards, from the tip at the far end.
            fill(dc, RECT{x0 + rows - 1 - i, y0 + i, x0 + rows + i, y0 + i + 1}, colour);
            break;
        case Arrow::down:
            fill(dc, RECT{x0 + rows - 1 - i, y0 + rows - 1 - i, x0 + rows + i, y0 + rows - i},
                 colour);
            break;
        case Arrow::left:
            fill(dc, RECT{x0 + i, y0 + rows - 1 - i, x0 + i + 1, y0 + rows + i}, colour);
            break;
        case Arrow::right:
            fill(dc, RECT{x0 + rows - 1 - i, y0 + rows - 1 - i, x0 + rows - i, y0 + rows + i},
                 colour);
            break;
        }
    }
}

// s/h: the outer ring's dark and light halves, d/l: the inner ring's, w:
// the inside; the halves part along the rising diagonal.
// clang-format off
const char* const radio_picture[] = {
    "....ssss....",
    "..ssddddss..",
    ".sddwwwwdlh.",
    ".sdwwwwwwlh.",
    "sdwwwwwwwwlh",
    "sdwwwwwwwwlh",
    "sdwwwwwwwwlh",
    "sdwwwwwwwwlh",
    ".sdwwwwwwlh.",
    ".sllwwwwllh.",
    "..hhllllhh..",
    "....hhhh....",
};
// clang-format on

} // namespace

void paint_edge(HDC dc, RECT& r, UINT edge, UINT flags) {
    // BF_SOFT swaps the two light or the two dark shades between the rings: a raised edge then has
    // the highlight outside and the light grey inside.
    bool soft = (flags & BF_SOFT) != 0;
    // -1 where the edge has no such ring.
    struct Ring {
        int top_left = -1;
        int bottom_right = -1;
    };
    Ring outer, inner;
    // When an edge holds both a raised and a sunken bit for the same ring, raised wins because it
    // is tested first.
    if (edge & BDR_RAISEDOUTER)
        outer = {soft ? COLOR_3DHILIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW};
    else if (edge & BDR_SUNKENOUTER)
        outer = {soft ? COLOR_3DDKSHADOW : COLOR_3DSHADOW, COLOR_3DHILIGHT};
    if (edge & BDR_RAISEDINNER)
        inner = {soft ? COLOR_3DLIGHT : COLOR_3DHILIGHT, COLOR_3DSHADOW};
    else if (edge & BDR_SUNKENINNER)
        inner = {soft ? COLOR_3DSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT};
    int middle = COLOR_3DFACE;
    // One-coloured rings: flat is a grey line on the face, mono a black line
    // on the window colour.
    if (flags & (BF_FLAT | BF_MONO)) {
        bool mono = (flags & BF_MONO) != 0;
        middle = mono ? COLOR_WINDOW : COLOR_3DFACE;
        int line = mono ? COLOR_WINDOWFRAME : COLOR_3DSHADOW;
        // Only rings the edge really has are recoloured. The outer one becomes the line and the
        // inner one blends into the middle, so a two-ring edge still takes two pixels on each side
        // and its contents do not move.
        if (outer.top_left >= 0) outer = {line, line};
        if (inner.top_left >= 0) inner = {middle, middle};
    }
    for (const Ring& ring : {outer, inner})
        if (ring.top_left >= 0) edge_ring(dc, r, ring.top_left, ring.bottom_right, flags & BF_RECT);
    // The rings have shrunk r by now, so this fills only what is inside them. The same shrunken r
    // goes back to the caller as the content area.
    if ((flags & BF_MIDDLE) && r.left < r.right && r.top < r.bottom) fill(dc, r, middle);
}

void paint_checkered(HDC dc, const RECT& r, int even, int odd) {
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    // A 2 x 2 tile in a bitmap, doubled across and then down: a handful of
    // copies instead of a call per pixel.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(mem, bitmap);
    // The colour of a pixel depends on whether x + y is even in the coordinates of dc, not within
    // r, so neighbouring areas join without a seam. From (3, 4) the sum is 7, and the tile starts
    // with the odd colour.
    bool odd_origin = ((r.left + r.top) & 1) != 0;
    int first = odd_origin ? odd : even, second = odd_origin ? even : odd;
    fill(mem, RECT{0, 0, w, h}, first);
    dot(mem, 1, 0, second);
    dot(mem, 0, 1, second);
    // The finished part is always an even width, so a copy of it continues the pattern. For w = 10
    // the copies are 2, 4 and then the last 2 pixels; min keeps the last one inside the bitmap.
    for (int done = 2; done < w; done *= 2)
        BitBlt(mem, done, 0, std::min(done, w - done), 2, mem, 0, 0, SRCCOPY);
    for (int done = 2; done < h; done *= 2)
        BitBlt(mem, 0, done, w, std::min(done, h - done), mem, 0, 0, SRCCOPY);
    BitBlt(dc, r.left, r.top, w, h, mem, 0, 0, SRCCOPY);
    // The bitmap must be out of the memory context before it can be deleted, hence this order.
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

void paint_scroll_arrow(HDC dc, const RECT& r, Arrow direction, const ArrowLook& look) {
    RECT in = r;
    // mono is tested before flat and pressed. A pressed arrow in that mode therefore shows its
    // state only through the shifted glyph.
    if (look.mono) {
        paint_edge(dc, in, BDR_RAISEDOUTER, BF_RECT | BF_MONO | BF_MIDDLE);
    } else if (look.flat || look.pressed) {
        frame(dc, r, COLOR_3DSHADOW);
        InflateRect(&in, -1, -1);
        if (in.left < in.right && in.top < in.bottom) fill(dc, in, COLOR_3DFACE);
    } else {
        paint_edge(dc, in, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
    int shift = look.pressed ? 1 : 0;
    if (look.enabled) {
        // The glyph is placed from r and not from in, so it stays in the same spot whichever edge
        // was drawn; only pressing moves it, by one pixel.
        arrow_glyph(dc, r, direction, shift, COLOR_BTNTEXT);
    } else {
        arrow_glyph(dc, r, direction, shift + 1, COLOR_3DHILIGHT);
        arrow_glyph(dc, r, direction, shift, COLOR_3DSHADOW);
    }
}

void paint_scroll_trough(HDC dc, const RECT& r, bool pressed) {
    paint_checkered(dc, r, COLOR_3DHILIGHT, COLOR_SCROLLBAR);
    // Inverting is right only because the pattern has just been painted afresh; on an already
    // inverted trough it would bring back the normal look.
    if (pressed) PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, DSTINVERT);
}

void paint_scroll_thumb(HDC dc, const RECT& r) {
    RECT in = r;
    paint_edge(dc, in, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

void paint_size_grip(HDC dc, const RECT& r, bool right_to_left) {
    fill(dc, r, COLOR_3DFACE);
    int size = std::min(r.right - r.left, r.bottom - r.top);
    // Three ridges, each a light line and two shadow lines, from the corner.
    for (int d = 1; d <= 12 && d < size; ++d) {
        int kind = (d - 1) % 4;
        if (kind == 3) continue;
        int colour = kind == 0 ? COLOR_3DHILIGHT : COLOR_3DSHADOW;
        for (int i = 0; i <= d; ++i) {
            // Diagonal d has d + 1 dots, from the side edge at i = 0 down to the bottom edge at i
            // = d. Mirrored, it starts from the left edge instead.
            int x = right_to_left ? r.left + i : r.right - 1 - i;
            dot(dc, x, r.bottom - 1 - (d - i), colour);
        }
    }
}

void paint_check_box(HDC dc, const RECT& box, const ToggleLook& look) {
    // Only the top left corner of box counts; the size is fixed, so callers have to do any
    // centring themselves.
    RECT r{box.left, box.top, box.left + check_box_size, box.top + check_box_size};
    int inside = look.pushed || !look.enabled || look.check == BST_INDETERMINATE ? COLOR_3DFACE
                                                                                 : COLOR_WINDOW;
    if (look.mono || look.flat) {
        int line = look.mono ? COLOR_WINDOWFRAME : COLOR_3DSHADOW;
        // The second ring has the colour of the inside and cannot be seen. It is there to shrink r
        // as far as the bevel does, so that the tick lands in the same place.
        ring(dc, r, line, line);
        ring(dc, r, inside, inside);
    } else {
        ring(dc, r, COLOR_3DSHADOW, COLOR_3DHILIGHT);
        ring(dc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    }
    fill(dc, r, inside);
    if (look.check == BST_UNCHECKED) return;
    static const char* const tick[] = {
        "......x", ".....xx", "x...xxx", "xx.xxx.", "xxxxx..", ".xxx...", "..x....",
    };
    // The indeterminate state shows the tick as well, but in shadow grey on the face colour. A
    // disabled box uses the same grey.
    int colour = look.enabled && look.check == BST_CHECKED ? COLOR_WINDOWTEXT : COLOR_3DSHADOW;
    picture(dc, r.left + 1, r.top + 1, tick, 7, {{'x', colour}});
}

void paint_radio_button(HDC dc, const RECT& box, const ToggleLook& look) {
    // The indeterminate state plays no part here: a radio button draws its mark for BST_CHECKED
    // alone.
    int inside = look.pushed || !look.enabled ? COLOR_3DFACE : COLOR_WINDOW;
    if (look.mono || look.flat) {
        // In one-coloured looks both halves of the outer ring take the line colour and the inner
        // ring vanishes into the inside. radio_picture has twelve rows, and radio_button_size is
        // the count read from it, so the constant must not be larger.
        int line = look.mono ? COLOR_WINDOWFRAME : COLOR_3DSHADOW;
        picture(dc, box.left, box.top, radio_picture, radio_button_size,
                {{'s', line}, {'h', line}, {'d', inside}, {'l', inside}, {'w', inside}});
    } else {
        picture(dc, box.left, box.top, radio_picture, radio_button_size,
                {{'s', COLOR_3DSHADOW},
                 {'h', COLOR_3DHILIGHT},
                 {'d', COLOR_3DDKSHADOW},
                 {'l', COLOR_3DLIGHT},
                 {'w', inside}});
    }
    if (look.check != BST_CHECKED) return;
    static const char* const mark[] = {".xx.", "xxxx", "xxxx", ".xx."};
    // The 4 by 4 mark starts 4 pixels in, which leaves 4 on the other side of the twelve-pixel
    // picture.
    picture(dc, box.left + 4, box.top + 4, mark, 4,
            {{'x', look.enabled ? COLOR_WINDOWTEXT : COLOR_3DSHADOW}});
}

// Paints the button's silhouette, black on a white square, from the same picture as the button
// itself, so a change to the picture carries over to the mask.
void paint_radio_mask(HDC dc, const RECT& box) {
    RECT square{box.left, box.top, box.left + radio_button_size, box.top + radio_button_size};
    FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    for (int row = 0; row < radio_button_size; ++row) {
        const char* line = radio_picture[row];
        // The run goes from the first to the last character that is not '.': "....ssss...." gives
        // first 4 and last 8, so four black pixels.
        int first = static_cast<int>(std::strspn(line, "."));
        int last = static_cast<int>(std::strlen(line));
        while (last > first && line[last - 1] == '.')
            --last;
        RECT run{box.left + first, box.top + row, box.left + last, box.top + row + 1};
        FillRect(dc, &run, black);
    }
}

void paint_shape(HDC dc, int x, int y, const Shape& shape, HBRUSH brush) {
    for (int row = 0; row < shape.height; ++row) {
        // Pixels set side by side are merged into one FillRect, and col then jumps to the end of
        // the run. The brush stays the caller's and is not deleted here.
        for (int col = 0; col < shape.width;) {
            if (!shape.at(col, row)) {
                ++col;
                continue;
            }
            int end = col;
            while (end < shape.width && shape.at(end, row))
                ++end;
            RECT run{x + col, y + row, x + end, y + row + 1};
            FillRect(dc, &run, brush);
            col = end;
        }
    }
}

// The order matters as for disabled text: the shadow copy has to cover the highlight copy where
// both have a pixel.
void paint_embossed(HDC dc, int x, int y, const Shape& shape) {
    paint_shape(dc, x + 1, y + 1, shape, colour_brush(COLOR_3DHILIGHT));
    paint_shape(dc, x, y, shape, colour_brush(COLOR_3DSHADOW));
}

// Text fields.

void paint_field_text(HDC dc, POINT at, std::string_view text, size_t selection_begin,
                      size_t selection_end) {
    // The end is clamped to the text first and the start to the end, so an out-of-range or
    // reversed selection cannot index past the text. A range of 7 to 3 in a text of five bytes
    // becomes 3 to 3, which selects nothing.
    selection_end = std::min(selection_end, text.size());
    selection_begin = std::min(selection_begin, selection_end);
    int old_mode = SetBkMode(dc, TRANSPARENT);
    // The whole text is drawn in the normal colours, then the selected part is drawn again on top,
    // offset by the width of what precedes it.
    TextOutA(dc, at.x, at.y, text.data(), static_cast<int>(text.size()));
    if (selection_begin < selection_end) {
        SIZE before{};
        GetTextExtentPoint32A(dc, text.data(), static_cast<int>(selection_begin), &before);
        // Opaque mode makes TextOutA fill the character cells with the background colour, which is
        // what paints the highlight bar.
        SetBkMode(dc, OPAQUE);
        COLORREF old_back = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        COLORREF old_text = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        TextOutA(dc, at.x + before.cx, at.y, text.data() + selection_begin,
                 static_cast<int>(selection_end - selection_begin));
        SetTextColor(dc, old_text);
        SetBkColor(dc, old_back);
    }
    SetBkMode(dc, old_mode);
}

// The parts of the buttons' kinds and layouts.

RECT paint_push_face(HDC dc, const RECT& rect, const PushButtonLook& look) {
    RECT r = rect;
    fill(dc, r, COLOR_3DFACE);
    // The default frame takes the outermost pixel, and whatever edge follows starts inside it.
    if (look.is_default) {
        frame(dc, r, COLOR_WINDOWFRAME);
        InflateRect(&r, -1, -1);
    }
    // The first matching branch decides: flat overrides everything, and a pressed default button
    // has a plain shadow frame in place of the sunken bevel.
    if (look.flat) {
        frame(dc, r, look.pressed ? COLOR_3DSHADOW : COLOR_WINDOWFRAME);
        InflateRect(&r, -1, -1);
    } else if (look.pressed && look.is_default) {
        frame(dc, r, COLOR_3DSHADOW);
        InflateRect(&r, -1, -1);
    } else if (look.pressed || look.checked) {
        ring(dc, r, COLOR_3DDKSHADOW, COLOR_3DHILIGHT);
        ring(dc, r, COLOR_3DSHADOW, COLOR_3DLIGHT);
    } else {
        ring(dc, r, COLOR_3DHILIGHT, COLOR_3DDKSHADOW);
        ring(dc, r, COLOR_3DLIGHT, COLOR_3DSHADOW);
    }
    // Comes last and covers just the inside that the edge has left over, giving a latched button
    // its lighter, dithered face.
    if (look.checked) fill_dither(dc, r, GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DFACE));
    return r;
}

RECT push_focus_rect(const RECT& rect, const PushButtonLook& look) {
    RECT r = rect;
    // One pixel inside the two-ring bevel, and one more for a default button: (0, 0, 75, 23) with
    // the default frame gives (4, 4, 71, 19).
    InflateRect(&r, look.is_default ? -4 : -3, look.is_default ? -4 : -3);
    return r;
}

RECT push_label_area(const RECT& rect, const PushButtonLook& look) {
    RECT r = push_focus_rect(rect, look);
    // The label keeps a pixel away from the focus rectangle. The default button of 75 by 23 has
    // (5, 5, 70, 18), and (6, 6, 71, 19) while it is pressed.
    InflateRect(&r, -1, -1);
    if (look.pressed || look.checked) OffsetRect(&r, 1, 1);
    return r;
}

namespace {

// Where content of `size` goes in `area` by DrawTextA's alignment flags.
RECT place(const RECT& area, SIZE size, UINT format) {
    // DT_LEFT and DT_TOP are zero and cannot be tested, so they are what remains when the other
    // bits are absent. Content larger than the area sticks out of it, which is why the callers set
    // a clip region.
    int x = (format & DT_CENTER)  ? area.left + (area.right - area.left - size.cx) / 2
            : (format & DT_RIGHT) ? area.right - size.cx
                                  : area.left;
    int y = (format & DT_VCENTER)  ? area.top + (area.bottom - area.top - size.cy) / 2
            : (format & DT_BOTTOM) ? area.bottom - size.cy
                                   : area.top;
    return RECT{x, y, x + size.cx, y + size.cy};
}

} // namespace

RECT paint_button_text(HDC dc, const RECT& area, std::string_view text, UINT format, bool enabled) {
    std::string s(text);
    int n = static_cast<int>(s.size());
    // The alignment bits are left out of the measuring pass and applied by place instead. That
    // also centres a block of several lines vertically, which DrawTextA does only for a single
    // line.
    UINT layout = format & (DT_WORDBREAK | DT_SINGLELINE | DT_NOPREFIX);
    // The width goes in as the limit at which DT_WORDBREAK wraps; DT_CALCRECT then writes back the
    // size needed without drawing.
    RECT need{0, 0, area.right - area.left, 0};
    DrawTextA(dc, s.c_str(), n, &need, layout | DT_CALCRECT);
    RECT placed = place(area, SIZE{need.right - need.left, need.bottom - need.top}, format);
    // SaveDC covers the clip region and the background mode together, and RestoreDC at the end
    // undoes both.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    // An opaque background is painted here as one block, just behind the text and not across the
    // area, and the text follows transparently. Otherwise the second copy of embossed text would
    // blot out the first.
    if (GetBkMode(dc) == OPAQUE && n > 0) {
        HBRUSH brush = CreateSolidBrush(GetBkColor(dc));
        FillRect(dc, &placed, brush);
        DeleteObject(brush);
    }
    SetBkMode(dc, TRANSPARENT);
    // The lines of a block are aligned within it as the block is in the area.
    UINT draw = layout | (format & (DT_CENTER | DT_RIGHT)) | DT_NOCLIP;
    paint_text(dc, placed, text, draw, enabled);
    RestoreDC(dc, saved);
    return placed;
}

void paint_text(HDC dc, const RECT& area, std::string_view text, UINT format, bool enabled) {
    std::string s(text);
    int n = static_cast<int>(s.size());
    RECT at = area;
    // Enabled text keeps the current colour of dc. In both branches the background mode is the
    // caller's business and should be transparent, or the shadow copy would cover the highlight
    // copy.
    if (enabled) {
        DrawTextA(dc, s.c_str(), n, &at, format);
        return;
    }
    COLORREF old_colour = GetTextColor(dc);
    OffsetRect(&at, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
    DrawTextA(dc, s.c_str(), n, &at, format);
    // Undoes the one-pixel shift, so the shadow copy lands in the area itself.
    at = area;
    SetTextColor(dc, GetSysColor(COLOR_3DSHADOW));
    DrawTextA(dc, s.c_str(), n, &at, format);
    SetTextColor(dc, old_colour);
}

// Gives 0 by 0 for a null image, another type or a handle that cannot be read; paint_button_image
// takes that as nothing to draw.
SIZE image_extent(HANDLE image, UINT type) {
    if (image == nullptr) return SIZE{0, 0};
    if (type == IMAGE_BITMAP) {
        BITMAP bm{};
        if (!GetObjectA(image, sizeof bm, &bm)) return SIZE{0, 0};
        return SIZE{bm.bmWidth, bm.bmHeight};
    }
    ICONINFO info{};
    if (type != IMAGE_ICON || !GetIconInfo(static_cast<HICON>(image), &info)) return SIZE{0, 0};
    BITMAP bm{};
    SIZE size{0, 0};
    if (info.hbmColor != nullptr && GetObjectA(info.hbmColor, sizeof bm, &bm)) {
        size = SIZE{bm.bmWidth, bm.bmHeight};
    } else if (info.hbmMask != nullptr && GetObjectA(info.hbmMask, sizeof bm, &bm)) {
        size = SIZE{bm.bmWidth, bm.bmHeight / 2}; // a monochrome icon's mask holds both halves
    }
    // GetIconInfo creates new bitmaps for its caller, so both are deleted here, whichever of them
    // supplied the size; otherwise each call would leak them.
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
    return size;
}

namespace {

// Whatever is not an icon is taken to be a bitmap and copied at its own size, opaque and unscaled.
// The bitmap is selected out again before the context goes, so that it is free for its owner.
void draw_image(HDC dc, int x, int y, SIZE size, HANDLE image, UINT type) {
    if (type == IMAGE_ICON) {
        DrawIconEx(dc, x, y, static_cast<HICON>(image), size.cx, size.cy, 0, nullptr, DI_NORMAL);
        return;
    }
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, image);
    BitBlt(dc, x, y, size.cx, size.cy, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

} // namespace

RECT paint_button_image(HDC dc, const RECT& area, HANDLE image, UINT type, UINT format,
                        bool enabled) {
    SIZE size = image_extent(image, type);
    RECT placed = place(area, size, format);
    // Returns before SaveDC, so there is no saved state left to restore.
    if (size.cx <= 0 || size.cy <= 0) return placed;
    int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    if (enabled) {
        draw_image(dc, placed.left, placed.top, size, image, type);
        RestoreDC(dc, saved);
        return placed;
    }
    // Disabled: the image on white, and its dark pixels as the two layers
    // of embossed ink, as disabled labels are.
    HDC scratch = CreateCompatibleDC(dc);
    // Made compatible with dc and not with scratch: a new memory context holds a monochrome
    // bitmap, and one made to match it would lose the colours that are tested below.
    HBITMAP bits = CreateCompatibleBitmap(dc, size.cx, size.cy);
    HGDIOBJ old = SelectObject(scratch, bits);
    RECT all{0, 0, size.cx, size.cy};
    // An icon's transparent parts show this white, which counts as light and so leaves no ink.
    FillRect(scratch, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw_image(scratch, 0, 0, size, image, type);
    std::vector<POINT> ink;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            COLORREF c = GetPixel(scratch, x, y);
            // The weights add up to 100, so the result stays within 0 to 255. Black, red (76) and
            // mid grey (128) become ink, while yellow (226), white and the grey 192 do not.
            int luminance = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
            if (luminance < 0xC0) ink.push_back(POINT{x, y});
        }
    SelectObject(scratch, old);
    DeleteObject(bits);
    DeleteDC(scratch);
    // The whole highlight layer goes down before the shadow layer. Drawing both dots pixel by
    // pixel would let one pixel's highlight cover the shadow of its neighbour.
    for (int layer : {COLOR_3DHILIGHT, COLOR_3DSHADOW}) {
        int shift = layer == COLOR_3DHILIGHT ? 1 : 0;
        for (POINT p : ink)
            dot(dc, placed.left + p.x + shift, placed.top + p.y + shift, layer);
    }
    RestoreDC(dc, saved);
    return placed;
}

void fill_dither(HDC dc, const RECT& r, COLORREF on, COLORREF off) {
    int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // The negative height makes the bitmap top-down, so that the first row in memory is the top
    // one and the loop below can walk downwards.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    // Without a bitmap the area gets the plain face colour, so it is painted in either case.
    if (section == nullptr || pixels == nullptr) {
        if (section != nullptr) DeleteObject(section);
        fill(dc, r, COLOR_3DFACE);
        return;
    }
    // A COLORREF has red in its low byte, a 32-bit bitmap pixel has blue there, so the two are
    // swapped: red goes from 0x0000FF to 0xFF0000.
    auto as_pixel = [](COLORREF c) {
        return (static_cast<DWORD>(GetRValue(c)) << 16) | (static_cast<DWORD>(GetGValue(c)) << 8) |
               GetBValue(c);
    };
    DWORD a = as_pixel(on), b = as_pixel(off);
    auto* row = static_cast<DWORD*>(pixels);
    // At 32 bits a pixel the rows have no padding, so the next row is exactly width values on. The
    // pattern follows x + y in the coordinates of dc, as in paint_checkered: an area starting at
    // (3, 4) begins with the off colour.
    for (int y = 0; y < height; ++y, row += width)
        for (int x = 0; x < width; ++x)
            row[x] = ((r.left + x + r.top + y) % 2 == 0) ? a : b;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, section);
    BitBlt(dc, r.left, r.top, width, height, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(section);
}

} // namespace layer::style_painter


// The Open dialog's pictures. They are drawn a run of one colour at a
// time: a list shows a few dozen of them at each redraw.
namespace layer::style_painter {
namespace {

// Holds a fixed RGB colour, where Ink holds a system colour index; the two are not
// interchangeable.
struct RgbInk {
    char key;
    COLORREF colour;
};

// `rows` in the palette's colours; with `dither`, every other pixel of the
// picture in that colour instead, as a selected icon shows; with `grey`,
// only its outline (black and dark keys, 'k' and 'd'), embossed in the 3D
// colours as a disabled picture.
void paint_runs(HDC dc, int x, int y, const char* const* rows, int height,
                std::span<const RgbInk> palette, COLORREF dither = CLR_INVALID,
                bool grey = false) {
    // Finds the runs of equal keys and fills each with one call: "..ddddd" costs a single FillRect
    // from 2 to 7. The terminator ends a run by itself, since it never equals the key.
    auto draw = [&](int dx, int dy, auto brush_of) {
        for (int row = 0; row < height; ++row) {
            const char* line = rows[row];
            for (int col = 0; line[col] != '\0';) {
                char key = line[col];
                int end = col + 1;
                while (line[end] == key)
                    ++end;
                if (key != '.' && (!grey || key == 'k' || key == 'd')) {
                    RECT r{x + dx + col, y + dy + row, x + dx + end, y + dy + row + 1};
                    FillRect(dc, &r, brush_of(key));
                }
                col = end;
            }
        }
    };
    // The embossed form needs only system colour brushes, so it returns before any brush is
    // created.
    if (grey) {
        draw(1, 1, [](char) { return colour_brush(COLOR_3DHILIGHT); });
        draw(0, 0, [](char) { return colour_brush(COLOR_3DSHADOW); });
        return;
    }
    // Room for eight colours. Further palette entries get no brush, and their keys fall back to
    // the window text colour, as do keys the palette lacks.
    HBRUSH brushes[8]{};
    size_t count = 0;
    for (const RgbInk& ink : palette)
        if (count < std::size(brushes)) brushes[count++] = CreateSolidBrush(ink.colour);
    draw(0, 0, [&](char key) {
        size_t i = 0;
        for (const RgbInk& ink : palette) {
            if (ink.key == key && i < count) return brushes[i];
            ++i;
        }
        return colour_brush(COLOR_WINDOWTEXT);
    });
    // The brushes can go only now, after the picture has been drawn with them.
    for (size_t i = 0; i < count; ++i)
        DeleteObject(brushes[i]);
    if (dither == CLR_INVALID) return;
    HBRUSH brush = CreateSolidBrush(dither);
    for (int row = 0; row < height; ++row) {
        const char* line = rows[row];
        int length = static_cast<int>(std::strlen(line));
        // Starting at 0 on even rows and at 1 on odd ones makes a checkerboard measured from the
        // picture's own corner. Transparent pixels are skipped so that the dots stay within its
        // shape.
        for (int col = row % 2; col < length; col += 2) {
            if (line[col] == '.') continue;
            RECT r{x + col, y + row, x + col + 1, y + row + 1};
            FillRect(dc, &r, brush);
        }
    }
    DeleteObject(brush);
}

// k black, d dark yellow, y yellow, w white.
const char* const folder_picture[] = {
    "................", "................", "..ddddd.........", ".dwyyyyd........",
    "dwyyyyyyddddddd.", "dwwwwwwwwwwwwwdk", "dwyyyyyyyyyyyydk", "dwyyyyyyyyyyyydk",
    "dwyyyyyyyyyyyydk", "dwyyyyyyyyyyyydk", "dwyyyyyyyyyyyydk", "dwyyyyyyyyyyyydk",
    "dwyyyyyyyyyyyydk", "dddddddddddddddk", ".kkkkkkkkkkkkkkk", "................",
};

// k black, w white, g grey.
const char* const file_picture[] = {
    "..kkkkkkkk......", "..kwwwwwwkk.....", "..kwwwwwwkwk....", "..kwwwwwwkwwk...",
    "..kwwwwwwkkkkk..", "..kwwwwwwwwwgk..", "..kwwwwwwwwwgk..", "..kwwwwwwwwwgk..",
    "..kwwwwwwwwwgk..", "..kwwwwwwwwwgk..", "..kwwwwwwwwwgk..", "..kwwwwwwwwwgk..",
    "..kwwwwwwwwwgk..", "..kwgggggggggk..", "..kkkkkkkkkkkk..", "................",
};

// The folder with an arrow that leaves it upwards.
const char* const up_folder_picture[] = {
    "................", "................", "..ddddd.........", ".dwyyyyd........",
    "dwyyyyyyddddddd.", "dwwwwwwkwwwwwwdk", "dwyyyykkkyyyyydk", "dwyyykkkkkyyyydk",
    "dwyykkkkkkkyyydk", "dwyyyyykyyyyyydk", "dwyyyyykyyyyyydk", "dwyyyyykkkkkyydk",
    "dwyyyyyyyyyyyydk", "dddddddddddddddk", ".kkkkkkkkkkkkkkk", "................",
};

// One palette serves the three pictures; its five entries fit within the eight brushes that
// paint_runs can hold.
constexpr RgbInk icon_palette[] = {
    {'k', RGB(0, 0, 0)},     {'d', RGB(128, 128, 0)}, {'y', RGB(255, 255, 0)},
    {'w', RGB(255, 255, 255)}, {'g', RGB(128, 128, 128)},
};

const char* const* picture_of(SmallIcon icon) {
    return icon == SmallIcon::folder ? folder_picture : file_picture;
}

} // namespace

void paint_small_icon(HDC dc, int x, int y, SmallIcon icon) {
    paint_runs(dc, x, y, picture_of(icon), small_icon_size, icon_palette);
}

void paint_icon_row(HDC dc, const RECT& r, std::string_view text, SmallIcon icon, bool selected,
                    bool focused) {
    fill(dc, r, COLOR_WINDOW);
    int icon_x = r.left + 2;
    int icon_y = r.top + (r.bottom - r.top - small_icon_size) / 2;
    // A selected icon is dithered with the highlight colour instead of lying on a highlight bar,
    // so the picture remains recognisable.
    paint_runs(dc, icon_x, icon_y, picture_of(icon), small_icon_size, icon_palette,
               selected ? GetSysColor(COLOR_HIGHLIGHT) : CLR_INVALID);
    // Measured without prefix handling, as it is painted below, so an '&' in the text is shown and
    // counted. The extra four pixels are a margin of two on either side.
    SIZE extent = label_extent(dc, text, false);
    RECT label{icon_x + small_icon_size + 2, r.top, icon_x + small_icon_size + 2 + extent.cx + 4,
               r.bottom};
    // The highlight and the focus outline stop at the row's edge, even when the text is wider.
    if (label.right > r.right) label.right = r.right;
    if (selected) fill(dc, label, COLOR_HIGHLIGHT);
    COLORREF old = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    paint_label(dc, RECT{label.left + 2, label.top, label.right, label.bottom}, text, Align::left,
                true, false);
    SetTextColor(dc, old);
    // Inverted dots, as a list's focus: black ones vanish on the highlight.
    if (focused) paint_list_focus(dc, label);
}

void paint_up_folder_button(HDC dc, const RECT& rect, bool pressed, bool enabled, bool focused) {
    RECT r = rect;
    fill(dc, r, COLOR_3DFACE);
    if (pressed) {
        ring(dc, r, COLOR_3DSHADOW, COLOR_3DHILIGHT);
    } else {
        ring(dc, r, COLOR_3DHILIGHT, COLOR_3DDKSHADOW);
        ring(dc, r, COLOR_3DLIGHT, COLOR_3DSHADOW);
    }
    int x = rect.left + (rect.right - rect.left - small_icon_size) / 2;
    int y = rect.top + (rect.bottom - rect.top - small_icon_size) / 2;
    // The picture follows the button down when pressed, as labels do on push buttons.
    if (pressed) {
        ++x;
        ++y;
    }
    // paint_runs takes the disabled look as its last argument; CLR_INVALID before it means no
    // dithering.
    paint_runs(dc, x, y, up_folder_picture, small_icon_size, icon_palette, CLR_INVALID, !enabled);
    if (focused) {
        RECT focus = rect;
        InflateRect(&focus, -3, -3);
        paint_focus_rect(dc, focus);
    }
}

} // namespace layer::style_painter
