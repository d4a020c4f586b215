// The layer's own window classes, registered at the first use of the class
// table.
#pragma once

namespace layer::controls {

void register_static_class();
void register_button_class();
void register_edit_class();
void register_listbox_classes(); // "ListBox" and the combo boxes' "ComboLBox"
void register_combobox_class();

} // namespace layer::controls
