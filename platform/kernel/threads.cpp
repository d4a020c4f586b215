// CreateThread and the thread and process identities. A new thread reports
// its id before CreateThread returns, gets its alternate signal stack, and
// when its start routine returns, destroys the windows it still owns (as
// the platform does at thread exit); its handle becomes signalled once the
// thread's own clean-up is over.
#include "kernel/threads.h"

#include "kernel/failures.h"
#include "user/queue.h"
#include "user/window.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace layer::threads {
namespace {

std::atomic<size_t> running_count{0};

struct Start {
    std::shared_ptr<Thread> thread;
    LPTHREAD_START_ROUTINE routine;
    LPVOID parameter;
};

// The thread's first thread-local object, so destroyed last: the handle
// becomes signalled only when nothing of the thread runs any more, so that
// a process that ends after waiting for it does not end under its feet.
// A thread that ends the process (exit() from a filter) runs this too, but
// never returned from its routine: its handle stays unsignalled, as the
// process's other threads are to stop where they are.
struct Finish {
    std::shared_ptr<Thread> thread;
    bool returned = false;
    ~Finish() {
        if (thread && returned) thread->signal();
    }
};

void* run(void* arg) {
    thread_local Finish finish;
    Start start = *static_cast<Start*>(arg);
    delete static_cast<Start*>(arg);
    finish.thread = start.thread;
    {
        std::lock_guard lock(start.thread->id_mutex);
        start.thread->id = current_thread_id();
    }
    start.thread->id_known.notify_all();
    failures::prepare_thread();
    // An exception that leaves the routine is not caught here: it reaches
    // std::terminate with the thread's stack intact, and so the filter.
    DWORD code = start.routine(start.parameter);
    destroy_thread_windows(current_thread_id());
    std::lock_guard lock(start.thread->id_mutex);
    start.thread->exit_code = code;
    finish.returned = true;
    running_count.fetch_sub(1);
    return nullptr;
}

} // namespace

size_t running() { return running_count.load(); }
} // namespace layer::threads

using namespace layer;

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T dwStackSize,
                           LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                           DWORD dwCreationFlags, LPDWORD lpThreadId) {
    if (lpStartAddress == nullptr || (dwCreationFlags & ~DWORD{STACK_SIZE_PARAM_IS_A_RESERVATION}) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto thread = std::make_shared<threads::Thread>();
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (dwStackSize != 0) {
        long page = sysconf(_SC_PAGESIZE);
        size_t size = std::max<size_t>(dwStackSize, PTHREAD_STACK_MIN);
        size = (size + page - 1) / page * page;
        pthread_attr_setstacksize(&attr, size);
    }
    auto* start = new threads::Start{thread, lpStartAddress, lpParameter};
    threads::running_count.fetch_add(1);
    pthread_t id;
    int failed = pthread_create(&id, &attr, &threads::run, start);
    pthread_attr_destroy(&attr);
    if (failed != 0) {
        threads::running_count.fetch_sub(1);
        delete start;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    {
        std::unique_lock lock(thread->id_mutex);
        thread->id_known.wait(lock, [&] { return thread->id != 0; });
    }
    if (lpThreadId != nullptr) *lpThreadId = thread->id;
    return handles::insert(thread);
}

BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
    if (lpExitCode == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (hThread == handles::current_thread) {
        *lpExitCode = STILL_ACTIVE;
        return TRUE;
    }
    auto thread = handles::lookup_as<threads::Thread>(hThread);
    if (!thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(thread->id_mutex);
    *lpExitCode = thread->exit_code;
    return TRUE;
}

HANDLE WINAPI GetCurrentThread(void) { return handles::current_thread; }

HANDLE WINAPI GetCurrentProcess(void) { return handles::current_process; }

DWORD WINAPI GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }
