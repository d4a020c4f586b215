// The sd-bus calls of the user's session bus, where the notification-area
// icon is published to desktops that show tray icons as StatusNotifierItem
// (shell/status_notifier_item.h). Loaded from libsystemd on first use, as
// the system bus's calls are (kernel/system_bus.h), and only when a session
// bus is there to talk to.
#pragma once

#include <systemd/sd-bus.h>

namespace layer::session_bus {

struct Calls {
    decltype(&::sd_bus_open_user) open_user;
    decltype(&::sd_bus_flush_close_unref) flush_close_unref;
    decltype(&::sd_bus_flush) flush;
    decltype(&::sd_bus_get_fd) get_fd;
    decltype(&::sd_bus_get_events) get_events;
    decltype(&::sd_bus_get_timeout) get_timeout;
    decltype(&::sd_bus_process) process;
    decltype(&::sd_bus_get_unique_name) get_unique_name;
    decltype(&::sd_bus_request_name_async) request_name_async;
    decltype(&::sd_bus_add_object_vtable) add_object_vtable;
    decltype(&::sd_bus_add_match) add_match;
    decltype(&::sd_bus_set_method_call_timeout) set_method_call_timeout;
    decltype(&::sd_bus_call_method) call_method;
    decltype(&::sd_bus_call_method_async) call_method_async;
    decltype(&::sd_bus_emit_signal) emit_signal;
    decltype(&::sd_bus_emit_properties_changed_strv) emit_properties_changed_strv;
    decltype(&::sd_bus_reply_method_return) reply_method_return;
    decltype(&::sd_bus_reply_method_errorf) reply_method_errorf;
    decltype(&::sd_bus_message_new_method_return) message_new_method_return;
    decltype(&::sd_bus_send) send;
    decltype(&::sd_bus_message_ref) message_ref;
    decltype(&::sd_bus_message_unref) message_unref;
    decltype(&::sd_bus_message_append) message_append;
    decltype(&::sd_bus_message_append_array) message_append_array;
    decltype(&::sd_bus_message_open_container) message_open_container;
    decltype(&::sd_bus_message_close_container) message_close_container;
    decltype(&::sd_bus_message_enter_container) message_enter_container;
    decltype(&::sd_bus_message_exit_container) message_exit_container;
    decltype(&::sd_bus_message_read) message_read;
    decltype(&::sd_bus_message_read_strv) message_read_strv;
    decltype(&::sd_bus_message_skip) message_skip;
    decltype(&::sd_bus_message_peek_type) message_peek_type;
    decltype(&::sd_bus_message_is_method_error) message_is_method_error;
    decltype(&::sd_bus_message_get_bus) message_get_bus;
    decltype(&::sd_bus_message_get_sender) message_get_sender;
    decltype(&::sd_bus_message_get_member) message_get_member;
    decltype(&::sd_bus_slot_unref) slot_unref;
    decltype(&::sd_bus_error_free) error_free;
    const unsigned* vtable_format; // what SD_BUS_VTABLE_START points at
};

// Null when the library or one of the calls is missing; loaded once.
const Calls* calls();

// The first entry of an object's table, as SD_BUS_VTABLE_START makes it,
// but pointing at the loaded library's format.
sd_bus_vtable vtable_start(const Calls& c);

} // namespace layer::session_bus
