// The tip of a notification-area icon, as a classic desktop shows it: once
// the pointer has rested on the icon for the hover time (the layer's
// clock), in the dialog font, beside the icon on the side away from the
// screen's nearest edge, never over the icon.
#pragma once

#include "backend/x11/connection.h"
#include "backend/x11/screens.h"
#include "win32/types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace layer::x11 {

class TrayTip {
public:
    TrayTip(const Connection& c, std::function<ScreenLayout()> screens) : c_(c), screens_(std::move(screens)) {}
    ~TrayTip();
    TrayTip(const TrayTip&) = delete;
    TrayTip& operator=(const TrayTip&) = delete;

    // The pointer came onto an icon lying at `icon` on the screen.
    void hover(const RECT& icon, const std::string& text);
    // The pointer left, a button went down, or the icon went.
    void hide();
    // Shows the tip when its time has come; then the milliseconds until it
    // is due, or -1 when none is waiting.
    int poll();
    bool is_window(XWindow w) const { return w != 0 && w == window_; }
    // True when the event was the tip window's.
    bool handle(const XEvent& e);

private:
    void show();
    void paint();

    const Connection& c_;
    std::function<ScreenLayout()> screens_;
    bool armed_ = false;
    uint64_t due_ = 0;
    RECT icon_{};
    std::string text_;
    XWindow window_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_; // 0x00RRGGBB, as drawn
};

} // namespace layer::x11
