// The C runtime's failure hooks: the allocator's out-of-memory handler and
// its mode, and the per-thread translator of structured exceptions.
#pragma once

#include "win32/kernel.h"

#include <cstddef>

// Called when an allocation fails; a nonzero result asks for another try,
// zero gives up (operator new then throws std::bad_alloc, malloc returns
// null).
typedef int(*_PNH)(size_t);
_PNH _set_new_handler(_PNH pNewHandler);
_PNH _query_new_handler(void);

// With mode 1, malloc, calloc and realloc call the new handler too, not
// only operator new. Returns the previous mode.
int _set_new_mode(int newhandlermode);
int _query_new_mode(void);

// The calling thread's translator: called with the code and the pointers
// of a structured exception (a fault) raised on that thread; what it
// throws is thrown from the faulting instruction, so that a try block
// around the fault catches it as an ordinary C++ exception.
typedef void(*_se_translator_function)(unsigned int, struct _EXCEPTION_POINTERS*);
_se_translator_function _set_se_translator(_se_translator_function seTransFunction);
