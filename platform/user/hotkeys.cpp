// RegisterHotKey and UnregisterHotKey.
#include "user/hotkeys.h"

namespace layer::hotkeys {

void pressed(UINT, UINT) {}

} // namespace layer::hotkeys
