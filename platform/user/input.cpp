// Input: raw events, their cooking at retrieval, focus, activation,
// capture, the cursor and the key state.
#include "user/input.h"

#include "backend/backend.h"
#include "kernel/trace.h"
#include "user/queue.h"
#include "user/window.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iterator>

namespace layer::input {
namespace {

struct Global {
    std::mutex mutex;
    POINT cursor{0, 0};
    HWND capture = nullptr;
    HWND foreground = nullptr;
    HCURSOR current_cursor = nullptr;
    BYTE async_keys[256] = {};
    // The last button press, for double clicks.
    HWND last_down_window = nullptr;
    UINT last_down_message = 0;
    // Counts the program's SetForegroundWindow calls, so that the desktop's
    // word that the keyboard went elsewhere, older than the latest call,
    // is known for stale when the thread takes it.
    unsigned foreground_requests = 0;
    DWORD last_down_time = 0;
    POINT last_down_point{0, 0};
};

Global& global() {
    static Global g;
    return g;
}

// Double clicks are not listed, because cook_mouse makes them out of these presses.
bool is_button_down(UINT m) {
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN;
}

// Raw input of the layer's own, carried out when cooked: the desktop's
// keyboard focus came to a window or went to another program.
constexpr UINT desktop_focus_in = 0x03E0;
constexpr UINT desktop_focus_out = 0x03E1;
// ... and the keyboard's modifiers and locks were found as wParam holds them.
constexpr UINT keyboard_sync = 0x03E2;

// The keys that keyboard_state() sets, each with its bit of the message.
struct SyncedKey {
    UINT vk;
    bool KeyboardState::*field;
    bool toggle; // a lock: its toggle bit, not its down bit
};
constexpr SyncedKey synced_keys[] = {
    {VK_SHIFT, &KeyboardState::shift, false},      {VK_CONTROL, &KeyboardState::control, false},
    {VK_MENU, &KeyboardState::alt, false},         {VK_LWIN, &KeyboardState::win, false},
    {VK_CAPITAL, &KeyboardState::caps_lock, true}, {VK_NUMLOCK, &KeyboardState::num_lock, true},
};
constexpr WPARAM locks_known = 1u << 8;

// The key table as `state` (keyboard_sync's wParam) has it. Win is down
// when either Win key is.
void apply_sync(BYTE* keys, WPARAM state) {
    for (size_t i = 0; i < std::size(synced_keys); ++i) {
        const SyncedKey& k = synced_keys[i];
        bool on = (state >> i) & 1;
        if (k.toggle && !(state & locks_known)) continue;
        BYTE bit = k.toggle ? 0x01 : 0x80;
        if (k.vk == VK_LWIN && on && (keys[VK_RWIN] & 0x80)) continue;
        if (on) keys[k.vk] |= bit;
        else keys[k.vk] &= static_cast<BYTE>(~bit);
        if (k.vk == VK_LWIN && !on) keys[VK_RWIN] &= static_cast<BYTE>(~0x80);
    }
}

bool differs(const BYTE* keys, WPARAM state) {
    BYTE now[256];
    std::copy(keys, keys + 256, now);
    apply_sync(now, state);
    return !std::equal(now, now + 256, keys);
}

// The deepest visible child of `w` (window coordinates of the screen point)
// that contains the point; `w` itself when none does.
WindowPtr deepest_at(WindowPtr w, POINT screen) {
    // Goes down one level per round. The first child that contains the point wins, so the order of
    // `children`, topmost first, decides between overlapping siblings.
    for (;;) {
        WindowPtr next;
        {
            std::lock_guard lock(window_lock());
            for (HWND c : w->children) {
                WindowPtr child = find_window(c);
                // Disabled children are not there for the mouse: their
                // parent gets the click.
                if (!child || (child->style & WS_VISIBLE) == 0 || (child->style & WS_DISABLED) != 0) continue;
                RECT r;
                GetWindowRect(c, &r);
                if (PtInRect(&r, screen)) {
                    next = child;
                    break;
                }
            }
        }
        if (!next) return w;
        w = next;
    }
}

// The window that takes the mouse at a point: the deepest visible,
// enabled child under it whose hit test is not HTTRANSPARENT; a
// transparent one (a frame, a plain static) lets the siblings beneath it
// and then its parent have the point.
WindowPtr hit_window(const WindowPtr& w, POINT screen, LRESULT* hit) {
    // Gathered under the lock but asked after it is released, because WM_NCHITTEST runs the
    // program's window procedure.
    std::vector<WindowPtr> under;
    {
        std::lock_guard lock(window_lock());
        RECT client = w->client_rect();
        POINT origin{0, 0};
        ClientToScreen(w->handle, &origin);
        OffsetRect(&client, origin.x, origin.y);
        // A point on the frame or caption lies outside the client area, so the children are passed
        // over and the window answers for itself.
        if (PtInRect(&client, screen)) {
            for (HWND c : w->children) {
                WindowPtr child = find_window(c);
                // Disabled children are not there for the mouse: their
                // parent gets the click.
                if (!child || (child->style & WS_VISIBLE) == 0 || (child->style & WS_DISABLED) != 0) continue;
                RECT r;
                GetWindowRect(c, &r);
                if (PtInRect(&r, screen)) under.push_back(child);
            }
        }
    }
    for (const WindowPtr& child : under) {
        if (WindowPtr found = hit_window(child, screen, hit)) return found;
    }
    *hit = SendMessageA(w->handle, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    // Null tells the caller to try the next sibling and then the parent. A top-level window has
    // nobody to pass the point to, so it is returned even when transparent, and cook_mouse then
    // treats the hit as HTCLIENT.
    if (*hit == HTTRANSPARENT && w->is_child()) return nullptr;
    return w;
}

// Disabled windows are not skipped: cook_mouse must see a press on one to bring up the modal box
// that disabled it.
WindowPtr top_level_at(POINT screen) {
    for (HWND h : top_level_windows()) {
        WindowPtr w = find_window(h);
        if (!w || (w->style & WS_VISIBLE) == 0 || (w->style & WS_MINIMIZE) != 0) continue;
        RECT r;
        GetWindowRect(h, &r);
        if (PtInRect(&r, screen)) return w;
    }
    return nullptr;
}

// Walks from the window up to its top-level window; one disabled link is enough to refuse. A
// parent that cannot be found counts as disabled too.
bool enabled_chain(const WindowPtr& w) {
    std::lock_guard lock(window_lock());
    WindowPtr cur = w;
    while (cur) {
        if (cur->style & WS_DISABLED) return false;
        if (!cur->is_child()) return true;
        cur = find_window(cur->parent);
    }
    return false;
}

// lParam stays 0, since the final window is not known yet; cook_mouse computes it from the screen
// point kept in `pt`.
void post_raw(const WindowPtr& w, UINT message, WPARAM wp, POINT screen) {
    {
        std::lock_guard lock(w->queue->mutex);
        w->queue->input.push_back(MSG{w->handle, message, wp, 0, GetTickCount(), screen});
    }
    wake_queue(w->queue);
}

// Asks the clicked window whether the click may activate its top-level window, but only when that
// one is not active yet. `eat` is set when the press itself must not be delivered; MA_NOACTIVATE
// delivers it without activating.
void activate_from_click(HWND target, const WindowPtr& top, LRESULT hit, UINT message, bool* eat) {
    QueuePtr q = current_queue();
    if (q->active == top->handle) return;
    LRESULT r = SendMessageA(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->handle), MAKELPARAM(hit, message));
    if (r == MA_NOACTIVATEANDEAT || r == MA_ACTIVATEANDEAT) *eat = true;
    if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) SetForegroundWindow(top->handle);
}

// The thread's view of the buttons is the state each mouse message came
// with, as it retrieves them: a press followed at once by its release
// (a click sent by a program) is still down while the press is handled.
void note_buttons(WPARAM buttons) {
    QueuePtr q = current_queue();
    std::lock_guard lock(q->mutex);
    auto set = [&](int vk, bool on) {
        if (on) q->key_state[vk] |= 0x80;
        else q->key_state[vk] &= static_cast<BYTE>(~0x80);
    };
    set(VK_LBUTTON, buttons & MK_LBUTTON);
    set(VK_RBUTTON, buttons & MK_RBUTTON);
    set(VK_MBUTTON, buttons & MK_MBUTTON);
}

bool cook_mouse(MSG& msg) {
    note_buttons(msg.wParam);
    POINT screen = msg.pt;
    Global& g = global();
    HWND capture;
    {
        std::lock_guard lock(g.mutex);
        capture = g.capture;
    }
    WindowPtr target;
    LRESULT hit = HTCLIENT;
    if (capture != nullptr) {
        target = find_window(capture);
    }
    if (!target) {
        // The window under the point is looked up again now, in order with
        // what the thread did before: a capture that was held when the
        // event came (a list dropped down, a button pressed) and has ended
        // since leaves the click to the window under it, not to the popup
        // or dialog that has gone.
        WindowPtr top = top_level_at(screen);
        if (!top) top = find_window(msg.hwnd);
        if (!top) return false;
        if (top->queue != current_queue()) {
            post_raw(top, msg.message, msg.wParam, screen);
            return false;
        }
        target = hit_window(top, screen, &hit);
        if (!target || !enabled_chain(target)) {
            // A press on a window that a modal box disabled brings the box up.
            if (is_button_down(msg.message) && !IsWindowEnabled(top->handle)) {
                HWND box = modal_top(top->handle);
                if (box != top->handle) SetForegroundWindow(box);
            }
            return false;
        }
        if (hit == HTTRANSPARENT) hit = HTCLIENT;
    }
    HWND h = target->handle;
    if (capture == nullptr)
        SendMessageA(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(hit, msg.message));
    bool eat = false;
    if (is_button_down(msg.message) && capture == nullptr) {
        WindowPtr top = top_level_of(target);
        if (top) activate_from_click(h, top, hit, msg.message, &eat);
        if (!IsWindow(h)) return false;
    }
    if (eat) return false;

    UINT message = msg.message;
    if (is_button_down(message)) {
        std::lock_guard lock(g.mutex);
        bool wants_double = hit != HTCLIENT || (target->cls->style & CS_DBLCLKS) != 0;
        bool is_double = wants_double && g.last_down_window == h && g.last_down_message == message &&
                         msg.time - g.last_down_time <= GetDoubleClickTime() &&
                         std::abs(screen.x - g.last_down_point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                         std::abs(screen.y - g.last_down_point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        if (is_double) {
            message += 2; // WM_xBUTTONDOWN -> WM_xBUTTONDBLCLK
            g.last_down_window = nullptr;
        } else {
            g.last_down_window = h;
            g.last_down_message = message;
            g.last_down_time = msg.time;
            g.last_down_point = screen;
        }
    }
    msg.hwnd = h;
    if (hit == HTCLIENT) {
        POINT client = screen;
        ScreenToClient(h, &client);
        msg.message = message;
        msg.lParam = MAKELPARAM(client.x, client.y);
    } else {
        msg.message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        msg.wParam = static_cast<WPARAM>(hit);
        msg.lParam = MAKELPARAM(screen.x, screen.y);
    }
    return true;
}

void cook_sync(const MSG& msg) {
    QueuePtr q = current_queue();
    std::lock_guard lock(q->mutex);
    apply_sync(q->key_state, msg.wParam);
}

// Updates the thread's key state as the key is retrieved, so GetKeyState agrees with the message
// being handled. This happens even when no window takes the key.
bool cook_key(MSG& msg) {
    QueuePtr q = current_queue();
    UINT vk = static_cast<UINT>(msg.wParam) & 0xFF;
    bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    {
        std::lock_guard lock(q->mutex);
        BYTE& state = q->key_state[vk];
        if (down) {
            // Auto-repeat finds the key already down and leaves the toggle alone. Press, release,
            // press, release gives 0x81, 0x01, 0x80, 0x00.
            if (!(state & 0x80)) state ^= 0x01; // toggles on each press
            state |= 0x80;
        } else {
            state &= static_cast<BYTE>(~0x80);
        }
    }
    HWND target = q->focus != nullptr ? q->focus : q->active;
    if (target == nullptr || !IsWindow(target)) return false;
    msg.hwnd = target;
    return true;
}

// The wheel follows the focus, not the pointer; wheel_event has already put the screen point into
// lParam.
bool cook_wheel(MSG& msg) {
    QueuePtr q = current_queue();
    HWND target = q->focus != nullptr ? q->focus : q->active;
    if (target == nullptr || !IsWindow(target)) return false;
    msg.hwnd = target;
    return true;
}

// The thread's own view of the keyboard and of the focus.
QueuePtr queue_of_window(HWND hwnd) {
    WindowPtr w = find_window(hwnd);
    return w ? w->queue : nullptr;
}

void send_deactivation(HWND old_active, HWND new_active) {
    if (old_active != nullptr && IsWindow(old_active)) {
        SendMessageA(old_active, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(old_active, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(new_active));
    }
}

void send_activation(HWND old_active, HWND new_active) {
    // Checked again here because the handlers of the deactivation before it may have destroyed the
    // window.
    if (new_active != nullptr && IsWindow(new_active)) {
        SendMessageA(new_active, WM_NCACTIVATE, TRUE, 0);
        SendMessageA(new_active, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old_active));
    }
}

HWND activate(HWND hWnd, bool tell_backend);

// Returns a copy of the handles, so that the handlers called by tell_activate_app may create or
// destroy windows during the loop.
std::vector<HWND> thread_tops(const QueuePtr& q) {
    std::vector<HWND> tops;
    for (HWND h : top_level_windows()) {
        WindowPtr w = find_window(h);
        if (w && w->queue == q) tops.push_back(h);
    }
    return tops;
}

void tell_activate_app(const QueuePtr& q, bool active) {
    for (HWND h : thread_tops(q))
        if (IsWindow(h)) SendMessageA(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

// On the thread of the window: the desktop focused it. A window the
// desktop focused needs no request for the focus; a modal box it stands
// for does, so that it is raised and given the keyboard.
void take_desktop_focus(HWND hwnd) {
    QueuePtr q = current_queue();
    WindowPtr w = find_window(hwnd);
    // The event waited in the queue, so the window may have been destroyed or hidden since.
    if (!w || w->queue != q || (w->style & WS_VISIBLE) == 0) return;
    // As on the platform, the program hears that it is active before its window does.
    if (q->active == nullptr) tell_activate_app(q, true);
    HWND target = modal_top(hwnd);
    if (target != hwnd) SetForegroundWindow(target);
    else if (q->active != hwnd) {
        {
            Global& g = global();
            std::lock_guard lock(g.mutex);
            g.foreground = hwnd;
        }
        activate(hwnd, false);
    }
}

// On the thread: another program has the keyboard, unless the program
// asked to be in front after the desktop said so. Posted messages come
// before input: the tray's click that opens a menu is handled before the
// word of the focus a closed window left to the root, which would close
// the menu at once.
void lose_desktop_focus(unsigned requests_then) {
    {
        Global& g = global();
        std::lock_guard lock(g.mutex);
        if (g.foreground_requests != requests_then) return;
    }
    QueuePtr q = current_queue();
    HWND old = q->active;
    if (old == nullptr) return;
    {
        Global& g = global();
        std::lock_guard lock(g.mutex);
        if (g.foreground == old) g.foreground = nullptr;
    }
    activate(nullptr, false);
    tell_activate_app(q, false);
}

// The shared path of SetActiveWindow and the desktop's focus events; returns the window that was
// active before. `tell_backend` is false when the desktop itself caused the change. It sets no
// focus in the new window.
HWND activate(HWND hWnd, bool tell_backend) {
    QueuePtr q = current_queue();
    HWND old = q->active;
    if (hWnd == old) return old;
    // Set before any message goes out, so that handlers see the new active window and a nested
    // call for the same window returns at once.
    q->active = hWnd;
    {
        Global& g = global();
        std::lock_guard lock(g.mutex);
        if (hWnd != nullptr) g.foreground = hWnd;
    }
    if (hWnd != nullptr && tell_backend) backend().window_activated(hWnd);
    // The window losing activation hears it while its focus is still in
    // place, as on the platform: a dialog remembers its focused control.
    send_deactivation(old, hWnd);
    // Only a focus inside the old window is taken away; if a handler has already moved it
    // elsewhere, it stays. It is cleared before WM_KILLFOCUS, so GetFocus gives null in that
    // handler.
    if (old != nullptr && q->focus != nullptr && (q->focus == old || IsChild(old, q->focus))) {
        HWND f = q->focus;
        q->focus = nullptr;
        if (IsWindow(f)) SendMessageA(f, WM_KILLFOCUS, 0, 0);
    }
    send_activation(old, hWnd);
    return old;
}

} // namespace

// Follows a disabled window to a visible window it owns, until an enabled one is reached. If a
// main window is disabled by box A, and A by its own box B, the answer is B. A disabled window
// that owns nothing visible is returned itself. The limit of 16 steps ends a cycle of owners.
HWND modal_top(HWND top) {
    for (int depth = 0; depth < 16 && top != nullptr && !IsWindowEnabled(top); ++depth) {
        HWND next = nullptr;
        for (HWND h : top_level_windows()) {
            WindowPtr w = find_window(h);
            if (!w || w->owner != top || (w->style & WS_VISIBLE) == 0) continue;
            // Takes the first owned window in the order of the list, unless a later one is enabled
            // and this one is not.
            if (next == nullptr || (IsWindowEnabled(h) && !IsWindowEnabled(next))) next = h;
        }
        if (next == nullptr) break;
        top = next;
    }
    return top;
}

void desktop_focus(HWND top) {
    WPARAM requests;
    HWND foreground;
    {
        Global& g = global();
        std::lock_guard lock(g.mutex);
        requests = g.foreground_requests;
        foreground = g.foreground;
    }
    HWND target = top != nullptr ? top : foreground;
    QueuePtr q = target != nullptr ? queue_of_window(target) : nullptr;
    if (!q) return;
    {
        std::lock_guard lock(q->mutex);
        q->input.push_back(MSG{top, top != nullptr ? desktop_focus_in : desktop_focus_out, requests, 0, GetTickCount(), POINT{}});
    }
    wake_queue(q);
}

// The cursor position and the asynchronous button state change at once, even when no window is
// there to take the event. The rest waits until the owning thread retrieves the message.
void mouse_event(UINT message, POINT screen, WPARAM buttons) {
    Global& g = global();
    HWND capture;
    {
        std::lock_guard lock(g.mutex);
        g.cursor = screen;
        capture = g.capture;
        auto set = [&](int vk, bool on) {
            if (on) g.async_keys[vk] |= 0x80;
            else g.async_keys[vk] &= static_cast<BYTE>(~0x80);
        };
        set(VK_LBUTTON, buttons & MK_LBUTTON);
        set(VK_RBUTTON, buttons & MK_RBUTTON);
        set(VK_MBUTTON, buttons & MK_MBUTTON);
    }
    WindowPtr target = capture != nullptr ? find_window(capture) : nullptr;
    if (target) target = top_level_of(target);
    if (!target) target = top_level_at(screen);
    if (!target) return;
    if (capture != nullptr) {
        // Captured input keeps its window; the top-level only picks the queue.
        WindowPtr captured = find_window(capture);
        if (captured) {
            std::lock_guard lock(captured->queue->mutex);
            captured->queue->input.push_back(MSG{target->handle, message, buttons, 0, GetTickCount(), screen});
        }
        wake_queue(captured ? captured->queue : nullptr);
        return;
    }
    post_raw(target, message, buttons, screen);
}

void wheel_event(POINT screen, int delta, WPARAM keys) {
    Global& g = global();
    HWND foreground;
    {
        std::lock_guard lock(g.mutex);
        g.cursor = screen;
        foreground = g.foreground;
    }
    QueuePtr q = foreground != nullptr ? queue_of_window(foreground) : nullptr;
    if (!q) return;
    // The delta goes through a signed 16-bit value into the high word: -120 with no keys gives
    // 0xFF880000.
    WPARAM wp = MAKEWPARAM(static_cast<WORD>(keys), static_cast<WORD>(static_cast<short>(delta)));
    {
        std::lock_guard lock(q->mutex);
        q->input.push_back(MSG{nullptr, WM_MOUSEWHEEL, wp, MAKELPARAM(screen.x, screen.y),
                               GetTickCount(), screen});
    }
    wake_queue(q);
}

void key_event(UINT vk, bool down, const std::optional<std::string>& text) {
    Global& g = global();
    HWND foreground;
    bool alt, control;
    bool was_down;
    {
        std::lock_guard lock(g.mutex);
        BYTE& state = g.async_keys[vk & 0xFF];
        was_down = (state & 0x80) != 0;
        if (down && !was_down) state ^= 0x01; // the locks' toggles, for keyboard_state()
        if (down) state |= 0x80;
        else state &= static_cast<BYTE>(~0x80);
        foreground = g.foreground;
        alt = (g.async_keys[VK_MENU] & 0x80) != 0;
        control = (g.async_keys[VK_CONTROL] & 0x80) != 0;
    }
    QueuePtr q = foreground != nullptr ? queue_of_window(foreground) : nullptr;
    if (!q) return;
    bool system = (alt && !control) || vk == VK_F10 || (vk == VK_MENU && !control);
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    LPARAM lp = 1;
    if (alt) lp |= 1L << 29;
    if (was_down) lp |= 1L << 30;
    if (!down) lp |= 1L << 30 | static_cast<LPARAM>(1u << 31);
    DWORD time = GetTickCount();
    {
        std::lock_guard lock(q->mutex);
        q->input.push_back(MSG{nullptr, message, vk, lp, time, g.cursor});
        if (down && text) {
            // Presses that no one translated (a dialog's Tab) leave theirs.
            constexpr size_t kept = 64;
            if (q->key_texts.size() >= kept) q->key_texts.pop_front();
            q->key_texts.push_back(KeyText{vk, lp, time, *text});
        }
    }
    wake_queue(q);
}

void keyboard_state(const KeyboardState& now, bool locks) {
    WPARAM state = locks ? locks_known : 0;
    for (size_t i = 0; i < std::size(synced_keys); ++i)
        if (now.*synced_keys[i].field) state |= WPARAM{1} << i;
    {
        Global& g = global();
        std::lock_guard lock(g.mutex);
        if (!differs(g.async_keys, state)) return;
        apply_sync(g.async_keys, state);
    }
    // Every thread with windows, not only the foreground's: the focus may
    // be coming back to one that nothing is in front of yet.
    std::vector<QueuePtr> queues;
    for (HWND h : top_level_windows()) {
        WindowPtr w = find_window(h);
        if (w && std::find(queues.begin(), queues.end(), w->queue) == queues.end()) queues.push_back(w->queue);
    }
    for (const QueuePtr& q : queues) {
        {
            std::lock_guard lock(q->mutex);
            q->input.push_back(MSG{nullptr, keyboard_sync, state, 0, GetTickCount(), POINT{}});
        }
        wake_queue(q);
    }
}

bool cook(MSG& msg) {
    if (msg.message == desktop_focus_in) {
        take_desktop_focus(msg.hwnd);
        return false;
    }
    if (msg.message == desktop_focus_out) {
        lose_desktop_focus(static_cast<unsigned>(msg.wParam));
        return false;
    }
    if (msg.message == keyboard_sync) {
        cook_sync(msg);
        return false;
    }
    if (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK) return cook_mouse(msg);
    if (msg.message >= WM_KEYDOWN && msg.message <= WM_SYSKEYUP) return cook_key(msg);
    if (msg.message == WM_MOUSEWHEEL) return cook_wheel(msg);
    return true;
}

// Drops the references to a window that goes away, so later input is not aimed at a dead handle.
// Focus and active window are cleared in the calling thread's queue, so this belongs on the
// window's own thread.
void forget_window(HWND hwnd) {
    Global& g = global();
    {
        std::lock_guard lock(g.mutex);
        if (g.capture == hwnd) g.capture = nullptr;
        if (g.foreground == hwnd) g.foreground = nullptr;
        if (g.last_down_window == hwnd) g.last_down_window = nullptr;
    }
    QueuePtr q = current_queue();
    std::lock_guard lock(q->mutex);
    if (q->focus == hwnd) q->focus = nullptr;
    if (q->active == hwnd) q->active = nullptr;
}

// The character a key types on a US layout, or 0 for none.
int character_of(UINT vk, bool shift, bool control, bool caps) {
    if (vk >= 'A' && vk <= 'Z') {
        // Control letters count from 1: Ctrl+C gives 67 - 65 + 1 = 3. Shift and Caps Lock do not
        // matter here.
        if (control) return static_cast<int>(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other: both together give a small letter.
        bool upper = shift != caps;
        return static_cast<int>(upper ? vk : vk - 'A' + 'a');
    }
    // Caps Lock has no effect from here on, and Ctrl with anything but a letter types nothing,
    // Enter and Space included.
    if (control) return 0;
    static const char digits[] = "0123456789";
    static const char shifted_digits[] = ")!@#$%^&*(";
    if (vk >= '0' && vk <= '9') return shift ? shifted_digits[vk - '0'] : digits[vk - '0'];
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return digits[vk - VK_NUMPAD0];
    struct Oem {
        UINT vk;
        char plain, shifted;
    };
    static const Oem oem[] = {{VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
                              {VK_OEM_MINUS, '-', '_'},  {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
                              {VK_OEM_3, '`', '~'},      {VK_OEM_4, '[', '{'},    {VK_OEM_5, '\\', '|'},
                              {VK_OEM_6, ']', '}'},      {VK_OEM_7, '\'', '"'},   {VK_MULTIPLY, '*', '*'},
                              {VK_ADD, '+', '+'},        {VK_SUBTRACT, '-', '-'}, {VK_DECIMAL, '.', '.'},
                              {VK_DIVIDE, '/', '/'}};
    for (const Oem& o : oem)
        if (o.vk == vk) return shift ? o.shifted : o.plain;
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_TAB: return '\t';
    case VK_BACK: return 8;
    case VK_ESCAPE: return 27;
    }
    return 0;
}

} // namespace layer::input

using namespace layer;
using namespace layer::input;

HWND WINAPI SetCapture(HWND hWnd) {
    Global& g = global();
    HWND old, now;
    {
        std::lock_guard lock(g.mutex);
        old = g.capture;
        // Null or a handle that is no window ends the capture instead of setting one.
        now = g.capture = IsWindow(hWnd) ? hWnd : nullptr;
    }
    // The backend hears only of capture starting or ending, not of it passing from one window to
    // another.
    if ((old != nullptr) != (now != nullptr)) backend().capture_changed(now != nullptr);
    if (old != nullptr && old != hWnd && IsWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return old;
}

BOOL WINAPI ReleaseCapture(void) {
    Global& g = global();
    HWND old;
    {
        std::lock_guard lock(g.mutex);
        old = g.capture;
        g.capture = nullptr;
    }
    if (old != nullptr) backend().capture_changed(false);
    // The capture is already cleared and the lock released, so the handler may call GetCapture or
    // SetCapture itself.
    if (old != nullptr && IsWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND WINAPI GetCapture(void) {
    Global& g = global();
    std::lock_guard lock(g.mutex);
    return g.capture;
}

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
    if (lpPoint == nullptr) return FALSE;
    Global& g = global();
    std::lock_guard lock(g.mutex);
    *lpPoint = g.cursor;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int X, int Y) {
    Global& g = global();
    std::lock_guard lock(g.mutex);
    g.cursor = POINT{X, Y};
    return TRUE;
}

HWND WINAPI GetFocus(void) { return current_queue()->focus; }

HWND WINAPI SetFocus(HWND hWnd) {
    QueuePtr q = current_queue();
    HWND old = q->focus;
    if (hWnd == old) return old;
    if (hWnd != nullptr) {
        WindowPtr w = checked_window(hWnd);
        // The focus belongs to the thread's queue, so a window of another thread is refused.
        if (!w || w->queue != q) return nullptr;
        WindowPtr top = top_level_of(w);
        if (top && q->active != top->handle) SetActiveWindow(top->handle);
        // Activating the top-level window runs handlers that may move the focus, perhaps to this
        // very window. Without reading it again, WM_KILLFOCUS would go to the wrong window.
        old = q->focus;
        if (q->focus == hWnd) return old;
    }
    if (old != nullptr && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    // Recorded before WM_SETFOCUS, so GetFocus in that handler gives the new window.
    q->focus = hWnd;
    if (hWnd != nullptr) SendMessageA(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND WINAPI GetActiveWindow(void) { return current_queue()->active; }

HWND WINAPI SetActiveWindow(HWND hWnd) {
    QueuePtr q = current_queue();
    if (hWnd == q->active) return hWnd;
    if (hWnd != nullptr) {
        WindowPtr w = checked_window(hWnd);
        if (!w || w->queue != q) return nullptr;
        // A child stands for its top-level window, since only those become active.
        WindowPtr top = top_level_of(w);
        hWnd = top ? top->handle : hWnd;
        // Not a window that a modal box disabled: the box, which has the keys.
        hWnd = modal_top(hWnd);
    }
    return activate(hWnd, true);
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
    WindowPtr w = checked_window(hWnd);
    if (!w) return FALSE;
    WindowPtr top = top_level_of(w);
    if (!top) return FALSE;
    HWND target = modal_top(top->handle);
    {
        Global& g = global();
        std::lock_guard lock(g.mutex);
        g.foreground = target;
        ++g.foreground_requests;
    }
    backend().window_activated(target);
    if (top->queue == current_queue()) SetActiveWindow(target);
    return TRUE;
}

HWND WINAPI GetForegroundWindow(void) {
    Global& g = global();
    std::lock_guard lock(g.mutex);
    return g.foreground;
}

SHORT WINAPI GetKeyState(int nVirtKey) {
    QueuePtr q = current_queue();
    std::lock_guard lock(q->mutex);
    BYTE state = q->key_state[nVirtKey & 0xFF];
    // The down bit moves to the sign and the toggle stays in bit 0: 0x81 becomes 0x8001, which is
    // negative as a SHORT.
    return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

// The state as events arrive, not as this thread has retrieved them; it carries no toggle bit.
SHORT WINAPI GetAsyncKeyState(int vKey) {
    Global& g = global();
    std::lock_guard lock(g.mutex);
    return (g.async_keys[vKey & 0xFF] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

UINT WINAPI GetDoubleClickTime(void) { return 500; }

HWND WINAPI WindowFromPoint(POINT Point) {
    WindowPtr top = top_level_at(Point);
    if (!top) return nullptr;
    // Sends no WM_NCHITTEST, so a transparent static is found here although cook_mouse would pass
    // it over.
    return deepest_at(top, Point)->handle;
}

// Looks at direct children only, hidden and disabled ones included. A point in the client area but
// on no child gives the parent; one outside it gives null.
HWND WINAPI ChildWindowFromPoint(HWND hWndParent, POINT Point) {
    WindowPtr w = checked_window(hWndParent);
    if (!w) return nullptr;
    POINT screen = Point;
    ClientToScreen(hWndParent, &screen);
    RECT client = w->client_rect();
    if (!PtInRect(&client, Point)) return nullptr;
    std::lock_guard lock(window_lock());
    for (HWND c : w->children) {
        RECT r;
        GetWindowRect(c, &r);
        if (PtInRect(&r, screen)) return c;
    }
    return hWndParent;
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
    Global& g = global();
    HCURSOR old;
    {
        std::lock_guard lock(g.mutex);
        old = g.current_cursor;
        g.current_cursor = hCursor;
    }
    // Windows tend to set the same cursor on each WM_SETCURSOR, which cook_mouse sends as the
    // mouse moves, so the backend is called only for a real change.
    if (hCursor != old) backend().cursor_changed(hCursor);
    return old;
}

HCURSOR WINAPI GetCursor(void) {
    Global& g = global();
    std::lock_guard lock(g.mutex);
    return g.current_cursor;
}
