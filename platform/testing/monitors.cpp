/*
 * Replaces the headless monitors before announcing the change and pumping, so that code the pump
 * runs already finds the new layout.
 */
#include "dawnrig_test.h"

#include "backend/headless/screens.h"
#include "user/monitors.h"

namespace dawnrig::test {

void set_monitors(const std::vector<MonitorSetup>& monitors) {
    std::vector<layer::Monitor> all;
    for (const MonitorSetup& m : monitors) all.push_back(layer::Monitor{m.rect, m.work, m.primary});
    layer::headless::set_monitors(all);
    layer::display_changed(true, true);
    pump();
}

} // namespace dawnrig::test
