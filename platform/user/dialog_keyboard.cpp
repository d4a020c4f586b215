// IsDialogMessageA: the dialog's keyboard interface. Tab and Shift+Tab go
// over the tab stops, the arrow keys within a group, Enter presses the
// default button and Esc is Cancel, and a mnemonic ("&Close") is reached
// with Alt, or without it while the focused control takes no characters.
// A control keeps the keys it asks for with WM_GETDLGCODE. Every message
// for the dialog is handled here, dispatched if no key of the dialog's.
#include "user/dialogs.h"

#include "user/window.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace layer::dialogs {
namespace {

LRESULT dialog_code(HWND control, const MSG* msg) {
    if (control == nullptr) return 0;
    return SendMessageA(control, WM_GETDLGCODE, msg != nullptr ? msg->wParam : 0,
                        reinterpret_cast<LPARAM>(msg));
}

std::string text_of(HWND hwnd) {
    int n = GetWindowTextLengthA(hwnd);
    if (n <= 0) return {};
    std::string s(static_cast<size_t>(n) + 1, '\0');
    s.resize(static_cast<size_t>(GetWindowTextA(hwnd, s.data(), n + 1)));
    return s;
}

bool has_mnemonic(const std::string& text, char ch) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return std::toupper(static_cast<unsigned char>(text[i + 1])) ==
               std::toupper(static_cast<unsigned char>(ch));
    }
    return false;
}

bool is_class(HWND hwnd, const char* name) {
    char cls[32] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    return strcasecmp(cls, name) == 0;
}

// The next control after the focus whose text has `ch` as its mnemonic.
HWND find_mnemonic(HWND dialog, HWND focus, char ch) {
    std::vector<HWND> list = controls_of(dialog);
    int n = static_cast<int>(list.size());
    int from = -1;
    for (int i = 0; i < n; ++i) {
        HWND c = list[static_cast<size_t>(i)];
        if (c == focus || IsChild(c, focus)) from = i; // a combo box's edit is its combo box
    }
    for (int k = 1; k <= n; ++k) {
        HWND c = list[static_cast<size_t>((from + k + n) % n)];
        if (!is_reachable(dialog, c)) continue;
        LRESULT code = dialog_code(c, nullptr);
        if (code & (DLGC_WANTCHARS | DLGC_HASSETSEL)) continue; // its text is data, not a label
        if (is_class(c, "static") && (GetWindowLongA(c, GWL_STYLE) & SS_NOPREFIX)) continue;
        if (has_mnemonic(text_of(c), ch)) return c;
    }
    return nullptr;
}

// A button tells its own parent: a page, or a window of controls, rather
// than the dialog around them.
void command(HWND dialog, int id, HWND control) {
    HWND parent = control != nullptr ? GetParent(control) : nullptr;
    SendMessageA(parent != nullptr ? parent : dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(control));
}

// A label hands its mnemonic on to the control after it; a push button is
// pressed where it is; other buttons take the focus and are clicked.
void use_mnemonic(HWND dialog, HWND control) {
    LRESULT code = dialog_code(control, nullptr);
    if (code & DLGC_STATIC) {
        HWND next = GetNextDlgTabItem(dialog, control, FALSE);
        if (next != nullptr && next != control) set_focus(dialog, next);
        return;
    }
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        command(dialog, GetDlgCtrlID(control), control);
        return;
    }
    set_focus(dialog, control);
    if (code & DLGC_BUTTON) SendMessageA(control, BM_CLICK, 0, 0);
}

void press_default(HWND dialog, HWND focus, LRESULT focus_code) {
    HWND control;
    int id;
    if (focus != nullptr && IsChild(dialog, focus) && (focus_code & DLGC_DEFPUSHBUTTON)) {
        control = focus;
        id = GetDlgCtrlID(focus);
    } else {
        id = default_id(dialog);
        control = GetDlgItem(dialog, id);
    }
    if (control != nullptr && !IsWindowEnabled(control)) {
        MessageBeep(0);
        return;
    }
    command(dialog, id, control);
}

// Tab comes into a group of radio buttons at the checked one; within the
// group (whose members may be other controls too) it goes its own way.
HWND checked_radio(HWND dialog, HWND from, HWND control) {
    if (!(dialog_code(control, nullptr) & DLGC_RADIOBUTTON)) return control;
    std::vector<HWND> group = group_of(dialog, control);
    if (from != nullptr && std::find(group.begin(), group.end(), from) != group.end())
        return control;
    for (HWND c : group)
        if ((dialog_code(c, nullptr) & DLGC_RADIOBUTTON) &&
            SendMessageA(c, BM_GETCHECK, 0, 0) == BST_CHECKED && is_reachable(dialog, c))
            return c;
    return control;
}

bool key_down(HWND dialog, const MSG& msg) {
    HWND focus = msg.hwnd != dialog ? msg.hwnd : nullptr;
    LRESULT code = dialog_code(focus, &msg);
    if (code & DLGC_WANTMESSAGE) return false;
    switch (msg.wParam) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB) return false;
        bool back = GetKeyState(VK_SHIFT) < 0;
        HWND next = GetNextDlgTabItem(dialog, focus, back);
        if (next != nullptr) set_focus(dialog, checked_radio(dialog, focus, next));
        return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (code & DLGC_WANTARROWS) return false;
        if (focus == nullptr) return true;
        bool back = msg.wParam == VK_LEFT || msg.wParam == VK_UP;
        // Labels and group boxes take no focus from the keyboard.
        HWND next = GetNextDlgGroupItem(dialog, focus, back);
        for (int tries = 0; next != nullptr && next != focus && tries < 1000; ++tries) {
            if (!(dialog_code(next, nullptr) & DLGC_STATIC)) break;
            next = GetNextDlgGroupItem(dialog, next, back);
        }
        if (next != nullptr && next != focus) {
            set_focus(dialog, next);
            // An automatic radio button that is already the choice is
            // left as it is; any other radio button is clicked.
            bool chosen = (GetWindowLongA(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
                          SendMessageA(next, BM_GETCHECK, 0, 0) == BST_CHECKED;
            if ((dialog_code(next, nullptr) & DLGC_RADIOBUTTON) && !chosen)
                SendMessageA(next, BM_CLICK, 0, 0);
        }
        return true;
    }
    case VK_RETURN: press_default(dialog, focus, code); return true;
    case VK_ESCAPE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel != nullptr && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return true;
        }
        command(dialog, IDCANCEL, cancel);
        return true;
    }
    }
    return false;
}

bool character(HWND dialog, const MSG& msg, bool alt) {
    auto ch = static_cast<unsigned char>(msg.wParam);
    if (ch < ' ') return false;
    HWND focus = msg.hwnd != dialog ? msg.hwnd : nullptr;
    if (!alt && (dialog_code(focus, &msg) & (DLGC_WANTCHARS | DLGC_WANTMESSAGE))) return false;
    HWND target = find_mnemonic(dialog, focus, static_cast<char>(ch));
    if (target == nullptr) return false;
    use_mnemonic(dialog, target);
    return true;
}

} // namespace

} // namespace layer::dialogs

using namespace layer::dialogs;

BOOL WINAPI IsDialogMessageA(HWND hDlg, LPMSG lpMsg) {
    if (lpMsg == nullptr || hDlg == nullptr || !IsWindow(hDlg)) return FALSE;
    if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd)) return FALSE;
    StatePtr st = state_of(hDlg);
    if (st && st->keyboard && st->keyboard(*lpMsg)) return TRUE;
    bool used = false;
    switch (lpMsg->message) {
    case WM_KEYDOWN: used = key_down(hDlg, *lpMsg); break;
    case WM_CHAR: used = character(hDlg, *lpMsg, false); break;
    case WM_SYSCHAR: used = character(hDlg, *lpMsg, true); break;
    }
    if (!used) {
        TranslateMessage(lpMsg);
        DispatchMessageA(lpMsg);
    }
    return TRUE;
}
