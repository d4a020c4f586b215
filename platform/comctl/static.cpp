// The "static" class: text, filled rectangles, frames and etched lines;
// icons and bitmaps in static_image.cpp.
// Its background comes from the parent's WM_CTLCOLORSTATIC, in WM_PAINT;
// WM_ERASEBKGND leaves it alone so that nothing flickers.
#include "comctl/controls.h"
#include "comctl/static_image.h"
#include "comctl/style_painter.h"
#include "user/window.h"

#include <string>

namespace layer::controls {
namespace {

// Runs the "static" window class: static_proc answers its messages, and WM_PAINT goes to paint,
// which picks a drawing by the style's type field. Fills, frames and etched lines are drawn on the
// spot, text goes through paint_text to the style painter, and icons and bitmaps go to the image
// functions. Between messages the control keeps its font handle in its extra window bytes at
// font_slot, while style and text are read afresh at each paint. A message that changes the look
// therefore only has to invalidate the window once the change is stored.
constexpr int font_slot = 0;
constexpr LRESULT dlgc_static = 0x0100; // DLGC_STATIC

// The index plus one is FillRect's form for a system colour, so that index 0 is not a null handle.
// Nothing is created, so nothing has to be deleted.
HBRUSH colour_brush(int index) { return reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(index + 1)); }

void paint_text(HWND hwnd, HDC dc, const RECT& client, DWORD style) {
    HWND parent = GetParent(hwnd);
    // This comes before the drawing because the handler may also set the text colour in dc, which
    // the text below is then drawn in. A control without a parent asks itself.
    HBRUSH brush = reinterpret_cast<HBRUSH>(
        SendMessageA(parent != nullptr ? parent : hwnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(hwnd)));
    if (brush != nullptr) FillRect(dc, &client, brush);
    int length = GetWindowTextLengthA(hwnd);
    if (length <= 0) return;
    // The spare byte holds the terminator that GetWindowTextA writes: five characters need a count
    // of 6, and the resize drops the sixth again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    HFONT font = reinterpret_cast<HFONT>(GetWindowLongPtrA(hwnd, font_slot));
    HGDIOBJ old_font = font != nullptr ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    // DrawTextA lays the text out, so that "&x" is underlined as in every
    // other control and the breaks are those of the rest of the layer.
    DWORD type = style & SS_TYPEMASK;
    UINT format = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    if (type == SS_SIMPLE)
        format |= DT_SINGLELINE;
    else
        format |= DT_EXPANDTABS | (type == SS_LEFTNOWORDWRAP ? 0 : DT_WORDBREAK);
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // DT_VCENTER works only on a single line, so word breaking has to go when the text is centred
    // vertically.
    if ((style & SS_CENTERIMAGE) && type != SS_SIMPLE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    // The ellipsis styles are values of a two-bit field, not separate flags: SS_WORDELLIPSIS has
    // both bits set, so testing single bits would confuse them.
    switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: format |= DT_END_ELLIPSIS; break;
    case SS_PATHELLIPSIS: format |= DT_PATH_ELLIPSIS; break;
    case SS_WORDELLIPSIS: format |= DT_WORD_ELLIPSIS; break;
    }
    style_painter::paint_text(dc, client, text, format, !(style & WS_DISABLED));
    if (old_font != nullptr) SelectObject(dc, old_font);
}

void frame(HDC dc, RECT r, int colour) { FrameRect(dc, &r, colour_brush(colour)); }

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr) return;
    RECT client;
    GetClientRect(hwnd, &client);
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    switch (style & SS_TYPEMASK) {
    case SS_BLACKRECT: FillRect(dc, &client, colour_brush(COLOR_3DDKSHADOW)); break;
    case SS_GRAYRECT: FillRect(dc, &client, colour_brush(COLOR_3DSHADOW)); break;
    case SS_WHITERECT: FillRect(dc, &client, colour_brush(COLOR_3DHILIGHT)); break;
    case SS_BLACKFRAME: frame(dc, client, COLOR_3DDKSHADOW); break;
    case SS_GRAYFRAME: frame(dc, client, COLOR_3DSHADOW); break;
    case SS_WHITEFRAME: frame(dc, client, COLOR_3DHILIGHT); break;
    case SS_ETCHEDHORZ: {
        RECT dark{0, 0, client.right, 1}, light{0, 1, client.right, 2};
        FillRect(dc, &dark, colour_brush(COLOR_3DSHADOW));
        FillRect(dc, &light, colour_brush(COLOR_3DHILIGHT));
        break;
    }
    case SS_ETCHEDVERT: {
        RECT dark{0, 0, 1, client.bottom}, light{1, 0, 2, client.bottom};
        FillRect(dc, &dark, colour_brush(COLOR_3DSHADOW));
        FillRect(dc, &light, colour_brush(COLOR_3DHILIGHT));
        break;
    }
    case SS_ETCHEDFRAME: {
        // The light frame sits one pixel right of and below the dark one. Dark is drawn last so
        // that it wins where they cross, as at (98, 1) in a client area of 100 by 50.
        RECT outer{client.left + 1, client.top + 1, client.right, client.bottom};
        frame(dc, outer, COLOR_3DHILIGHT);
        RECT inner{client.left, client.top, client.right - 1, client.bottom - 1};
        frame(dc, inner, COLOR_3DSHADOW);
        break;
    }
    case SS_ICON:
    case SS_BITMAP: paint_static_image(hwnd, dc, client, style); break;
    case SS_OWNERDRAW: break;
    default: paint_text(hwnd, dc, client, style); break;
    }
    EndPaint(hwnd, &ps);
}

// SS_SUNKEN is a one-pixel sunken edge round the control, as the
// platform's WS_EX_STATICEDGE: a divider one or two pixels thick then shows
// a dark line beside a light one, whatever it draws inside.
void use_sunken_edge(HWND hwnd) {
    WindowPtr w = find_window(hwnd);
    if (!w) return;
    std::lock_guard lock(window_lock());
    if (!(w->style & SS_SUNKEN)) return;
    w->ex_style |= WS_EX_STATICEDGE;
    // The insets are derived from both styles, so they are recomputed once the edge is added,
    // under the same lock.
    w->insets = nonclient_insets(w->style, w->ex_style);
}

LRESULT CALLBACK static_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCCREATE: use_sunken_edge(hwnd); break;
    case WM_CREATE:
        create_static_image(hwnd, *reinterpret_cast<const CREATESTRUCTA*>(lp));
        return 0;
    case STM_SETICON:
    case STM_GETICON:
    case STM_SETIMAGE:
    case STM_GETIMAGE: return static_image_message(hwnd, msg, wp, lp);
    case WM_PAINT: paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        SetWindowLongPtrA(hwnd, font_slot, static_cast<LONG_PTR>(wp));
        if (LOWORD(lp)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return GetWindowLongPtrA(hwnd, font_slot);
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(hwnd, msg, wp, lp);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_NCHITTEST:
        // Without SS_NOTIFY the mouse falls through to the window beneath.
        return (GetWindowLongA(hwnd, GWL_STYLE) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE: return dlgc_static;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

} // namespace

void register_static_class() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_PARENTDC | CS_GLOBALCLASS;
    wc.lpfnWndProc = static_proc;
    // Two pointer-sized slots: the font at offset 0 and the image after it.
    wc.cbWndExtra = static_cast<int>(2 * sizeof(LONG_PTR));
    wc.lpszClassName = "static";
    register_system_class(wc);
}

} // namespace layer::controls
