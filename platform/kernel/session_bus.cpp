/*
 * Resolves the sd-bus functions at run time into one table of pointers that the whole process
 * shares. The first use of calls() does the loading, and later uses return the same result.
 * Callers must test that result for null and then reach the library through the table's members.
 * vtable_start() takes a loaded table, so calls() has to succeed before an object's vtable can be
 * built.
 */
#include "kernel/session_bus.h"

#include "kernel/late_library.h"

namespace layer::session_bus {

const Calls* calls() {
    // The static is initialised once, even when several threads arrive together. A failure is kept
    // as well: a library that was missing the first time is not looked for again in this process.
    static const Calls* const loaded = load_late_library<Calls>("libsystemd.so.0", [](void* library, Calls& c) {
        // The chain stops at the first name not found, so the table is complete or not offered at
        // all. A member added to Calls needs its own line here, or it would be used without having
        // been resolved. The last entry, vtable_format, is a variable of the library and not a
        // function.
        return find_call(library, "sd_bus_open_user", c.open_user) &&
               find_call(library, "sd_bus_flush_close_unref", c.flush_close_unref) &&
               find_call(library, "sd_bus_flush", c.flush) &&
               find_call(library, "sd_bus_get_fd", c.get_fd) &&
               find_call(library, "sd_bus_get_events", c.get_events) &&
               find_call(library, "sd_bus_get_timeout", c.get_timeout) &&
               find_call(library, "sd_bus_process", c.process) &&
               find_call(library, "sd_bus_get_unique_name", c.get_unique_name) &&
               find_call(library, "sd_bus_request_name_async", c.request_name_async) &&
               find_call(library, "sd_bus_add_object_vtable", c.add_object_vtable) &&
               find_call(library, "sd_bus_add_match", c.add_match) &&
               find_call(library, "sd_bus_set_method_call_timeout", c.set_method_call_timeout) &&
               find_call(library, "sd_bus_call_method", c.call_method) &&
               find_call(library, "sd_bus_call_method_async", c.call_method_async) &&
               find_call(library, "sd_bus_emit_signal", c.emit_signal) &&
               find_call(library, "sd_bus_emit_properties_changed_strv", c.emit_properties_changed_strv) &&
               find_call(library, "sd_bus_reply_method_return", c.reply_method_return) &&
               find_call(library, "sd_bus_reply_method_errorf", c.reply_method_errorf) &&
               find_call(library, "sd_bus_message_new_method_return", c.message_new_method_return) &&
               find_call(library, "sd_bus_send", c.send) &&
               find_call(library, "sd_bus_message_ref", c.message_ref) &&
               find_call(library, "sd_bus_message_unref", c.message_unref) &&
               find_call(library, "sd_bus_message_append", c.message_append) &&
               find_call(library, "sd_bus_message_append_array", c.message_append_array) &&
               find_call(library, "sd_bus_message_open_container", c.message_open_container) &&
               find_call(library, "sd_bus_message_close_container", c.message_close_container) &&
               find_call(library, "sd_bus_message_enter_container", c.message_enter_container) &&
               find_call(library, "sd_bus_message_exit_container", c.message_exit_container) &&
               find_call(library, "sd_bus_message_read", c.message_read) &&
               find_call(library, "sd_bus_message_read_strv", c.message_read_strv) &&
               find_call(library, "sd_bus_message_skip", c.message_skip) &&
               find_call(library, "sd_bus_message_peek_type", c.message_peek_type) &&
               find_call(library, "sd_bus_message_is_method_error", c.message_is_method_error) &&
               find_call(library, "sd_bus_message_get_bus", c.message_get_bus) &&
               find_call(library, "sd_bus_message_get_sender", c.message_get_sender) &&
               find_call(library, "sd_bus_message_get_member", c.message_get_member) &&
               find_call(library, "sd_bus_slot_unref", c.slot_unref) &&
               find_call(library, "sd_bus_error_free", c.error_free) &&
               find_call(library, "sd_bus_object_vtable_format", c.vtable_format);
    });
    return loaded;
}

sd_bus_vtable vtable_start(const Calls& c) {
    // Zeroed first, so that the members not set below hold no stray values.
    sd_bus_vtable start{};
    start.type = _SD_BUS_VTABLE_START;
    // Tells the library how far apart the entries are in the layout this program was compiled
    // with.
    start.x.start.element_size = sizeof(sd_bus_vtable);
    // Declares that the table's entries may carry parameter names.
    start.x.start.features = _SD_BUS_VTABLE_PARAM_NAMES;
    // The header's macro names the library's variable directly, which would need libsystemd at
    // link time; the address found at run time takes its place.
    start.x.start.vtable_format_reference = c.vtable_format;
    return start;
}

} // namespace layer::session_bus
