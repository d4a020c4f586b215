// The visual a tray host offers its icons (_NET_SYSTEM_TRAY_VISUAL on its
// selection owner's window): a 32-bit one with alpha lets an icon draw
// with real transparency, over whatever the panel shows behind it.
#pragma once

#include "backend/x11/connection.h"

#include <optional>

namespace layer::x11 {

struct TrayVisual {
    Visual* visual = nullptr;
    int depth = 0;
};

// The host's visual when it is a 32-bit TrueColor one with an alpha channel.
std::optional<TrayVisual> argb_tray_visual(const Connection& c, XWindow host);

} // namespace layer::x11
