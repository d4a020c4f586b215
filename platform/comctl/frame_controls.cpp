// DrawEdge, DrawFrameControl and DrawStateA: the pieces of the classic
// look for programs that draw their own controls, in the same pixels as
// the layer's controls (the style painter's and the frame painter's).
//
// DrawStateA draws text, a bitmap, an icon or what a callback draws,
// either as it is or as a shape in one colour: disabled (embossed),
// DSS_MONO (in the brush) or DSS_UNION (in the brush through a 50%
// checkerboard). The shape is the picture's dark pixels drawn on white,
// so a 16-colour glyph on a light ground embosses as its glyph, the
// classic look of a disabled bitmap button.
#include "comctl/frame_painter.h"
#include "comctl/style_painter.h"
#include "gdi/icons.h"

#include <cstring>
#include <string>

namespace {

using namespace layer;
using style_painter::Arrow;

// True when at least one bit of `flag` is set. That is enough for the single-bit DFCS_ flags
// passed here, but not for the kind values, some of which are 0 and are compared after masking.
bool has(UINT state, UINT flag) {
    return (state & flag) != 0;
}

// DFCS_ADJUSTRECT leaves the inside of a push button's edge.
BOOL draw_button(HDC dc, LPRECT rect, UINT state) {
    // The work is done on a copy, so the caller's rect changes only in the push button branch with
    // DFCS_ADJUSTRECT; the toggles leave it alone.
    RECT r = *rect;
    UINT kind = state & 0x1F;
    bool pushed = has(state, DFCS_PUSHED), flat = has(state, DFCS_FLAT),
         mono = has(state, DFCS_MONO);
    // Flat or mono is tested first and so outranks pushed and checked. Next comes checked without
    // pushed; a button both checked and pushed takes the ordinary pressed look.
    if (kind & DFCS_BUTTONPUSH) {
        RECT inside = r;
        if (flat || mono) {
            style_painter::paint_edge(dc, inside, BDR_RAISEDOUTER,
                                      BF_RECT | BF_MIDDLE | (mono ? BF_MONO : BF_FLAT));
        } else if (has(state, DFCS_CHECKED) && !pushed) {
            // Latched down: sunken, the face checkered.
            style_painter::paint_edge(dc, inside, EDGE_SUNKEN, BF_RECT | BF_SOFT);
            // The edge painter has shrunk `inside` to what lies within the edge, so the checkering
            // covers the face and not the edge.
            style_painter::paint_checkered(dc, inside, COLOR_3DHILIGHT, COLOR_3DFACE);
        } else {
            style_painter::PushButtonLook look;
            look.pressed = pushed;
            style_painter::paint_push_button(dc, r, look, "");
            // paint_push_button is not given `inside`, so the two-pixel edge is taken off by hand:
            // 0,0,20,20 becomes 2,2,18,18.
            InflateRect(&inside, -2, -2);
        }
        if (has(state, DFCS_ADJUSTRECT)) *rect = inside;
        return TRUE;
    }
    style_painter::ToggleLook look;
    look.pushed = pushed;
    look.enabled = !has(state, DFCS_INACTIVE);
    look.flat = flat;
    look.mono = mono;
    // The check box kind is 0 and can't be tested as a bit, so whatever is neither push nor radio
    // ends up as a check box.
    bool radio = (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) != 0;
    int size = radio ? style_painter::radio_button_size : style_painter::check_box_size;
    // The mark keeps its fixed size and is centred. With a size of 13 in a rect 21 wide it starts
    // 4 pixels in; in a rect 10 wide, -3 / 2 gives -1 and it sticks out on both sides.
    RECT box{r.left + (r.right - r.left - size) / 2, r.top + (r.bottom - r.top - size) / 2, 0, 0};
    box.right = box.left + size;
    box.bottom = box.top + size;
    if (radio) {
        look.check = has(state, DFCS_CHECKED) ? BST_CHECKED : BST_UNCHECKED;
        // The mask kind takes no look, so pushed, checked and the other states make no difference
        // to it.
        if (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE))
            style_painter::paint_radio_button(dc, box, look);
        else
            style_painter::paint_radio_mask(dc, box);
        return TRUE;
    }
    // The three-state kind matters only when checked: unchecked it looks like a plain empty box,
    // checked it shows the indeterminate mark.
    look.check = !has(state, DFCS_CHECKED)         ? BST_UNCHECKED
                 : (kind & DFCS_BUTTON3STATE) != 0 ? BST_INDETERMINATE
                                                   : BST_CHECKED;
    style_painter::paint_check_box(dc, box, look);
    return TRUE;
}

// Size grips leave early because they have no direction or arrow state. An unknown kind returns
// FALSE before anything is drawn.
BOOL draw_scroll(HDC dc, const RECT& r, UINT state) {
    // The mask needs all five bits: DFCS_SCROLLSIZEGRIPRIGHT is 0x10, and with 0x0F it would read
    // as 0, which is DFCS_SCROLLUP.
    UINT kind = state & 0x1F;
    if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
        style_painter::paint_size_grip(dc, r, kind == DFCS_SCROLLSIZEGRIPRIGHT);
        return TRUE;
    }
    Arrow direction;
    switch (kind) {
    case DFCS_SCROLLUP: direction = Arrow::up; break;
    case DFCS_SCROLLDOWN:
    case DFCS_SCROLLCOMBOBOX: direction = Arrow::down; break;
    case DFCS_SCROLLLEFT: direction = Arrow::left; break;
    case DFCS_SCROLLRIGHT: direction = Arrow::right; break;
    default: return FALSE;
    }
    style_painter::ArrowLook look;
    look.pressed = has(state, DFCS_PUSHED);
    look.enabled = !has(state, DFCS_INACTIVE);
    look.flat = has(state, DFCS_FLAT);
    look.mono = has(state, DFCS_MONO);
    style_painter::paint_scroll_arrow(dc, r, direction, look);
    return TRUE;
}

// A state without kind bits draws the close button, as DFCS_CAPTIONCLOSE is 0. DFCS_INACTIVE
// becomes the embossed glyph of frame::draw_caption_button.
BOOL draw_caption(HDC dc, const RECT& r, UINT state) {
    frame::CaptionGlyph glyph;
    switch (state & 0x0F) {
    case DFCS_CAPTIONCLOSE: glyph = frame::CaptionGlyph::close; break;
    case DFCS_CAPTIONMIN: glyph = frame::CaptionGlyph::minimize; break;
    case DFCS_CAPTIONMAX: glyph = frame::CaptionGlyph::maximize; break;
    case DFCS_CAPTIONRESTORE: glyph = frame::CaptionGlyph::restore; break;
    case DFCS_CAPTIONHELP: glyph = frame::CaptionGlyph::help; break;
    default: return FALSE;
    }
    frame::draw_caption_button(dc, r, glyph, has(state, DFCS_PUSHED), has(state, DFCS_INACTIVE));
    return TRUE;
}

// Menu marks come black on white, for use as masks, as on the platform.
BOOL draw_menu(HDC dc, const RECT& r, UINT state) {
    // The kind is settled before the white fill, so an unknown one returns FALSE with the DC
    // untouched. DFCS_MENUARROWRIGHT maps to the arrow that points left.
    frame::MenuMark mark;
    switch (state & 0x0F) {
    case DFCS_MENUARROW: mark = frame::MenuMark::arrow; break;
    case DFCS_MENUCHECK: mark = frame::MenuMark::check; break;
    case DFCS_MENUBULLET: mark = frame::MenuMark::bullet; break;
    case DFCS_MENUARROWRIGHT: mark = frame::MenuMark::arrow_left; break;
    default: return FALSE;
    }
    if (!has(state, DFCS_TRANSPARENT))
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    frame::draw_menu_mark(dc, r, mark, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    return TRUE;
}

// DrawStateA.

struct Drawn {
    // What one DrawStateA call draws, passed between the helpers. `kind` is the low four bits of
    // `flags` and tells whether `data` is a text pointer, a bitmap or an icon; for text `extra` is
    // the length. The handles and pointers stay the caller's.
    UINT kind;
    DRAWSTATEPROC callback;
    LPARAM data;
    WPARAM extra;
    UINT flags;
};

// A length of 0 means the text ends at its zero byte; any other length is taken as given, so such
// text needs no terminator. "Open" with length 3 gives "Ope", and a null pointer gives an empty
// string.
std::string text_of(const Drawn& d) {
    auto* text = reinterpret_cast<const char*>(d.data);
    if (text == nullptr) return {};
    return d.extra != 0 ? std::string(text, d.extra) : std::string(text);
}

// Measuring and drawing both take their format from here, so that a size found by natural_size
// fits what draw_object draws. DST_TEXT shows '&' as it is; DST_PREFIXTEXT lets it mark the
// underlined letter.
UINT text_format(const Drawn& d) {
    UINT format = DT_SINGLELINE | DT_NOCLIP;
    if (d.kind == DST_TEXT) format |= DT_NOPREFIX;
    if (d.flags & DSS_HIDEPREFIX) format |= DT_HIDEPREFIX;
    if (d.flags & DSS_PREFIXONLY) format |= DT_PREFIXONLY;
    if (d.flags & DSS_RIGHT) format |= DT_RIGHT;
    return format;
}

// The object's own size, for a cx or cy of 0.
SIZE natural_size(HDC dc, const Drawn& d) {
    switch (d.kind) {
    case DST_TEXT:
    case DST_PREFIXTEXT: {
        std::string text = text_of(d);
        RECT r{0, 0, 0, 0};
        // DT_CALCRECT draws nothing and grows the empty rect to the text, measured in the font now
        // selected in `dc`.
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r,
                  text_format(d) | DT_CALCRECT);
        return SIZE{r.right, r.bottom};
    }
    case DST_BITMAP: {
        BITMAP bm{};
        if (GetObjectA(reinterpret_cast<HBITMAP>(d.data), sizeof bm, &bm) == 0) return SIZE{};
        return SIZE{bm.bmWidth, bm.bmHeight};
    }
    case DST_ICON:
        if (gdi::Icon* icon = gdi::find_icon(reinterpret_cast<HICON>(d.data)))
            return SIZE{icon->image.width, icon->image.height};
        return SIZE{};
    }
    // DST_COMPLEX has no size of its own, so a callback of that kind must come with both cx and
    // cy, or DrawStateA returns FALSE.
    return SIZE{};
}

// Draws the object with its top left at (x, y) of `dc`, as it is.
BOOL draw_object(HDC dc, const Drawn& d, int x, int y, int cx, int cy) {
    if (d.callback != nullptr) {
        // A callback draws at (0, 0): it draws into a copy of the place,
        // which then goes back.
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, cx, cy);
        HGDIOBJ old_bitmap = SelectObject(mem, bitmap);
        // A new memory DC starts with default attributes, so the font, colours and background mode
        // are carried over for the callback to draw as it would on `dc`.
        HGDIOBJ old_font = SelectObject(mem, GetCurrentObject(dc, OBJ_FONT));
        SetTextColor(mem, GetTextColor(dc));
        SetBkColor(mem, GetBkColor(dc));
        SetBkMode(mem, GetBkMode(dc));
        // The present pixels are copied in first; those the callback leaves alone go back
        // unchanged, which keeps the background around its drawing.
        BitBlt(mem, 0, 0, cx, cy, dc, x, y, SRCCOPY);
        BOOL ok = d.callback(mem, d.data, d.extra, cx, cy);
        BitBlt(dc, x, y, cx, cy, mem, 0, 0, SRCCOPY);
        // The old objects go back before the deletions, since a bitmap can't be deleted while
        // selected. The font belongs to `dc` and is not deleted.
        SelectObject(mem, old_font);
        SelectObject(mem, old_bitmap);
        DeleteObject(bitmap);
        DeleteDC(mem);
        return ok;
    }
    switch (d.kind) {
    case DST_TEXT:
    case DST_PREFIXTEXT: {
        std::string text = text_of(d);
        // Because of DT_NOCLIP the rect places the text without cutting it. Its right edge counts
        // for DSS_RIGHT, which aligns to x + cx.
        RECT r{x, y, x + cx, y + cy};
        int old_mode = SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, text_format(d));
        SetBkMode(dc, old_mode);
        return TRUE;
    }
    case DST_BITMAP: {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, reinterpret_cast<HBITMAP>(d.data));
        // SelectObject gives null for a handle that is no bitmap or is selected in another DC; the
        // result is then FALSE. The copy is one to one: a smaller cx or cy crops and does not
        // scale.
        BOOL ok = old != nullptr && BitBlt(dc, x, y, cx, cy, mem, 0, 0, SRCCOPY);
        if (old != nullptr) SelectObject(mem, old);
        DeleteDC(mem);
        return ok;
    }
    case DST_ICON:
        return DrawIconEx(dc, x, y, reinterpret_cast<HICON>(d.data), cx, cy, 0, nullptr, DI_NORMAL);
    }
    return FALSE;
}

// The weights add up to 1000, so the sum is compared with 128 * 1000 and needs no division. Grey
// 128 gives exactly 128000 and is dark, grey 192 is light, pure red (76245) is dark and pure
// yellow (225930) is light.
bool is_dark(COLORREF c) {
    return GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114 <= 128 * 1000;
}

// The object drawn in black on white, and its dark pixels.
style_painter::Shape shape_of(HDC dc, const Drawn& d, int cx, int cy) {
    style_painter::Shape shape;
    HDC mem = CreateCompatibleDC(dc);
    // Made to match `dc` and not `mem`: a new memory DC holds a one-bit bitmap, and a bitmap
    // compatible with it would be monochrome.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, cx, cy);
    HGDIOBJ old_bitmap = SelectObject(mem, bitmap);
    HGDIOBJ old_font = SelectObject(mem, GetCurrentObject(dc, OBJ_FONT));
    RECT all{0, 0, cx, cy};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Black replaces the DC's own text colour, so light text still lands in the shape.
    SetTextColor(mem, RGB(0, 0, 0));
    SetBkColor(mem, RGB(255, 255, 255));
    SetBkMode(mem, TRANSPARENT);
    // The callback is called directly, as this bitmap already has its origin at (0, 0) and needs
    // no second copy. Its result is not used.
    if (d.callback != nullptr)
        d.callback(mem, d.data, d.extra, cx, cy);
    else
        draw_object(mem, d, 0, 0, cx, cy);
    shape.width = cx;
    shape.height = cy;
    // One flag per pixel, row by row: in a shape 16 wide, x 3 of row 2 is at 35. The cast comes
    // before the multiplication so that it is done in size_t.
    shape.on.resize(static_cast<size_t>(cx) * cy);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            shape.on[static_cast<size_t>(y) * cx + x] = is_dark(GetPixel(mem, x, y));
    SelectObject(mem, old_font);
    SelectObject(mem, old_bitmap);
    DeleteObject(bitmap);
    DeleteDC(mem);
    return shape;
}

} // namespace

BOOL WINAPI DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags) {
    if (hdc == nullptr || qrc == nullptr) return FALSE;
    // Diagonal edges are not drawn.
    if (grfFlags & BF_DIAGONAL) return FALSE;
    // The painter moves the rect inwards as it draws, so it works on a copy; the caller sees the
    // inner rect only with BF_ADJUST.
    RECT r = *qrc;
    style_painter::paint_edge(hdc, r, edge, grfFlags);
    if (grfFlags & BF_ADJUST) *qrc = r;
    return TRUE;
}

BOOL WINAPI DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState) {
    if (hdc == nullptr || lprc == nullptr) return FALSE;
    switch (uType) {
    // The button painter gets the pointer, not a const reference, because it may write the inner
    // rect back.
    case DFC_BUTTON: return draw_button(hdc, lprc, uState);
    case DFC_SCROLL: return draw_scroll(hdc, *lprc, uState);
    case DFC_CAPTION: return draw_caption(hdc, *lprc, uState);
    case DFC_MENU:
    case DFC_POPUPMENU: return draw_menu(hdc, *lprc, uState);
    }
    return FALSE;
}

BOOL WINAPI DrawStateA(HDC hdc, HBRUSH hbrFore, DRAWSTATEPROC qfnCallBack, LPARAM lData,
                       WPARAM wData, int x, int y, int cx, int cy, UINT uFlags) {
    Drawn d{uFlags & 0x000F, qfnCallBack, lData, wData, uFlags};
    // Kinds above DST_BITMAP are refused here, so the helpers' switches meet known kinds.
    // DST_COMPLEX has nothing to draw without a callback.
    if (hdc == nullptr || d.kind > DST_BITMAP || (d.kind == DST_COMPLEX && qfnCallBack == nullptr))
        return FALSE;
    // Each side is filled in separately: cx 40 with cy 0 keeps the 40 and takes the object's own
    // height.
    if (cx == 0 || cy == 0) {
        SIZE own = natural_size(hdc, d);
        if (cx == 0) cx = own.cx;
        if (cy == 0) cy = own.cy;
    }
    // Catches negative sizes as well as objects without a size, such as an invalid bitmap, before
    // any bitmap is made with them.
    if (cx <= 0 || cy <= 0) return FALSE;
    UINT effect = uFlags & (DSS_UNION | DSS_DISABLED | DSS_MONO);
    if (effect == 0) return draw_object(hdc, d, x, y, cx, cy);
    style_painter::Shape shape = shape_of(hdc, d, cx, cy);
    // Disabled outranks DSS_UNION and DSS_MONO when they are combined, and embossing does not use
    // `hbrFore`.
    if (uFlags & DSS_DISABLED) {
        style_painter::paint_embossed(hdc, x, y, shape);
        return TRUE;
    }
    HBRUSH brush = hbrFore;
    // Without a brush the shape takes the DC's text colour. The brush made for that is kept in its
    // own variable so that the caller's is not deleted below.
    HBRUSH own_brush = brush == nullptr ? CreateSolidBrush(GetTextColor(hdc)) : nullptr;
    if (own_brush != nullptr) brush = own_brush;
    // At x 10, y 4 the first pixel has the even sum 14 and stays, while its right neighbour with
    // 15 is cleared. Counting from the DC's origin lets the patterns of adjoining pieces meet
    // without a seam.
    if (uFlags & DSS_UNION) {
        // Every other pixel, lined up with the DC's grid.
        for (int row = 0; row < shape.height; ++row)
            for (int col = 0; col < shape.width; ++col)
                if (((x + col + y + row) & 1) != 0)
                    shape.on[static_cast<size_t>(row) * shape.width + col] = false;
    }
    style_painter::paint_shape(hdc, x, y, shape, brush);
    if (own_brush != nullptr) DeleteObject(own_brush);
    return TRUE;
}
