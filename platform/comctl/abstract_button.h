// What every kind of button does with the mouse and the keyboard: a press
// with the left button captures the mouse and shows the button pressed
// while the pointer is over it (dragging off releases it, dragging back
// presses it again); Space presses it until released; a press that ends
// over the button, or with Space, activates it. Losing the focus or the
// capture, or being disabled, ends a press without activating. Subclasses
// show the state and say what activation does.
#pragma once

#include "win32.h"

namespace layer::controls {

class AbstractButton {
  public:
    explicit AbstractButton(HWND hwnd) : hwnd_(hwnd) {}
    virtual ~AbstractButton() = default;
    AbstractButton(const AbstractButton&) = delete;
    AbstractButton& operator=(const AbstractButton&) = delete;

    HWND hwnd() const { return hwnd_; }
    bool is_pressed() const { return pressed_; }
    bool has_focus() const { return focused_; }

    // The input messages of a press (mouse, Space, focus, capture,
    // WM_ENABLE); false for every other message.
    bool handle_input(UINT msg, WPARAM wp, LPARAM lp);

    // Shows the button pressed or not, as BM_SETSTATE asks, without a press.
    void set_pressed(bool pressed);

  protected:
    virtual void pressed_changed() = 0;
    virtual void focus_changed(bool gained, HWND other) = 0;
    virtual void activate() = 0;
    virtual bool can_be_pressed() const { return true; }

  private:
    void mouse_down();
    void mouse_move(POINT at);
    void mouse_up(POINT at);
    void space_down();
    void space_up();
    void cancel();
    bool inside(POINT at) const;

    HWND hwnd_;
    bool pressed_ = false;
    bool focused_ = false;
    bool mouse_held_ = false;
    bool space_held_ = false;
};

} // namespace layer::controls
