// The taskbar's thread and windows. The thread sleeps on its queue until a
// message arrives, so it neither polls nor touches the window table while
// the process exits.
#include "shell/taskbar.h"

#include "backend/backend.h"
#include "user/queue.h"
#include "user/window.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace layer::shell {
namespace {

constexpr int notify_width = 140;
constexpr int notify_margin = 2;
constexpr int icon_pitch = 20;
constexpr int first_icon_left = 4;

std::atomic<HWND> strip{nullptr};
std::atomic<HWND> area{nullptr};

// Posted to the strip when the tray host moved.
constexpr UINT wm_follow_tray = WM_USER + 1;

// The notification area in the strip's client coordinates: its right end,
// or all of it when the strip is narrower (a tray host as wide as its icons).
RECT area_in(int width, int height) {
    int w = std::clamp(width - 2 * notify_margin, 0, notify_width);
    return RECT{width - notify_margin - w, notify_margin, width - notify_margin, height - notify_margin};
}

void place_windows(HWND s, HWND a, RECT bar) {
    int width = bar.right - bar.left, height = bar.bottom - bar.top;
    RECT in = area_in(width, height);
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(s, nullptr, bar.left, bar.top, width, height, flags);
    SetWindowPos(a, nullptr, in.left, in.top, in.right - in.left, in.bottom - in.top, flags);
}

LRESULT CALLBACK taskbar_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == wm_follow_tray && hwnd == strip.load()) {
        if (area.load() != nullptr) place_windows(hwnd, area.load(), backend().tray_rect());
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

void register_class(const char* name) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &taskbar_proc;
    wc.lpszClassName = name;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    register_system_class(wc);
}

void make_windows(RECT bar) {
    register_class("Shell_TrayWnd");
    register_class("TrayNotifyWnd");
    int width = bar.right - bar.left, height = bar.bottom - bar.top;
    HWND s = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "Shell_TrayWnd", "",
                             WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, bar.left, bar.top, width,
                             height, nullptr, nullptr, nullptr, nullptr);
    RECT in = area_in(width, height);
    HWND a = s == nullptr ? nullptr
                          : CreateWindowExA(0, "TrayNotifyWnd", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                            in.left, in.top, in.right - in.left, in.bottom - in.top, s,
                                            nullptr, nullptr, nullptr);
    strip = s;
    area = a;
}

// The windows are never painted, so the retrieval leaves WM_PAINT out of
// its range: looking for windows to paint would walk the window table, and
// a sender released at the end of a program may already be destroying it.
void serve(const QueuePtr& q) {
    const UINT ranges[][2] = {{0, WM_PAINT - 1}, {WM_PAINT + 1, 0xFFFFFFFF}};
    for (;;) {
        {
            std::unique_lock lock(q->mutex);
            q->wake.wait(lock, [&] { return !q->sent.empty() || !q->posted.empty() || !q->input.empty(); });
        }
        MSG msg;
        for (const auto& range : ranges)
            while (PeekMessageA(&msg, nullptr, range[0], range[1], PM_REMOVE))
                if (msg.message != WM_QUIT) DispatchMessageA(&msg);
    }
}

} // namespace

void ensure_taskbar() {
    static std::once_flag once;
    std::call_once(once, [] {
        Backend& b = backend();
        if (!b.tray_host()) return;
        RECT bar = b.tray_rect();
        std::promise<void> made;
        std::future<void> ready = made.get_future();
        std::thread([bar, made = std::move(made)]() mutable {
            pthread_setname_np(pthread_self(), "dawnrig-shell");
            QueuePtr q = current_queue();
            make_windows(bar);
            made.set_value();
            serve(q);
        }).detach();
        ready.wait();
    });
}

void taskbar_moved() {
    if (HWND s = strip.load()) PostMessageA(s, wm_follow_tray, 0, 0);
}

// The move posted above may still wait in the taskbar thread's queue when
// a program looks the windows up: bring them to the tray first.
void follow_tray_now() {
    HWND s = strip.load();
    if (s != nullptr && GetWindowThreadProcessId(s, nullptr) != GetCurrentThreadId())
        SendMessageA(s, wm_follow_tray, 0, 0);
}

bool is_taskbar_window(HWND hwnd) { return hwnd != nullptr && (hwnd == strip.load() || hwnd == area.load()); }

POINT icon_point(int index) {
    ensure_taskbar();
    RECT r;
    if (area.load() == nullptr || !GetWindowRect(area.load(), &r)) return POINT{0, 0};
    return POINT{r.left + first_icon_left + icon_pitch * index + icon_pitch / 2, (r.top + r.bottom) / 2};
}

} // namespace layer::shell
