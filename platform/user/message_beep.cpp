// MessageBeep. For now a beep is only recorded in the trace, with the
// sound type asked for; playing it belongs to the sound layer.
#include "backend/backend.h"
#include "kernel/trace.h"
#include "win32.h"

#include <cstdio>

BOOL WINAPI MessageBeep(UINT uType) {
    char type[16];
    std::snprintf(type, sizeof type, "0x%X", uType);
    layer::trace::emit("beep", {type});
    layer::backend().beep();
    return TRUE;
}
