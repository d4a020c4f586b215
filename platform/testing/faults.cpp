// The test API's faults and the reported executable path.
#include "faults.h"

#include "kernel/faults.h"
#include "kernel/module_path.h"

namespace dawnrig::test {

void fail_next_call(const std::string& call, DWORD error, int skip) { layer::faults::fail_next(call, error, skip); }

void shorten_next_call(const std::string& call, DWORD bytes, int skip) {
    layer::faults::shorten_next(call, bytes, skip);
}

void clear_call_faults() { layer::faults::clear(); }

void set_module_file_name(const std::string& path) { layer::module_path::set_override(path); }

} // namespace dawnrig::test
