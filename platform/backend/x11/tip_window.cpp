/*
 * Waits out the hover time over a tray icon, then draws its text with GDI into a pixel buffer and
 * shows that in a small X window. hover() only stores the text and a due time; the event loop
 * keeps calling poll(), which runs show() once the time is up. show() fills the buffer before it
 * maps the window, because the painting happens later, when the Expose event reaches handle(). The
 * X window is made at the first showing and reused, so hide() just unmaps it.
 */
#include "backend/x11/tip_window.h"

#include "backend/scale.h"
#include "backend/x11/pictures.h"
#include "kernel/clock.h"
#include "kernel/trace.h"
#include "win32.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace layer::x11 {
namespace {

constexpr int padding_x = 3, padding_y = 2; // inside the one-pixel border
constexpr int gap = 2;                      // between the icon and the tip

// A COLORREF keeps red in its low byte, the X side wants it in the high one: RGB(255, 255, 225) is
// 0xE1FFFF going in and 0xFFFFE1 coming out.
uint32_t rgb_of(int colour_index) {
    COLORREF c = GetSysColor(colour_index);
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

// The dialog font: "MS Sans Serif" 8 as the layer maps it, at a scale.
// The one at 96 DPI lays the tip out and stays; the last scaled one is
// kept beside it.
HFONT dialog_font(double scale) {
    auto make = [](double s) {
        LOGFONTA lf{};
        // A negative height asks for the character height without the internal leading; at scale
        // 1.5, 11 becomes 16.5 and rounds to -17.
        lf.lfHeight = -static_cast<LONG>(std::lround(11 * s));
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        lstrcpyA(lf.lfFaceName, "MS Sans Serif");
        return CreateFontIndirectA(&lf);
    };
    static HFONT plain = make(1.0);
    if (scale == 1.0) return plain;
    static HFONT scaled = nullptr;
    static double made_for = 0;
    if (scaled != nullptr && made_for == scale) return scaled;
    // A font must not be deleted while a DC holds it; show() puts the old font back before it
    // returns, so none does here.
    if (scaled != nullptr) DeleteObject(scaled);
    scaled = make(scale);
    made_for = scale;
    return scaled;
}

} // namespace

TrayTip::~TrayTip() {
    if (window_ != 0) XDestroyWindow(c_.display, window_);
}

void TrayTip::hover(const RECT& icon, const std::string& text) {
    if (text.empty()) return;
    icon_ = icon;
    text_ = text;
    armed_ = true;
    due_ = clock::tick_ms() + GetDoubleClickTime();
    trace::emit("tip", {"hover", text_});
}

// Also cancels a tip still waiting, so the next poll() returns -1.
void TrayTip::hide() {
    armed_ = false;
    if (window_ != 0) XUnmapWindow(c_.display, window_);
}

int TrayTip::poll() {
    if (!armed_) return -1;
    uint64_t now = clock::tick_ms();
    // The loop sleeps at most this long: with 1500 ms left it gets 1000 and asks again after that.
    if (now < due_) return static_cast<int>(std::min<uint64_t>(due_ - now, 1000));
    // Disarmed before showing, so one hover gives at most one tip, even when show() gives up
    // early.
    armed_ = false;
    show();
    return -1;
}

// The text drawn with the layer's GDI, so that the tip has the dialog
// font the program's own windows have.
void TrayTip::show() {
    // Laid out at 96 DPI as the program's windows are, then made at the
    // desktop's scale in device pixels, its text in the font of that size.
    const double scale = desktop_scale();
    auto scaled = [&](int v) { return static_cast<int>(std::lround(v * scale)); };
    const int pad_x = scaled(padding_x), pad_y = scaled(padding_y), border = std::max(1, scaled(1));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old_font = SelectObject(dc, dialog_font(1.0));
    SIZE extent{};
    GetTextExtentPoint32A(dc, text_.c_str(), static_cast<int>(text_.size()), &extent);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // Measured in the unscaled font and then scaled: a text 50 wide gives (50 + 6) * 1.5 = 84
    // pixels.
    width_ = scaled(extent.cx + 2 * padding_x);
    height_ = scaled(std::max<int>(extent.cy, tm.tmHeight) + 2 * padding_y);
    SelectObject(dc, dialog_font(scale));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width_;
    // Negative for a top-down bitmap, so that row 0 is the top one, as paint() reads it.
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
        SelectObject(dc, old_font);
        DeleteDC(dc);
        return;
    }
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    RECT all{0, 0, width_, height_};
    HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
    FillRect(dc, &all, back);
    DeleteObject(back);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    TextOutA(dc, pad_x, pad_y, text_.c_str(), static_cast<int>(text_.size()));
    const auto* p = static_cast<const uint32_t*>(bits);
    // Copied out because the bits go with the bitmap, while every later Expose needs them.
    pixels_.assign(p, p + static_cast<size_t>(width_) * height_);
    for (uint32_t& px : pixels_) px &= 0xffffff;
    // The bitmap and font have to leave the DC before the bitmap is deleted.
    SelectObject(dc, old_bitmap);
    SelectObject(dc, old_font);
    DeleteObject(bitmap);
    DeleteDC(dc);

    // Beside the icon, away from the nearest edge of the icon's monitor.
    RECT screen = screens_().area_at(POINT{(icon_.left + icon_.right) / 2, (icon_.top + icon_.bottom) / 2}).rect;
    // X leaves the border out of a window's size, so the placing adds it on both sides.
    int outer_w = width_ + 2 * border, outer_h = height_ + 2 * border;
    const int gap_now = scaled(gap);
    int to_top = icon_.top - screen.top, to_bottom = screen.bottom - icon_.bottom;
    int to_left = icon_.left - screen.left, to_right = screen.right - icon_.right;
    int nearest = std::min({to_top, to_bottom, to_left, to_right});
    int x, y;
    // With the icon's top at 1050, 6 pixels left below it, a gap of 2 and an outer height of 19,
    // the tip goes above, at y = 1029. On a tie, above or below wins over the sides.
    if (nearest == to_bottom || nearest == to_top) {
        x = (icon_.left + icon_.right - outer_w) / 2;
        y = nearest == to_bottom ? icon_.top - gap_now - outer_h : icon_.bottom + gap_now;
    } else {
        y = (icon_.top + icon_.bottom - outer_h) / 2;
        x = nearest == to_right ? icon_.left - gap_now - outer_w : icon_.right + gap_now;
    }
    // The inner max keeps the upper bound from falling under the lower, which std::clamp does not
    // allow; a tip wider than the monitor starts at its left edge.
    x = std::clamp<int>(x, screen.left, std::max<int>(screen.left, screen.right - outer_w));
    y = std::clamp<int>(y, screen.top, std::max<int>(screen.top, screen.bottom - outer_h));

    if (window_ == 0) {
        XSetWindowAttributes a{};
        // Keeps the window manager from placing, framing or focusing the tip.
        a.override_redirect = True;
        a.background_pixel = pixel_of(c_, rgb_of(COLOR_INFOBK));
        a.border_pixel = pixel_of(c_, rgb_of(COLOR_INFOTEXT));
        window_ = XCreateWindow(c_.display, c_.root, 0, 0, 1, 1, 1, CopyFromParent, InputOutput, CopyFromParent,
                                CWOverrideRedirect | CWBackPixel | CWBorderPixel, &a);
        XSelectInput(c_.display, window_, ExposureMask);
        Atom type = c_.atoms.net_wm_window_type_tooltip;
        XChangeProperty(c_.display, window_, c_.atoms.net_wm_window_type, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&type), 1);
    }
    c_.name_window(window_, text_, "dawnrig-tip");
    XSetWindowBorderWidth(c_.display, window_, static_cast<unsigned>(border));
    XMoveResizeWindow(c_.display, window_, x, y, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    XMapRaised(c_.display, window_);
    trace::emit("tip", {"show", text_});
}

void TrayTip::paint() {
    if (window_ == 0 || pixels_.empty()) return;
    XImage* image = XCreateImage(c_.display, c_.visual, static_cast<unsigned>(c_.depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width_), static_cast<unsigned>(height_), 32, 0);
    if (image == nullptr) return;
    // XDestroyImage releases this buffer with free(), so it has to come from the malloc family.
    image->data = static_cast<char*>(calloc(static_cast<size_t>(image->bytes_per_line) * height_, 1));
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            XPutPixel(image, x, y, pixel_of(c_, pixels_[static_cast<size_t>(y * width_ + x)]));
    GC gc = XCreateGC(c_.display, window_, 0, nullptr);
    XPutImage(c_.display, window_, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width_),
              static_cast<unsigned>(height_));
    XFreeGC(c_.display, gc);
    XDestroyImage(image);
}

bool TrayTip::handle(const XEvent& e) {
    if (!is_window(e.xany.window)) return false;
    // A count above zero means more Expose events follow; the whole tip is painted once, at the
    // last.
    if (e.type == Expose && e.xexpose.count == 0) paint();
    return true;
}

} // namespace layer::x11
