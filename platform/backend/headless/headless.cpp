// The headless backend: surfaces stay in memory, where tests read them; the
// screen is 1024 x 768, one monitor, unless a test sets others.
#include "backend/headless/headless.h"
#include "backend/headless/clipboard_store.h"
#include "backend/headless/screens.h"
#include "backend/headless/tray_recorder.h"

namespace layer {
namespace {

class Headless final : public Backend {
public:
    const char* name() const override { return "headless"; }
    SIZE screen_size() override { return headless::primary_size(); }
    std::vector<Monitor> monitors() override { return headless::monitors(); }

    bool tray_host() override { return true; }
    RECT tray_rect() override { return headless::tray_strip(screen_size()); }
    bool tray_add(const TrayIcon& icon) override { return headless::tray_add(icon); }
    bool tray_modify(const TrayIcon& icon) override { return headless::tray_modify(icon); }
    void tray_delete(HWND hwnd, UINT id) override { headless::tray_delete(hwnd, id); }

    void clipboard_set(std::optional<std::string> text) override { headless::clipboard_store(std::move(text)); }
    std::optional<std::string> clipboard_get() override { return headless::clipboard_load(); }
};

} // namespace

Backend* make_headless() { return new Headless; }

} // namespace layer
