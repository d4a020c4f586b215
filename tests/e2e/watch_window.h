// What the desktop tests know of the watch window on the screen: where its
// client area, face and button bar lie, the face's digits read back from
// the pixels, and the width of a text as the layer lays it out.
#pragma once

#include "desktop.h"

#include "win32.h"

#include <optional>
#include <string>

namespace e2e {

constexpr unsigned Lit = 0x000000;   // COLOR_BTNTEXT
constexpr unsigned Unlit = 0xCFCFCF; // COLOR_3DLIGHT less 0x101010

// The main window's client area and what lies on it, in pixels.
constexpr int ClientWidth = 347, ClientHeight = 358;
constexpr Point FaceAt{18, 112};
constexpr Point BarAt{28, 231};
constexpr Point CloseAt{222, 331};
constexpr int SetX = 36, DateX = 109, AlarmX = 182, BarMiddleY = 13;

// Segment centres of a digit (top, upper left, upper right, middle, lower
// left, lower right, bottom) and the lit segments of each digit value.
constexpr int DigitX[6] = {15, 56, 112, 153, 209, 250};
constexpr int DigitY = 28;
constexpr Point SegmentCentres[7] = {{16, 0}, {3, 12}, {29, 12}, {16, 26}, {3, 40}, {29, 40}, {16, 53}};
constexpr unsigned Patterns[10] = {0x77, 0x24, 0x5D, 0x6D, 0x2E, 0x6B, 0x7B, 0x25, 0x7F, 0x6F};

// The frame is as wide on the left, right and bottom; the top holds the
// caption as well.
inline int FrameSide(const XWin& watch) { return (watch.width - ClientWidth) / 2; }
inline Point ClientOrigin(const XWin& watch) {
    return Point{watch.x + FrameSide(watch), watch.y + watch.height - ClientHeight - FrameSide(watch)};
}

// The six digits of the face ("090507"), or nothing while a pair is blank
// or the screen shows no face. The face's own client area lies inside its
// border, a few pixels off by the frame's style.
inline std::optional<std::string> ReadFace(const Desktop& desktop, const XWin& watch) {
    Point client = ClientOrigin(watch);
    Shot shot = desktop.Grab(client.x + FaceAt.x, client.y + FaceAt.y, 320, 110);
    for (int dy = 0; dy <= 8; ++dy) {
        for (int dx = 0; dx <= 8; ++dx) {
            std::string digits;
            for (int i = 0; i < 6; ++i) {
                unsigned lit = 0;
                bool valid = true;
                for (int s = 0; s < 7; ++s) {
                    unsigned c = shot.at(shot.x + dx + DigitX[i] + SegmentCentres[s].x, shot.y + dy + DigitY + SegmentCentres[s].y);
                    if (c == Lit) lit |= 1u << s;
                    else if (c != Unlit) valid = false;
                }
                for (int v = 0; v < 10 && valid; ++v)
                    if (Patterns[v] == lit) digits += static_cast<char>('0' + v);
            }
            if (digits.size() == 6) return digits;
        }
    }
    return std::nullopt;
}

// The width of a text in "MS Sans Serif" 8, the dialogs' and menus' font,
// as the layer lays it out.
inline int SansSerifTextWidth(const char* text, bool bold = false) {
    LOGFONTA lf{};
    lf.lfHeight = -11;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpyA(lf.lfFaceName, "MS Sans Serif");
    HFONT font = CreateFontIndirectA(&lf);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return size.cx;
}

} // namespace e2e
