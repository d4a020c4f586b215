// Real faults, uncaught exceptions, exhausted memory and quit signals, one
// case per run (the case is the first argument), for the failure tests.
// Each case reports what it saw on its standard output, one line at a
// time, and ends the way the case is about.
#include "win32.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#define NO_SANITIZE __attribute__((noinline, no_sanitize_address, no_sanitize_undefined))

namespace {

int* volatile null_target = nullptr;
volatile int zero = 0;
volatile bool stop_recursing = false;
DWORD faulting_thread = 0;

void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
}

NO_SANITIZE void write_null() { *null_target = 42; }

NO_SANITIZE int divide_by_zero() { return 1 / zero; }

NO_SANITIZE int recurse(int depth) {
    volatile char pad[512];
    pad[0] = static_cast<char>(depth);
    if (stop_recursing) return pad[0];
    return recurse(depth + 1) + pad[0];
}

void illegal_instruction() { __builtin_trap(); }

// Reports the exception and ends as the program's emergency exit does.
LONG WINAPI report_and_exit(EXCEPTION_POINTERS* p) {
    const EXCEPTION_RECORD* r = p->ExceptionRecord;
    say("filter %08X thread %s", static_cast<unsigned>(r->ExceptionCode),
        GetCurrentThreadId() == faulting_thread ? "same" : "other");
    if (r->ExceptionCode == EXCEPTION_ACCESS_VIOLATION)
        say("access %lu at %lx", static_cast<unsigned long>(r->ExceptionInformation[0]),
            static_cast<unsigned long>(r->ExceptionInformation[1]));
    std::exit(-1);
}

LONG WINAPI continue_search(EXCEPTION_POINTERS* p) {
    say("filter %08X", static_cast<unsigned>(p->ExceptionRecord->ExceptionCode));
    return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI execute_handler(EXCEPTION_POINTERS* p) {
    say("filter %08X", static_cast<unsigned>(p->ExceptionRecord->ExceptionCode));
    return EXCEPTION_EXECUTE_HANDLER;
}

// The program's translator: the pointers themselves are the exception.
void throw_pointers(unsigned int, EXCEPTION_POINTERS* p) { throw p; }

// The program's unhandled-exception handler and emergency exit: a clean-up
// inside a catch-all region that may itself fault.
LONG WINAPI emergency_exit(EXCEPTION_POINTERS* p) {
    say("filter %08X", static_cast<unsigned>(p->ExceptionRecord->ExceptionCode));
    try {
        write_null();
        say("clean-up went on after its fault");
    } catch (...) {
        say("clean-up fault caught");
    }
    std::exit(-1);
}

DWORD WINAPI faulting_worker(LPVOID what) {
    faulting_thread = GetCurrentThreadId();
    std::string kind = static_cast<const char*>(what);
    if (kind == "null") write_null();
    if (kind == "throw") throw std::runtime_error("nobody catches this");
    if (kind == "recurse") return static_cast<DWORD>(recurse(0));
    return 0;
}

int run_on_worker(const char* what, SIZE_T stack = 0) {
    HANDLE thread = CreateThread(nullptr, stack, faulting_worker, const_cast<char*>(what), 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    say("worker ended without a fault");
    return 0;
}

// Exhausted memory: the address space is limited so that a ballast block
// leaves too little for one more; the handler frees the ballast.
constexpr size_t block = size_t{64} << 20;
void* ballast = nullptr;
// Volatile: the compiler takes malloc for a call that touches none of the
// program's memory, and would print the count it read before the call
// rather than what the handler counted inside it.
volatile int handler_calls = 0;

int free_ballast(size_t) {
    handler_calls = handler_calls + 1;
    if (ballast == nullptr) return 0;
    std::free(ballast);
    ballast = nullptr;
    return 1;
}

int decline(size_t) {
    handler_calls = handler_calls + 1;
    return 0;
}

void limit_address_space() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    rlim_t limit = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + block + block / 2;
    rlimit r{limit, limit};
    setrlimit(RLIMIT_AS, &r);
}

void load_ballast() {
    handler_calls = 0;
    ballast = std::malloc(block);
}

int exhaust_memory() {
    limit_address_space();
    _set_new_handler(free_ballast);

    // Kept through a volatile pointer: an allocation whose block is only
    // tested and freed may be taken out by the optimiser.
    load_ballast();
    void* volatile p = ::operator new(block);
    say("new %s after %d calls", p != nullptr ? "succeeded" : "failed", handler_calls);
    ::operator delete(p);

    load_ballast();
    p = std::malloc(block);
    say("malloc in mode 0 %s after %d calls", p != nullptr ? "succeeded" : "failed", handler_calls);
    std::free(ballast);

    _set_new_mode(1);
    load_ballast();
    p = std::malloc(block);
    say("malloc in mode 1 %s after %d calls", p != nullptr ? "succeeded" : "failed", handler_calls);
    std::free(p);

    _set_new_handler(decline);
    load_ballast();
    try {
        p = ::operator new(block);
        say("new succeeded after %d calls", handler_calls);
    } catch (const std::bad_alloc&) {
        say("new threw after %d calls", handler_calls);
    }
    std::free(ballast);
    return 0;
}

LRESULT CALLBACK plain_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd, msg, wp, lp); }

// A main window, as the program's, for the loop and the boxes to belong to.
HWND make_main_window() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = plain_proc;
    wc.lpszClassName = "HelperMain";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "HelperMain", "Helper", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                           nullptr);
}

// The program's message loop, filtered by its main window.
int wait_for_quit(bool linger) {
    HWND main = make_main_window();
    // A timer, as the program's watch has: the loop waits for it, or for
    // the quit request, without a busy wait.
    SetTimer(main, 1, 60000, nullptr);
    say("ready");
    MSG msg;
    while (GetMessageA(&msg, main, 0, 0)) DispatchMessageA(&msg);
    say("quit");
    DestroyWindow(main);
    if (linger)
        for (;;) pause();
    return 0;
}

// Boxes shown one after another until one is not answered Retry, as an
// out-of-memory handler shows them; the quit request must end that too.
int quit_in_boxes() {
    HWND main = make_main_window();
    // Each unseen box writes a line to standard error.
    std::freopen("/dev/null", "w", stderr);
    say("ready");
    int answer;
    while ((answer = MessageBoxA(main, "Retry?", "Helper", MB_RETRYCANCEL | MB_TASKMODAL)) == IDRETRY) {
    }
    say("box %d", answer);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
    say("quit");
    DestroyWindow(main);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    faulting_thread = GetCurrentThreadId();

    if (mode == "null-write-on-worker") {
        SetUnhandledExceptionFilter(report_and_exit);
        return run_on_worker("null");
    }
    if (mode == "uncaught-on-worker") {
        SetUnhandledExceptionFilter(report_and_exit);
        return run_on_worker("throw");
    }
    if (mode == "stack-overflow-on-worker") {
        SetUnhandledExceptionFilter(report_and_exit);
        return run_on_worker("recurse", 256 * 1024);
    }
    if (mode == "stack-overflow") {
        SetUnhandledExceptionFilter(report_and_exit);
        return recurse(0);
    }
    if (mode == "divide-by-zero") {
        SetUnhandledExceptionFilter(report_and_exit);
        return divide_by_zero();
    }
    if (mode == "illegal-instruction") {
        SetUnhandledExceptionFilter(report_and_exit);
        illegal_instruction();
    }
    if (mode == "continue-search") {
        SetUnhandledExceptionFilter(continue_search);
        write_null();
    }
    if (mode == "execute-handler") {
        SetUnhandledExceptionFilter(execute_handler);
        write_null();
    }
    if (mode == "filter-removed") {
        SetUnhandledExceptionFilter(report_and_exit);
        SetUnhandledExceptionFilter(nullptr);
        write_null();
    }
    if (mode == "continue-execution") {
        // The filter makes the page writable and the write is done again.
        long page = sysconf(_SC_PAGESIZE);
        static char* locked;
        locked = static_cast<char*>(mmap(nullptr, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        SetUnhandledExceptionFilter([](EXCEPTION_POINTERS* p) -> LONG {
            auto at = reinterpret_cast<char*>(p->ExceptionRecord->ExceptionInformation[1]);
            say("filter %08X write %lu", static_cast<unsigned>(p->ExceptionRecord->ExceptionCode),
                static_cast<unsigned long>(p->ExceptionRecord->ExceptionInformation[0]));
            if (at != locked) return EXCEPTION_CONTINUE_SEARCH;
            mprotect(locked, sysconf(_SC_PAGESIZE), PROT_READ | PROT_WRITE);
            return EXCEPTION_CONTINUE_EXECUTION;
        });
        *reinterpret_cast<volatile char*>(locked) = 7;
        say("resumed with %d", locked[0]);
        return 0;
    }
    if (mode == "translated") {
        _set_se_translator(throw_pointers);
        try {
            write_null();
            say("went on after the fault");
        } catch (EXCEPTION_POINTERS* p) {
            say("caught %08X", static_cast<unsigned>(p->ExceptionRecord->ExceptionCode));
        }
        // Again: the first one left nothing blocked.
        try {
            divide_by_zero();
        } catch (...) {
            say("caught again");
        }
        // A thread's translator is its own.
        _set_se_translator(nullptr);
        SetUnhandledExceptionFilter(report_and_exit);
        try {
            write_null();
        } catch (...) {
            say("caught without a translator");
        }
        return 0;
    }
    if (mode == "emergency-exit") {
        SetUnhandledExceptionFilter(emergency_exit);
        _set_se_translator(throw_pointers);
        write_null();
        say("went on after the fault");
        return 0;
    }
    if (mode == "exhaust-memory") return exhaust_memory();
    if (mode == "quit") return wait_for_quit(false);
    if (mode == "quit-then-linger") return wait_for_quit(true);
    if (mode == "quit-in-boxes") return quit_in_boxes();
    if (mode == "no-queue") {
        say("ready");
        for (;;) pause();
    }
    say("unknown case %s", mode.c_str());
    return 2;
}
