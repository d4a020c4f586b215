// FindWindowA and FindWindowExA. Class names and titles compare without
// regard to case, as on the platform; a class may also be given as an atom.
// The titles compared are the windows' own texts: no message is sent, so
// windows of busy threads are found too. The taskbar's windows are made
// before the first search, as they exist on the platform before any
// program starts.
#include "shell/taskbar.h"
#include "user/window.h"

#include <strings.h>

#include <algorithm>

namespace {

bool matches(const layer::WindowPtr& w, LPCSTR class_name, LPCSTR title) {
    if (w->destroying) return false;
    if (class_name != nullptr) {
        if (IS_INTRESOURCE(class_name)) {
            if (w->cls->atom != static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(class_name))) return false;
        } else if (strcasecmp(w->cls->name.c_str(), class_name) != 0) {
            return false;
        }
    }
    return title == nullptr || strcasecmp(w->text.c_str(), title) == 0;
}

} // namespace

HWND WINAPI FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpszClass, LPCSTR lpszWindow) {
    layer::shell::ensure_taskbar();
    layer::shell::follow_tray_now();
    std::vector<HWND> candidates; // topmost first
    if (hWndParent == nullptr || hWndParent == GetDesktopWindow()) {
        candidates = layer::top_level_windows();
    } else {
        layer::WindowPtr parent = layer::checked_window(hWndParent);
        if (!parent) return nullptr;
        std::lock_guard lock(layer::window_lock());
        candidates = parent->children;
    }
    auto from = candidates.begin();
    if (hWndChildAfter != nullptr) {
        from = std::find(candidates.begin(), candidates.end(), hWndChildAfter);
        if (from == candidates.end()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        ++from;
    }
    std::lock_guard lock(layer::window_lock());
    for (auto it = from; it != candidates.end(); ++it) {
        layer::WindowPtr w = layer::find_window(*it);
        if (w && matches(w, lpszClass, lpszWindow)) return *it;
    }
    return nullptr;
}

HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
    return FindWindowExA(nullptr, nullptr, lpClassName, lpWindowName);
}
