// The headless backend: surfaces stay in memory, where tests read them; the
// screen is a fixed 1024 x 768.
#include "backend/backend.h"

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
};

std::unique_ptr<Backend> choose() {
    const char* setting = std::getenv("DAWNRIG_BACKEND");
    if (setting != nullptr && *setting != 0 && std::strcmp(setting, "headless") != 0)
        std::fprintf(stderr, "dawnrig: backend \"%s\" is not available; running headless\n", setting);
    return std::make_unique<Headless>();
}

} // namespace

Backend& backend() {
    static std::unique_ptr<Backend> instance = choose();
    return *instance;
}

} // namespace layer
