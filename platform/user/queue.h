// Per-thread message queues: posted and input messages, messages sent from
// other threads, the quit flag and the thread's timers. WM_PAINT and
// WM_TIMER are not queued: they are made when the queue is otherwise empty.
#pragma once

#include "win32.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace layer {

struct SentMessage {
    HWND hwnd;
    UINT msg;
    WPARAM wparam;
    LPARAM lparam;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<struct ThreadQueue> sender; // null: nobody waits
    std::function<void()> task;                 // run in place of a window procedure
};

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC proc;
    uint64_t due;
};

// What a key press typed in the desktop's layout (UTF-8), kept for
// TranslateMessage until it meets the press's message.
struct KeyText {
    WPARAM vk;
    LPARAM lparam;
    DWORD time;
    std::string text;
};

struct ThreadQueue {
    std::mutex mutex;
    std::condition_variable wake;
    DWORD thread_id = 0;
    std::deque<MSG> posted;
    std::deque<MSG> input;
    std::deque<std::shared_ptr<SentMessage>> sent;
    bool quit = false;
    int quit_code = 0;
    std::vector<Timer> timers;
    DWORD message_time = 0;
    int sends_in_progress = 0; // InSendMessage
    uint64_t wakeups = 0;
    // Input state of the thread.
    HWND focus = nullptr;
    HWND active = nullptr;
    BYTE key_state[256] = {};  // as the thread has seen its keyboard messages
    std::deque<KeyText> key_texts; // oldest first
};

using QueuePtr = std::shared_ptr<ThreadQueue>;

QueuePtr current_queue();
QueuePtr queue_of_thread(DWORD thread_id);
DWORD current_thread_id();

// Wakes a queue's waiting GetMessageA (after a change made from outside).
void wake_queue(const QueuePtr& q);
void wake_all_queues();

// Runs `task` on the thread of `hwnd` among the messages sent to it, as
// the system carries out what it does to another thread's window; does
// not wait. Nothing runs when the window is gone.
void run_on_window_thread(HWND hwnd, std::function<void()> task);

// Drops every timer and pending message of a window (it is being destroyed).
void forget_window_messages(HWND hwnd, const QueuePtr& q);

// The earliest due moment of the thread's timers; UINT64_MAX when none.
uint64_t next_timer_due(const QueuePtr& q);

} // namespace layer
