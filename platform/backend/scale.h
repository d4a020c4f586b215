// The desktop's density as a scale of the program's 96-DPI pixels. The
// program never sees it: windows are made at this many device pixels to
// each of its own, the painter draws at that resolution, and the pointer
// comes back divided (x11_backend.cpp converts at the X boundary).
#pragma once

#include <optional>
#include <string_view>

namespace layer {

// The scale for the next window made: DAWNRIG_SCALE, else GDK_SCALE, else
// QT_SCALE_FACTOR, else what the backend reads from the desktop (Xft.dpi
// over 96), else 1. Read afresh at each call, so a change is taken at the
// next window.
double desktop_scale();

// A scale as a setting writes it ("2", "1.5"); nothing for what is no
// scale the layer draws at (below 1, above 4, not a number).
std::optional<double> parse_scale(std::string_view text);

// A scale from an Xft.dpi resource line in the X server's resource text
// ("Xft.dpi:\t144"), or nothing when the text has none.
std::optional<double> scale_of_resources(std::string_view resources);

} // namespace layer
