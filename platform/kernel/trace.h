// The trace of DAWNRIG_TRACE: one line per observable platform event, the
// process's local time, the kind, then the fields, tab-separated, with
// backslash, tab and newline escaped as \\, \t and \n.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

namespace layer::trace {

bool enabled();
void emit(std::string_view kind, std::initializer_list<std::string_view> fields);
// For a number of fields known only when running (an argument vector).
void emit_fields(std::string_view kind, const std::vector<std::string_view>& fields);

} // namespace layer::trace
