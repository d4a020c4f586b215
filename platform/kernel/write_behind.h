// Writes that the layer gathers in memory and puts on disk later in one
// go: the registry's hive (registry/store.h). A thread that leaves such a
// write behind owes it until it next waits for messages (user/messages.cpp),
// until it ends, or until the process ends, whichever comes first. A
// writer writes what every thread left, so a thread that comes to settle
// after another has written finds nothing left to do.
#pragma once

namespace layer::write_behind {

enum class Occasion { wait, end };
using Writer = void (*)(Occasion);

// The calling thread owes a call of `writer`.
void owe(Writer writer);
// Calls what the calling thread owes; nearly free when it owes nothing.
void settle(Occasion occasion);
// Calls every writer that any thread ever owed, for the end of the
// process: exit, ExitProcess, a quit signal that ends it at once.
void settle_all();

} // namespace layer::write_behind
