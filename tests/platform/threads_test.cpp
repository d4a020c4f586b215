// Threads and their handles, the process and thread identities, and the
// interlocked operations.
#include "win32.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// Holds a worker inside wait_at_gate until the test lets it go: the worker publishes its id in
// seen_id, spins until open, then sets passed. The fields are atomic because both threads use them
// without a lock. A Gate lives on its test's stack, so a test that starts a worker must not return
// before the worker is done with it.
struct Gate {
    std::atomic<bool> open{false};
    std::atomic<DWORD> seen_id{0};
    std::atomic<bool> passed{false};
};

DWORD WINAPI wait_at_gate(LPVOID p) {
    auto* gate = static_cast<Gate*>(p);
    // Stored before the loop, so a nonzero seen_id tells the test that the worker is running.
    gate->seen_id = GetCurrentThreadId();
    while (!gate->open) Sleep(0);
    gate->passed = true; // the gate is not touched after this
    return 42;
}

TEST(Threads, ThreadRunsWithItsIdAndEndsWithItsExitCode) {
    Gate gate;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, wait_at_gate, &gate, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    DWORD code = 0;
    // No race here: the gate is still closed, so the worker cannot have ended and the code must be
    // STILL_ACTIVE.
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    gate.open = true;
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(gate.seen_id.load(), id);
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_OBJECT_0)) << "signalled for good";
    EXPECT_TRUE(CloseHandle(thread));
}

TEST(Threads, ClosedHandleFailsAndTheThreadRunsOn) {
    Gate gate;
    // No id is asked for, so the test later learns it from gate.seen_id.
    HANDLE thread = CreateThread(nullptr, 64 * 1024, wait_at_gate, &gate, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(CloseHandle(thread));
    // Cleared so that ERROR_INVALID_HANDLE below can come from the second close alone.
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(thread));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    DWORD code;
    EXPECT_FALSE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
    // Detached: it still runs, and ends, without its handle.
    while (gate.seen_id == 0) Sleep(0);
    gate.open = true;
    while (!gate.passed) Sleep(0);
    // passed is set before the thread function returns, so the thread may still be ending. Its
    // /proc entry goes when the kernel's thread is gone, which works because the id is the Linux
    // thread id.
    std::string task = "/proc/self/task/" + std::to_string(gate.seen_id.load());
    // Real time: an earlier test of the same run may have left the process
    // on the virtual clock, where Sleep(1) waits for an advance.
    while (std::filesystem::exists(task)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(Threads, BadArgumentsAndUnsupportedFlags) {
    Gate gate;
    SetLastError(0);
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Null means that no worker was started, so the gate can go out of scope without being opened.
    EXPECT_EQ(CreateThread(nullptr, 0, wait_at_gate, &gate, CREATE_SUSPENDED, nullptr), nullptr);
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x5678)));
}

TEST(Threads, WindowsOfAnEndedThreadAreDestroyed) {
    // Static because a lambda passed as a thread procedure cannot capture. It is read after the
    // wait, when the worker has written it.
    static HWND made = nullptr;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            made = CreateWindowExA(0, "Static", "worker's", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                   nullptr);
            return 0;
        },
        nullptr, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(thread);
    // Without this check a failed creation would pass too, since null is no window either.
    EXPECT_NE(made, nullptr);
    EXPECT_FALSE(IsWindow(made));
}

TEST(Threads, PseudoHandlesAndIdentities) {
    EXPECT_EQ(GetCurrentProcess(), reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)));
    EXPECT_EQ(GetCurrentThread(), reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)));
    // Closing a pseudo handle succeeds and closes nothing: GetCurrentThread() is still usable
    // three lines on.
    EXPECT_TRUE(CloseHandle(GetCurrentThread()));
    EXPECT_TRUE(CloseHandle(GetCurrentProcess()));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(GetCurrentThread(), &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
}

TEST(Interlocked, OperationsReturnWhatThePlatformDoes) {
    // Increment and decrement return the new value, the exchanges the old one: -1 goes to 0, 1 and
    // 0, is exchanged for 7 (returns 0), and adding 3 returns 7 and leaves 10.
    LONG volatile v = -1;
    EXPECT_EQ(InterlockedIncrement(&v), 0);
    EXPECT_EQ(InterlockedIncrement(&v), 1);
    EXPECT_EQ(InterlockedDecrement(&v), 0);
    EXPECT_EQ(InterlockedExchange(&v, 7), 0);
    EXPECT_EQ(InterlockedExchangeAdd(&v, 3), 7);
    EXPECT_EQ(v, 10);
    EXPECT_EQ(InterlockedCompareExchange(&v, 20, 9), 10) << "no exchange when the comparand differs";
    EXPECT_EQ(v, 10);
    EXPECT_EQ(InterlockedCompareExchange(&v, 20, 10), 10);
    EXPECT_EQ(v, 20);
}

TEST(Interlocked, IncrementsOfManyThreadsAreNotLost) {
    static LONG volatile counter = 0;
    constexpr int threads = 8, each = 20000;
    std::vector<HANDLE> handles;
    for (int i = 0; i < threads; ++i)
        handles.push_back(CreateThread(
            nullptr, 0,
            [](LPVOID) -> DWORD {
                for (int k = 0; k < each; ++k) InterlockedIncrement(&counter);
                return 0;
            },
            nullptr, 0, nullptr));
    for (HANDLE h : handles) {
        WaitForSingleObject(h, INFINITE);
        CloseHandle(h);
    }
    // All the threads have been waited for, so the count is final: 8 * 20000 = 160000, and a lost
    // update would leave it lower.
    EXPECT_EQ(counter, threads * each);
}

} // namespace
