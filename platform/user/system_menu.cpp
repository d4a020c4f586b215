// The system menu: each window gets its own copy at GetSystemMenu (or when
// the menu is first opened), with the standard commands its style allows;
// the states of those commands follow the window each time it opens.
#include "kernel/faults.h"
#include "user/menus.h"
#include "user/nonclient.h"
#include "user/window.h"

#include <mutex>
#include <unordered_map>

namespace layer::menus {
namespace {

// Gives a window its own popup menu, built from the window's style when first asked for and kept
// in a mutex-guarded table by window handle. Opening the menu refreshes which commands are greyed,
// tracks it, and turns the result into a message to the window. Forgetting a menu removes its
// entry and destroys it, so the next request builds a new one from the style of that moment.
struct Copies {
    std::mutex mutex;
    std::unordered_map<HWND, HMENU> menus;
};

Copies& copies() {
    static Copies c;
    return c;
}

DWORD style_of(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
}

// The style decides here which items exist. A kept menu does not gain or lose items when the style
// changes later; update_states only enables or greys them.
HMENU make_standard(HWND hwnd) {
    DWORD style = style_of(hwnd);
    HMENU menu = CreatePopupMenu();
    mark_system_menu(menu);
    bool boxes = (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
    if (boxes) AppendMenuA(menu, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenuA(menu, MF_STRING, SC_MOVE, "&Move");
    if (style & WS_THICKFRAME) AppendMenuA(menu, MF_STRING, SC_SIZE, "&Size");
    if (style & WS_MINIMIZEBOX) AppendMenuA(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    if (style & WS_MAXIMIZEBOX) AppendMenuA(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    SetMenuDefaultItem(menu, SC_CLOSE, FALSE);
    return menu;
}

void enable(HMENU menu, UINT command, bool on) {
    EnableMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

// For a minimised window that is not also maximised, Restore and Move are enabled while Size and
// Minimize are grey. For a maximised one Move, Size and Maximize are grey.
void update_states(HWND hwnd, HMENU menu) {
    DWORD style = style_of(hwnd);
    bool iconic = IsIconic(hwnd) != FALSE;
    bool zoomed = (style & WS_MAXIMIZE) != 0;
    enable(menu, SC_RESTORE, iconic || zoomed);
    enable(menu, SC_MOVE, !zoomed);
    enable(menu, SC_SIZE, (style & WS_THICKFRAME) && !iconic && !zoomed);
    enable(menu, SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !iconic);
    enable(menu, SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !zoomed);
    WindowPtr w = find_window(hwnd);
    enable(menu, SC_CLOSE, !(w && (w->cls->style & CS_NOCLOSE)));
}

} // namespace

HMENU system_menu_of(HWND hwnd, bool create) {
    if (!IsWindow(hwnd) || !(style_of(hwnd) & WS_SYSMENU)) return nullptr;
    Copies& c = copies();
    {
        std::lock_guard lock(c.mutex);
        auto it = c.menus.find(hwnd);
        // The program holds this handle and may have destroyed the menu, so a dead entry counts as
        // none and is replaced below.
        if (it != c.menus.end() && IsMenu(it->second)) return it->second;
    }
    if (!create) return nullptr;
    HMENU menu = make_standard(hwnd);
    std::lock_guard lock(c.mutex);
    c.menus[hwnd] = menu;
    return menu;
}

void forget_system_menu(HWND hwnd) {
    HMENU menu = nullptr;
    {
        Copies& c = copies();
        std::lock_guard lock(c.mutex);
        auto it = c.menus.find(hwnd);
        if (it == c.menus.end()) return;
        menu = it->second;
        c.menus.erase(it);
    }
    // The entry is already gone and the mutex released, so the table is not locked during
    // destruction.
    DestroyMenu(menu);
}

void open_system_menu(HWND hwnd, POINT at, bool from_keyboard, bool from_icon) {
    HMENU menu = system_menu_of(hwnd, true);
    if (menu == nullptr) return;
    update_states(hwnd, menu);
    TrackRequest request;
    request.menu = menu;
    request.flags = TPM_LEFTBUTTON | TPM_RIGHTBUTTON;
    request.at = at;
    request.owner = hwnd;
    request.system = true;
    request.select_first = from_keyboard;
    POINT second_press{};
    if (from_icon) {
        DWORD opened = GetTickCount();
        // Holds second_press by reference, so the request must not be used after this function
        // returns.
        request.outside_press = [hwnd, opened, &second_press](POINT p, UINT message) {
            second_press = p;
            // The unsigned difference survives the tick counter's wrap: opened at 0xFFFFFFF0 and
            // pressed at 0x10 gives 32 ms.
            return message == WM_LBUTTONDOWN && GetTickCount() - opened <= GetDoubleClickTime() &&
                   nonclient::hit_test(hwnd, p) == HTSYSMENU;
        };
    }
    TrackResult result = track(request);
    if (result.outside) {
        // The second press of a double click on the icon.
        SendMessageA(hwnd, WM_NCLBUTTONDBLCLK, HTSYSMENU,
                     MAKELPARAM(second_press.x, second_press.y));
        return;
    }
    // The window may have been destroyed while its menu was tracked.
    if (result.command != 0 && IsWindow(hwnd))
        PostMessageA(hwnd, WM_SYSCOMMAND, result.command, MAKELPARAM(at.x, at.y));
}

} // namespace layer::menus

HMENU WINAPI GetSystemMenu(HWND hWnd, BOOL bRevert) {
    if (!layer::checked_window(hWnd) || layer::faults::fails("GetSystemMenu")) return nullptr;
    if (bRevert) {
        layer::menus::forget_system_menu(hWnd);
        return nullptr;
    }
    return layer::menus::system_menu_of(hWnd, true);
}
