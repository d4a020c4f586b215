// MessageBeep: recorded in the trace with the sound type asked for and in
// the test API's record of beeps, and rung by the backend.
#include "backend/backend.h"
#include "kernel/trace.h"
#include "sound/record.h"
#include "win32.h"

#include <cstdio>

BOOL WINAPI MessageBeep(UINT uType) {
    char type[16];
    std::snprintf(type, sizeof type, "0x%X", uType);
    layer::trace::emit("beep", {type});
    layer::sound::record_beep(uType);
    layer::backend().beep();
    return TRUE;
}
