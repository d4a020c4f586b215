// RegisterHotKey and UnregisterHotKey: one table for the process, keyed by
// window and id, with each combination held at most once. The backend
// grabs the combination on the desktop; registrations of windows that are
// gone are dropped when the table is next used.
#include "user/hotkeys.h"

#include "backend/backend.h"
#include "kernel/trace.h"
#include "user/queue.h"
#include "user/window.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <mutex>

namespace layer::hotkeys {
namespace {

// MOD_NOREPEAT only tunes auto-repeat, which a grab does not see.
constexpr UINT modifier_mask = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

// `changes` serialises registering and unregistering, which call the
// backend; `mutex` guards the entries and is never held across a backend
// call, since the backend's thread reports presses through pressed().
struct Table {
    std::mutex changes;
    std::mutex mutex;
    std::vector<Registration> entries;
    std::vector<std::pair<UINT, UINT>> foreign;
    unsigned removed_windows = ~0u; // as last dropped: none has gone since
};

Table& table() {
    static Table* t = new Table; // windows may be torn down during exit
    return *t;
}

void trace_call(const char* what, int id, UINT modifiers, UINT vk, bool ok) {
    if (!trace::enabled()) return;
    char id_text[16], mods[16], key[16];
    std::snprintf(id_text, sizeof id_text, "%d", id);
    std::snprintf(mods, sizeof mods, "0x%04X", modifiers);
    std::snprintf(key, sizeof key, "0x%02X", vk);
    trace::emit("hotkey", {what, id_text, mods, key, ok ? "1" : "0"});
}

// With `changes` held.
void drop_dead_windows(Table& t) {
    // Registering thousands of keys must not look up every window each time.
    unsigned removed = removed_windows();
    if (removed == t.removed_windows) return;
    t.removed_windows = removed;
    auto dead = [](const Registration& r) { return !find_window(r.hwnd); };
    std::vector<Registration> gone;
    {
        std::lock_guard lock(t.mutex);
        std::copy_if(t.entries.begin(), t.entries.end(), std::back_inserter(gone), dead);
        t.entries.erase(std::remove_if(t.entries.begin(), t.entries.end(), dead), t.entries.end());
    }
    for (const Registration& r : gone) backend().hotkey_release(r.modifiers, r.vk);
}

} // namespace

void pressed(UINT modifiers, UINT vk) {
    // Entries are stored masked, so a press must be masked too or it would not match: 0x4002
    // compares as 0x0002.
    modifiers &= modifier_mask;
    HWND target = nullptr;
    int id = 0;
    {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        for (const Registration& r : t.entries)
            if (r.modifiers == modifiers && r.vk == vk) {
                target = r.hwnd;
                id = r.id;
            }
    }
    // Posted after the lock is gone; a combination without an entry is ignored. The low word of
    // lParam holds the modifiers and the high word the key: Ctrl+F5 gives 0x00740002.
    if (target != nullptr)
        PostMessageA(target, WM_HOTKEY, static_cast<WPARAM>(id), MAKELPARAM(modifiers, vk));
}

std::vector<Registration> registered() {
    Table& t = table();
    // Needed by drop_dead_windows, so this call waits while another thread is registering or
    // unregistering.
    std::lock_guard serial(t.changes);
    drop_dead_windows(t);
    std::lock_guard lock(t.mutex);
    return t.entries;
}

void set_foreign(UINT modifiers, UINT vk, bool taken) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    std::pair<UINT, UINT> combination{modifiers & modifier_mask, vk};
    // Removing first keeps a pair in the list at most once, however often it is set.
    t.foreign.erase(std::remove(t.foreign.begin(), t.foreign.end(), combination), t.foreign.end());
    if (taken) t.foreign.push_back(combination);
}

void clear_foreign() {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    t.foreign.clear();
}

} // namespace layer::hotkeys

using namespace layer;
using namespace layer::hotkeys;

BOOL WINAPI RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk) {
    UINT modifiers = fsModifiers & modifier_mask;
    if (hWnd != nullptr) {
        WindowPtr w = checked_window(hWnd);
        if (!w) {
            trace_call("register", id, modifiers, vk, false);
            return FALSE;
        }
        if (w->thread_id != current_thread_id()) {
            SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            trace_call("register", id, modifiers, vk, false);
            return FALSE;
        }
    }
    bool ok = false;
    {
        Table& t = table();
        std::lock_guard serial(t.changes);
        // Comes before the check, so that a combination held by a destroyed window can be
        // registered again.
        drop_dead_windows(t);
        bool taken;
        {
            std::lock_guard lock(t.mutex);
            taken = std::any_of(t.entries.begin(), t.entries.end(), [&](const Registration& r) {
                // A window cannot replace the combination of an id it already uses; it must
                // unregister first. Two windows may use the same id.
                return (r.hwnd == hWnd && r.id == id) || (r.modifiers == modifiers && r.vk == vk);
            });
            taken = taken ||
                    std::find(t.foreign.begin(), t.foreign.end(), std::pair{modifiers, vk}) != t.foreign.end();
        }
        // The entry is added only after the grab succeeded, so each entry stands for one grab that
        // must be released later.
        if (!taken && backend().hotkey_grab(modifiers, vk)) {
            std::lock_guard lock(t.mutex);
            t.entries.push_back({hWnd, id, modifiers, vk});
            ok = true;
        }
    }
    // One error covers the three refusals: the id is in use, the combination is held, or the
    // backend could not grab it.
    if (!ok) SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
    trace_call("register", id, modifiers, vk, ok);
    return ok ? TRUE : FALSE;
}

BOOL WINAPI UnregisterHotKey(HWND hWnd, int id) {
    if (hWnd != nullptr && !checked_window(hWnd)) {
        trace_call("unregister", id, 0, 0, false);
        return FALSE;
    }
    Registration gone{};
    bool found = false;
    {
        Table& t = table();
        std::lock_guard serial(t.changes);
        {
            std::lock_guard lock(t.mutex);
            auto it = std::find_if(t.entries.begin(), t.entries.end(),
                                   [&](const Registration& r) { return r.hwnd == hWnd && r.id == id; });
            if (it != t.entries.end()) {
                gone = *it;
                found = true;
                t.entries.erase(it);
            }
        }
        // Still under `changes`: otherwise another thread could grab the same combination between
        // the erase and this release, and lose it again.
        if (found) backend().hotkey_release(gone.modifiers, gone.vk);
    }
    if (!found) SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
    trace_call("unregister", id, gone.modifiers, gone.vk, found);
    return found ? TRUE : FALSE;
}
