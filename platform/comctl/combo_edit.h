// Between a combo box of style CBS_DROPDOWN or CBS_SIMPLE and its edit
// control, a child of class "Edit" with the id 1001 that keeps the text.
// The edit hands the combo box the keys that open the list or move in it,
// asks it which of a dialog's keys it wants while the list is open, and
// tells it where the focus went, so that the pair has the focus as one
// control. Its EN_UPDATE and EN_CHANGE reach the combo box as any child's
// notifications reach its parent.
#pragma once

#include "win32.h"

namespace layer::controls {

constexpr int combo_edit_id = 1001;
constexpr int combo_list_id = 1000;

// The combo box whose edit `edit` is, or null.
HWND combo_of_edit(HWND edit);
// A WM_KEYDOWN or WM_SYSKEYDOWN of the edit's; true when the combo box
// took it.
bool combo_edit_key(HWND combo, UINT msg, WPARAM vk, LPARAM lp);
// What the combo box adds to the edit's WM_GETDLGCODE for `msg`.
LRESULT combo_edit_dialog_code(HWND combo, const MSG* msg);
// The edit gained or lost the focus; `other` lost it or gains it.
void combo_edit_focus(HWND combo, bool gained, HWND other);

} // namespace layer::controls
