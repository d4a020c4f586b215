/*
 * Fills a table of sd-bus functions from libsystemd at first use, so that callers reach the
 * library through pointers and need no link to it.
 */
#include "kernel/system_bus.h"

#include "kernel/late_library.h"

namespace layer::system_bus {

// The && chain makes the load all or nothing: one missing function fails the whole table.
const Calls* calls() {
    static const Calls* const loaded = load_late_library<Calls>("libsystemd.so.0", [](void* library, Calls& c) {
        return find_call(library, "sd_bus_open_system", c.open_system) &&
               find_call(library, "sd_bus_call_method", c.call_method) &&
               find_call(library, "sd_bus_error_has_name", c.error_has_name) &&
               find_call(library, "sd_bus_error_free", c.error_free) &&
               find_call(library, "sd_bus_unref", c.unref) &&
               find_call(library, "sd_bus_flush_close_unref", c.flush_close_unref);
    });
    return loaded;
}

} // namespace layer::system_bus
