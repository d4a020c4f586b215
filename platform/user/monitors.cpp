// The monitors and the work area as the backend reports them, in the
// program's units with the primary monitor at 0,0; and what a change of
// display does: every top-level window hears WM_DISPLAYCHANGE (and
// WM_SETTINGCHANGE when the work area moved), and one that the change
// left partly off the screen is brought back onto its monitor's work area.
// An HMONITOR is the monitor's index plus one, good until the next change.
#include "user/monitors.h"

#include "backend/backend.h"
#include "user/queue.h"
#include "user/window.h"

#include <algorithm>
#include <climits>

namespace layer {
namespace {

HMONITOR handle_of(size_t index) { return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(index + 1)); }

bool monitor_of(HMONITOR h, Monitor* out) {
    auto index = reinterpret_cast<uintptr_t>(h);
    std::vector<Monitor> all = backend().monitors();
    if (index == 0 || index > all.size()) return false;
    *out = all[index - 1];
    return true;
}

size_t primary_index(const std::vector<Monitor>& all) {
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].primary) return i;
    return 0;
}

LONG area(const RECT& r) { return std::max<LONG>(0, r.right - r.left) * std::max<LONG>(0, r.bottom - r.top); }

// How far a point lies outside a rectangle, squared.
long long distance(const RECT& r, POINT p) {
    long long dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0;
    long long dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0;
    return dx * dx + dy * dy;
}

HMONITOR pick(const std::vector<Monitor>& all, const RECT& r, DWORD flags) {
    if (all.empty()) return nullptr;
    size_t best = all.size();
    LONG best_area = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        RECT overlap;
        LONG a = IntersectRect(&overlap, &all[i].rect, &r) ? area(overlap) : 0;
        if (a > best_area) best = i, best_area = a;
    }
    if (best == all.size() && r.left == r.right && r.top == r.bottom) {
        // A point: the monitor it lies on.
        for (size_t i = 0; i < all.size(); ++i)
            if (PtInRect(&all[i].rect, POINT{r.left, r.top})) best = i;
    }
    if (best < all.size()) return handle_of(best);
    if (flags == MONITOR_DEFAULTTOPRIMARY) return handle_of(primary_index(all));
    if (flags != MONITOR_DEFAULTTONEAREST) return nullptr;
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    long long nearest = LLONG_MAX;
    for (size_t i = 0; i < all.size(); ++i)
        if (long long d = distance(all[i].rect, centre); d < nearest) nearest = d, best = i;
    return handle_of(best);
}

// Where a window of that rectangle goes to be wholly inside `area`:
// the top left corner first when it is larger.
POINT kept_inside(const RECT& r, const RECT& area) {
    LONG width = r.right - r.left, height = r.bottom - r.top;
    return POINT{std::max(area.left, std::min(r.left, area.right - width)),
                 std::max(area.top, std::min(r.top, area.bottom - height))};
}

bool inside(const RECT& r, const RECT& area) {
    return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
}

// On the window's own thread, as its messages are.
void follow_display(HWND h, bool screen, bool work) {
    if (!IsWindow(h)) return;
    if (screen)
        SendMessageA(h, WM_DISPLAYCHANGE, display_bits_per_pixel,
                     MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    if (work) SendMessageA(h, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    if (!IsWindowVisible(h)) return; // placed again when it is shown
    RECT r;
    if (!GetWindowRect(h, &r)) return;
    Monitor m;
    if (!monitor_of(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &m) || inside(r, m.rect)) return;
    POINT at = kept_inside(r, m.work);
    SetWindowPos(h, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

RECT work_area_of(HMONITOR h) {
    Monitor m;
    if (!monitor_of(h, &m)) return RECT{};
    return m.work;
}

RECT work_area_near(HWND hwnd) {
    if (hwnd != nullptr && IsWindowVisible(hwnd) && !IsIconic(hwnd))
        return work_area_of(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST));
    return work_area_of(MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY));
}

RECT monitor_rect_at(POINT p) {
    Monitor m;
    if (!monitor_of(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &m)) return RECT{};
    return m.rect;
}

void display_changed(bool screen, bool work) {
    if (!screen && !work) return;
    for (HWND h : top_level_windows()) run_on_window_thread(h, [h, screen, work] { follow_display(h, screen, work); });
}

} // namespace layer

using namespace layer;

HMONITOR WINAPI MonitorFromRect(LPCRECT lprc, DWORD dwFlags) {
    if (lprc == nullptr) return nullptr;
    return pick(backend().monitors(), *lprc, dwFlags);
}

HMONITOR WINAPI MonitorFromPoint(POINT pt, DWORD dwFlags) {
    RECT r{pt.x, pt.y, pt.x, pt.y};
    return pick(backend().monitors(), r, dwFlags);
}

// A minimised window counts where it would be restored, as its rectangle
// here never leaves that place.
HMONITOR WINAPI MonitorFromWindow(HWND hwnd, DWORD dwFlags) {
    RECT r;
    if (hwnd == nullptr || !GetWindowRect(hwnd, &r)) {
        if (dwFlags == MONITOR_DEFAULTTONULL) return nullptr;
        std::vector<Monitor> all = backend().monitors();
        return all.empty() ? nullptr : handle_of(primary_index(all));
    }
    return MonitorFromRect(&r, dwFlags);
}

BOOL WINAPI GetMonitorInfoA(HMONITOR hMonitor, LPMONITORINFO lpmi) {
    if (lpmi == nullptr || lpmi->cbSize < sizeof(MONITORINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Monitor m;
    if (!monitor_of(hMonitor, &m)) {
        SetLastError(ERROR_INVALID_MONITOR_HANDLE);
        return FALSE;
    }
    lpmi->rcMonitor = m.rect;
    lpmi->rcWork = m.work;
    lpmi->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

BOOL WINAPI SystemParametersInfoA(UINT uiAction, UINT, PVOID pvParam, UINT) {
    if (uiAction != SPI_GETWORKAREA || pvParam == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *static_cast<RECT*>(pvParam) = work_area_of(MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY));
    return TRUE;
}
