// Message queues and the message calls. Retrieval order, as on the
// platform: messages sent from other threads (handled inside the call),
// posted messages, input, the quit request, WM_PAINT, WM_TIMER.
#include "kernel/clock.h"
#include "kernel/write_behind.h"
#include "user/input.h"
#include "user/queue.h"
#include "user/window.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <unordered_map>

namespace layer {
namespace {

// Finds a queue from a thread id. The pointers are weak, so an entry here never keeps a queue
// alive; whoever looks one up must lock() it and be ready for null.
struct Registry {
    std::mutex mutex;
    std::unordered_map<DWORD, std::weak_ptr<ThreadQueue>> queues;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Owns the thread's reference to its queue. Its destructor runs at thread exit and takes the entry
// out of the registry, so later lookups of that id find nothing. A thread that never needed a
// queue has nothing to remove.
struct QueueHolder {
    QueuePtr queue;
    ~QueueHolder() {
        if (!queue) return;
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        r.queues.erase(queue->thread_id);
    }
};

thread_local QueueHolder holder;

// A range of 0 to 0 means no filter at all, not just message 0. Otherwise both ends are included:
// with 0x100 to 0x108, both 0x100 and 0x108 pass.
bool in_range(UINT msg, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

bool matches_window(HWND target, HWND filter) {
    if (filter == nullptr) return true;
    return target == filter || IsChild(filter, target);
}

// Takes the oldest message that passes both filters; those skipped keep their places. The caller
// holds the queue's mutex. With a window filter, messages that have no window are passed over.
bool take_message(std::deque<MSG>& from, MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (!in_range(it->message, lo, hi)) continue;
        if (filter != nullptr && (it->hwnd == nullptr || !matches_window(it->hwnd, filter))) continue;
        *out = *it;
        if (remove) from.erase(it);
        return true;
    }
    return false;
}

void handle_incoming_sends(const QueuePtr& q) {
    for (;;) {
        std::shared_ptr<SentMessage> sm;
        {
            std::lock_guard lock(q->mutex);
            if (q->sent.empty()) return;
            sm = q->sent.front();
            q->sent.pop_front();
            ++q->sends_in_progress;
        }
        LRESULT result = 0;
        if (WindowPtr w = find_window(sm->hwnd)) {
            if (sm->task) sm->task();
            else result = call_window_proc(w->proc, sm->hwnd, sm->msg, sm->wparam, sm->lparam);
        }
        {
            std::lock_guard lock(q->mutex);
            --q->sends_in_progress;
        }
        if (!sm->sender) continue;
        {
            std::lock_guard lock(sm->sender->mutex);
            sm->result = result;
            sm->done = true;
        }
        wake_queue(sm->sender);
    }
}

HWND find_paint_window(const QueuePtr& q, HWND filter) {
    // Most looks find nothing to paint; only then is the list worth copying.
    if (!paint_pending(q.get())) return nullptr;
    for (const WindowPtr& w : windows_in_paint_order()) {
        // Only windows of this queue's thread count. The window lock is held just to read the flag
        // and is released before the drawable and filter tests.
        if (w->queue != q) continue;
        bool pending;
        {
            std::lock_guard lock(window_lock());
            pending = w->needs_paint;
        }
        if (pending && is_drawable(w) && matches_window(w->handle, filter)) return w->handle;
    }
    return nullptr;
}

// Picks the timer that has been due longest; on a tie the one earlier in the list wins. The caller
// holds the queue's mutex. Without remove the due time stays as it is, so the same timer is found
// again.
bool take_timer(const QueuePtr& q, MSG* out, HWND filter, bool remove) {
    uint64_t now = clock::tick_ms();
    Timer* best = nullptr;
    for (Timer& t : q->timers) {
        if (t.due > now) continue;
        if (filter != nullptr && (t.hwnd == nullptr || !matches_window(t.hwnd, filter))) continue;
        if (best == nullptr || t.due < best->due) best = &t;
    }
    if (best == nullptr) return false;
    *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc),
               static_cast<DWORD>(now), POINT{0, 0}};
    if (remove) {
        // Periodic from the moment it fell due; ticks missed while we were
        // busy are not made up, as on the platform.
        best->due += best->elapse;
        // With a period of 100 and a due time of 1000, a look at 1030 gives 1100, which keeps the
        // rhythm. A look at 1250 also gives 1100 first, already past, so the next tick is set to
        // 1350.
        if (best->due <= now) best->due = now + best->elapse;
    }
    return true;
}

// The core of GetMessageA, PeekMessageA and WaitMessage.
bool fetch(MSG* out, HWND filter, UINT lo, UINT hi, bool remove, bool wait) {
    QueuePtr q = current_queue();
    for (;;) {
        handle_incoming_sends(q);
        // A thread that waits is done with the messages it handled, those
        // sent to it just now included: what they left for the disk goes.
        if (wait) write_behind::settle(write_behind::Occasion::wait);
        std::unique_lock lock(q->mutex);
        if (!q->sent.empty()) continue;
        if (take_message(q->posted, out, filter, lo, hi, remove)) {
            q->message_time = out->time;
            return true;
        }
        if (!q->input.empty()) {
            // Raw input is cooked once, in order, into an ordinary message
            // at the head of the queue; filters then apply as to any other.
            MSG raw = q->input.front();
            q->input.pop_front();
            lock.unlock();
            if (input::cook(raw)) {
                std::lock_guard relock(q->mutex);
                q->posted.push_front(raw);
            }
            continue;
        }
        if (q->quit && in_range(WM_QUIT, lo, hi)) {
            *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q->quit_code), 0, GetTickCount(), POINT{0, 0}};
            if (remove) q->quit = false;
            return true;
        }
        // Wake-ups are counted, so one that comes while we look for paint
        // without the lock is not lost.
        uint64_t wakeups = q->wakeups;
        lock.unlock();
        if (in_range(WM_PAINT, lo, hi)) {
            if (HWND h = find_paint_window(q, filter)) {
                *out = MSG{h, WM_PAINT, 0, 0, GetTickCount(), POINT{0, 0}};
                return true;
            }
        }
        lock.lock();
        if (in_range(WM_TIMER, lo, hi) && take_timer(q, out, filter, remove)) {
            q->message_time = out->time;
            return true;
        }
        if (!wait) return false;
        if (!q->sent.empty() || !q->posted.empty() || !q->input.empty() || q->quit || q->wakeups != wakeups)
            continue;
        clock::wait_until(q->wake, lock, next_timer_due(q));
    }
}

} // namespace

DWORD current_thread_id() {
    // Asked of the kernel once per thread and then kept, as the id does not change while the
    // thread lives.
    static thread_local DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
    return id;
}

// Creates the calling thread's queue on first use, so a thread can be posted to by id only after
// it has made a call that needs one.
QueuePtr current_queue() {
    if (!holder.queue) {
        auto q = std::make_shared<ThreadQueue>();
        q->thread_id = current_thread_id();
        Registry& r = registry();
        {
            std::lock_guard lock(r.mutex);
            r.queues[q->thread_id] = q;
        }
        holder.queue = q;
        static std::once_flag hook_once;
        // Installed once for the process, with the first queue. When the clock is advanced,
        // waiting threads wake and compare their timers with the new time.
        std::call_once(hook_once, [] { clock::set_advance_hook(&wake_all_queues); });
    }
    return holder.queue;
}

QueuePtr queue_of_thread(DWORD thread_id) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.queues.find(thread_id);
    // Null both for an unknown thread and for a queue that has already been destroyed.
    return it == r.queues.end() ? nullptr : it->second.lock();
}

void wake_queue(const QueuePtr& q) {
    if (!q) return;
    {
        std::lock_guard lock(q->mutex);
        // Counted under the lock, so fetch notices a wake-up even if it was not yet waiting when
        // the notification came.
        ++q->wakeups;
    }
    q->wake.notify_all();
}

void wake_all_queues() {
    std::vector<QueuePtr> all;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        for (auto& [id, weak] : r.queues)
            if (auto q = weak.lock()) all.push_back(q);
    }
    // Done after the registry lock is released, so that lock is never held while a queue's mutex
    // is taken. The strong references collected above keep the queues alive meanwhile.
    for (auto& q : all) wake_queue(q);
}

void run_on_window_thread(HWND hwnd, std::function<void()> task) {
    WindowPtr w = find_window(hwnd);
    if (!w) return;
    auto sm = std::make_shared<SentMessage>();
    sm->hwnd = hwnd;
    sm->task = std::move(task);
    {
        std::lock_guard lock(w->queue->mutex);
        w->queue->sent.push_back(sm);
    }
    wake_queue(w->queue);
}

// Removes the window's timers, posted messages and raw input. Messages sent from other threads
// stay: handle_incoming_sends finds no window for them and answers 0, which frees their senders.
void forget_window_messages(HWND hwnd, const QueuePtr& q) {
    if (!q) return;
    std::lock_guard lock(q->mutex);
    auto& timers = q->timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                 timers.end());
    for (auto* list : {&q->posted, &q->input}) {
        list->erase(std::remove_if(list->begin(), list->end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                    list->end());
    }
}

uint64_t next_timer_due(const QueuePtr& q) {
    // Stays at the largest value when there are no timers, so the wait in fetch then ends only on
    // a wake-up. The caller holds the queue's mutex.
    uint64_t due = UINT64_MAX;
    for (const Timer& t : q->timers) due = std::min(due, t.due);
    return due;
}

LRESULT call_window_proc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (proc == nullptr) return DefWindowProcA(hwnd, msg, wp, lp);
    return proc(hwnd, msg, wp, lp);
}

} // namespace layer

using namespace layer;

LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return call_window_proc(lpPrevWndFunc, hWnd, Msg, wParam, lParam);
}

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = checked_window(hWnd);
    if (!w) return 0;
    QueuePtr self = current_queue();
    // A window of the calling thread is called directly, ahead of anything queued.
    if (w->queue == self) return call_window_proc(w->proc, hWnd, Msg, wParam, lParam);

    // Another thread's window: that thread runs it inside its own message
    // retrieval while we keep answering messages sent to us.
    auto sm = std::make_shared<SentMessage>();
    // Shared by both threads: the sender may give up and return while the receiver still holds the
    // message.
    sm->hwnd = hWnd;
    sm->msg = Msg;
    sm->wparam = wParam;
    sm->lparam = lParam;
    sm->sender = self;
    {
        std::lock_guard lock(w->queue->mutex);
        w->queue->sent.push_back(sm);
    }
    w->queue->wake.notify_all();
    for (;;) {
        handle_incoming_sends(self);
        std::unique_lock lock(self->mutex);
        if (sm->done) return sm->result;
        // The window may be destroyed before its thread reaches the message. The wait is limited
        // to 50 ms so that this is tested again even if nobody wakes us.
        if (!IsWindow(hWnd)) return 0;
        self->wake.wait_for(lock, std::chrono::milliseconds(50));
        if (sm->done) return sm->result;
    }
}

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    QueuePtr q;
    if (hWnd == nullptr) {
        // Without a window the message goes to the caller's own queue, and only a retrieval
        // without a window filter will find it.
        q = current_queue();
    } else {
        WindowPtr w = checked_window(hWnd);
        if (!w) return FALSE;
        q = w->queue;
    }
    {
        std::lock_guard lock(q->mutex);
        q->posted.push_back(MSG{hWnd, Msg, wParam, lParam, GetTickCount(), POINT{0, 0}});
    }
    q->wake.notify_all();
    return TRUE;
}

BOOL WINAPI PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
    QueuePtr q = queue_of_thread(idThread);
    if (!q) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        std::lock_guard lock(q->mutex);
        q->posted.push_back(MSG{nullptr, Msg, wParam, lParam, GetTickCount(), POINT{0, 0}});
    }
    q->wake.notify_all();
    return TRUE;
}

BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    if (lpMsg == nullptr || (hWnd != nullptr && !checked_window(hWnd))) return -1;
    // Returns only with a message, so lpMsg is filled when it is read below.
    fetch(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true, true);
    return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    if (lpMsg == nullptr) return FALSE;
    return fetch(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

BOOL WINAPI WaitMessage(void) {
    MSG msg;
    // Nothing is removed: the message found is still there for the next GetMessageA or
    // PeekMessageA. If one is already waiting, this returns at once.
    fetch(&msg, nullptr, 0, 0, false, true);
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
    if (lpMsg == nullptr) return 0;
    // For such a timer lParam carries the procedure. It is matched by window, id and address, so a
    // WM_TIMER whose timer was removed after retrieval is ignored. The lock is released before the
    // call, as the procedure may use the queue.
    if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
        // Only a procedure that was given to SetTimer is called.
        QueuePtr q = current_queue();
        TIMERPROC proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        bool known = false;
        {
            std::lock_guard lock(q->mutex);
            for (const Timer& t : q->timers)
                if (t.hwnd == lpMsg->hwnd && t.id == lpMsg->wParam && t.proc == proc) known = true;
        }
        if (!known) return 0;
        proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
        return 0;
    }
    if (lpMsg->hwnd == nullptr) return 0;
    WindowPtr w = checked_window(lpMsg->hwnd);
    if (!w) return 0;
    // A window procedure runs only on the thread that owns the window; SendMessageA is the way
    // across threads.
    if (w->queue != current_queue()) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return 0;
    }
    LRESULT r = call_window_proc(w->proc, lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
    if (lpMsg->message == WM_PAINT) {
        // A procedure that painted without BeginPaint would get WM_PAINT
        // for ever; the platform validates the window for it.
        std::lock_guard lock(window_lock());
        // The shared pointer keeps the window object valid here even if its procedure destroyed
        // the window.
        w->needs_paint = false;
        w->needs_erase = false;
        w->needs_ncpaint = false;
    }
    return r;
}

namespace {

// What the press typed: the desktop layout's text that came with it, else
// (a key of the test API's) the character of the layer's US table.
std::string typed_text(const QueuePtr& q, const MSG& m) {
    {
        std::lock_guard lock(q->mutex);
        auto& texts = q->key_texts;
        for (auto it = texts.begin(); it != texts.end(); ++it) {
            if (it->vk != m.wParam || it->lparam != m.lParam || it->time != m.time) continue;
            std::string text = std::move(it->text);
            texts.erase(it);
            return text;
        }
    }
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    bool caps = (GetKeyState(VK_CAPITAL) & 0x0001) != 0;
    int ch = input::character_of(static_cast<UINT>(m.wParam), shift, control, caps);
    return ch == 0 ? std::string() : std::string(1, static_cast<char>(ch));
}

} // namespace

// The layer's code page is UTF-8: a character comes as one WM_CHAR per byte
// of its UTF-8 form, lead byte first, as with a multi-byte code page.
BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
    if (lpMsg == nullptr || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN)) return FALSE;
    QueuePtr q = current_queue();
    std::string text = typed_text(q, *lpMsg);
    if (text.empty()) return TRUE;
    UINT message = lpMsg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    std::lock_guard lock(q->mutex);
    // The characters come next, ahead of anything posted before them.
    for (auto byte = text.rbegin(); byte != text.rend(); ++byte)
        q->posted.push_front(MSG{lpMsg->hwnd, message, static_cast<WPARAM>(static_cast<unsigned char>(*byte)),
                                 lpMsg->lParam, lpMsg->time, lpMsg->pt});
    return TRUE;
}

void WINAPI PostQuitMessage(int nExitCode) {
    QueuePtr q = current_queue();
    {
        std::lock_guard lock(q->mutex);
        // A second call before the quit is retrieved only replaces the exit code; one WM_QUIT
        // results.
        q->quit = true;
        q->quit_code = nExitCode;
    }
    q->wake.notify_all();
}

DWORD WINAPI GetMessageTime(void) { return current_queue()->message_time; }

BOOL WINAPI InSendMessage(void) {
    QueuePtr q = current_queue();
    std::lock_guard lock(q->mutex);
    // Counts only messages from other threads. A send within the same thread calls the procedure
    // directly and leaves this count alone.
    return q->sends_in_progress > 0 ? TRUE : FALSE;
}

DWORD WINAPI GetCurrentThreadId(void) { return current_thread_id(); }
