#include "kernel/system_bus.h"

#include <dlfcn.h>

namespace layer::system_bus {
namespace {

template <class F> bool find(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));
    return out != nullptr;
}

const Calls* load() {
    // Never closed: the calls may be made again at any time.
    void* library = dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static Calls c;
    bool all = find(library, "sd_bus_open_system", c.open_system) &&
               find(library, "sd_bus_call_method", c.call_method) &&
               find(library, "sd_bus_error_has_name", c.error_has_name) &&
               find(library, "sd_bus_error_free", c.error_free) &&
               find(library, "sd_bus_unref", c.unref) &&
               find(library, "sd_bus_flush_close_unref", c.flush_close_unref);
    return all ? &c : nullptr;
}

} // namespace

const Calls* calls() {
    static const Calls* const loaded = load();
    return loaded;
}

} // namespace layer::system_bus
