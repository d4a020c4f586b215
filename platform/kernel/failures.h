// Faults, uncaught exceptions and the quit signals.
//
// A fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL) is a structured exception of
// the thread that caused it. Its handler runs on that thread, on the
// thread's alternate signal stack when it has one (so that a stack
// overflow arrives too), and:
//  1. when the thread has a translator (_set_se_translator), calls it;
//     what it throws is thrown on from the faulting instruction. The layer
//     and every program built with it are compiled with
//     -fnon-call-exceptions, so that instruction lies inside the try block
//     around it, and the catch block gets the translated exception;
//  2. otherwise, or when nothing catches it, the top-level filter decides:
//     EXCEPTION_EXECUTE_HANDLER ends the process with the exception code,
//     EXCEPTION_CONTINUE_EXECUTION runs the instruction again, and
//     EXCEPTION_CONTINUE_SEARCH (or no filter) ends it as a crash, by the
//     signal itself.
// The filter itself may fault inside a catch region of its own (the
// program's emergency exit does that): with a translator the fault is
// caught there, without one the process crashes.
// A C++ exception that nothing catches reaches std::terminate on the
// thread that threw it, and so the filter, with the code 0xE06D7363, or
// with the fault's own record when it was a translated fault.
//
// SIGTERM and SIGINT ask the program's main thread to quit, as
// PostQuitMessage there would: its message loop, filtered or not, gets
// WM_QUIT. A second one ends the process at once; so does the first when
// no thread has a message queue.
#pragma once

#include "win32.h"

namespace layer::failures {

// The exception code of a C++ exception.
constexpr DWORD cpp_exception_code = 0xE06D7363;

// Gives the calling thread an alternate signal stack, unless it has one,
// and notes its stack's bounds to recognise an overflow. The thread that
// installs a filter or translator and every thread of CreateThread get it.
void prepare_thread();

// Asks the program's main thread to quit as the first SIGTERM does (the
// desktop's session went: the display is lost). Without a thread that has
// a queue the process ends with code 1. Any thread; it never blocks.
void quit_as_session_ends();

} // namespace layer::failures
