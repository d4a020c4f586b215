// The test API's faults: calls of the layer made to fail, or to move fewer
// bytes, once; and the executable's path as GetModuleFileNameA reports it.
// reset() drops the faults not yet used and restores the path.
#pragma once

#include "win32.h"

#include <string>

namespace dawnrig::test {

// The (skip + 1)-th next call of the named function ("ReadFile",
// "WriteFile", "SetFilePointer", "GetFileSize", "SetEndOfFile",
// "CreateFileA", "CreateFileMappingA", "MapViewOfFile", "FindFirstFileA",
// "GetNamedSecurityInfoA", "GetModuleFileNameA", "GetVersionExA",
// "OpenProcessToken", "GetTokenInformation", "LookupPrivilegeValueA",
// "AdjustTokenPrivileges", "ExitWindowsEx", "GetSystemMenu")
// fails with `error`, from any thread.
void fail_next_call(const std::string& call, DWORD error, int skip = 0);
// The (skip + 1)-th next "ReadFile" or "WriteFile" moves at most `bytes`
// and succeeds.
void shorten_next_call(const std::string& call, DWORD bytes, int skip = 0);
void clear_call_faults();

// GetModuleFileNameA reports `path`; an empty path restores the real one.
void set_module_file_name(const std::string& path);

} // namespace dawnrig::test
