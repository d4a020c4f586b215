// The caption animations that DrawAnimatedRects has drawn, kept for the
// test API: a program's animations leave nothing on a headless screen.
#pragma once

#include "win32/types.h"

#include <vector>

namespace layer::caption_animations {

struct Flight {
    RECT from, to;
};

void record(const RECT& from, const RECT& to);
std::vector<Flight> recorded();
void forget();

} // namespace layer::caption_animations
