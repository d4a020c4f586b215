// The trace of DAWNRIG_TRACE: one line per observable platform event, the
// process's local time, the kind, then the fields, tab-separated, with
// backslash, tab and newline escaped as \\, \t and \n.
#pragma once

#include <initializer_list>
#include <string_view>

namespace layer::trace {

bool enabled();
void emit(std::string_view kind, std::initializer_list<std::string_view> fields);

} // namespace layer::trace
