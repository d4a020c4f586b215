// Press, hover and keyboard behaviour of the buttons.
#include "comctl/abstract_button.h"

namespace layer::controls {

// Turns mouse, keyboard, focus and capture messages into one pressed state shared by the mouse and
// Space. The private steps note in mouse_held_ and space_held_ which input holds the button, and
// set_pressed tells the subclass when the look changes. Only mouse_up and space_up call activate;
// cancel ends either kind of press without it. A false return leaves the message to the caller, as
// WM_ENABLE does even after a cancel.
bool AbstractButton::handle_input(UINT msg, WPARAM wp, LPARAM lp) {
    POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: mouse_down(); return true;
    case WM_MOUSEMOVE: mouse_move(at); return true;
    case WM_LBUTTONUP: mouse_up(at); return true;
    case WM_KEYDOWN:
        if (wp != VK_SPACE) return false;
        space_down();
        return true;
    case WM_KEYUP:
        if (wp != VK_SPACE) return false;
        space_up();
        return true;
    case WM_CAPTURECHANGED:
        // Someone else took the mouse: the press is over, without a click.
        if (mouse_held_ && reinterpret_cast<HWND>(lp) != hwnd_) {
            mouse_held_ = false;
            set_pressed(false);
        }
        return true;
    case WM_SETFOCUS:
        focused_ = true;
        focus_changed(true, reinterpret_cast<HWND>(wp));
        return true;
    case WM_KILLFOCUS:
        focused_ = false;
        cancel();
        focus_changed(false, reinterpret_cast<HWND>(wp));
        return true;
    case WM_ENABLE:
        if (!wp) cancel();
        return false; // the look changes too
    }
    return false;
}

void AbstractButton::set_pressed(bool pressed) {
    // Moves that stay on the same side of the edge stop here, so pressed_changed runs once per
    // change.
    if (pressed_ == pressed) return;
    pressed_ = pressed;
    pressed_changed();
}

bool AbstractButton::inside(POINT at) const {
    RECT client;
    GetClientRect(hwnd_, &client);
    return PtInRect(&client, at) != FALSE;
}

void AbstractButton::mouse_down() {
    if (!can_be_pressed() || mouse_held_) return;
    if (GetFocus() != hwnd_) SetFocus(hwnd_);
    if (!IsWindow(hwnd_)) return;
    mouse_held_ = true;
    SetCapture(hwnd_);
    set_pressed(true);
}

void AbstractButton::mouse_move(POINT at) {
    if (mouse_held_) set_pressed(inside(at));
}

void AbstractButton::mouse_up(POINT at) {
    if (!mouse_held_) return;
    // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED comes back into handle_input and
    // would otherwise count as a lost press.
    mouse_held_ = false;
    bool click = pressed_ && inside(at);
    ReleaseCapture();
    set_pressed(false);
    // Comes last because the owner's reaction may destroy the button; no member is touched
    // afterwards.
    if (click) activate();
}

void AbstractButton::space_down() {
    // The key's repeats, and Space during a mouse press, change nothing.
    if (!can_be_pressed() || mouse_held_ || space_held_) return;
    space_held_ = true;
    set_pressed(true);
}

void AbstractButton::space_up() {
    if (!space_held_) return;
    space_held_ = false;
    // Read before set_pressed(false) clears it.
    bool click = pressed_;
    set_pressed(false);
    if (click) activate();
}

void AbstractButton::cancel() {
    space_held_ = false;
    if (mouse_held_) {
        mouse_held_ = false;
        ReleaseCapture();
    }
    set_pressed(false);
}

} // namespace layer::controls
