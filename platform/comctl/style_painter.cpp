// The classic look, drawn with the GDI in the system colours: a bevel is
// two one-pixel rings (white and light grey at the top left, black and dark
// grey at the bottom right, the other way round when sunken), as on the
// screens of the time.
#include "comctl/style_painter.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>

namespace layer::style_painter {
namespace {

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

struct Stripped {
    std::string text;
    int underline = -1; // the mnemonic's index in text
};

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

void draw_text(HDC dc, int x, int y, const Stripped& s, COLORREF colour, const TEXTMETRICA& tm) {
    SetTextColor(dc, colour);
    TextOutA(dc, x, y, s.text.c_str(), static_cast<int>(s.text.size()));
    if (s.underline < 0) return;
    SIZE before{}, mark{};
    GetTextExtentPoint32A(dc, s.text.c_str(), s.underline, &before);
    GetTextExtentPoint32A(dc, s.text.c_str() + s.underline, 1, &mark);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT line{x + before.cx, y + tm.tmAscent + 1, x + before.cx + mark.cx, y + tm.tmAscent + 2};
    FillRect(dc, &line, brush);
    DeleteObject(brush);
}

} // namespace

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
    int x =
        align == Align::center ? area.left + (area.right - area.left - extent.cx) / 2 : area.left;
    int y = area.top + (area.bottom - area.top - tm.tmHeight) / 2;
    int old_mode = SetBkMode(dc, TRANSPARENT);
    COLORREF old_colour = GetTextColor(dc);
    if (enabled) {
        draw_text(dc, x, y, s, old_colour, tm);
    } else {
        draw_text(dc, x + 1, y + 1, s, GetSysColor(COLOR_3DHILIGHT), tm);
        draw_text(dc, x, y, s, GetSysColor(COLOR_3DSHADOW), tm);
    }
    SetTextColor(dc, old_colour);
    SetBkMode(dc, old_mode);
    return RECT{x, y, x + extent.cx, y + tm.tmHeight};
}

void paint_focus_rect(HDC dc, const RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    for (int x = r.left; x < r.right; ++x) {
        if ((x - r.left) % 2 == 0) dot(dc, x, r.top, COLOR_BTNTEXT);
        if ((x - r.left + r.bottom - 1 - r.top) % 2 == 0) dot(dc, x, r.bottom - 1, COLOR_BTNTEXT);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if ((y - r.top) % 2 == 0) dot(dc, r.left, y, COLOR_BTNTEXT);
        if ((y - r.top + r.right - 1 - r.left) % 2 == 0) dot(dc, r.right - 1, y, COLOR_BTNTEXT);
    }
}

void paint_push_button(HDC dc, const RECT& rect, const PushButtonLook& look,
                       std::string_view text) {
    RECT r = rect;
    fill(dc, r, COLOR_3DFACE);
    if (look.is_default) {
        frame(dc, r, COLOR_WINDOWFRAME);
        InflateRect(&r, -1, -1);
    }
    if (look.pressed && look.is_default) {
        frame(dc, r, COLOR_3DSHADOW);
    } else if (look.pressed) {
        ring(dc, r, COLOR_3DDKSHADOW, COLOR_3DHILIGHT);
        ring(dc, r, COLOR_3DSHADOW, COLOR_3DLIGHT);
    } else {
        ring(dc, r, COLOR_3DHILIGHT, COLOR_3DDKSHADOW);
        ring(dc, r, COLOR_3DLIGHT, COLOR_3DSHADOW);
    }
    RECT content = rect;
    InflateRect(&content, look.is_default ? -3 : -2, look.is_default ? -3 : -2);
    RECT label = content;
    if (look.pressed) OffsetRect(&label, 1, 1);
    COLORREF old = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    paint_label(dc, label, text, Align::center, look.enabled);
    SetTextColor(dc, old);
    if (look.focused) {
        RECT focus = content;
        InflateRect(&focus, -1, -1);
        paint_focus_rect(dc, focus);
    }
}

void paint_check_box(HDC dc, const RECT& box, int check, bool pushed, bool enabled) {
    RECT r{box.left, box.top, box.left + check_box_size, box.top + check_box_size};
    ring(dc, r, COLOR_3DSHADOW, COLOR_3DHILIGHT);
    ring(dc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    fill(dc, r, pushed || !enabled || check == BST_INDETERMINATE ? COLOR_3DFACE : COLOR_WINDOW);
    if (check == BST_UNCHECKED) return;
    static const char* const tick[] = {
        "......x", ".....xx", "x...xxx", "xx.xxx.", "xxxxx..", ".xxx...", "..x....",
    };
    int colour = enabled && check == BST_CHECKED ? COLOR_WINDOWTEXT : COLOR_3DSHADOW;
    picture(dc, r.left + 1, r.top + 1, tick, 7, {{'x', colour}});
}

void paint_radio_button(HDC dc, const RECT& box, bool checked, bool pushed, bool enabled) {
    // s/h: the outer ring's dark and light halves, d/l: the inner ring's,
    // w: the inside; the halves part along the rising diagonal.
    static const char* const button[] = {
        "....ssss....", "..ssddddss..", ".sddwwwwdlh.", ".sdwwwwwwlh.",
        "sdwwwwwwwwlh", "sdwwwwwwwwlh", "sdwwwwwwwwlh", "sdwwwwwwwwlh",
        ".sdwwwwwwlh.", ".sllwwwwllh.", "..hhllllhh..", "....hhhh....",
    };
    int inside = pushed || !enabled ? COLOR_3DFACE : COLOR_WINDOW;
    picture(dc, box.left, box.top, button, radio_button_size,
            {{'s', COLOR_3DSHADOW},
             {'h', COLOR_3DHILIGHT},
             {'d', COLOR_3DDKSHADOW},
             {'l', COLOR_3DLIGHT},
             {'w', inside}});
    if (!checked) return;
    static const char* const mark[] = {".xx.", "xxxx", "xxxx", ".xx."};
    picture(dc, box.left + 4, box.top + 4, mark, 4,
            {{'x', enabled ? COLOR_WINDOWTEXT : COLOR_3DSHADOW}});
}

void paint_group_box(HDC dc, const RECT& r, std::string_view text, bool enabled,
                     HBRUSH background) {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    int top = r.top + tm.tmHeight / 2;
    frame(dc, RECT{r.left + 1, top + 1, r.right, r.bottom}, COLOR_3DHILIGHT);
    frame(dc, RECT{r.left, top, r.right - 1, r.bottom - 1}, COLOR_3DSHADOW);
    if (text.empty()) return;
    SIZE extent = label_extent(dc, text);
    RECT gap{r.left + 6, r.top, r.left + 6 + extent.cx + 4, r.top + tm.tmHeight};
    if (background != nullptr) FillRect(dc, &gap, background);
    paint_label(dc, RECT{gap.left + 2, gap.top, gap.right - 2, gap.bottom}, text, Align::left,
                enabled);
}

void paint_message_icon(HDC dc, int x, int y, UINT icon) {
    int cx = x + message_icon_size / 2;
    auto disc = [&](COLORREF inside, COLORREF edge) {
        HBRUSH brush = CreateSolidBrush(inside);
        HPEN pen = CreatePen(PS_SOLID, 1, edge);
        HGDIOBJ old_brush = SelectObject(dc, brush);
        HGDIOBJ old_pen = SelectObject(dc, pen);
        Ellipse(dc, x + 1, y + 1, x + 31, y + 31);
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
        lf.lfHeight = -24;
        lf.lfWeight = FW_BOLD;
        std::strcpy(lf.lfFaceName, "Times New Roman");
        HFONT font = CreateFontIndirectA(&lf);
        HGDIOBJ old_font = SelectObject(dc, font);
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

// Text fields.

void paint_field_text(HDC dc, POINT at, std::string_view text, size_t selection_begin,
                      size_t selection_end) {
    selection_end = std::min(selection_end, text.size());
    selection_begin = std::min(selection_begin, selection_end);
    int old_mode = SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, at.x, at.y, text.data(), static_cast<int>(text.size()));
    if (selection_begin < selection_end) {
        SIZE before{};
        GetTextExtentPoint32A(dc, text.data(), static_cast<int>(selection_begin), &before);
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

// Lists and combo boxes.

namespace {

COLORREF brush_colour(HBRUSH brush) {
    LOGBRUSH lb{};
    if (brush != nullptr && GetObjectA(brush, sizeof lb, &lb) == sizeof lb) return lb.lbColor;
    return GetSysColor(COLOR_WINDOW);
}

// Every other pixel of the outline, as the platform's focus rectangle,
// which inverts what it crosses.
void dotted_outline(HDC dc, const RECT& r, COLORREF under) {
    if (r.right <= r.left || r.bottom <= r.top) return;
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
    COLORREF under;
    if (look.selected) {
        fill(dc, r, COLOR_HIGHLIGHT);
        under = GetSysColor(COLOR_HIGHLIGHT);
    } else {
        if (background != nullptr) FillRect(dc, &r, background);
        under = brush_colour(background);
    }
    COLORREF ink = look.selected  ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                   : !look.enabled ? GetSysColor(COLOR_GRAYTEXT)
                                   : GetTextColor(dc);
    COLORREF old_colour = SetTextColor(dc, ink);
    int old_mode = SetBkMode(dc, TRANSPARENT);
    RECT area{r.left + 2, r.top, r.right, r.bottom};
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &area,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetBkMode(dc, old_mode);
    SetTextColor(dc, old_colour);
    if (look.focused) dotted_outline(dc, r, under);
}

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
        frame(dc, r, COLOR_3DSHADOW);
        InflateRect(&r, -1, -1);
    } else {
        ring(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        ring(dc, r, COLOR_3DHILIGHT, COLOR_3DSHADOW);
    }
    fill(dc, r, COLOR_3DFACE);
    // Seven pixels wide and four high, centred on the whole button.
    int x = rect.left + (rect.right - rect.left - 7) / 2;
    int y = rect.top + (rect.bottom - rect.top - 4) / 2;
    if (pressed) {
        ++x;
        ++y;
    }
    auto arrow = [&](int left, int top, int colour) {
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

// The Open dialog's pictures. They are drawn a run of one colour at a
// time: a list shows a few dozen of them at each redraw.
namespace layer::style_painter {
namespace {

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
    if (grey) {
        draw(1, 1, [](char) { return colour_brush(COLOR_3DHILIGHT); });
        draw(0, 0, [](char) { return colour_brush(COLOR_3DSHADOW); });
        return;
    }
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
    for (size_t i = 0; i < count; ++i)
        DeleteObject(brushes[i]);
    if (dither == CLR_INVALID) return;
    HBRUSH brush = CreateSolidBrush(dither);
    for (int row = 0; row < height; ++row) {
        const char* line = rows[row];
        int length = static_cast<int>(std::strlen(line));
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
    paint_runs(dc, icon_x, icon_y, picture_of(icon), small_icon_size, icon_palette,
               selected ? GetSysColor(COLOR_HIGHLIGHT) : CLR_INVALID);
    SIZE extent = label_extent(dc, text, false);
    RECT label{icon_x + small_icon_size + 2, r.top, icon_x + small_icon_size + 2 + extent.cx + 4,
               r.bottom};
    if (label.right > r.right) label.right = r.right;
    if (selected) fill(dc, label, COLOR_HIGHLIGHT);
    COLORREF old = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    paint_label(dc, RECT{label.left + 2, label.top, label.right, label.bottom}, text, Align::left,
                true, false);
    SetTextColor(dc, old);
    if (focused) paint_focus_rect(dc, label);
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
    if (pressed) {
        ++x;
        ++y;
    }
    paint_runs(dc, x, y, up_folder_picture, small_icon_size, icon_palette, CLR_INVALID, !enabled);
    if (focused) {
        RECT focus = rect;
        InflateRect(&focus, -3, -3);
        paint_focus_rect(dc, focus);
    }
}

} // namespace layer::style_painter
