// The scheduler's engine. Its table of events and the minute tick join
// this file with the event file; until then no hot key is registered.
#include "scheduler/engine.h"

INT_PTR EventHotKey(int) { return FALSE; }
