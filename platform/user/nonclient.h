// The non-client frame's behaviour, for DefWindowProcA and the system
// menu: where the caption's parts are, hit-testing, and the modal loops of
// moving a window and pressing a caption button.
#pragma once

#include "win32.h"

namespace layer::nonclient {

// The caption and its parts in window coordinates; empty rectangles for
// parts the style does not have.
struct Geometry {
    RECT bar{};      // the caption strip, without the line below it
    RECT icon{};     // the system-menu icon (WS_SYSMENU)
    RECT close{};    // WS_SYSMENU
    RECT maximize{}; // WS_MINIMIZEBOX or WS_MAXIMIZEBOX: both are shown
    RECT minimize{};
    bool minimize_enabled = false;
    bool maximize_enabled = false;
    bool close_enabled = false;
    bool tool_window = false;
};
Geometry geometry_of(HWND hwnd);

// The frame's thickness on each side without the scroll bars: borders,
// edges and the caption (nonclient_insets adds the bars shown).
RECT frame_insets(DWORD style, DWORD ex_style);

// The frame is to be painted again at the next WM_PAINT, the client area
// left alone.
void invalidate_frame(HWND hwnd);

// WM_NCHITTEST's answer for a screen point.
LRESULT hit_test(HWND hwnd, POINT screen);

// SC_MOVE: follows the mouse while its button is held (`by_mouse`, from a
// press on the caption at `start`), or the arrow keys until Enter or Esc.
void move_loop(HWND hwnd, POINT start, bool by_mouse);

// A press on a caption button (HTCLOSE, HTMINBUTTON, HTMAXBUTTON): shown
// pressed while the mouse is over it; true when released over it.
bool track_button(HWND hwnd, LRESULT hit);

// The point where the system menu opens under the icon (screen).
POINT system_menu_point(HWND hwnd);

// The frame's own record of a window: whether its caption shows active
// (WM_NCACTIVATE) and the icons of WM_SETICON. Dropped at WM_NCDESTROY.
void set_active(HWND hwnd, bool active);
void set_icon(HWND hwnd, bool big, HICON icon, HICON* old);
HICON icon(HWND hwnd, bool big);
void forget(HWND hwnd);

} // namespace layer::nonclient
