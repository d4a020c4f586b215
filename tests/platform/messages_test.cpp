// Queues, timers and the order in which messages come out.
#include "dawnrig_test.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using dawnrig::test::make_time;

// Checks message order by comparing a list of notes with the expected one. RecordingProc and
// RecordingTimerProc write through this pointer, which the fixture aims at its own list once the
// window has settled and clears before the list goes away. Times are noted relative to start_tick
// and move only as a test advances the virtual clock.
std::vector<std::string>* journal = nullptr;
DWORD start_tick = 0;

// Does nothing while no list is set, so messages during set-up and tear-down leave no trace.
void Note(const std::string& s) {
    if (journal != nullptr) journal->push_back(s);
}

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_TIMER: Note("timer " + std::to_string(wp) + " @" + std::to_string(GetTickCount() - start_tick)); return 0;
    case WM_PAINT: {
        Note("paint");
        PAINTSTRUCT ps;
        // BeginPaint validates the window. Without it WM_PAINT would be generated again and again.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_USER: Note("user " + std::to_string(wp)); return 0;
    // Answers with the id of the thread that runs this procedure. It writes no note, as the worker
    // thread gets here and the list has no lock.
    case WM_USER + 1: return static_cast<LRESULT>(GetCurrentThreadId());
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Called in place of the window procedure for timers set with a callback. A message other than
// WM_TIMER would show as a question mark in the note.
void CALLBACK RecordingTimerProc(HWND, UINT msg, UINT_PTR id, DWORD) {
    Note("proc " + std::to_string(id) + (msg == WM_TIMER ? "" : " ?") + " @" + std::to_string(GetTickCount() - start_tick));
}

class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(make_time(2000, 1, 3, 9, 0, 0));
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = RecordingProc;
            wc.lpszClassName = "RecordingWindow";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        window = CreateWindowExA(0, "RecordingWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                 nullptr, nullptr, nullptr);
        // Delivers the first paint and whatever creation left in the queue before the journal is
        // connected, so each test starts with an empty list.
        dawnrig::test::pump();
        journal = &notes;
        start_tick = GetTickCount();
    }
    void TearDown() override {
        // Comes before the reset, so that messages caused by the reset are not noted.
        journal = nullptr;
        dawnrig::test::reset();
    }

    HWND window = nullptr;
    std::vector<std::string> notes;
};

TEST_F(MessagesTest, DueTimersFireInOrderAtTheirOwnMoments) {
    SetTimer(window, 1, 250, nullptr);
    SetTimer(window, 2, 1000, RecordingTimerProc);
    // Timer 1 is due at 250, 500, 750 and 1000 and timer 2 at 1000. At the shared moment timer 1
    // comes first.
    dawnrig::test::advance(1000);
    EXPECT_EQ(notes, (std::vector<std::string>{"timer 1 @250", "timer 1 @500", "timer 1 @750", "timer 1 @1000",
                                               "proc 2 @1000"}));
}

TEST_F(MessagesTest, ReArmingATimerRestartsItsPeriod) {
    SetTimer(window, 7, 1000, nullptr);
    dawnrig::test::advance(600);
    EXPECT_EQ(SetTimer(window, 7, 1000, nullptr), 7u);
    // 600 + 999 = 1599, one short of the new due time of 600 + 1000. Had the old period gone on, a
    // note would have appeared at 1000.
    dawnrig::test::advance(999);
    EXPECT_TRUE(notes.empty());
    dawnrig::test::advance(1);
    EXPECT_EQ(notes, (std::vector<std::string>{"timer 7 @1600"}));
}

TEST_F(MessagesTest, KilledTimersStayQuiet) {
    SetTimer(window, 3, 100, nullptr);
    EXPECT_TRUE(KillTimer(window, 3));
    // The second call finds no such timer and says so.
    EXPECT_FALSE(KillTimer(window, 3));
    dawnrig::test::advance(1000);
    EXPECT_TRUE(notes.empty());
}

TEST_F(MessagesTest, PostedMessagesComeBeforePaintAndPaintBeforeTimers) {
    SetTimer(window, 9, 100, nullptr);
    dawnrig::test::advance(50);
    // Invalidated before the posts, so the expected order shows that the kind of message decides
    // and not the order of the calls.
    InvalidateRect(window, nullptr, TRUE);
    PostMessageA(window, WM_USER, 1, 0);
    PostMessageA(window, WM_USER, 2, 0);
    dawnrig::test::advance(50);
    EXPECT_EQ(notes, (std::vector<std::string>{"user 1", "user 2", "paint", "timer 9 @100"}));
}

TEST_F(MessagesTest, QuitComesAfterThePostedMessages) {
    PostMessageA(window, WM_USER, 1, 0);
    PostQuitMessage(3);
    MSG msg;
    // The message is taken but not dispatched, so the window procedure has no part in this test.
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    // GetMessageA returns FALSE for WM_QUIT, yet still fills in the message with the exit code.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessagesTest, AHiddenWindowGetsNoPaintUntilShown) {
    ShowWindow(window, SW_HIDE);
    // The invalid area is kept while the window is hidden, and no paint is sent for it.
    InvalidateRect(window, nullptr, TRUE);
    dawnrig::test::pump();
    EXPECT_TRUE(notes.empty());
    ShowWindow(window, SW_SHOW);
    dawnrig::test::pump();
    EXPECT_EQ(notes, (std::vector<std::string>{"paint"}));
}

TEST_F(MessagesTest, SendingToAnotherThreadsWindowRunsOnThatThread) {
    std::atomic<HWND> other{nullptr};
    std::atomic<DWORD> other_thread{0};
    std::thread worker([&] {
        HWND w = CreateWindowExA(0, "RecordingWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        // Stored before the handle, because the main thread takes a handle that is not null as the
        // sign that both are ready.
        other_thread = GetCurrentThreadId();
        other = w;
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
        // A window can be destroyed only by the thread that created it.
        DestroyWindow(w);
    });
    while (other.load() == nullptr) std::this_thread::yield();
    // Blocks until the worker's message loop has run the procedure and returned its thread id.
    EXPECT_EQ(static_cast<DWORD>(SendMessageA(other, WM_USER + 1, 0, 0)), other_thread.load());
    EXPECT_NE(other_thread.load(), GetCurrentThreadId());
    // Ends the worker's GetMessageA loop. Without it the join below would wait for ever.
    PostThreadMessageA(other_thread, WM_QUIT, 0, 0);
    worker.join();
}

} // namespace
