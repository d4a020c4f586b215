// The fault handler, the terminate handler, the translator and the quit
// signals (see failures.h for what each does). The handlers run arbitrary
// program code on a faulting thread, as the platform's unhandled-exception
// filter does: whatever locks that thread held at the fault stay held.
#include "kernel/failures.h"

#include "kernel/write_behind.h"
#include "shell/taskbar.h"
#include "user/queue.h"
#include "user/window.h"

#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

namespace layer::failures {
namespace {

constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// The filter may show a message box from here; that needs room.
constexpr size_t alt_stack_size = size_t{1} << 20;
constexpr int max_nesting = 4;
constexpr DWORD context_control = 0x00100001; // CONTEXT_AMD64 | CONTEXT_CONTROL

struct Fault {
    EXCEPTION_RECORD record;
    CONTEXT context;
    EXCEPTION_POINTERS pointers;
};

// Trivial, so that a signal handler reaches it without the initialisation
// that thread_local objects with constructors need.
struct ThreadState {
    _se_translator_function translator;
    Fault faults[max_nesting]; // one per nested fault
    int depth;
    bool in_filter;
    char* stack_low;
    char* stack_high;
    Fault last_translated;
};

thread_local ThreadState self{};
thread_local std::exception_ptr translated; // what the translator threw last

struct AltStack {
    char* mapping = nullptr;
    size_t size = 0;
    ~AltStack() {
        // A filter that exits runs the thread's destructors on this stack.
        stack_t current{};
        if (mapping == nullptr || sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_ONSTACK)) return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        munmap(mapping, size);
    }
};
thread_local AltStack alt_stack;

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> top_filter{nullptr};
std::terminate_handler previous_terminate = nullptr;

void unblock(int sig) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// What the signals did before us: their default action, or a handler of
// a tool the process runs under (a sanitizer's, a crash reporter's).
struct sigaction previous_actions[NSIG];

// The crash the process would have had without us. A fault recurs as soon
// as the handler returns; a sent signal is raised again.
void crash_by(int sig, bool recurs) {
    struct sigaction before = previous_actions[sig];
    if (before.sa_handler == SIG_IGN) before.sa_handler = SIG_DFL;
    sigaction(sig, &before, nullptr);
    unblock(sig);
    if (!recurs) raise(sig);
}

DWORD exception_code(int sig, const siginfo_t* info) {
    switch (sig) {
    case SIGSEGV: {
        char* addr = static_cast<char*>(info->si_addr);
        char* low = self.stack_low;
        // At or just below the lowest page of the stack: the guard page, or
        // the gap below a main thread's stack.
        if (low != nullptr && addr < low + 2 * 65536 && addr + (size_t{1} << 20) > low)
            return EXCEPTION_STACK_OVERFLOW;
        return EXCEPTION_ACCESS_VIOLATION;
    }
    case SIGBUS: return info->si_code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGFPE:
        switch (info->si_code) {
        case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
        default: return EXCEPTION_FLT_INVALID_OPERATION;
        }
    case SIGILL:
        return info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG ? EXCEPTION_PRIV_INSTRUCTION
                                                                          : EXCEPTION_ILLEGAL_INSTRUCTION;
    }
    return EXCEPTION_NONCONTINUABLE_EXCEPTION;
}

void describe(Fault& f, int sig, const siginfo_t* info, const ucontext_t* uc) {
    f = Fault{};
    f.record.ExceptionCode = exception_code(sig, info);
    ULONG_PTR access = 0; // read
#if defined(__x86_64__)
    f.context.Rip = static_cast<ULONGLONG>(uc->uc_mcontext.gregs[REG_RIP]);
    f.context.Rsp = static_cast<ULONGLONG>(uc->uc_mcontext.gregs[REG_RSP]);
    greg_t err = uc->uc_mcontext.gregs[REG_ERR];
    if (err & 0x10) access = 8; // instruction fetch
    else if (err & 0x2) access = 1;
#elif defined(__aarch64__)
    f.context.Rip = uc->uc_mcontext.pc;
    f.context.Rsp = uc->uc_mcontext.sp;
#else
    (void)uc;
#endif
    f.context.ContextFlags = context_control;
    f.record.ExceptionAddress = reinterpret_cast<PVOID>(f.context.Rip);
    DWORD code = f.record.ExceptionCode;
    if (code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_IN_PAGE_ERROR) {
        f.record.NumberParameters = 2;
        f.record.ExceptionInformation[0] = access;
        f.record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(info->si_addr);
    }
    f.pointers.ExceptionRecord = &f.record;
    f.pointers.ContextRecord = &f.context;
}

// Undone also when a translated exception unwinds through the handler.
struct Nesting {
    Nesting() { ++self.depth; }
    ~Nesting() { --self.depth; }
};

struct InFilter {
    InFilter() { self.in_filter = true; }
    ~InFilter() { self.in_filter = false; }
};

void on_fault(int sig, siginfo_t* info, void* context) {
    bool recurs = info->si_code > 0; // raised by the instruction, not sent
    if (!recurs || self.depth >= max_nesting) return crash_by(sig, recurs);
    Fault& f = self.faults[self.depth];
    describe(f, sig, info, static_cast<ucontext_t*>(context));
    Nesting nesting;
    // The handler may be left by a throw, which skips the mask's restore
    // (ours, or that of a tool whose handler called ours); and a fault in
    // what runs from here must arrive as well.
    for (int s : fault_signals) unblock(s);
    if (self.translator != nullptr) {
        bool threw = false;
        try {
            self.translator(f.record.ExceptionCode, &f.pointers);
        } catch (...) {
            translated = std::current_exception();
            self.last_translated = f;
            self.last_translated.pointers = {&self.last_translated.record, &self.last_translated.context};
            threw = true;
        }
        if (threw) std::rethrow_exception(translated);
    }
    LPTOP_LEVEL_EXCEPTION_FILTER filter = top_filter.load();
    if (filter == nullptr || self.in_filter) return crash_by(sig, true);
    LONG verdict;
    {
        InFilter guard;
        verdict = filter(&f.pointers);
    }
    if (verdict == EXCEPTION_EXECUTE_HANDLER) _exit(static_cast<int>(f.record.ExceptionCode));
    if (verdict == EXCEPTION_CONTINUE_EXECUTION) return;
    crash_by(sig, true);
}

void on_terminate() {
    Fault f{};
    std::exception_ptr current = std::current_exception();
    if (current != nullptr && current == translated) {
        f = self.last_translated;
    } else {
        f.record.ExceptionCode = cpp_exception_code;
        f.record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
        f.record.ExceptionAddress = __builtin_return_address(0);
        f.context.ContextFlags = context_control;
    }
    f.pointers = {&f.record, &f.context};
    LPTOP_LEVEL_EXCEPTION_FILTER filter = top_filter.load();
    if (filter != nullptr && !self.in_filter) {
        for (int sig : fault_signals) unblock(sig);
        LONG verdict;
        {
            InFilter guard;
            verdict = filter(&f.pointers);
        }
        if (verdict == EXCEPTION_EXECUTE_HANDLER) _exit(static_cast<int>(f.record.ExceptionCode));
    }
    // Nothing to continue to: the runtime's own message and abort.
    if (previous_terminate != nullptr) previous_terminate();
    std::abort();
}

void install_handlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction sa {};
        sa.sa_sigaction = &on_fault;
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&sa.sa_mask);
        for (int sig : fault_signals) sigaction(sig, &sa, &previous_actions[sig]);
        previous_terminate = std::set_terminate(&on_terminate);
    });
    prepare_thread();
}

// SIGTERM and SIGINT. The handler only counts and wakes the watcher, which
// may take locks.
sem_t quit_wake;
std::atomic<int> quit_requests{0};
std::atomic<int> quit_signal{0};
std::atomic<bool> session_ending{false};

void on_quit_signal(int sig) {
    if (quit_requests.fetch_add(1) > 0) {
        signal(sig, SIG_DFL);
        raise(sig); // arrives as soon as the handler returns
        return;
    }
    quit_signal.store(sig);
    int saved = errno;
    sem_post(&quit_wake);
    errno = saved;
}

// The thread that called the entry point (the process's first), when it
// has a queue; else the one that made the oldest window still there.
QueuePtr main_queue() {
    if (QueuePtr q = queue_of_thread(static_cast<DWORD>(getpid()))) return q;
    QueuePtr oldest;
    uintptr_t oldest_handle = UINTPTR_MAX;
    for (HWND h : top_level_windows()) {
        WindowPtr w = find_window(h);
        if (!w || shell::is_taskbar_window(h)) continue;
        if (reinterpret_cast<uintptr_t>(h) < oldest_handle) {
            oldest_handle = reinterpret_cast<uintptr_t>(h);
            oldest = w->queue;
        }
    }
    return oldest;
}

void watch_quit_signals() {
    for (;;) {
        while (sem_wait(&quit_wake) != 0 && errno == EINTR) {
        }
        int sig = quit_signal.load();
        QueuePtr q = main_queue();
        // Ending at once still leaves the registry's changes on disk, as the
        // platform keeps them whatever becomes of the process.
        if (!q && sig == 0 && session_ending) {
            write_behind::settle_all();
            std::fflush(nullptr);
            _exit(1);
        }
        if (!q) {
            write_behind::settle_all();
            signal(sig, SIG_DFL);
            raise(sig);
            continue;
        }
        {
            std::lock_guard lock(q->mutex);
            q->quit = true;
            q->quit_code = 0;
        }
        wake_queue(q);
    }
}

} // namespace

void quit_as_session_ends() {
    if (session_ending.exchange(true)) return;
    sem_post(&quit_wake);
}

void prepare_thread() {
    if (self.stack_high != nullptr) return;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* addr = nullptr;
        size_t size = 0;
        pthread_attr_getstack(&attr, &addr, &size);
        pthread_attr_destroy(&attr);
        self.stack_low = static_cast<char*>(addr);
        self.stack_high = self.stack_low + size;
    }
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
    // One inaccessible page below, so that overflowing it is a crash too.
    long page = sysconf(_SC_PAGESIZE);
    size_t size = alt_stack_size + static_cast<size_t>(page);
    void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED) return;
    mprotect(mapping, static_cast<size_t>(page), PROT_NONE);
    stack_t fresh{};
    fresh.ss_sp = static_cast<char*>(mapping) + page;
    fresh.ss_size = alt_stack_size;
    if (sigaltstack(&fresh, nullptr) != 0) {
        munmap(mapping, size);
        return;
    }
    alt_stack.mapping = static_cast<char*>(mapping);
    alt_stack.size = size;
}

} // namespace layer::failures

using namespace layer::failures;

// Brought in by the layer's link options: the quit signals are the
// platform's for every program built with it, from before main.
extern "C" __attribute__((constructor)) void dawnrig_failures_start() {
    sem_init(&quit_wake, 0, 0);
    std::thread(&watch_quit_signals).detach();
    struct sigaction sa {};
    sa.sa_handler = &on_quit_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

LPTOP_LEVEL_EXCEPTION_FILTER WINAPI SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER lpTopLevelExceptionFilter) {
    if (lpTopLevelExceptionFilter != nullptr) install_handlers();
    return top_filter.exchange(lpTopLevelExceptionFilter);
}

_se_translator_function _set_se_translator(_se_translator_function seTransFunction) {
    if (seTransFunction != nullptr) install_handlers();
    _se_translator_function previous = self.translator;
    self.translator = seTransFunction;
    return previous;
}

void WINAPI ExitProcess(UINT uExitCode) {
    // Other threads stop where they are, as on the platform; so neither
    // exit handlers nor destructors of statics run, but streams are
    // flushed, and so is the registry, which the platform keeps apart from
    // the process.
    layer::write_behind::settle_all();
    std::fflush(nullptr);
    _exit(static_cast<int>(uExitCode));
}
