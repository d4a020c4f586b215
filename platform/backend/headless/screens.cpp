/*
 * Keeps the monitor list that tests replace behind one mutex and hands out copies, so readers use
 * them without the lock.
 */
#include "backend/headless/screens.h"

#include <mutex>

namespace layer::headless {
namespace {

struct Screens {
    std::mutex mutex;
    std::vector<Monitor> monitors;
};

Screens& screens() {
    static Screens s;
    return s;
}

const Monitor standard{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 768}, true};

} // namespace

std::vector<Monitor> monitors() {
    std::lock_guard lock(screens().mutex);
    if (screens().monitors.empty()) return {standard};
    return screens().monitors;
}

SIZE primary_size() {
    // monitors() takes the non-recursive mutex itself, so it must not be held here.
    for (const Monitor& m : monitors())
        if (m.primary) return SIZE{m.rect.right - m.rect.left, m.rect.bottom - m.rect.top};
    // Reached when a non-empty list marks no monitor as primary.
    return SIZE{1024, 768};
}

void set_monitors(std::vector<Monitor> all) {
    std::lock_guard lock(screens().mutex);
    screens().monitors = std::move(all);
}

} // namespace layer::headless
