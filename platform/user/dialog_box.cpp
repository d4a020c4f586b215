// Modal dialogs. The loop belongs to the dialog it runs and returns its
// result: the owner is disabled, the dialog shown, and every message of the
// thread dispatched (so the owner's timers keep running) with the dialog's
// keyboard handling first, until EndDialog. When the queue is empty the
// owner hears WM_ENTERIDLE, unless the template says DS_NOIDLEMSG.
#include "user/dialogs.h"

#include "kernel/write_behind.h"
#include "user/window.h"

#include <deque>
#include <utility>
#include <mutex>

namespace layer::dialogs {
namespace {

struct IdleSteps {
    std::mutex mutex;
    std::deque<std::function<bool(HWND)>> steps;
};

IdleSteps& idle_steps() {
    static IdleSteps s;
    return s;
}

} // namespace

void add_idle_step(std::function<bool(HWND)> step) {
    IdleSteps& s = idle_steps();
    std::lock_guard lock(s.mutex);
    s.steps.push_back(std::move(step));
}

void clear_idle_steps() {
    IdleSteps& s = idle_steps();
    std::lock_guard lock(s.mutex);
    s.steps.clear();
}

bool run_idle_step(HWND dialog) {
    IdleSteps& s = idle_steps();
    std::function<bool(HWND)> step;
    {
        std::lock_guard lock(s.mutex);
        if (s.steps.empty()) return false;
        step = std::move(s.steps.front());
        s.steps.pop_front();
    }
    // Run without the lock: a step may open another modal dialog, which
    // takes the next step.
    if (step(dialog)) {
        std::lock_guard lock(s.mutex);
        s.steps.push_front(std::move(step));
    }
    return true;
}

INT_PTR run_modal(HWND dialog, const std::function<bool(HWND)>& at_idle) {
    StatePtr st = state_of(dialog);
    if (!st) return -1;
    WindowPtr w = find_window(dialog);
    HWND owner = w && !w->is_child() ? GetParent(dialog) : nullptr;
    if (owner != nullptr && IsWindowEnabled(owner) && !st->ended) {
        EnableWindow(owner, FALSE);
        st->disabled_owner = owner;
    }
    st->modal = true;
    if (!st->ended && IsWindow(dialog)) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        if (st->template_style & DS_SETFOREGROUND) SetForegroundWindow(dialog);
    }
    bool idle_message = owner != nullptr && !(st->template_style & DS_NOIDLEMSG);
    MSG msg;
    while (!st->ended && IsWindow(dialog)) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The quit request ends the dialog and is left for the
                // loop outside.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (!IsDialogMessageA(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            continue;
        }
        // Idle, about to wait: a test's step then finds the disk as the
        // wait would leave it.
        write_behind::settle(write_behind::Occasion::wait);
        if (idle_message)
            SendMessageA(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
        if (st->ended || !IsWindow(dialog)) break;
        if (run_idle_step(dialog)) continue;
        if (at_idle && at_idle(dialog)) continue;
        WaitMessage();
    }
    st->modal = false;
    if (HWND disabled = std::exchange(st->disabled_owner, nullptr)) release_owner(dialog, disabled);
    // An owner of another thread cannot be activated from here; it gets
    // the keyboard back as the foreground window.
    if (owner != nullptr && IsWindow(owner) && GetForegroundWindow() == dialog)
        SetForegroundWindow(owner);
    INT_PTR result = st->ended ? st->result : 0;
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return result;
}

} // namespace layer::dialogs

using namespace layer::dialogs;

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA hDialogTemplate,
                                       HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    auto t = parse_template(reinterpret_cast<const BYTE*>(hDialogTemplate), 0);
    if (!t) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    HWND dialog = create_dialog(hInstance, *t, hWndParent, lpDialogFunc, dwInitParam, false);
    if (dialog == nullptr) return -1;
    return run_modal(dialog, nullptr);
}

INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    auto t = load_template(hInstance, lpTemplateName);
    if (!t) return -1;
    HWND dialog = create_dialog(hInstance, *t, hWndParent, lpDialogFunc, dwInitParam, false);
    if (dialog == nullptr) return -1;
    return run_modal(dialog, nullptr);
}
