// The test API's switches of the registry.
#include "dawnrig_test.h"

#include "registry/store.h"

namespace dawnrig::test {

void use_registry_home(const std::string& folder) {
    layer::registry::use_folder(folder);
}

std::string registry_file() {
    return layer::registry::file_path();
}

void set_registry_read_only(bool read_only) {
    layer::registry::set_read_only(read_only);
}

void break_registry_saves(SaveBreak how) {
    using layer::registry::hive_file::Break;
    // Translates by name rather than by a cast, so the two enums may number their members
    // differently; whatever is neither fail nor stop turns the break off.
    layer::registry::set_save_break(how == SaveBreak::fail   ? Break::fail
                                    : how == SaveBreak::stop ? Break::stop
                                                             : Break::none);
}

RegistrySaves registry_saves() {
    layer::registry::SaveCounts counts = layer::registry::save_counts();
    // A copy of the counts: saves made later do not change a result already returned.
    return {counts.tried, counts.failed};
}

} // namespace dawnrig::test
