// The clipboard. The program's formats are kept here, as the handles it
// gave; they belong to the system from SetClipboardData on and are freed
// when the clipboard is emptied. Its text goes to the backend when the
// clipboard is closed, so other programs of the desktop can paste it; when
// another program copies something, the program's data are dropped and
// CF_TEXT is read from the backend, into a handle the system keeps until
// the next read. Delayed rendering (a null handle) is not offered.
#include "user/clipboard.h"

#include "backend/backend.h"
#include "user/queue.h"
#include "win32.h"

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace layer::clipboard {
namespace {

struct State {
    std::mutex mutex;
    DWORD open_thread = 0;
    HWND open_window = nullptr;
    HWND owner = nullptr;
    std::map<UINT, HANDLE> formats; // the program's, by format
    bool ours = false;              // the formats are what the clipboard holds
    bool changed = false;           // since OpenClipboard, for the backend at CloseClipboard
    HGLOBAL desktop_text = nullptr; // another program's text, as last read
};

State& state() {
    static State s;
    return s;
}

bool is_open_here(const State& s) {
    return s.open_thread != 0 && s.open_thread == current_thread_id();
}

void release(UINT format, HANDLE h) {
    if (h == nullptr) return;
    if (format == CF_BITMAP || format == CF_PALETTE) {
        DeleteObject(h);
        return;
    }
    // Private and GDI-object formats stay their owner's to free.
    if ((format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST) ||
        (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST))
        return;
    GlobalFree(h);
}

void release_all(std::map<UINT, HANDLE>& formats, HGLOBAL desktop_text) {
    for (auto& [format, h] : formats)
        release(format, h);
    formats.clear();
    if (desktop_text != nullptr) GlobalFree(desktop_text);
}

// The text of a CF_TEXT block: up to its first zero, or its end.
std::string text_of(HANDLE h) {
    SIZE_T size = GlobalSize(h);
    const char* p = static_cast<const char*>(GlobalLock(h));
    if (p == nullptr) return {};
    std::string text(p, strnlen(p, size));
    GlobalUnlock(h);
    return text;
}

HGLOBAL block_of(const std::string& text) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
    if (h == nullptr) return nullptr;
    auto* p = static_cast<char*>(GlobalLock(h));
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(h);
    return h;
}

bool not_open(const State& s) {
    if (is_open_here(s)) return false;
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return true;
}

} // namespace

void taken_elsewhere() {
    State& s = state();
    std::map<UINT, HANDLE> gone;
    {
        std::lock_guard lock(s.mutex);
        // A program filling the clipboard takes it back when it closes it.
        if (!s.ours || s.changed) return;
        gone.swap(s.formats);
        s.ours = false;
        s.owner = nullptr;
    }
    release_all(gone, nullptr);
}

void forget() {
    State& s = state();
    std::map<UINT, HANDLE> gone;
    HGLOBAL text;
    {
        std::lock_guard lock(s.mutex);
        gone.swap(s.formats);
        text = s.desktop_text;
        s.desktop_text = nullptr;
        s.open_thread = 0;
        s.open_window = s.owner = nullptr;
        s.ours = s.changed = false;
    }
    release_all(gone, text);
    backend().clipboard_set(std::nullopt);
}

} // namespace layer::clipboard

using namespace layer;
using namespace layer::clipboard;

BOOL WINAPI OpenClipboard(HWND hWndNewOwner) {
    if (hWndNewOwner != nullptr && !IsWindow(hWndNewOwner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.open_thread != 0 && s.open_thread != current_thread_id()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    s.open_thread = current_thread_id();
    s.open_window = hWndNewOwner;
    return TRUE;
}

BOOL WINAPI CloseClipboard(void) {
    State& s = state();
    std::optional<std::string> text;
    bool hand_over = false;
    {
        std::lock_guard lock(s.mutex);
        if (not_open(s)) return FALSE;
        s.open_thread = 0;
        s.open_window = nullptr;
        if (s.changed && s.ours) {
            hand_over = true;
            auto it = s.formats.find(CF_TEXT);
            if (it != s.formats.end()) text = text_of(it->second);
        }
        s.changed = false;
    }
    if (hand_over) backend().clipboard_set(std::move(text));
    return TRUE;
}

BOOL WINAPI EmptyClipboard(void) {
    State& s = state();
    std::map<UINT, HANDLE> gone;
    HGLOBAL text;
    HWND previous;
    {
        std::lock_guard lock(s.mutex);
        if (not_open(s)) return FALSE;
        previous = s.ours ? s.owner : nullptr;
        gone.swap(s.formats);
        text = s.desktop_text;
        s.desktop_text = nullptr;
        s.owner = s.open_window;
        s.ours = s.changed = true;
    }
    if (previous != nullptr && IsWindow(previous))
        SendMessageA(previous, WM_DESTROYCLIPBOARD, 0, 0);
    release_all(gone, text);
    return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem) {
    if (hMem == nullptr || uFormat == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    State& s = state();
    HANDLE old = nullptr;
    {
        std::lock_guard lock(s.mutex);
        if (not_open(s)) return nullptr;
        if (!s.ours) {
            // Setting without emptying first still makes the data the program's.
            s.ours = true;
            s.owner = s.open_window;
        }
        auto [it, fresh] = s.formats.emplace(uFormat, hMem);
        if (!fresh && it->second != hMem) old = std::exchange(it->second, hMem);
        s.changed = true;
    }
    release(uFormat, old);
    return hMem;
}

HANDLE WINAPI GetClipboardData(UINT uFormat) {
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (not_open(s)) return nullptr;
        if (s.ours) {
            auto it = s.formats.find(uFormat);
            return it != s.formats.end() ? it->second : nullptr;
        }
    }
    if (uFormat != CF_TEXT) return nullptr;
    std::optional<std::string> text = backend().clipboard_get();
    HGLOBAL fresh = text ? block_of(*text) : nullptr;
    HGLOBAL old;
    {
        std::lock_guard lock(s.mutex);
        old = std::exchange(s.desktop_text, fresh);
    }
    if (old != nullptr) GlobalFree(old);
    return fresh;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.ours) return s.formats.count(format) ? TRUE : FALSE;
    }
    return format == CF_TEXT && backend().clipboard_get().has_value() ? TRUE : FALSE;
}

int WINAPI CountClipboardFormats(void) {
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.ours) return static_cast<int>(s.formats.size());
    }
    return backend().clipboard_get().has_value() ? 1 : 0;
}

UINT WINAPI EnumClipboardFormats(UINT format) {
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (not_open(s)) return 0;
        SetLastError(ERROR_SUCCESS);
        if (s.ours) {
            auto it = s.formats.upper_bound(format);
            return it != s.formats.end() ? it->first : 0;
        }
    }
    if (format != 0) return 0;
    return backend().clipboard_get().has_value() ? CF_TEXT : 0;
}

HWND WINAPI GetClipboardOwner(void) {
    State& s = state();
    HWND owner;
    {
        std::lock_guard lock(s.mutex);
        owner = s.ours ? s.owner : nullptr;
    }
    return owner != nullptr && IsWindow(owner) ? owner : nullptr;
}

HWND WINAPI GetOpenClipboardWindow(void) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.open_thread != 0 ? s.open_window : nullptr;
}
