// The common controls library's initialisation. The layer registers every
// class it has at the first use of the class table, so there is nothing
// to do but answer as the library does: InitCommonControlsEx checks the
// size of its record.
#include "win32.h"

void WINAPI InitCommonControls(void) {}

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
    if (picce == nullptr || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
    return TRUE;
}
