// The idle moments of the layer's modal loops are shared with the dialog
// manager's: a test step waits for whichever loop goes idle first.
#include "user/modal_loop.h"

#include "kernel/write_behind.h"
#include "user/dialogs.h"

namespace layer::modal {
namespace {

// Hands messages to the modal loops and uses the time when the queue is empty: the owner is told
// first, then a test step may run, and only then does the thread sleep. A counter for each thread
// marks that a step is running from here, which in_loop_step reports.
thread_local int steps_running = 0;

bool run_step(HWND loop_window) {
    // A count, not a flag: a step may enter another modal loop that runs a step of its own, and
    // the outer one must still count afterwards.
    ++steps_running;
    bool ran = dialogs::run_idle_step(loop_window);
    --steps_running;
    return ran;
}

} // namespace

bool in_loop_step() {
    return steps_running > 0;
}

bool next_message(MSG& msg, HWND loop_window, HWND idle_owner, WPARAM idle_reason,
                  const std::function<bool()>& running) {
    bool told_owner = false;
    for (;;) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_QUIT) return true;
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        // Idle, about to wait: a test's step then finds the disk as the
        // wait would leave it.
        write_behind::settle(write_behind::Occasion::wait);
        if (!told_owner && idle_owner != nullptr && IsWindow(idle_owner)) {
            told_owner = true;
            SendMessageA(idle_owner, WM_ENTERIDLE, idle_reason,
                         reinterpret_cast<LPARAM>(loop_window));
            if (!running()) return false;
            continue;
        }
        if (run_step(loop_window)) {
            if (!running()) return false;
            continue;
        }
        WaitMessage();
    }
}

bool is_mouse_message(UINT message) {
    return (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCRBUTTONUP + 4);
}

// The range runs past WM_SYSKEYUP to take in WM_SYSCHAR and WM_SYSDEADCHAR.
bool is_key_message(UINT message) {
    return message >= WM_KEYDOWN && message <= WM_SYSKEYUP + 3;
}

} // namespace layer::modal
