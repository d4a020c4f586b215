// The choice of backend, made once per process: DAWNRIG_BACKEND names one;
// unset, the X11 backend is taken when a display answers and the headless
// one otherwise, with a line on standard error that says so.
#include "backend/backend.h"
#include "backend/headless/headless.h"
#include "backend/x11/x11_backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace layer {
namespace {

Backend* choose() {
    const char* setting = std::getenv("DAWNRIG_BACKEND");
    if (setting != nullptr && std::strcmp(setting, "headless") == 0) return make_headless();
    if (setting != nullptr && *setting != 0 && std::strcmp(setting, "x11") != 0)
        std::fprintf(stderr, "dawnrig: unknown DAWNRIG_BACKEND \"%s\"\n", setting);
    if (Backend* x = x11::open_display()) return x;
    std::fprintf(stderr, "dawnrig: no X display answers; running headless (alarm, chime and scheduler work)\n");
    return make_headless();
}

} // namespace

// Never destroyed: the X11 backend's thread runs until the process ends.
Backend& backend() {
    static Backend* instance = choose();
    return *instance;
}

} // namespace layer
