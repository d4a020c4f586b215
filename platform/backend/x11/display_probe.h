// Whether the X display named by $DISPLAY answers at all, asked on a
// socket of our own before Xlib connects: Xlib waits for ever for the
// answer to its connection setup, so a server that accepts and then says
// nothing would hang the program before it could run headless.
#pragma once

namespace layer::x11 {

enum class Probe {
    answers,    // the server replied to a connection setup (whatever it said)
    silent,     // it accepted the connection but said nothing in time
    unreachable // no server there, or a name this probe does not know: Xlib decides
};

// `display` as in $DISPLAY; waits at most `timeout_ms` of real time.
Probe probe_display(const char* display, int timeout_ms);

} // namespace layer::x11
