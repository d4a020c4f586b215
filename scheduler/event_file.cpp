// The event file. The file itself and its records join this file with the
// scheduler; until then there is nothing to open and nothing fails.
#include "scheduler/event_file.h"

int OpenEventFile() { return 1; }

void CloseEventFile() {}
