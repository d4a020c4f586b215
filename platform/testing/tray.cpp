// The test API's view of the notification area: the headless tray's record
// and mouse events on its icons.
#include "dawnrig_test.h"

#include "backend/headless/tray_recorder.h"
#include "shell/notify_icon.h"

namespace dawnrig::test {

std::vector<TrayIconRecord> tray_icons() {
    std::vector<TrayIconRecord> out;
    for (const layer::TrayIcon& i : layer::headless::tray_icons())
        out.push_back(TrayIconRecord{i.hwnd, i.id, i.tip, i.icon});
    return out;
}

bool tray_mouse(HWND hwnd, UINT uid, UINT message) {
    if (!layer::shell::icon_mouse(hwnd, uid, message)) return false;
    pump();
    return true;
}

} // namespace dawnrig::test
