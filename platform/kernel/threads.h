// Threads made with CreateThread: detached POSIX threads whose handle is a
// kernel object that is signalled, with the thread's exit code, when the
// start routine returns.
#pragma once

#include "kernel/handles.h"

namespace layer::threads {

class Thread final : public handles::Waitable {
public:
    std::mutex id_mutex; // guards id and exit_code
    std::condition_variable id_known;
    DWORD id = 0;
    DWORD exit_code = STILL_ACTIVE;
};

// Threads made with CreateThread whose start routine has not returned.
size_t running();

} // namespace layer::threads
