// Shell_NotifyIconA. Calls are serialised, and the backend is told outside
// the lock of the icon table, so that a backend may report mouse events
// from its own thread while it is being told of a change.
#include "shell/notify_icon.h"

#include "backend/backend.h"
#include "kernel/trace.h"
#include "shell/taskbar.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace layer::shell {
namespace {

struct Icon {
    TrayIcon shown;
    UINT callback = 0; // 0: the window asked for no callback
};

// Lock order: `calls` is taken before `mutex`, and `mutex` is released before every call into the
// backend. A mouse event that comes in while the backend is being told of a change can therefore
// still look up its icon.
struct Table {
    std::mutex calls; // one Shell_NotifyIconA at a time
    std::mutex mutex;  // the icons
    std::vector<Icon> icons;
};

Table& table() {
    static Table* t = new Table; // the backend may report events while statics go
    return *t;
}

// Under the icons' lock.
std::vector<Icon>::iterator find(Table& t, HWND hwnd, UINT id) {
    return std::find_if(t.icons.begin(), t.icons.end(),
                        [&](const Icon& i) { return i.shown.hwnd == hwnd && i.shown.id == id; });
}

// Changes only what uFlags names, so a modify with NIF_TIP alone keeps the icon's old picture and
// callback.
void apply(Icon& icon, const NOTIFYICONDATAA& data) {
    if (data.uFlags & NIF_MESSAGE) icon.callback = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON) icon.shown.icon = data.hIcon;
    if (data.uFlags & NIF_TIP) {
        // The field need not hold a terminating zero; the tip keeps room for one.
        size_t n = strnlen(data.szTip, sizeof data.szTip);
        n = std::min(n, sizeof icon.shown.tip - 1);
        std::memcpy(icon.shown.tip, data.szTip, n);
        icon.shown.tip[n] = 0;
    }
}

// Needs `calls` held by the caller: the check for a duplicate and the push_back lock `mutex`
// separately, and without `calls` a second add of the same icon could slip in between.
BOOL add(Table& t, const NOTIFYICONDATAA& data) {
    if (!IsWindow(data.hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Icon icon;
    icon.shown = TrayIcon{data.hWnd, data.uID, nullptr, {}};
    apply(icon, data);
    {
        std::lock_guard lock(t.mutex);
        if (find(t, data.hWnd, data.uID) != t.icons.end()) return FALSE;
    }
    // The icon enters the table only once the backend has accepted it, so a refusal leaves nothing
    // to undo.
    if (!backend().tray_add(icon.shown)) return FALSE;
    {
        std::lock_guard lock(t.mutex);
        t.icons.push_back(icon);
    }
    trace::emit("tray", {"add", icon.shown.tip});
    return TRUE;
}

// Works on a copy, so the stored icon stays as it was when the backend refuses the change. The
// entry is looked up again afterwards because an iterator is not kept across the unlock.
BOOL modify(Table& t, const NOTIFYICONDATAA& data) {
    Icon icon;
    {
        std::lock_guard lock(t.mutex);
        auto it = find(t, data.hWnd, data.uID);
        if (it == t.icons.end()) return FALSE;
        icon = *it;
    }
    apply(icon, data);
    if (!backend().tray_modify(icon.shown)) return FALSE;
    {
        std::lock_guard lock(t.mutex);
        auto it = find(t, data.hWnd, data.uID);
        if (it != t.icons.end()) *it = icon;
    }
    trace::emit("tray", {"modify", icon.shown.tip});
    return TRUE;
}

// Takes the icon out of the table before telling the backend, so a mouse event arriving in between
// finds no icon. Needs `calls` held and `mutex` free, as it locks `mutex` itself.
BOOL remove(Table& t, HWND hwnd, UINT id, bool traced) {
    Icon icon;
    {
        std::lock_guard lock(t.mutex);
        auto it = find(t, hwnd, id);
        if (it == t.icons.end()) return FALSE;
        icon = *it;
        t.icons.erase(it);
    }
    backend().tray_delete(hwnd, id);
    if (traced) trace::emit("tray", {"delete", icon.shown.tip});
    return TRUE;
}

} // namespace

bool icon_mouse(HWND hwnd, UINT id, UINT message, const POINT* pointer) {
    Table& t = table();
    Icon icon;
    int index;
    {
        std::lock_guard lock(t.mutex);
        auto it = find(t, hwnd, id);
        if (it == t.icons.end()) return false;
        icon = *it;
        // The position in the table is the icon's place in the strip: index 2 gives a point 4 + 20
        // * 2 + 10 = 54 pixels from the area's left edge.
        index = static_cast<int>(it - t.icons.begin());
    }
    if (!IsWindow(hwnd)) {
        // `calls` is taken only on this path; an ordinary mouse event does not wait for a
        // Shell_NotifyIconA in progress. If another thread has dropped the icon meanwhile, remove
        // finds nothing and its result is ignored.
        std::lock_guard calls(t.calls);
        remove(t, hwnd, id, false);
        return false;
    }
    POINT at = pointer != nullptr ? *pointer : icon_point(index);
    SetCursorPos(at.x, at.y);
    if (icon.callback != 0) PostMessageA(hwnd, icon.callback, id, static_cast<LPARAM>(message));
    return true;
}

void drop_ghost_icons() {
    Table& t = table();
    std::lock_guard calls(t.calls);
    // Collected first and removed afterwards: remove erases from the vector being walked and locks
    // `mutex`, which is not recursive.
    std::vector<Icon> ghosts;
    {
        std::lock_guard lock(t.mutex);
        for (const Icon& i : t.icons)
            if (!IsWindow(i.shown.hwnd)) ghosts.push_back(i);
    }
    for (const Icon& g : ghosts) remove(t, g.shown.hwnd, g.shown.id, false);
}

} // namespace layer::shell

using namespace layer::shell;

BOOL WINAPI Shell_NotifyIconA(DWORD dwMessage, PNOTIFYICONDATAA lpData) {
    if (lpData == nullptr || lpData->cbSize != sizeof(NOTIFYICONDATAA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Table& t = table();
    std::lock_guard calls(t.calls);
    switch (dwMessage) {
    case NIM_ADD: return add(t, *lpData);
    case NIM_MODIFY: return modify(t, *lpData);
    case NIM_DELETE: return remove(t, lpData->hWnd, lpData->uID, true);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
