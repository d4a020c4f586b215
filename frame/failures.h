// The process-wide failure paths: the error box for a failed system call,
// the handlers for unhandled exceptions and exhausted memory, and the
// emergency exit they end in.
#pragma once

#include "win32.h"

// A box with a string-table text followed by the system's text for `error`.
void ReportSystemError(int stringId, DWORD error, UINT style);

// Tears the main window down, closes the event file, and exits with -1.
[[noreturn]] void EmergencyExit();

void InstallFailureHandlers();

LONG WINAPI UnhandledExceptionHandler(EXCEPTION_POINTERS* pointers);
void StructuredExceptionTranslator(unsigned int code, EXCEPTION_POINTERS* pointers);
int OutOfMemoryHandler(size_t size);
