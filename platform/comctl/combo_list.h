// Between a combo box and its dropped list. The list is a list box of
// class "ComboLBox", a top-level popup owned by the combo box's window
// (for CBS_SIMPLE a child shown under the edit, pressed as a list box),
// made with the combo box's handle as its creation parameter; it keeps the
// items and the selection. While open it holds the mouse capture, follows
// the pointer with its selection, and tells the combo box when a click
// chose a row or ended the list without a choice. Its owner messages
// (WM_DRAWITEM, WM_CTLCOLORLISTBOX, WM_COMPAREITEM) go to the combo box's
// parent, in the combo box's name.
#pragma once

#include "win32.h"

namespace layer::controls {

// Shows nothing: the combo box places and shows the window. `button_held`
// says the left button that opened it is still down, so that releasing it
// over a row chooses the row.
void open_combo_list(HWND list, bool button_held);
// Lets the capture go; the combo box hides the window.
void close_combo_list(HWND list);

// Called by the list on its combo box: the list ended with a choice or
// without one; the button that opened it was released.
void combo_list_ended(HWND combo, bool chosen);
void combo_list_released(HWND combo);

} // namespace layer::controls
