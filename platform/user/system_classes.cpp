// Registers the layer's window classes, once per process.
#include "comctl/controls.h"
#include "user/dialogs.h"
#include "user/window.h"

namespace layer {

// Runs the registration functions of the controls and then of the dialogs under one once_flag:
// concurrent callers wait until the running registration has finished, and later calls return at
// once. If a registration throws, the next call starts over.
void register_system_classes() {
    static std::once_flag once;
    std::call_once(once, [] {
        controls::register_static_class();
        controls::register_button_class();
        controls::register_updown_class();
        controls::register_hotkey_class();
        controls::register_listbox_classes();
        controls::register_combobox_class();
        controls::register_header_class();
        controls::register_list_view_class();
        controls::register_tab_control_class();
        controls::register_scrollbar_class();
        controls::register_edit_class();
        dialogs::register_dialog_class();
    });
}

} // namespace layer
