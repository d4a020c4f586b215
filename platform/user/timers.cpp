// Timers live in the queue of the thread that owns their window (or of the
// calling thread for timers without a window) and become WM_TIMER there.
#include "kernel/clock.h"
#include "user/queue.h"
#include "user/window.h"

#include <algorithm>
#include <atomic>

using namespace layer;

namespace {

// Arms, re-arms and removes timers in a queue's list, where window and id together name a timer.
// SetTimer works out the due time, updates or appends the entry under the queue's mutex, then
// wakes the queue; KillTimer erases the entry. Both must pick the same queue, so a timer without a
// window can only be killed from the thread that set it.
constexpr UINT minimum_elapse = 10;        // USER_TIMER_MINIMUM
constexpr UINT maximum_elapse = 0x7FFFFFFF; // USER_TIMER_MAXIMUM

// Atomic because threads draw from it while holding different queues' mutexes.
std::atomic<UINT_PTR> next_thread_timer_id{0x7FF0};

} // namespace

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
    QueuePtr q;
    if (hWnd != nullptr) {
        WindowPtr w = checked_window(hWnd);
        if (!w) return 0;
        q = w->queue;
    } else {
        q = current_queue();
    }
    UINT elapse = std::clamp(uElapse, minimum_elapse, maximum_elapse);
    uint64_t due = clock::tick_ms() + elapse;
    UINT_PTR result;
    {
        std::lock_guard lock(q->mutex);
        auto it = std::find_if(q->timers.begin(), q->timers.end(),
                               [&](const Timer& t) { return t.hwnd == hWnd && t.id == nIDEvent; });
        // An id that names no running timer is replaced, so the caller has to keep the returned
        // one for KillTimer.
        if (hWnd == nullptr && it == q->timers.end()) nIDEvent = next_thread_timer_id++;
        if (it != q->timers.end()) {
            // Re-arming an existing timer restarts its period.
            it->elapse = elapse;
            it->proc = lpTimerFunc;
            it->due = due;
        } else {
            q->timers.push_back(Timer{hWnd, nIDEvent, elapse, lpTimerFunc, due});
        }
        // Zero would read as failure, so a window's timer 0 reports 1, though its entry keeps id
        // 0.
        result = hWnd != nullptr && nIDEvent == 0 ? 1 : nIDEvent;
    }
    wake_queue(q);
    return result;
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
    QueuePtr q;
    if (hWnd != nullptr) {
        WindowPtr w = checked_window(hWnd);
        if (!w) return FALSE;
        q = w->queue;
    } else {
        q = current_queue();
    }
    std::lock_guard lock(q->mutex);
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const Timer& t) { return t.hwnd == hWnd && t.id == uIDEvent; });
    if (it == q->timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    q->timers.erase(it);
    return TRUE;
}
