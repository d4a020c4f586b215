// Failure handling: faults and uncaught exceptions reaching the top-level
// filter on the thread where they happened, the filter's verdict, faults
// caught through the thread's translator (also inside the filter, as the
// program's emergency exit does), the out-of-memory handler and its mode,
// and the quit signals. Real faults and signals happen in a helper
// process, one case per run.
#include "child_process.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

using dawnrig::test::ChildProcess;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitizer_owns_the_allocator = true;
#else
constexpr bool sanitizer_owns_the_allocator = false;
#endif

// A fault that nothing handles is the crash the process would have had
// without the layer: under a sanitizer, its report and its exit code.
#if defined(__SANITIZE_ADDRESS__)
const char* const crash = "exit 1";
#elif defined(__SANITIZE_THREAD__)
const char* const crash = "exit 66";
#else
const char* const crash = "signal 11";
#endif

// The filter runs the program's code on the faulting thread, inside the
// signal handler, as the platform runs it inside the fault's dispatch;
// ThreadSanitizer would report every allocation there.
std::vector<std::string> helper_env() {
#if defined(__SANITIZE_THREAD__)
    const char* options = std::getenv("TSAN_OPTIONS");
    return {"TSAN_OPTIONS=" + std::string(options != nullptr ? options : "") + " report_signal_unsafe=0"};
#else
    return {};
#endif
}

struct HelperRun {
    std::string output;
    int status;
};

HelperRun run_helper(const std::string& mode) {
    ChildProcess child(DAWNRIG_FAILURES_HELPER, {mode}, helper_env());
    EXPECT_TRUE(child.started());
    child.close_input();
    HelperRun r;
    r.output = child.rest();
    r.status = child.wait();
    return r;
}

std::string exit_text(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// Exit code -1, from the filter, shows as 255.
struct FaultCase {
    const char* mode;
    const char* output;
    const char* ending;
};

const FaultCase fault_cases[] = {
    {"null-write-on-worker", "filter C0000005 thread same\naccess 1 at 0\n", "exit 255"},
    {"uncaught-on-worker", "filter E06D7363 thread same\n", "exit 255"},
    {"stack-overflow-on-worker", "filter C00000FD thread same\n", "exit 255"},
    {"stack-overflow", "filter C00000FD thread same\n", "exit 255"},
    {"divide-by-zero", "filter C0000094 thread same\n", "exit 255"},
    {"illegal-instruction", "filter C000001D thread same\n", "exit 255"},
    // The filter's verdicts: a crash by the signal, or the code as exit code.
    {"continue-search", "filter C0000005\n", crash},
    {"execute-handler", "filter C0000005\n", "exit 5"},
    {"filter-removed", "", crash},
    {"continue-execution", "filter C0000005 write 1\nresumed with 7\n", "exit 0"},
    // A fault inside a try block of a thread with a translator is caught there.
    {"translated", "caught C0000005\ncaught again\nfilter C0000005 thread same\naccess 1 at 0\n", "exit 255"},
    // Untranslated faults reach the filter, whose own catch-all region
    // catches the fault of its clean-up.
    {"emergency-exit", "filter C0000005\nclean-up fault caught\n", "exit 255"},
};

class FaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, ReachesTheFilterOrTheCatch) {
    HelperRun r = run_helper(GetParam().mode);
    EXPECT_EQ(r.output, GetParam().output);
    EXPECT_EQ(exit_text(r.status), GetParam().ending);
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultTest, ::testing::ValuesIn(fault_cases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             std::string name = info.param.mode;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

TEST(FailureHandlers, FilterIsProcessWideAndTranslatorPerThread) {
    auto filter = [](EXCEPTION_POINTERS*) -> LONG { return EXCEPTION_CONTINUE_SEARCH; };
    LPTOP_LEVEL_EXCEPTION_FILTER previous = SetUnhandledExceptionFilter(filter);
    EXPECT_EQ(SetUnhandledExceptionFilter(previous), static_cast<LPTOP_LEVEL_EXCEPTION_FILTER>(filter));

    auto translator = [](unsigned int, EXCEPTION_POINTERS*) {};
    _se_translator_function mine = _set_se_translator(translator);
    _se_translator_function seen_elsewhere = translator;
    std::thread([&] { seen_elsewhere = _set_se_translator(nullptr); }).join();
    EXPECT_EQ(seen_elsewhere, nullptr);
    EXPECT_EQ(_set_se_translator(mine), static_cast<_se_translator_function>(translator));
}

TEST(FailureHandlers, ExhaustedMemoryCallsTheHandlerWhichMayFreeSomeForTheRetry) {
    if (sanitizer_owns_the_allocator) GTEST_SKIP() << "the sanitizer's allocator reports exhaustion itself";
    HelperRun r = run_helper("exhaust-memory");
    EXPECT_EQ(r.output, "new succeeded after 1 calls\n"
                        "malloc in mode 0 failed after 0 calls\n"
                        "malloc in mode 1 succeeded after 1 calls\n"
                        "new threw after 1 calls\n");
    EXPECT_EQ(exit_text(r.status), "exit 0");
}

// A size no allocator can give: every attempt fails at once.
constexpr size_t impossible = SIZE_MAX / 2;
// Volatile: the compiler takes malloc for a call that touches none of the
// program's memory, so a count read after it could be one read before it.
volatile int handler_calls = 0;
int retries_left = 0;

int count_and_retry(size_t size) {
    EXPECT_EQ(size, impossible);
    handler_calls = handler_calls + 1;
    return retries_left-- > 0 ? 1 : 0;
}

// Fails again inside the handler: that failure is not handed back to it.
int allocate_inside(size_t) {
    handler_calls = handler_calls + 1;
    void* p = std::malloc(impossible);
    EXPECT_EQ(p, nullptr);
    return 0;
}

void allocate_with_new() {
    void* volatile kept = ::operator new(impossible);
    ::operator delete(kept);
}

class NewHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (sanitizer_owns_the_allocator) GTEST_SKIP() << "the sanitizer's allocator reports exhaustion itself";
        handler_calls = 0;
        retries_left = 2;
        previous_handler = _set_new_handler(count_and_retry);
        previous_mode = _set_new_mode(1);
    }
    void TearDown() override {
        if (sanitizer_owns_the_allocator) return;
        _set_new_handler(previous_handler);
        _set_new_mode(previous_mode);
    }
    _PNH previous_handler = nullptr;
    int previous_mode = 0;
};

TEST_F(NewHandlerTest, RetriesWhileTheHandlerAnswersNonzero) {
    EXPECT_THROW(allocate_with_new(), std::bad_alloc);
    EXPECT_EQ(handler_calls, 3);

    handler_calls = 0;
    retries_left = 2;
    EXPECT_EQ(::operator new[](impossible, std::nothrow), nullptr);
    EXPECT_EQ(handler_calls, 3);

    for (auto allocate : {+[] { return std::malloc(impossible); }, +[] { return std::calloc(impossible, 1); },
                          +[] { return std::realloc(nullptr, impossible); }}) {
        handler_calls = 0;
        retries_left = 2;
        EXPECT_EQ(allocate(), nullptr);
        EXPECT_EQ(handler_calls, 3);
    }
}

TEST_F(NewHandlerTest, ModeZeroLeavesMallocAlone) {
    _set_new_mode(0);
    EXPECT_EQ(_query_new_mode(), 0);
    EXPECT_EQ(std::malloc(impossible), nullptr);
    EXPECT_EQ(handler_calls, 0);
    EXPECT_THROW(allocate_with_new(), std::bad_alloc);
    EXPECT_EQ(handler_calls, 3);
}

TEST_F(NewHandlerTest, OverflowingCallocAndFailuresInsideTheHandlerAreNotHandedToIt) {
    volatile size_t four = 4; // an overflow the compiler cannot see coming
    EXPECT_EQ(std::calloc(impossible, four), nullptr);
    EXPECT_EQ(handler_calls, 0);
    _set_new_handler(allocate_inside);
    EXPECT_EQ(_query_new_handler(), allocate_inside);
    EXPECT_EQ(std::malloc(impossible), nullptr);
    EXPECT_EQ(handler_calls, 1);
}

// The quit signals.
struct SignalCase {
    const char* mode;
    int signals[2];
    const char* output;
    const char* ending;
};

const SignalCase signal_cases[] = {
    {"quit", {SIGTERM, 0}, "ready\nquit\n", "exit 0"},
    {"quit", {SIGINT, 0}, "ready\nquit\n", "exit 0"},
    {"quit-then-linger", {SIGTERM, SIGTERM}, "ready\nquit\n", "signal 15"},
    {"quit-then-linger", {SIGINT, SIGTERM}, "ready\nquit\n", "signal 15"},
    {"no-queue", {SIGTERM, 0}, "ready\n", "signal 15"},
    {"quit-in-boxes", {SIGTERM, 0}, "ready\nbox 0\nquit\n", "exit 0"},
};

class QuitSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(QuitSignalTest, ReachesTheMainThreadsLoopAndASecondEndsTheProcess) {
    const SignalCase& c = GetParam();
    ChildProcess child(DAWNRIG_FAILURES_HELPER, {c.mode}, helper_env());
    ASSERT_TRUE(child.started());
    std::string output;
    for (int sig : c.signals) {
        if (sig == 0) break;
        // Each signal once the helper has answered the previous step.
        std::string line = child.next_line();
        output += line + "\n";
        child.kill(sig);
    }
    output += child.rest();
    EXPECT_EQ(output, c.output);
    EXPECT_EQ(exit_text(child.wait()), c.ending);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuitSignalTest, ::testing::ValuesIn(signal_cases));

} // namespace
