// The test API's part in the layer's own modal loops (menus, moving,
// caption buttons), which share the dialog manager's steps.
#include "dawnrig_test.h"

#include "user/dialogs.h"

namespace dawnrig::test {

void drop_modal_steps() {
    layer::dialogs::clear_idle_steps();
}

} // namespace dawnrig::test
