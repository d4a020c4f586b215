// X key symbols and the platform's virtual-key codes, both ways.
#pragma once

#include "win32/types.h"

#include <X11/Xlib.h>

namespace layer::x11 {

// The virtual key of a key event: its unshifted symbol in the active
// layout group, the keypad's digits while Num Lock is on, else the US
// key's at its place. 0 for a key the platform has no code for.
UINT virtual_key(XKeyEvent& event);

// The key symbol to grab for a virtual key; NoSymbol for none.
KeySym key_symbol(UINT vk);

} // namespace layer::x11
