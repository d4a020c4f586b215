// The headless backend: surfaces stay in memory, where tests read them; the
// screen is a fixed 1024 x 768.
#include "backend/backend.h"
#include "backend/headless/tray_recorder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace layer {
namespace {

class Headless final : public Backend {
public:
    const char* name() const override { return "headless"; }
    SIZE screen_size() override { return SIZE{1024, 768}; }

    bool tray_host() override { return true; }
    RECT tray_rect() override { return headless::tray_strip(screen_size()); }
    bool tray_add(const TrayIcon& icon) override { return headless::tray_add(icon); }
    bool tray_modify(const TrayIcon& icon) override { return headless::tray_modify(icon); }
    void tray_delete(HWND hwnd, UINT id) override { headless::tray_delete(hwnd, id); }
};

std::unique_ptr<Backend> choose() {
    // Only the headless backend is built so far: anything but an explicit
    // choice of it is told, in one line, that there are no windows.
    const char* setting = std::getenv("DAWNRIG_BACKEND");
    if (setting == nullptr || std::strcmp(setting, "headless") != 0)
        std::fprintf(stderr, "dawnrig: no display backend; running headless (alarm, chime and scheduler work)\n");
    return std::make_unique<Headless>();
}

} // namespace

Backend& backend() {
    static std::unique_ptr<Backend> instance = choose();
    return *instance;
}

} // namespace layer
