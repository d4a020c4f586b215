// The focus inside a dialog and the default push button. Each dialog
// remembers its focused control when it is deactivated or hidden and gives
// it back when it is activated again. A push button that has the focus
// shows as the default (Enter presses it); when the focus goes elsewhere
// the dialog's own default, DM_GETDEFID's, shows as such again.
#include "user/dialogs.h"

#include "user/window.h"

namespace layer::dialogs {
namespace {

constexpr UINT em_setsel = 0x00B1;

LRESULT dialog_code(HWND hwnd) {
    return hwnd != nullptr ? SendMessageA(hwnd, WM_GETDLGCODE, 0, 0) : 0;
}

bool is_push_button(LRESULT code) {
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

HWND top_level(HWND hwnd) {
    WindowPtr w = find_window(hwnd);
    WindowPtr top = w ? top_level_of(w) : nullptr;
    return top ? top->handle : nullptr;
}

void show_as_default(HWND button, bool is_default) {
    LRESULT code = dialog_code(button);
    if (is_default && (code & DLGC_UNDEFPUSHBUTTON))
        SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    if (!is_default && (code & DLGC_DEFPUSHBUTTON))
        SendMessageA(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
}

HWND own_default(HWND dialog) {
    LRESULT r = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(r) == DC_HASDEFID ? GetDlgItem(dialog, LOWORD(r)) : nullptr;
}

} // namespace

int default_id(HWND dialog) {
    LRESULT r = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(r) == DC_HASDEFID ? LOWORD(r) : IDOK;
}

void set_default_id(HWND dialog, int id) {
    StatePtr st = state_of(dialog);
    if (!st) return;
    HWND old = st->default_id != 0 ? GetDlgItem(dialog, st->default_id) : nullptr;
    st->default_id = id;
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(dialog, focus) && is_push_button(dialog_code(focus))) return;
    HWND fresh = GetDlgItem(dialog, id);
    if (old != nullptr && old != fresh) show_as_default(old, false);
    if (fresh != nullptr) show_as_default(fresh, true);
}

void set_focus(HWND dialog, HWND control) {
    if (control == nullptr) return;
    if (StatePtr st = state_of(dialog)) st->saved_focus = control;
    if (GetActiveWindow() == top_level(dialog)) SetFocus(control);
    if (dialog_code(control) & DLGC_HASSETSEL) SendMessageA(control, em_setsel, 0, -1);
}

void save_focus(HWND dialog) {
    StatePtr st = state_of(dialog);
    HWND focus = GetFocus();
    if (st && focus != nullptr && IsChild(dialog, focus)) st->saved_focus = focus;
}

void restore_focus(HWND dialog) {
    StatePtr st = state_of(dialog);
    if (!st) return;
    HWND target = st->saved_focus;
    if (target == nullptr || !IsChild(dialog, target) || !is_reachable(dialog, target))
        target = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (target != nullptr)
        SetFocus(target);
    else if (GetFocus() != dialog)
        SetFocus(dialog);
}

void push_button_focus(HWND button, bool gained, HWND other) {
    WindowPtr w = find_window(button);
    if (!w || !w->is_child()) return;
    HWND dialog = w->parent;
    if (!state_of(dialog)) return;
    if (gained) {
        for (HWND c : controls_of(dialog))
            if (c != button) show_as_default(c, false);
        show_as_default(button, true);
        return;
    }
    // Another push button of the dialog takes the part itself.
    if (other != nullptr && IsChild(dialog, other) && is_push_button(dialog_code(other))) return;
    HWND own = own_default(dialog);
    if (button != own) show_as_default(button, false);
    if (own != nullptr) show_as_default(own, true);
}

} // namespace layer::dialogs
