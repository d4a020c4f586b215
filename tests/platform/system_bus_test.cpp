// The system bus's calls come from libsystemd loaded when first needed; a
// call missing from what was loaded would make every shutdown and clock
// change fail as unsupported. Nothing is sent on the bus here.
#include "kernel/system_bus.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemBusTest, EveryCallIsFoundInTheLoadedLibrary) {
    const layer::system_bus::Calls* calls = layer::system_bus::calls();
    ASSERT_NE(calls, nullptr);
    EXPECT_NE(calls->open_system, nullptr);
    EXPECT_NE(calls->call_method, nullptr);
    EXPECT_NE(calls->error_has_name, nullptr);
    EXPECT_NE(calls->error_free, nullptr);
    EXPECT_NE(calls->unref, nullptr);
    EXPECT_NE(calls->flush_close_unref, nullptr);
    // Asked again, the same calls: loaded once.
    EXPECT_EQ(layer::system_bus::calls(), calls);
}

} // namespace
