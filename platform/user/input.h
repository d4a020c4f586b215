// Mouse and keyboard input. Backends and the test API hand in raw events;
// they are queued for the thread of the window they concern and turned into
// the messages a window gets (hit-testing, capture, double clicks, the
// cursor, activation) when that thread retrieves them, as on the platform.
#pragma once

#include "win32.h"

#include <optional>
#include <string>

namespace layer::input {

// A mouse event at a screen point: message is the client form
// (WM_MOUSEMOVE, WM_LBUTTONDOWN, ...), buttons the MK_ state with it.
void mouse_event(UINT message, POINT screen, WPARAM buttons);

// A turn of the mouse wheel at a screen point by `delta` (WHEEL_DELTA a
// notch, forward positive), with the MK_ state of the buttons and keys.
// It goes to the focus window of the foreground window's thread.
void wheel_event(POINT screen, int delta, WPARAM keys);

// A key going down or up, by virtual-key code. `text` is what a press
// typed in the desktop's layout, as UTF-8 (empty: nothing); TranslateMessage
// makes it the WM_CHAR bytes. Without it (the test API's keys) the layer's
// own US table gives the character.
void key_event(UINT vk, bool down, const std::optional<std::string>& text = std::nullopt);

// The modifiers and locks as the desktop's keyboard has them now. A window
// manager may take a release (Alt after Alt+Tab): the keys found otherwise
// than the program saw them are set so, for GetAsyncKeyState at once and
// for the thread in order with the key messages before, with no message
// of their own. `locks` says whether the lock states are known too.
struct KeyboardState {
    bool shift = false, control = false, alt = false, win = false;
    bool caps_lock = false, num_lock = false;
};
void keyboard_state(const KeyboardState& state, bool locks);

// At retrieval: turns a raw input message into what the window gets.
// False when the event is dropped (a disabled window, an eaten click).
bool cook(MSG& msg);

// The desktop gave the keyboard to `top`, a top-level window of this
// process, or (nullptr) to another program. The window's thread activates
// it (or the enabled top of its modal chain) or deactivates its active
// window, with WM_NCACTIVATE, WM_ACTIVATE and WM_ACTIVATEAPP, when it next
// reads its queue. Any thread.
void desktop_focus(HWND top);

// The window that activation of the top-level `top` goes to: `top` while
// it is enabled, else the enabled window it owns that is shown (a modal
// box), down the chain of such windows.
HWND modal_top(HWND top);

// A window is going away: it loses focus, activation and capture.
void forget_window(HWND hwnd);

// The character a key makes with the current shift state; 0 for none.
int character_of(UINT vk, bool shift, bool control, bool caps);

} // namespace layer::input
