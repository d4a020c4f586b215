// The order of a dialog's controls: creation order is tab order; Tab goes
// over WS_TABSTOP controls, the arrow keys within a WS_GROUP group, both
// wrapping around and passing over hidden and disabled controls. The
// children of a WS_EX_CONTROLPARENT window stand in its place, so Tab goes
// into it and out again; a nested dialog (a property page, a DS_CONTROL
// dialog) keeps its groups to itself, so that its first group needs no
// WS_GROUP to end at the page's edge.
#include "user/dialogs.h"

#include "user/window.h"

#include <algorithm>

namespace layer::dialogs {
namespace {

void collect(const WindowPtr& parent, std::vector<HWND>& out) {
    std::vector<HWND> children;
    {
        std::lock_guard lock(window_lock());
        children = parent->children;
    }
    for (HWND c : children) {
        WindowPtr child = find_window(c);
        if (!child) continue;
        if (child->ex_style & WS_EX_CONTROLPARENT) {
            if ((child->style & WS_VISIBLE) && !(child->style & WS_DISABLED)) collect(child, out);
            continue;
        }
        out.push_back(c);
    }
}

DWORD style_of(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
}

// A window inside a control, such as a combo box's edit, stands at its
// control's place.
int index_in(const std::vector<HWND>& list, HWND hwnd) {
    for (HWND h = hwnd; h != nullptr; h = (style_of(h) & WS_CHILD) ? GetParent(h) : nullptr) {
        auto it = std::find(list.begin(), list.end(), h);
        if (it != list.end()) return static_cast<int>(it - list.begin());
    }
    return -1;
}

// The first control after (or before) position `from` of `list` that
// `wanted` accepts, going round once; -1 for the start means "from the
// beginning" (or the end, going back).
template <class Wanted>
HWND next_in(const std::vector<HWND>& list, int from, bool backwards, Wanted wanted) {
    int n = static_cast<int>(list.size());
    for (int k = 1; k <= n; ++k) {
        int i;
        if (from < 0)
            i = backwards ? n - k : k - 1;
        else
            i = ((from + (backwards ? -k : k)) % n + n) % n;
        if (wanted(list[static_cast<size_t>(i)])) return list[static_cast<size_t>(i)];
    }
    return nullptr;
}

} // namespace

std::vector<HWND> controls_of(HWND dialog) {
    std::vector<HWND> out;
    if (WindowPtr w = find_window(dialog)) collect(w, out);
    return out;
}

bool is_reachable(HWND dialog, HWND control) {
    std::lock_guard lock(window_lock());
    for (WindowPtr w = find_window(control); w && w->handle != dialog;
         w = w->is_child() ? find_window(w->parent) : nullptr) {
        if (!(w->style & WS_VISIBLE) || (w->style & WS_DISABLED)) return false;
        if (!w->is_child()) return false;
    }
    return control != nullptr && control != dialog;
}

// The dialog whose controls a control's group is found among: the
// innermost dialog between it and `dialog`.
HWND group_scope(HWND dialog, HWND control) {
    std::lock_guard lock(window_lock());
    for (WindowPtr w = find_window(control); w && w->is_child(); w = find_window(w->parent)) {
        if (w->parent == dialog) break;
        if (state_of(w->parent)) return w->parent;
    }
    return dialog;
}

std::vector<HWND> group_of(HWND dialog, HWND control) {
    std::vector<HWND> list = controls_of(group_scope(dialog, control));
    int i = index_in(list, control);
    if (i < 0) return {};
    int start = i;
    while (start > 0 && !(style_of(list[static_cast<size_t>(start)]) & WS_GROUP))
        --start;
    int end = i + 1;
    while (end < static_cast<int>(list.size()) &&
           !(style_of(list[static_cast<size_t>(end)]) & WS_GROUP))
        ++end;
    return std::vector<HWND>(list.begin() + start, list.begin() + end);
}

} // namespace layer::dialogs

using namespace layer::dialogs;

HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    if (!IsWindow(hDlg)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    std::vector<HWND> list = controls_of(hDlg);
    HWND found = next_in(list, index_in(list, hCtl), bPrevious != FALSE, [&](HWND c) {
        return (style_of(c) & WS_TABSTOP) && is_reachable(hDlg, c);
    });
    return found != nullptr ? found : hCtl;
}

HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    if (!IsWindow(hDlg)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    std::vector<HWND> group = hCtl != nullptr ? group_of(hDlg, hCtl) : controls_of(hDlg);
    if (hCtl == nullptr && !group.empty()) group = group_of(hDlg, group.front());
    HWND found = next_in(group, index_in(group, hCtl), bPrevious != FALSE,
                         [&](HWND c) { return is_reachable(hDlg, c); });
    return found != nullptr ? found : hCtl;
}
