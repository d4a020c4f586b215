// The few sd-bus calls the layer makes (logind's power off, timedated's
// clock), from libsystemd loaded when first asked for. Linked in, it and
// what it pulls in (gcrypt, the compressors) keep nearly a megabyte
// resident in every run, and most runs never talk to the system bus.
#pragma once

#include <systemd/sd-bus.h>

namespace layer::system_bus {

struct Calls {
    decltype(&::sd_bus_open_system) open_system;
    decltype(&::sd_bus_call_method) call_method;
    decltype(&::sd_bus_error_has_name) error_has_name;
    decltype(&::sd_bus_error_free) error_free;
    decltype(&::sd_bus_unref) unref;
    decltype(&::sd_bus_flush_close_unref) flush_close_unref;
};

// Null when the library or one of the calls is missing; loaded once.
const Calls* calls();

} // namespace layer::system_bus
