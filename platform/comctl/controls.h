// The layer's own window classes, registered at the first use of the class
// table, and what several of them share.
#pragma once

#include "win32.h"

namespace layer::controls {

void register_static_class();
void register_button_class();
void register_updown_class();
void register_hotkey_class();
void register_listbox_classes(); // "ListBox" and the combo boxes' "ComboLBox"
void register_combobox_class();
void register_header_class();
void register_list_view_class();
void register_tab_control_class();
void register_scrollbar_class();
void register_edit_class();

// At WM_NCCREATE of a control in a dialog: its WS_BORDER becomes the sunken
// client edge of the classic look (edit, list view).
void use_dialog_border(HWND hwnd);

} // namespace layer::controls
