// Windows: the handle table, creation and destruction, window data, text,
// visibility and placement. Messages that these operations send go out
// with the table's lock released.
#include "backend/backend.h"
#include "backend/scale.h"
#include "kernel/trace.h"
#include "user/input.h"
#include "user/queue.h"
#include "user/window.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include <unistd.h>

namespace layer {
namespace {

// Guarded by window_lock. The map owns the windows; a top-level window's handle is also in
// top_levels and a child's in its parent's children. Both places are changed in one hold of the
// lock, so a handle in top_levels can be looked up with at().
struct Table {
    std::unordered_map<HWND, WindowPtr> windows;
    std::vector<HWND> top_levels; // z-order, topmost first
    // Starts above the desktop's pseudo handle 0x10010 and grows by 4 for each window.
    uintptr_t next_handle = 0x10020;
    int cascade = 0;
};

// Never destroyed: a program may end with exit() from any thread while
// its windows live (the emergency exit does), and its other threads must
// not find the table gone under them.
Table& table() {
    static Table* t = new Table;
    return *t;
}

// Counts the windows taken out of the table. Handles are never given
// twice, so a window found stays the one its handle names until then.
std::atomic<unsigned> windows_removed{0};

// Messages look up the same few windows again and again (a control, its
// dialog, the dialog's frame): each thread keeps the last ones it found,
// for as long as no window has gone, without keeping them alive.
struct FoundWindows {
    static constexpr size_t size = 8;
    // The value of windows_removed for which the slots hold; another value empties them all.
    unsigned removed = 0;
    HWND handles[size] = {};
    std::weak_ptr<Window> windows[size];
};

// One set for each thread, so the slots are read and written without a lock.
thread_local FoundWindows found_windows;

// Handles are 4 apart, so dropping the two low bits puts neighbours in neighbouring slots: 0x10020
// gives slot 0, 0x10024 slot 1, and 0x10040 slot 0 again, displacing the first.
size_t found_slot(HWND hwnd) {
    return (reinterpret_cast<uintptr_t>(hwnd) >> 2) % FoundWindows::size;
}

// A pseudo window for the screen, never in the table.
HWND const desktop_handle = reinterpret_cast<HWND>(uintptr_t{0x10010});

// The caller holds window_lock. Children are stored topmost first, so the reverse walk puts the
// topmost sibling last, where it is painted over the others.
void add_preorder(const WindowPtr& w, std::vector<WindowPtr>& out) {
    out.push_back(w);
    Table& t = table();
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        auto found = t.windows.find(*it);
        if (found != t.windows.end()) add_preorder(found->second, out);
    }
}

void remove_from(std::vector<HWND>& list, HWND h) {
    list.erase(std::remove(list.begin(), list.end(), h), list.end());
}

// Topmost windows stay in front of the others.
void place_top_level(HWND h, HWND after) {
    // The caller holds window_lock, and h must already be in the table, as at() throws otherwise.
    // h leaves the list first, so naming it as its own predecessor counts as not found.
    Table& t = table();
    remove_from(t.top_levels, h);
    auto w = t.windows.at(h);
    bool topmost = (w->ex_style & WS_EX_TOPMOST) != 0;
    // The first window that is not topmost, hence the end of the topmost band: in the order T1,
    // T2, A, B it is A. Inserting here makes h the last topmost window or the first ordinary one.
    auto band_end = std::find_if(t.top_levels.begin(), t.top_levels.end(), [&](HWND o) {
        return (t.windows.at(o)->ex_style & WS_EX_TOPMOST) == 0;
    });
    if (after == HWND_BOTTOM) {
        t.top_levels.insert(topmost ? band_end : t.top_levels.end(), h);
    } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        t.top_levels.insert(topmost ? t.top_levels.begin() : band_end, h);
    } else {
        // Goes directly behind the named window; if that is not in the list, to the front of h's
        // own band.
        auto pos = std::find(t.top_levels.begin(), t.top_levels.end(), after);
        if (pos == t.top_levels.end()) pos = topmost ? t.top_levels.begin() : band_end;
        else ++pos;
        t.top_levels.insert(pos, h);
    }
}

// The caller holds window_lock. A child's rectangle counts from its parent's client area, so each
// ancestor adds its position and its left and top insets: a child at (10, 10) in a top-level
// window at (100, 50) with insets of 4 and 23 lands at (114, 83).
RECT screen_rect_locked(const WindowPtr& w) {
    RECT r = w->rect;
    WindowPtr p = w->is_child() ? find_window(w->parent) : nullptr;
    while (p) {
        int dx = p->rect.left + p->insets.left;
        int dy = p->rect.top + p->insets.top;
        OffsetRect(&r, dx, dy);
        p = p->is_child() ? find_window(p->parent) : nullptr;
    }
    return r;
}

void set_visible(const WindowPtr& w, bool visible) {
    bool top;
    {
        std::lock_guard lock(window_lock());
        bool now = (w->style & WS_VISIBLE) != 0;
        // Without a change nothing is invalidated, reported to the backend or traced.
        if (now == visible) return;
        if (visible) w->style |= WS_VISIBLE;
        else w->style &= ~WS_VISIBLE;
        top = !w->is_child();
        if (visible) {
            invalidate_whole(w);
        } else if (!top) {
            // A hidden child uncovers its parent, which must repaint that area. The child's
            // rectangle is already in the parent's client coordinates, as invalidate_window takes
            // it.
            if (auto parent = find_window(w->parent)) {
                RECT r = w->rect;
                invalidate_window(parent, &r, true, true);
            }
        }
    }
    // The lock is released by now. The backend hears about top-level windows only; children are
    // drawn on the surface of theirs.
    if (top) {
        backend().window_visibility(w->handle, visible);
        char handle[24];
        std::snprintf(handle, sizeof handle, "%p", static_cast<void*>(w->handle));
        trace::emit(visible ? "show" : "hide", {w->cls->name, w->text, handle});
    }
}

// The surface is in scaled pixels: 101 units at scale 1.5 make 152. A side is at least 1, so a
// window of no size still has a surface. Callers hold window_lock.
void resize_surface(const WindowPtr& w) {
    int width = std::max(1, static_cast<int>(std::lround(w->width() * w->scale)));
    int height = std::max(1, static_cast<int>(std::lround(w->height() * w->scale)));
    // An unchanged pixel size keeps the surface and what is drawn on it.
    if (w->surface && w->surface->width == width && w->surface->height == height) return;
    auto fresh = std::make_shared<Surface>(width, height, GetSysColor(COLOR_BTNFACE));
    fresh->scale = w->scale;
    // The old picture is carried over, so the window is not blank until it repaints.
    if (w->surface) fresh->copy_from(*w->surface);
    w->surface = fresh;
}

// Sends WM_DESTROY to the window and then to its children, while all of them are still in the
// table. A handler may destroy windows itself, hence the second lookup after the message.
void send_destroy(HWND h) {
    if (!IsWindow(h)) return;
    SendMessageA(h, WM_DESTROY, 0, 0);
    WindowPtr w = find_window(h);
    if (!w) return;
    std::vector<HWND> children;
    {
        std::lock_guard lock(window_lock());
        // A copy, because the handlers called below may change the list, and the lock cannot be
        // held while they run.
        children = w->children;
    }
    for (HWND c : children) send_destroy(c);
}

// Children go before their parent, so a window getting WM_NCDESTROY has already lost them. It is
// itself still in the table during that message and leaves it right afterwards; w keeps the record
// alive for the steps that follow.
void send_ncdestroy(HWND h) {
    WindowPtr w = find_window(h);
    if (!w) return;
    std::vector<HWND> children;
    {
        std::lock_guard lock(window_lock());
        children = w->children;
    }
    for (HWND c : children) send_ncdestroy(c);
    SendMessageA(h, WM_NCDESTROY, 0, 0);
    bool top = !w->is_child();
    {
        std::lock_guard lock(window_lock());
        Table& t = table();
        if (top) remove_from(t.top_levels, h);
        else if (auto parent = find_window(w->parent)) remove_from(parent->children, h);
        t.windows.erase(h);
        // Counted in the same hold of the lock as the removal. The release pairs with the acquire
        // in find_window, where a changed count makes other threads drop the windows they had
        // kept.
        windows_removed.fetch_add(1, std::memory_order_release);
    }
    // Comes after the handle has left the table, so that messages posted while WM_NCDESTROY was
    // handled are dropped as well.
    forget_window_messages(h, w->queue);
    input::forget_window(h);
    if (top) backend().window_destroyed(h);
}

// The caller holds window_lock. The whole subtree is marked before any message goes out, so a
// handler that calls DestroyWindow on one of these windows gets TRUE at once and starts no second
// destruction.
void mark_destroying(const WindowPtr& w) {
    w->destroying = true;
    for (HWND c : w->children)
        if (auto child = find_window(c)) mark_destroying(child);
}

constexpr DWORD error_invalid_index = 1413;

// The window's extra bytes, read or swapped as a value of type T; false
// (with ERROR_INVALID_INDEX) when the value would not fit.
template <class T> bool read_extra(Window& w, int index, T* value) {
    // The sign is tested before the cast, which would turn a negative index into a huge one. With
    // 8 extra bytes a 4-byte value fits at index 4 (4 + 4 = 8) but not at 5.
    if (index < 0 || static_cast<size_t>(index) + sizeof(T) > w.extra.size()) {
        SetLastError(error_invalid_index);
        return false;
    }
    // Copied bytewise, since an index need not be aligned for T.
    std::memcpy(value, w.extra.data() + index, sizeof(T));
    return true;
}

template <class T> bool swap_extra(Window& w, int index, T value, T* old) {
    // read_extra does the bounds check for both; when it fails, the bytes stay as they were.
    if (!read_extra(w, index, old)) return false;
    std::memcpy(w.extra.data() + index, &value, sizeof(T));
    return true;
}

} // namespace

RECT Window::client_rect() const {
    // A frame thicker than the window gives 0, not a negative size. A 200 by 100 window with
    // insets of 4 on the left, right and bottom and 23 on top has a client area of 192 by 73.
    int w = std::max(0, width() - insets.left - insets.right);
    int h = std::max(0, height() - insets.top - insets.bottom);
    return RECT{0, 0, w, h};
}

// Recursive because code that holds it calls find_window and other functions that lock it again.
std::recursive_mutex& window_lock() {
    static std::recursive_mutex m;
    return m;
}

// Tries the thread's own slots first, without the lock, then the table. The pointer returned keeps
// the record alive but not the window: after sending a message a caller must ask IsWindow again
// before it relies on the handle.
WindowPtr find_window(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    FoundWindows& found = found_windows;
    unsigned removed = windows_removed.load(std::memory_order_acquire);
    size_t slot = found_slot(hwnd);
    if (found.removed == removed && found.handles[slot] == hwnd) {
        // The slot holds a weak pointer, so lock() fails once the record is gone and the search
        // goes on in the table.
        if (WindowPtr w = found.windows[slot].lock()) return w;
    }
    WindowPtr w;
    {
        std::lock_guard lock(window_lock());
        Table& t = table();
        auto it = t.windows.find(hwnd);
        if (it != t.windows.end()) w = it->second;
    }
    // A window has gone since the slots were filled, and which one is not known, so all of them
    // are emptied.
    if (found.removed != removed) {
        found = FoundWindows{};
        found.removed = removed;
    }
    // Read before the lookup, the count tells any removal since: the
    // window is kept only while it stays unchanged.
    if (w) {
        found.handles[slot] = hwnd;
        found.windows[slot] = w;
    }
    return w;
}

unsigned removed_windows() {
    return windows_removed.load(std::memory_order_acquire);
}

// The last error is left alone when the window is found.
WindowPtr checked_window(HWND hwnd) {
    WindowPtr w = find_window(hwnd);
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

std::vector<HWND> top_level_windows() {
    std::lock_guard lock(window_lock());
    // Returns a copy, so callers can destroy windows while going through it.
    return table().top_levels;
}

std::vector<WindowPtr> windows_in_paint_order() {
    std::lock_guard lock(window_lock());
    Table& t = table();
    std::vector<WindowPtr> out;
    for (auto it = t.top_levels.rbegin(); it != t.top_levels.rend(); ++it) add_preorder(t.windows.at(*it), out);
    return out;
}

bool paint_pending(const ThreadQueue* queue) {
    // Stops at the first match and builds no list, unlike windows_in_paint_order.
    std::lock_guard lock(window_lock());
    for (const auto& [handle, w] : table().windows)
        if (w->needs_paint && w->queue.get() == queue) return true;
    return false;
}

WindowPtr top_level_of(const WindowPtr& w) {
    std::lock_guard lock(window_lock());
    // Follows parents but not owners, so an owned dialog is its own top-level window. The result
    // is null when a parent on the way is gone.
    WindowPtr cur = w;
    while (cur && cur->is_child()) cur = find_window(cur->parent);
    return cur;
}

POINT client_origin_on_surface(const WindowPtr& w) {
    std::lock_guard lock(window_lock());
    // Starts at the window's own insets and adds, for each step up, the child's position and the
    // parent's insets. The top-level window's position is left out because its surface starts at
    // its own corner. Units are unscaled. A child at (10, 10) with insets of 2 in a frame with
    // insets of 4 and 23 gives (16, 35).
    POINT p{w->insets.left, w->insets.top};
    WindowPtr cur = w;
    while (cur->is_child()) {
        WindowPtr parent = find_window(cur->parent);
        if (!parent) break;
        p.x += cur->rect.left + parent->insets.left;
        p.y += cur->rect.top + parent->insets.top;
        cur = parent;
    }
    return p;
}

RECT visible_client_on_surface(const WindowPtr& w) {
    std::lock_guard lock(window_lock());
    POINT origin = client_origin_on_surface(w);
    RECT client = w->client_rect();
    RECT r{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    WindowPtr cur = w;
    while (cur->is_child()) {
        WindowPtr parent = find_window(cur->parent);
        if (!parent) break;
        POINT po = client_origin_on_surface(parent);
        RECT pc = parent->client_rect();
        // Every ancestor's client area cuts the rectangle further; a window wholly outside one of
        // them ends up with an empty one.
        RECT clip{po.x, po.y, po.x + pc.right, po.y + pc.bottom};
        IntersectRect(&r, &r, &clip);
        cur = parent;
    }
    return r;
}

bool is_drawable(const WindowPtr& w) {
    std::lock_guard lock(window_lock());
    WindowPtr cur = w;
    while (cur) {
        if ((cur->style & WS_VISIBLE) == 0) return false;
        // Minimising is looked at on the top-level window alone; visibility is needed at every
        // step up to it.
        if (!cur->is_child()) return (cur->style & WS_MINIMIZE) == 0;
        cur = find_window(cur->parent);
    }
    return false;
}

void destroy_thread_windows(DWORD thread_id) {
    // Goes through a copy and looks each handle up again, since destroying an owner takes the
    // windows it owns along. It must run on the thread in question, because DestroyWindow refuses
    // windows of another.
    for (HWND h : top_level_windows()) {
        WindowPtr w = find_window(h);
        if (w && w->thread_id == thread_id) DestroyWindow(h);
    }
}

} // namespace layer

using namespace layer;

// The window enters the table and the z-order before its first message, so its procedure can use
// the handle from WM_NCCREATE on. It then gets WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE, and is
// shown last. Any of these handlers may destroy it, hence the checks between them.
HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName,
                            DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
                            HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
    auto cls = find_class(lpClassName, hInstance);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    bool child = (dwStyle & WS_CHILD) != 0;
    // The desktop's pseudo handle counts as no parent, because find_window does not know it.
    WindowPtr parent = hWndParent != nullptr && hWndParent != desktop_handle ? find_window(hWndParent) : nullptr;
    if (child && !parent) {
        SetLastError(hWndParent == nullptr ? 1406L /* ERROR_TLW_WITH_WSCHILD */ : ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (!child && hWndParent != nullptr && hWndParent != desktop_handle && !parent) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }

    auto w = std::make_shared<Window>();
    w->cls = cls;
    w->proc = cls->proc;
    w->instance = hInstance;
    // WS_VISIBLE is held back until the end, where ShowWindow sets it and sends WM_SHOWWINDOW with
    // it. Until then nothing of the window is drawn.
    w->style = (dwStyle & ~WS_VISIBLE) | (child ? 0 : WS_CLIPSIBLINGS);
    if (!child && (dwStyle & WS_POPUP) == 0) w->style |= WS_CAPTION; // overlapped windows always have one
    w->ex_style = dwExStyle;
    // A small integer in place of a pointer is a resource id and must not be read as text.
    if (lpWindowName != nullptr && !IS_INTRESOURCE(lpWindowName)) w->text = lpWindowName;
    w->id = reinterpret_cast<LONG_PTR>(hMenu);
    w->extra.assign(static_cast<size_t>(cls->window_extra), 0);
    // Needs the final style, after the caption was added above.
    w->insets = nonclient_insets(w->style, w->ex_style);
    // Binds the window to the calling thread, which is also the one allowed to destroy it.
    w->queue = current_queue();
    w->thread_id = current_thread_id();

    if (!child) {
        w->scale = desktop_scale();
        SIZE screen = backend().screen_size();
        Table& t = table();
        if (X == CW_USEDEFAULT) {
            std::lock_guard lock(window_lock());
            // Eight diagonal steps, then from the start again: (20, 20), (46, 46) up to (202,
            // 202). Whatever Y was given is replaced.
            X = Y = 26 * (t.cascade++ % 8) + 20;
        }
        if (nWidth == CW_USEDEFAULT) {
            // Three quarters of the screen, 1440 by 810 on one of 1920 by 1080. The height given
            // is ignored along with the width.
            nWidth = screen.cx * 3 / 4;
            nHeight = screen.cy * 3 / 4;
        }
        // A child given as parent is replaced by its top-level window, so the owner is itself a
        // top-level window.
        if (parent) w->owner = top_level_of(parent)->handle;
    } else {
        if (X == CW_USEDEFAULT) X = Y = 0;
        if (nWidth == CW_USEDEFAULT) nWidth = nHeight = 0;
        w->parent = parent->handle;
    }
    w->rect = RECT{X, Y, X + std::max(0, nWidth), Y + std::max(0, nHeight)};

    {
        std::lock_guard lock(window_lock());
        Table& t = table();
        w->handle = reinterpret_cast<HWND>(t.next_handle);
        t.next_handle += 4;
        t.windows[w->handle] = w;
        if (child) {
            parent->children.push_back(w->handle); // bottom: creation order is tab order
        } else {
            t.top_levels.push_back(w->handle);
            // The window must be in the table before this, since place_top_level reads its topmost
            // bit there.
            place_top_level(w->handle, HWND_TOP);
            resize_surface(w);
        }
    }
    HWND h = w->handle;
    if (!child) backend().window_created(h);

    CREATESTRUCTA cs{};
    cs.lpCreateParams = lpParam;
    cs.hInstance = hInstance;
    cs.hMenu = hMenu;
    cs.hwndParent = hWndParent;
    cs.cx = w->width();
    cs.cy = w->height();
    cs.x = w->rect.left;
    cs.y = w->rect.top;
    // The style as the caller gave it, still with WS_VISIBLE, while the position and size above
    // are the resolved ones.
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpWindowName;
    cs.lpszClass = lpClassName;
    cs.dwExStyle = dwExStyle;

    // A zero answer here, or -1 from WM_CREATE below, cancels the creation.
    if (!SendMessageA(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(h);
        return nullptr;
    }
    if (SendMessageA(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    // The handler may have destroyed the window and still reported success.
    if (!IsWindow(h)) return nullptr;
    RECT client = w->client_rect();
    SendMessageA(h, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    // The position is that of the client area's corner, not of the frame's.
    SendMessageA(h, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->insets.left, w->rect.top + w->insets.top));
    if (dwStyle & WS_VISIBLE) ShowWindow(h, SW_SHOW);
    if (dwStyle & WS_MINIMIZE) ShowWindow(h, SW_MINIMIZE);
    return IsWindow(h) ? h : nullptr;
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
    WindowPtr w = checked_window(hWnd);
    if (!w) return FALSE;
    if (w->thread_id != current_thread_id()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Reached when a handler destroys a window that is already on its way out.
    if (w->destroying) return TRUE;
    if (!w->is_child()) {
        // Owned windows go before their owner, and through this same call their own owned windows
        // before them. The list is a copy, so each entry is looked up again.
        for (HWND other : top_level_windows()) {
            WindowPtr o = find_window(other);
            if (o && o->owner == hWnd) DestroyWindow(other);
        }
    }
    // Comes before the messages, so a child's parent is marked for repainting while the child's
    // place is still known.
    set_visible(w, false);
    {
        std::lock_guard lock(window_lock());
        mark_destroying(w);
    }
    // Two passes: WM_DESTROY from the window down, with the whole tree still alive, then
    // WM_NCDESTROY from the innermost children up, each window leaving the table after its own.
    send_destroy(hWnd);
    send_ncdestroy(hWnd);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hWnd) { return find_window(hWnd) != nullptr ? TRUE : FALSE; }

BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
    std::lock_guard lock(window_lock());
    WindowPtr w = find_window(hWnd);
    // Looks at all ancestors, not just the direct parent. Owners are not followed, and a window is
    // not its own child.
    while (w && w->is_child()) {
        if (w->parent == hWndParent) return TRUE;
        w = find_window(w->parent);
    }
    return FALSE;
}

HWND WINAPI GetParent(HWND hWnd) {
    WindowPtr w = checked_window(hWnd);
    if (!w) return nullptr;
    return w->is_child() ? w->parent : w->owner;
}

HWND WINAPI GetDesktopWindow(void) { return desktop_handle; }

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
    WindowPtr w = checked_window(hDlg);
    if (!w) return nullptr;
    std::lock_guard lock(window_lock());
    // Direct children only. When two share an id, the one nearer the top of the z-order is found.
    for (HWND c : w->children) {
        WindowPtr child = find_window(c);
        if (child && static_cast<int>(child->id) == nIDDlgItem) return c;
    }
    SetLastError(1421L); // ERROR_CONTROL_ID_NOT_FOUND
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hWnd) {
    WindowPtr w = checked_window(hWnd);
    // A top-level window's id field holds its menu, so it is answered with 0.
    return w && w->is_child() ? static_cast<int>(w->id) : 0;
}

DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
    WindowPtr w = checked_window(hWnd);
    if (!w) return 0;
    if (lpdwProcessId != nullptr) *lpdwProcessId = static_cast<DWORD>(getpid());
    return w->thread_id;
}

int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
    WindowPtr w = checked_window(hWnd);
    if (!w || lpClassName == nullptr || nMaxCount <= 0) return 0;
    // Leaves room for the terminator: "Button" with nMaxCount 5 is copied as "Butt" and 4 is
    // returned.
    int n = std::min(static_cast<int>(w->cls->name.size()), nMaxCount - 1);
    std::memcpy(lpClassName, w->cls->name.data(), static_cast<size_t>(n));
    lpClassName[n] = 0;
    return n;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex) {
    WindowPtr w = checked_window(hWnd);
    if (!w) return 0;
    std::lock_guard lock(window_lock());
    switch (nIndex) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->is_child() ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->user_data;
    // The cast through LONG keeps the sign, so a style with WS_POPUP, the top bit, comes out
    // negative on 64 bits too.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->ex_style));
    }
    LONG_PTR value = 0;
    // Other indexes are offsets into the extra bytes. An unknown negative one fails there with the
    // last error set and gives 0.
    read_extra(*w, nIndex, &value);
    return value;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    WindowPtr w = checked_window(hWnd);
    if (!w) return 0;
    if (w->thread_id != current_thread_id() && nIndex == GWLP_WNDPROC) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    std::lock_guard lock(window_lock());
    LONG_PTR old = 0;
    switch (nIndex) {
    case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(dwNewLong);
        return old;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(dwNewLong);
        return old;
    case GWLP_HWNDPARENT:
        if (w->is_child()) return reinterpret_cast<LONG_PTR>(w->parent);
        old = reinterpret_cast<LONG_PTR>(w->owner);
        w->owner = reinterpret_cast<HWND>(dwNewLong);
        return old;
    case GWLP_ID: old = w->id; w->id = dwNewLong; return old;
    case GWLP_USERDATA: old = w->user_data; w->user_data = dwNewLong; return old;
    case GWL_STYLE:
        old = static_cast<LONG>(w->style);
        // Just stores the bits. A frame that depends on them changes with the next SetWindowPos
        // that has SWP_FRAMECHANGED.
        w->style = static_cast<DWORD>(dwNewLong);
        return old;
    case GWL_EXSTYLE:
        old = static_cast<LONG>(w->ex_style);
        w->ex_style = static_cast<DWORD>(dwNewLong);
        return old;
    }
    // old stays 0 when the value does not fit, and nothing is written.
    swap_extra(*w, nIndex, dwNewLong, &old);
    return old;
}

LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex) {
    // Extra bytes are read here as a 4-byte LONG. Passing the index on would read a LONG_PTR,
    // which is wider on 64 bits and would fail on a LONG stored in the last 4 bytes.
    if (nIndex >= 0) {
        WindowPtr w = checked_window(hWnd);
        if (!w) return 0;
        std::lock_guard lock(window_lock());
        LONG value = 0;
        read_extra(*w, nIndex, &value);
        return value;
    }
    return static_cast<LONG>(GetWindowLongPtrA(hWnd, nIndex));
}

LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong) {
    if (nIndex >= 0) {
        WindowPtr w = checked_window(hWnd);
        if (!w) return 0;
        std::lock_guard lock(window_lock());
        LONG old = 0;
        swap_extra(*w, nIndex, dwNewLong, &old);
        return old;
    }
    return static_cast<LONG>(SetWindowLongPtrA(hWnd, nIndex, dwNewLong));
}

BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString) {
    if (!checked_window(hWnd)) return FALSE;
    // Goes through the window's procedure, so a control can keep its text in its own way; the same
    // holds for the two getters below.
    return SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) ? TRUE : FALSE;
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
    if (!checked_window(hWnd) || lpString == nullptr || nMaxCount <= 0) return 0;
    return static_cast<int>(SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                         reinterpret_cast<LPARAM>(lpString)));
}

int WINAPI GetWindowTextLengthA(HWND hWnd) {
    if (!checked_window(hWnd)) return 0;
    return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
    WindowPtr w = checked_window(hWnd);
    if (!w) return FALSE;
    // Both are taken before any message goes out: the result is whether the window was visible
    // before the call, not whether the call worked.
    bool was_visible = (w->style & WS_VISIBLE) != 0;
    bool iconic = (w->style & WS_MINIMIZE) != 0;
    auto show = [&] {
        if ((w->style & WS_VISIBLE) != 0) return;
        // Sent before the style bit changes, so the handler still finds the window hidden.
        SendMessageA(hWnd, WM_SHOWWINDOW, TRUE, 0);
        set_visible(w, true);
    };
    switch (nCmdShow) {
    case SW_HIDE:
        if (!was_visible) return FALSE;
        SendMessageA(hWnd, WM_SHOWWINDOW, FALSE, 0);
        set_visible(w, false);
        // Hiding the active window passes activation to its owner, which may be null.
        if (!w->is_child() && GetActiveWindow() == hWnd) SetActiveWindow(w->owner);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        show();
        if (!iconic) {
            {
                std::lock_guard lock(window_lock());
                w->style |= WS_MINIMIZE;
            }
            // A minimised window keeps WS_VISIBLE but is hidden in the backend; restoring it below
            // shows it there again.
            if (!w->is_child()) backend().window_visibility(hWnd, false);
            SendMessageA(hWnd, WM_SIZE, 1 /* SIZE_MINIMIZED */, 0);
        }
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
    case SW_SHOWMAXIMIZED:
        show();
        if (iconic) {
            {
                std::lock_guard lock(window_lock());
                w->style &= ~WS_MINIMIZE;
                invalidate_whole(w);
            }
            if (!w->is_child()) backend().window_visibility(hWnd, true);
            RECT c = w->client_rect();
            SendMessageA(hWnd, WM_SIZE, 0 /* SIZE_RESTORED */, MAKELPARAM(c.right, c.bottom));
        }
        break;
    default: // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE
        show();
        break;
    }
    bool activates = nCmdShow == SW_SHOW || nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_RESTORE ||
                     nCmdShow == SW_SHOWDEFAULT || nCmdShow == SW_SHOWMAXIMIZED;
    // The handlers above may have destroyed the window, and a window of another thread's queue is
    // not activated from here.
    if (activates && !w->is_child() && w->queue == current_queue() && IsWindow(hWnd)) SetActiveWindow(hWnd);
    return was_visible ? TRUE : FALSE;
}

BOOL WINAPI IsWindowVisible(HWND hWnd) {
    WindowPtr w = find_window(hWnd);
    std::lock_guard lock(window_lock());
    while (w) {
        // A hidden ancestor hides the window as well. A minimised top-level window still counts as
        // visible here, unlike in is_drawable.
        if ((w->style & WS_VISIBLE) == 0) return FALSE;
        if (!w->is_child()) return TRUE;
        w = find_window(w->parent);
    }
    return FALSE;
}

BOOL WINAPI IsIconic(HWND hWnd) {
    WindowPtr w = find_window(hWnd);
    return w && (w->style & WS_MINIMIZE) != 0 ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
    WindowPtr w = find_window(hWnd);
    return w && (w->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
    WindowPtr w = checked_window(hWnd);
    if (!w) return FALSE;
    bool was_disabled = (w->style & WS_DISABLED) != 0;
    // True when the window already is as asked; then no WM_ENABLE is sent. The result in either
    // case is whether it was disabled before, not success.
    if (was_disabled == !bEnable) return was_disabled ? TRUE : FALSE;
    {
        std::lock_guard lock(window_lock());
        if (bEnable) w->style &= ~WS_DISABLED;
        else w->style |= WS_DISABLED;
        // Its scroll bars grey with it.
        if (w->style & (WS_VSCROLL | WS_HSCROLL)) w->needs_ncpaint = w->needs_paint = true;
    }
    SendMessageA(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return was_disabled ? TRUE : FALSE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
    if (lpRect == nullptr) return FALSE;
    // The desktop has no Window record, so its rectangle comes from the backend's screen size.
    if (hWnd == desktop_handle) {
        SIZE s = backend().screen_size();
        *lpRect = RECT{0, 0, s.cx, s.cy};
        return TRUE;
    }
    WindowPtr w = checked_window(hWnd);
    if (!w) return FALSE;
    std::lock_guard lock(window_lock());
    *lpRect = w->client_rect();
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
    if (lpRect == nullptr) return FALSE;
    if (hWnd == desktop_handle) return GetClientRect(hWnd, lpRect);
    WindowPtr w = checked_window(hWnd);
    if (!w) return FALSE;
    std::lock_guard lock(window_lock());
    *lpRect = screen_rect_locked(w);
    return TRUE;
}

namespace {

// Moves a point by the screen position of a window's client origin, one
// way or the other.
BOOL shift_by_client_origin(HWND hWnd, LPPOINT lpPoint, int sign) {
    if (lpPoint == nullptr) return FALSE;
    if (hWnd == desktop_handle) return TRUE;
    WindowPtr w = checked_window(hWnd);
    if (!w) return FALSE;
    std::lock_guard lock(window_lock());
    RECT r = screen_rect_locked(w);
    // The client origin is the window's screen corner plus its left and top insets; +1 goes from
    // client to screen and -1 back.
    lpPoint->x += sign * (r.left + w->insets.left);
    lpPoint->y += sign * (r.top + w->insets.top);
    return TRUE;
}

} // namespace

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) { return shift_by_client_origin(hWnd, lpPoint, +1); }

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) { return shift_by_client_origin(hWnd, lpPoint, -1); }

int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
    // A null window means the screen, whose origin is (0, 0). One offset serves all points: from a
    // client origin of (104, 73) to one of (54, 53) each point moves by (50, 20), which is also
    // the packed result.
    POINT origin{0, 0};
    if (hWndFrom != nullptr) ClientToScreen(hWndFrom, &origin);
    POINT target{0, 0};
    if (hWndTo != nullptr) ClientToScreen(hWndTo, &target);
    int dx = origin.x - target.x;
    int dy = origin.y - target.y;
    for (UINT i = 0; i < cPoints; ++i) {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
    WindowPtr w = checked_window(hWnd);
    if (!w) return FALSE;
    WINDOWPOS pos{hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags};
    {
        std::lock_guard lock(window_lock());
        // Filled in so that the handlers see real values, and so that the new rectangle worked out
        // below equals the old one where nothing is to change.
        if (uFlags & SWP_NOMOVE) {
            pos.x = w->rect.left;
            pos.y = w->rect.top;
        }
        if (uFlags & SWP_NOSIZE) {
            pos.cx = w->width();
            pos.cy = w->height();
        }
    }
    // The handler may alter the position and size in pos, which are read back below; the flags and
    // the z-order are taken from the arguments.
    SendMessageA(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!IsWindow(hWnd)) return FALSE;
    bool top = !w->is_child();
    bool moved = false, sized = false, client_sized = false;
    {
        std::lock_guard lock(window_lock());
        RECT old = w->rect;
        RECT old_client = w->client_rect();
        RECT fresh{pos.x, pos.y, pos.x + std::max(0, pos.cx), pos.y + std::max(0, pos.cy)};
        moved = fresh.left != old.left || fresh.top != old.top;
        sized = (fresh.right - fresh.left) != (old.right - old.left) ||
                (fresh.bottom - fresh.top) != (old.bottom - old.top);
        // Must come after old_client is taken and before new_client. A bar 16 wide that appears
        // shrinks a client area of 192 to 176 while the window keeps its size, so client_sized is
        // true and sized is not.
        if (uFlags & SWP_FRAMECHANGED) w->insets = nonclient_insets(w->style, w->ex_style);
        if (!(uFlags & SWP_NOZORDER)) {
            if (top) {
                if (hWndInsertAfter == HWND_TOPMOST) w->ex_style |= WS_EX_TOPMOST;
                if (hWndInsertAfter == HWND_NOTOPMOST) w->ex_style &= ~WS_EX_TOPMOST;
                place_top_level(hWnd, hWndInsertAfter);
            } else if (auto parent = find_window(w->parent)) {
                // Taken out before the search, so a child named as its own predecessor is not
                // found and goes to the front, as with an unknown handle.
                remove_from(parent->children, hWnd);
                auto& list = parent->children;
                if (hWndInsertAfter == HWND_BOTTOM) list.push_back(hWnd);
                else if (hWndInsertAfter == HWND_TOP || hWndInsertAfter == HWND_TOPMOST ||
                         hWndInsertAfter == HWND_NOTOPMOST) list.insert(list.begin(), hWnd);
                else {
                    auto at = std::find(list.begin(), list.end(), hWndInsertAfter);
                    list.insert(at == list.end() ? list.begin() : at + 1, hWnd);
                }
            }
        }
        w->rect = fresh;
        RECT new_client = w->client_rect();
        client_sized = !EqualRect(&old_client, &new_client);
        bool redraw = !(uFlags & SWP_NOREDRAW);
        if (top) {
            // A top-level window that has merely moved needs no repaint: its surface moves with
            // it.
            if (sized) {
                resize_surface(w);
                invalidate_whole(w);
            } else if (uFlags & SWP_FRAMECHANGED) {
                invalidate_whole(w);
            }
        } else if ((moved || sized || (uFlags & SWP_FRAMECHANGED)) && redraw) {
            // A child is drawn on its parent's surface, so the place it leaves must be repainted
            // as well as the place it now has.
            if (auto parent = find_window(w->parent)) invalidate_window(parent, &old, true, true);
            invalidate_whole(w);
        }
    }
    // The backend is called after the lock is released, and before any change of visibility, so a
    // window shown by this call appears in its new place.
    if (top && (moved || sized)) backend().window_placed(hWnd, w->rect);
    if (top && !(uFlags & SWP_NOZORDER) && (hWndInsertAfter == HWND_TOPMOST || hWndInsertAfter == HWND_NOTOPMOST))
        backend().window_topmost(hWnd, hWndInsertAfter == HWND_TOPMOST);
    if (uFlags & SWP_SHOWWINDOW) set_visible(w, true);
    if (uFlags & SWP_HIDEWINDOW) set_visible(w, false);
    {
        std::lock_guard lock(window_lock());
        // Filled again from the window, so that WM_WINDOWPOSCHANGED reports what came of the call
        // and, in the flags, which parts did not change.
        pos.x = w->rect.left;
        pos.y = w->rect.top;
        pos.cx = w->width();
        pos.cy = w->height();
        if (!moved) pos.flags |= SWP_NOMOVE;
        if (!sized) pos.flags |= SWP_NOSIZE;
        if (!client_sized) pos.flags |= swp_no_client_size;
    }
    SendMessageA(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
    // Without bRepaint a moved child and its parent are not invalidated.
    return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}
