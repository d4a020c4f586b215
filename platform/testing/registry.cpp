// The test API's switches of the registry.
#include "dawnrig_test.h"

#include "registry/store.h"

namespace dawnrig::test {

void use_registry_home(const std::string& folder) { layer::registry::use_folder(folder); }

std::string registry_file() { return layer::registry::file_path(); }

void set_registry_read_only(bool read_only) { layer::registry::set_read_only(read_only); }

void set_registry_saves_fail(bool fail) { layer::registry::set_saves_fail(fail); }

} // namespace dawnrig::test
