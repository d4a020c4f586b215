// Message retrieval for the layer's own modal loops: shortcut menus, moving
// a window, pressing a caption button. Timers, paint and messages for
// other windows are the loop's to dispatch; input is its to handle.
#pragma once

#include "win32.h"

#include <functional>

namespace layer::modal {

// The next message of the calling thread. When there is none, the loop is
// idle: WM_ENTERIDLE goes to `idle_owner` (with `idle_reason`, unless the
// owner is null), a waiting test step runs, and then the call waits.
// False when the loop is to end: at WM_QUIT, which is posted again for the
// thread's main loop, or when `running` says no after the idle work (what
// was sent meanwhile may have ended it without a message).
bool next_message(MSG& msg, HWND loop_window, HWND idle_owner, WPARAM idle_reason,
                  const std::function<bool()>& running);

// True while a test step runs from one of these loops: the loop, not the
// test's pump, is to take the input the step makes.
bool in_loop_step();

bool is_mouse_message(UINT message);
bool is_key_message(UINT message);

} // namespace layer::modal
