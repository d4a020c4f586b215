// The classic look, drawn with the GDI in the system colours: a bevel is
// two one-pixel rings (white and light grey at the top left, black and dark
// grey at the bottom right, the other way round when sunken), as on the
// screens of the time.
#include "comctl/style_painter.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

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
    int x = align == Align::center  ? area.left + (area.right - area.left - extent.cx) / 2
            : align == Align::right ? area.right - extent.cx
                                    : area.left;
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
    paint_push_face(dc, rect, look);
    RECT content = rect;
    InflateRect(&content, look.is_default ? -3 : -2, look.is_default ? -3 : -2);
    RECT label = content;
    if (look.pressed || look.checked) OffsetRect(&label, 1, 1);
    COLORREF old = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    paint_label(dc, label, text, Align::center, look.enabled);
    SetTextColor(dc, old);
    if (look.focused) paint_focus_rect(dc, push_focus_rect(rect, look));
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

void paint_group_box(HDC dc, const RECT& r, std::string_view text, bool enabled, HBRUSH background,
                     Align align) {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    int top = r.top + tm.tmHeight / 2;
    frame(dc, RECT{r.left + 1, top + 1, r.right, r.bottom}, COLOR_3DHILIGHT);
    frame(dc, RECT{r.left, top, r.right - 1, r.bottom - 1}, COLOR_3DSHADOW);
    if (text.empty()) return;
    SIZE extent = label_extent(dc, text);
    // The gap is the caption and two pixels either side; it stands six
    // pixels in from the frame's corner, or in the middle.
    int width = extent.cx + 4;
    int left = align == Align::center  ? r.left + (r.right - r.left - width) / 2
               : align == Align::right ? r.right - 6 - width
                                       : r.left + 6;
    RECT gap{left, r.top, left + width, r.top + tm.tmHeight};
    if (background != nullptr) FillRect(dc, &gap, background);
    paint_button_text(dc, RECT{gap.left + 2, gap.top, gap.right - 2, gap.bottom}, text,
                      DT_LEFT | DT_TOP | DT_SINGLELINE, enabled);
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

// The parts of the buttons' kinds and layouts.

RECT paint_push_face(HDC dc, const RECT& rect, const PushButtonLook& look) {
    RECT r = rect;
    fill(dc, r, COLOR_3DFACE);
    if (look.is_default) {
        frame(dc, r, COLOR_WINDOWFRAME);
        InflateRect(&r, -1, -1);
    }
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
    if (look.checked) fill_dither(dc, r, GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DFACE));
    return r;
}

RECT push_focus_rect(const RECT& rect, const PushButtonLook& look) {
    RECT r = rect;
    InflateRect(&r, look.is_default ? -4 : -3, look.is_default ? -4 : -3);
    return r;
}

RECT push_label_area(const RECT& rect, const PushButtonLook& look) {
    RECT r = push_focus_rect(rect, look);
    InflateRect(&r, -1, -1);
    if (look.pressed || look.checked) OffsetRect(&r, 1, 1);
    return r;
}

namespace {

// Where content of `size` goes in `area` by DrawTextA's alignment flags.
RECT place(const RECT& area, SIZE size, UINT format) {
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
    UINT layout = format & (DT_WORDBREAK | DT_SINGLELINE | DT_NOPREFIX);
    RECT need{0, 0, area.right - area.left, 0};
    DrawTextA(dc, s.c_str(), n, &need, layout | DT_CALCRECT);
    RECT placed = place(area, SIZE{need.right - need.left, need.bottom - need.top}, format);
    int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    if (GetBkMode(dc) == OPAQUE && n > 0) {
        HBRUSH brush = CreateSolidBrush(GetBkColor(dc));
        FillRect(dc, &placed, brush);
        DeleteObject(brush);
    }
    SetBkMode(dc, TRANSPARENT);
    // The lines of a block are aligned within it as the block is in the area.
    UINT draw = layout | (format & (DT_CENTER | DT_RIGHT)) | DT_NOCLIP;
    RECT at = placed;
    if (enabled) {
        DrawTextA(dc, s.c_str(), n, &at, draw);
    } else {
        OffsetRect(&at, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
        DrawTextA(dc, s.c_str(), n, &at, draw);
        at = placed;
        SetTextColor(dc, GetSysColor(COLOR_3DSHADOW));
        DrawTextA(dc, s.c_str(), n, &at, draw);
    }
    RestoreDC(dc, saved);
    return placed;
}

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
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
    return size;
}

namespace {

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
    HBITMAP bits = CreateCompatibleBitmap(dc, size.cx, size.cy);
    HGDIOBJ old = SelectObject(scratch, bits);
    RECT all{0, 0, size.cx, size.cy};
    FillRect(scratch, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw_image(scratch, 0, 0, size, image, type);
    std::vector<POINT> ink;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            COLORREF c = GetPixel(scratch, x, y);
            int luminance = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
            if (luminance < 0xC0) ink.push_back(POINT{x, y});
        }
    SelectObject(scratch, old);
    DeleteObject(bits);
    DeleteDC(scratch);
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
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (section == nullptr || pixels == nullptr) {
        if (section != nullptr) DeleteObject(section);
        fill(dc, r, COLOR_3DFACE);
        return;
    }
    auto as_pixel = [](COLORREF c) {
        return (static_cast<DWORD>(GetRValue(c)) << 16) | (static_cast<DWORD>(GetGValue(c)) << 8) |
               GetBValue(c);
    };
    DWORD a = as_pixel(on), b = as_pixel(off);
    auto* row = static_cast<DWORD*>(pixels);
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
