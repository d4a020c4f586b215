// Rectangle arithmetic of the drawing code (surface pixels, right and
// bottom outside), inline for the paths every shape takes.
#pragma once

#include "win32/types.h"

#include <algorithm>

namespace layer {

inline bool is_empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

inline RECT unite(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

inline RECT intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

inline bool overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

inline bool touch_or_overlap(const RECT& a, const RECT& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// `into` grown to cover `r`; an empty `into` becomes `r`.
inline void cover(RECT& into, const RECT& r) { into = is_empty(into) ? r : unite(into, r); }

} // namespace layer
