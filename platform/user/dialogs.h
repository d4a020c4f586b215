// The dialog manager's internals: what it keeps per dialog, creation from a
// template, the modal loop, the focus inside a dialog, and the hooks the
// test API uses. The program sees only the calls of win32/dialogs.h.
#pragma once

#include "user/dialog_template.h"
#include "win32.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace layer::dialogs {

// Kept beside each dialog window, from its creation to WM_NCDESTROY. The
// program's own per-dialog values live in the window's extra bytes
// (DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER), as on the platform.
struct DialogState {
    HWND hwnd = nullptr;
    DWORD template_style = 0;   // the template's DS_* and WS_* bits
    HFONT font = nullptr;       // WM_GETFONT's answer
    HFONT owned_font = nullptr; // made from the template; deleted with the dialog
    SIZE base_units{};
    HWND saved_focus = nullptr; // restored when the dialog is activated again
    int default_id = 0;         // DM_SETDEFID; 0 for none
    INT_PTR result = 0;
    std::atomic<bool> ended = false; // set after result
    HWND disabled_owner = nullptr;   // re-enabled by EndDialog
    bool modal = false;              // its modal loop runs
    // Keys of the dialog's own, seen before the dialog manager's (a
    // property sheet's Ctrl+Tab); true when it used the message.
    std::function<bool(const MSG&)> keyboard;
};

using StatePtr = std::shared_ptr<DialogState>;

// Null when `hwnd` is no dialog.
StatePtr state_of(HWND hwnd);
// Gives back the owner a modal dialog disabled: enabled again, unless
// another modal window over the same owner is still open, which then
// gives it back when it ends.
void release_owner(HWND dialog, HWND owner);
// At WM_NCDESTROY: the record and the font made for the dialog go.
void forget_dialog(HWND hwnd);
// The outermost dialog that is or holds `hwnd` (a dialog nested in another as a
// control parent belongs to the outer one's keyboard handling).
HWND top_dialog_of(HWND hwnd);

// A template resource of the instance; nothing (last error set) when it is
// missing or malformed.
std::optional<DialogTemplate> load_template(HINSTANCE instance, LPCSTR name);

// Makes a dialog from a template: the window, its font, its controls and
// WM_INITDIALOG. Shown at the end when the template has WS_VISIBLE and
// `show` is set. Null when a step fails.
HWND create_dialog(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc,
                   LPARAM param, bool show);

// Runs the modal loop of a dialog made by create_dialog until EndDialog,
// its destruction or WM_QUIT; disables the owner meanwhile. `at_idle` is
// called whenever the loop has nothing to do and says whether it did
// something. Destroys the dialog and returns EndDialog's result.
INT_PTR run_modal(HWND dialog, const std::function<bool(HWND)>& at_idle);

// The dialog's controls in tab order, with those of nested control
// parents (WS_EX_CONTROLPARENT) in place of them.
std::vector<HWND> controls_of(HWND dialog);
// The group of a control: from the WS_GROUP control at or before it up to
// the next WS_GROUP control, among the controls of the innermost dialog
// that holds it (a page's groups end at the page).
std::vector<HWND> group_of(HWND dialog, HWND control);
// Visible (as far as its own style and its parents' up to the dialog go)
// and enabled: a control the keyboard can reach.
bool is_reachable(HWND dialog, HWND control);

// Moves the focus to a control as the dialog manager does (the default
// push button follows it, an edit control's text is selected). While the
// dialog is not active, the control is only remembered for its activation.
void set_focus(HWND dialog, HWND control);
void save_focus(HWND dialog);
void restore_focus(HWND dialog);

// Called by push buttons as they gain or lose the focus: the focused push
// button of a dialog shows as its default; `other` is the window that had
// or gets the focus.
void push_button_focus(HWND button, bool gained, HWND other);

// The dialog's default push button by DM_GETDEFID, or IDOK.
int default_id(HWND dialog);
// DM_SETDEFID: a new default, shown as such unless a focused push button
// stands in for it.
void set_default_id(HWND dialog, int id);

void register_dialog_class();

// Test hooks. Steps run, first come first served, in whichever modal loop
// goes idle next, on that loop's thread; a step that returns true is
// called again at the next idle moment.
void add_idle_step(std::function<bool(HWND dialog)> step);
void clear_idle_steps();
// Runs the first waiting step, if any; true when one ran.
bool run_idle_step(HWND dialog);

} // namespace layer::dialogs
