// The border of a control that a dialog holds: in the classic look a
// template's WS_BORDER is the sunken client edge, drawn instead of the flat
// black line (and not beside it when the template asks for that edge too).
#include "comctl/controls.h"
#include "user/dialogs.h"
#include "user/window.h"

#include <mutex>

namespace layer::controls {

void use_dialog_border(HWND hwnd) {
    WindowPtr w = find_window(hwnd);
    if (!w || !w->is_child() || !dialogs::state_of(w->parent)) return;
    std::lock_guard lock(window_lock());
    if (!(w->style & WS_BORDER)) return;
    w->style &= ~WS_BORDER;
    w->ex_style |= WS_EX_CLIENTEDGE;
    w->insets = nonclient_insets(w->style, w->ex_style);
}

} // namespace layer::controls
