// The test API's view of caption animations: the flights of a window's
// caption that DrawAnimatedRects drew, as when a window goes to the tray or
// comes from it.
#pragma once

#include "win32.h"

#include <vector>

namespace dawnrig::test {

struct CaptionAnimation {
    RECT from, to; // screen rectangles
};
// Every caption animation since the last reset(), in order, from every
// thread.
std::vector<CaptionAnimation> caption_animations();

} // namespace dawnrig::test
