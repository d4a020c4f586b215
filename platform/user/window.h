// The window manager's records: classes, windows and the table that maps
// handles to them. One lock guards the table and every window's fields; it
// is never held while a window procedure runs.
#pragma once

#include "gdi/surface.h"
#include "win32.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace layer {

struct ThreadQueue;

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int class_extra = 0;
    int window_extra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON icon_small = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menu_name;
    bool system = false; // registered by the layer, found from any instance
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HWND parent = nullptr;        // child windows only
    HWND owner = nullptr;         // top-level windows only
    std::vector<HWND> children;   // z-order, topmost first
    DWORD style = 0;
    DWORD ex_style = 0;
    std::string text;
    LONG_PTR id = 0;              // control id, or the menu of a top-level window
    LONG_PTR user_data = 0;
    std::vector<unsigned char> extra;
    RECT rect{};                  // parent's client coordinates; screen for top-level
    RECT insets{};                // thickness of the non-client area on each side
    std::shared_ptr<ThreadQueue> queue;
    DWORD thread_id = 0;
    bool destroying = false;

    // Pending painting, in client coordinates.
    bool needs_paint = false;
    bool needs_erase = false;
    bool needs_ncpaint = false;
    RECT update{};

    SurfacePtr surface;           // top-level windows only
    double scale = 1.0;           // of its surface, fixed when it is made

    bool is_child() const { return (style & WS_CHILD) != 0; }
    int width() const { return rect.right - rect.left; }
    int height() const { return rect.bottom - rect.top; }
    RECT client_rect() const; // in client coordinates: (0, 0, w, h)
};

using WindowPtr = std::shared_ptr<Window>;

std::recursive_mutex& window_lock();

// Null when the handle names no live window.
WindowPtr find_window(HWND hwnd);
// Grows each time a window leaves the handle table.
unsigned removed_windows();
// As find_window, setting ERROR_INVALID_WINDOW_HANDLE when there is none.
WindowPtr checked_window(HWND hwnd);

// Every live window, top-level windows in z-order with their descendants
// after each (parents before children, siblings bottom first: paint order).
std::vector<WindowPtr> windows_in_paint_order();
// Whether a window of the queue waits for WM_PAINT; cheap, for the queue's
// look before it goes through windows_in_paint_order().
bool paint_pending(const ThreadQueue* queue);
std::vector<HWND> top_level_windows();
WindowPtr top_level_of(const WindowPtr& w);

// Where a window's client area lies on its top-level window's surface, and
// the part of it that is not clipped away by its ancestors.
POINT client_origin_on_surface(const WindowPtr& w);
RECT visible_client_on_surface(const WindowPtr& w);
// True when the window and all its ancestors are visible and its top-level
// window is not minimised.
bool is_drawable(const WindowPtr& w);

// Calls a window procedure (the window's own when proc is null); handles
// calls to windows of other threads by sending.
LRESULT call_window_proc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// The class table.
std::shared_ptr<WindowClass> find_class(LPCSTR name, HINSTANCE instance);
ATOM register_system_class(const WNDCLASSEXA& wc);
void register_system_classes(); // once, at first use of the class table

// Non-client metrics of a style: the frame and the scroll bars shown.
RECT nonclient_insets(DWORD style, DWORD ex_style);

// In WM_WINDOWPOSCHANGED's flags, as the platform's own flag: the client
// area kept its size (DefWindowProcA then sends no WM_SIZE). A frame that
// changes (a scroll bar shown) resizes the client area of a window that
// keeps its size.
constexpr UINT swp_no_client_size = 0x0800;

// Painting.
void invalidate_window(const WindowPtr& w, const RECT* client_rect, bool erase, bool children);
void invalidate_whole(const WindowPtr& w); // frame and client, with erase
void paint_window_now(HWND hwnd);          // the synchronous part of UpdateWindow
void draw_nonclient(HWND hwnd);

// Windows destroyed with their owners' thread.
void destroy_thread_windows(DWORD thread_id);

} // namespace layer
