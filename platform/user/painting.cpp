// Invalidation and painting. Each window keeps one pending rectangle (the
// union of what was invalidated); a child draws into its top-level window's
// surface, clipped to its own client area and its ancestors'.
#include "backend/backend.h"
#include "gdi/dc.h"
#include "user/caret.h"
#include "user/queue.h"
#include "user/window.h"

#include <algorithm>
#include <unordered_map>

namespace layer {
namespace {

// Invalidation only records: it grows a window's update rectangle and raises flags under the
// window lock, and the drawing comes later, when WM_PAINT is handled. BeginPaint takes that
// rectangle, moves it to surface coordinates, cuts it to what is visible and hands out a DC
// clipped to the result. Each window DC is entered in a locked table with the area it covers.
// Releasing it, through EndPaint or ReleaseDC, removes the entry and presents that area, so
// drawing is passed to the backend only on release. Messages are sent with the locks released,
// because handlers call back into these functions.
struct WindowDc {
    HWND window;
    HWND top;
    RECT bounds; // on the top-level surface
};

struct DcTable {
    std::mutex mutex;
    std::unordered_map<HDC, WindowDc> dcs;
};

DcTable& dc_table() {
    static DcTable t;
    return t;
}

// Rectangles of `from` that are not in `cut`.
void subtract(std::vector<RECT>& rects, const RECT& cut) {
    // Each rectangle that meets the cut is replaced by up to four pieces that don't overlap:
    // full-width strips above and below, then the sides at the height of the overlap. Cutting
    // {2,3,5,7} out of {0,0,10,10} leaves {0,0,10,3}, {0,7,10,10}, {0,3,2,7} and {5,3,10,7}.
    std::vector<RECT> out;
    for (const RECT& r : rects) {
        RECT overlap;
        if (!IntersectRect(&overlap, &r, &cut)) {
            out.push_back(r);
            continue;
        }
        if (r.top < overlap.top) out.push_back(RECT{r.left, r.top, r.right, overlap.top});
        if (overlap.bottom < r.bottom) out.push_back(RECT{r.left, overlap.bottom, r.right, r.bottom});
        if (r.left < overlap.left) out.push_back(RECT{r.left, overlap.top, overlap.left, overlap.bottom});
        if (overlap.right < r.right) out.push_back(RECT{overlap.right, overlap.top, r.right, overlap.bottom});
    }
    rects.swap(out);
}

// The surface rectangles a DC of `w` may draw in, limited to `area` (surface
// coordinates); children, and the siblings above a child, are cut out when
// the window asks for it.
std::vector<RECT> clip_for(const WindowPtr& w, const RECT& area) {
    std::vector<RECT> rects;
    RECT r;
    // Intersecting the area with itself copies it only if it isn't empty, so an empty area gives
    // an empty clip list.
    if (IntersectRect(&r, &area, &area)) rects.push_back(r);
    if ((w->style & WS_CLIPSIBLINGS) && w->is_child()) {
        if (WindowPtr parent = find_window(w->parent)) {
            POINT origin = client_origin_on_surface(parent);
            // The children list runs from topmost to bottom, so only the siblings before this
            // window can cover it.
            for (HWND c : parent->children) {
                if (c == w->handle) break; // the rest lie beneath
                WindowPtr sibling = find_window(c);
                if (!sibling || (sibling->style & WS_VISIBLE) == 0) continue;
                RECT sr = sibling->rect;
                OffsetRect(&sr, origin.x, origin.y);
                subtract(rects, sr);
            }
        }
    }
    if (w->style & WS_CLIPCHILDREN) {
        POINT origin = client_origin_on_surface(w);
        for (HWND c : w->children) {
            WindowPtr child = find_window(c);
            if (!child || (child->style & WS_VISIBLE) == 0) continue;
            RECT cr = child->rect;
            OffsetRect(&cr, origin.x, origin.y);
            subtract(rects, cr);
        }
    }
    return rects;
}

HDC make_dc(const WindowPtr& w, const RECT& area, POINT origin) {
    WindowPtr top = top_level_of(w);
    if (!top || !top->surface) return nullptr;
    std::vector<RECT> clip;
    {
        // The clip is computed once, from the window tree as it stands now; windows moved later
        // don't change a DC already handed out.
        std::lock_guard lock(window_lock());
        clip = clip_for(w, area);
    }
    HDC dc = gdi::create_window_dc(top->surface, origin, clip, w->handle);
    if (dc == nullptr) return nullptr;
    DcTable& t = dc_table();
    std::lock_guard lock(t.mutex);
    t.dcs[dc] = WindowDc{w->handle, top->handle, area};
    return dc;
}

// False means the DC isn't in the table, which lets ReleaseDC try it as a screen DC. The entry is
// erased before the release, so a second call for the same DC finds nothing and presents nothing.
bool release_dc(HDC dc) {
    WindowDc info;
    {
        DcTable& t = dc_table();
        std::lock_guard lock(t.mutex);
        auto it = t.dcs.find(dc);
        if (it == t.dcs.end()) return false;
        info = it->second;
        t.dcs.erase(it);
    }
    gdi::release_window_dc(dc);
    if (!IsRectEmpty(&info.bounds)) backend().present(info.top, info.bounds);
    return true;
}

// A scratch surface for GetDC(NULL): measuring text, nothing shown.
HDC screen_dc() {
    static SurfacePtr scratch = std::make_shared<Surface>(1, 1, 0);
    // This DC is left out of the table because there is no window to present it to.
    return gdi::create_window_dc(scratch, POINT{0, 0}, {RECT{0, 0, 1, 1}}, nullptr);
}

} // namespace

void invalidate_window(const WindowPtr& w, const RECT* client_rect, bool erase, bool children) {
    // The recursion below and invalidate_whole take this lock again while holding it, so it has to
    // be a recursive one.
    std::lock_guard lock(window_lock());
    RECT client = w->client_rect();
    RECT r = client;
    if (client_rect != nullptr && !IntersectRect(&r, client_rect, &client)) SetRectEmpty(&r);
    if (!IsRectEmpty(&r)) {
        // Without a pending paint, the update rectangle may hold a leftover from an earlier one,
        // so it is replaced and not joined.
        if (w->needs_paint && !IsRectEmpty(&w->update)) UnionRect(&w->update, &w->update, &r);
        else w->update = r;
        w->needs_paint = true;
        w->needs_erase = w->needs_erase || erase;
    }
    if (children && !IsRectEmpty(&r)) {
        for (HWND c : w->children) {
            WindowPtr child = find_window(c);
            if (!child) continue;
            RECT overlap;
            if (!IntersectRect(&overlap, &r, &child->rect)) continue;
            // The overlap may touch only the child's frame, which leaves its client rectangle
            // empty further down. The flags are raised here so that WM_PAINT still comes and
            // BeginPaint sends WM_NCPAINT.
            if (child->insets.left || child->insets.top || child->insets.right || child->insets.bottom) {
                child->needs_ncpaint = true;
                child->needs_paint = true;
            }
            // From the parent's client coordinates to the child's own. For a child at (20,30) with
            // insets of 2, {20,30,60,50} becomes {-2,-2,38,18}, and the call then trims it to the
            // client area.
            OffsetRect(&overlap, -(child->rect.left + child->insets.left), -(child->rect.top + child->insets.top));
            invalidate_window(child, &overlap, erase, true);
        }
    }
    // WM_PAINT is made by the owner's message loop and never queued, so a loop waiting in another
    // thread must be woken to notice the flag.
    if (w->needs_paint && w->thread_id != current_thread_id()) wake_queue(w->queue);
}

void invalidate_whole(const WindowPtr& w) {
    std::lock_guard lock(window_lock());
    // Raised before the call because a window with an empty client area gets no flags from
    // invalidate_window, yet its frame still has to be painted.
    w->needs_ncpaint = true;
    w->needs_paint = true;
    invalidate_window(w, nullptr, true, true);
}

void paint_window_now(HWND hwnd) {
    WindowPtr w = find_window(hwnd);
    if (!w || !is_drawable(w)) return;
    bool pending;
    {
        std::lock_guard lock(window_lock());
        pending = w->needs_paint;
    }
    if (pending) {
        SendMessageA(hwnd, WM_PAINT, 0, 0);
        std::lock_guard lock(window_lock());
        // Lowered even if the handler never called BeginPaint; otherwise the window would stay
        // pending.
        w->needs_paint = w->needs_erase = w->needs_ncpaint = false;
    }
    std::vector<HWND> children;
    {
        std::lock_guard lock(window_lock());
        // Painted from the bottom up, so that upper siblings land on top. The handles are copied
        // because a handler may create or destroy children, and one that is gone is skipped by the
        // lookup.
        children.assign(w->children.rbegin(), w->children.rend());
    }
    for (HWND c : children) paint_window_now(c);
}

} // namespace layer

using namespace layer;

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
    if (hWnd == nullptr) {
        for (HWND h : top_level_windows())
            if (WindowPtr w = find_window(h)) invalidate_whole(w);
        return TRUE;
    }
    WindowPtr w = checked_window(hWnd);
    if (!w) return FALSE;
    invalidate_window(w, lpRect, bErase != FALSE, true);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect) {
    WindowPtr w = checked_window(hWnd);
    if (!w) return FALSE;
    std::lock_guard lock(window_lock());
    if (lpRect == nullptr) {
        w->needs_paint = w->needs_erase = false;
        SetRectEmpty(&w->update);
        return TRUE;
    }
    // One rectangle per window: validating its whole extent clears it,
    // validating a part leaves the rest pending.
    RECT inter;
    // With {0,0,50,50} pending, validating {0,0,100,100} clears it, while {0,0,50,40} changes
    // nothing.
    if (IntersectRect(&inter, &w->update, lpRect) && EqualRect(&inter, &w->update)) {
        w->needs_paint = w->needs_erase = false;
        SetRectEmpty(&w->update);
    }
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND hWnd) {
    if (!checked_window(hWnd)) return FALSE;
    paint_window_now(hWnd);
    return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
    (void)bErase;
    WindowPtr w = checked_window(hWnd);
    if (!w) return FALSE;
    std::lock_guard lock(window_lock());
    // A window with only its frame pending has an empty update rectangle and counts as not pending
    // here.
    bool pending = w->needs_paint && !IsRectEmpty(&w->update);
    if (lpRect != nullptr) {
        if (pending) *lpRect = w->update;
        else SetRectEmpty(lpRect);
    }
    return pending ? TRUE : FALSE;
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    WindowPtr w = checked_window(hWnd);
    if (!w || lpPaint == nullptr) return nullptr;
    bool ncpaint;
    {
        std::lock_guard lock(window_lock());
        ncpaint = w->needs_ncpaint;
        w->needs_ncpaint = false;
    }
    // Sent before the update rectangle is taken, so whatever the frame's handler invalidates still
    // joins this paint.
    if (ncpaint) SendMessageA(hWnd, WM_NCPAINT, 1, 0);
    RECT update;
    bool erase;
    POINT origin;
    RECT area;
    {
        std::lock_guard lock(window_lock());
        // The rectangle is taken and reset under one lock, so no invalidation from another thread
        // falls between the two.
        update = w->needs_paint ? w->update : RECT{};
        erase = w->needs_paint && w->needs_erase;
        w->needs_paint = w->needs_erase = false;
        SetRectEmpty(&w->update);
        origin = client_origin_on_surface(w);
        RECT visible = visible_client_on_surface(w);
        RECT on_surface = update;
        OffsetRect(&on_surface, origin.x, origin.y);
        // The DC's area is trimmed to the visible part, but rcPaint stays untrimmed and in client
        // coordinates. With the client origin at (30,40) and visibility ending at x = 70, an
        // update of {0,0,50,20} gives the area {30,40,70,60}.
        if (!IntersectRect(&area, &on_surface, &visible)) SetRectEmpty(&area);
    }
    caret::window_paints(hWnd, update);
    *lpPaint = PAINTSTRUCT{};
    lpPaint->hdc = make_dc(w, area, origin);
    lpPaint->rcPaint = update;
    // fErase ends up true when the handler returned zero, which leaves the background to the
    // painter.
    if (erase && lpPaint->hdc != nullptr)
        lpPaint->fErase = SendMessageA(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(lpPaint->hdc), 0) ? FALSE : TRUE;
    return lpPaint->hdc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
    bool painted = lpPaint != nullptr && lpPaint->hdc != nullptr;
    if (painted) release_dc(lpPaint->hdc);
    // Called even without a DC, because BeginPaint notifies the caret before it knows whether a DC
    // can be made.
    caret::window_painted(hWnd);
    return painted ? TRUE : FALSE;
}

HDC WINAPI GetDC(HWND hWnd) {
    if (hWnd == nullptr) return screen_dc();
    WindowPtr w = checked_window(hWnd);
    if (!w) return nullptr;
    POINT origin;
    RECT area;
    {
        std::lock_guard lock(window_lock());
        origin = client_origin_on_surface(w);
        area = visible_client_on_surface(w);
    }
    return make_dc(w, area, origin);
}

HDC WINAPI GetWindowDC(HWND hWnd) {
    WindowPtr w = checked_window(hWnd);
    if (!w) return nullptr;
    POINT origin;
    RECT area;
    {
        std::lock_guard lock(window_lock());
        origin = client_origin_on_surface(w);
        // Stepping back by the insets puts the DC's origin at the window's outer corner, so the
        // frame can be drawn. A child is still confined to its parent's visible client area.
        origin.x -= w->insets.left;
        origin.y -= w->insets.top;
        area = RECT{origin.x, origin.y, origin.x + w->width(), origin.y + w->height()};
        if (w->is_child()) {
            WindowPtr parent = find_window(w->parent);
            RECT pv = parent ? visible_client_on_surface(parent) : RECT{};
            if (!IntersectRect(&area, &area, &pv)) SetRectEmpty(&area);
        }
    }
    return make_dc(w, area, origin);
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
    (void)hWnd;
    if (release_dc(hDC)) return 1;
    // DCs of GetDC(NULL) are not in the table.
    return gdi::release_window_dc(hDC) ? 1 : 0;
}

HWND WINAPI WindowFromDC(HDC hDC) { return gdi::window_of_dc(hDC); }
