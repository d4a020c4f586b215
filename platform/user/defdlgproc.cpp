// DefDlgProcA, the window procedure of the dialog class "#32770" and of
// every dialog class a program registers. The dialog procedure comes
// first: when it returns TRUE it has answered, through DWLP_MSGRESULT, or
// directly for the messages whose answer is a handle or a choice (a
// WM_CTLCOLOR* brush, WM_INITDIALOG's focus decision); when it returns
// FALSE the dialog manager's own handling follows.
#include "user/dialogs.h"

#include "user/window.h"

namespace layer::dialogs {
namespace {

constexpr UINT wm_vkeytoitem = 0x002E;
constexpr UINT wm_chartoitem = 0x002F;
constexpr UINT wm_querydragicon = 0x0037;
constexpr UINT wm_compareitem = 0x0039;

// The seven WM_CTLCOLOR* values are consecutive, so one range test covers them. For every message
// accepted here DefDlgProcA passes on the procedure's own return value and does not read
// DWLP_MSGRESULT.
bool answers_directly(UINT msg) {
    return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_INITDIALOG ||
           msg == wm_vkeytoitem || msg == wm_chartoitem || msg == wm_querydragicon ||
           msg == wm_compareitem;
}

LRESULT erase_background(HWND dialog, HDC dc) {
    // The dialog asks itself for the brush, so its procedure can choose one. If it declines,
    // DefWindowProcA answers with the COLOR_3DFACE brush.
    auto brush = reinterpret_cast<HBRUSH>(SendMessageA(
        dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog)));
    if (brush == nullptr) return 0;
    RECT client;
    GetClientRect(dialog, &client);
    FillRect(dc, &client, brush);
    return 1;
}

// The close box and Alt+F4 are Cancel, unless Cancel is there and disabled.
LRESULT close(HWND dialog) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel != nullptr && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
    }
    // Posted, not sent: the dialog gets an ordinary Cancel click later and its procedure decides
    // whether to end. Nothing is destroyed here, and lParam is null when there is no Cancel
    // control.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(cancel));
    return 0;
}

LRESULT next_control(HWND dialog, WPARAM wp, LPARAM lp) {
    HWND target;
    // A nonzero low word means wp is the control's handle. Otherwise wp is a direction: zero for
    // the next tab stop, nonzero for the previous one.
    if (LOWORD(lp)) {
        target = reinterpret_cast<HWND>(wp);
    } else {
        HWND focus = GetFocus();
        // While the focus is outside the dialog, the search starts from the control saved when the
        // focus was last stored.
        if (focus == nullptr || !IsChild(dialog, focus)) {
            StatePtr st = state_of(dialog);
            focus = st ? st->saved_focus : nullptr;
        }
        target = GetNextDlgTabItem(dialog, focus, wp != 0);
    }
    if (target != nullptr) set_focus(dialog, target);
    return 0;
}

LRESULT dialog_default(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    StatePtr st = state_of(dialog);
    if (!st) return DefWindowProcA(dialog, msg, wp, lp);
    switch (msg) {
    case WM_ERASEBKGND: return erase_background(dialog, reinterpret_cast<HDC>(wp));
    case WM_ACTIVATE:
        // DefWindowProcA is skipped on purpose: on activation it would set the focus to the dialog
        // window itself instead of the control that had it.
        if (LOWORD(wp) == WA_INACTIVE)
            save_focus(dialog);
        else
            restore_focus(dialog);
        return 0;
    case WM_SETFOCUS: restore_focus(dialog); return 0;
    case WM_SHOWWINDOW:
        if (!wp) save_focus(dialog);
        return DefWindowProcA(dialog, msg, wp, lp);
    case WM_CLOSE: return close(dialog);
    case WM_SETFONT:
        st->font = reinterpret_cast<HFONT>(wp);
        if (LOWORD(lp)) InvalidateRect(dialog, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(st->font);
    // The high word tells an answer from no answer: default id 1 gives 0x534B0001, while no
    // default gives plain 0.
    case DM_GETDEFID: return st->default_id != 0 ? MAKELONG(st->default_id, DC_HASDEFID) : 0;
    case DM_SETDEFID: set_default_id(dialog, static_cast<int>(wp)); return TRUE;
    case WM_NEXTDLGCTL: return next_control(dialog, wp, lp);
    case WM_NCDESTROY: {
        // The dialog's state is dropped last, after the default handling of the final message a
        // window receives.
        LRESULT r = DefWindowProcA(dialog, msg, wp, lp);
        forget_dialog(dialog);
        return r;
    }
    }
    return DefWindowProcA(dialog, msg, wp, lp);
}

} // namespace

void register_dialog_class() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
    wc.lpfnWndProc = DefDlgProcA;
    // These extra bytes hold DWLP_MSGRESULT and DWLP_DLGPROC, which DefDlgProcA reads and writes
    // on every dialog. A program's own dialog class must reserve them too.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = "#32770";
    register_system_class(wc);
}

} // namespace layer::dialogs

using namespace layer::dialogs;

LRESULT WINAPI DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(hDlg, DWLP_DLGPROC));
    if (proc != nullptr) {
        // Cleared first, so a procedure that returns TRUE without setting an answer gives 0, not a
        // leftover. Messages sent to the dialog from inside the procedure clear it as well, so the
        // answer must be set after them.
        SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(hDlg, Msg, wParam, lParam);
        if (handled) {
            if (answers_directly(Msg)) return handled;
            // The procedure may have destroyed the dialog, and then its window data can no longer
            // be read.
            return IsWindow(hDlg) ? GetWindowLongPtrA(hDlg, DWLP_MSGRESULT) : 0;
        }
        if (!IsWindow(hDlg)) return 0;
    }
    return dialog_default(hDlg, Msg, wParam, lParam);
}
