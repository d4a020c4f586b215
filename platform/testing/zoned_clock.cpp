// The test API's zoned virtual clock.
#include "zoned_clock.h"

#include "kernel/clock.h"

namespace dawnrig::test {

void use_virtual_clock_universal(const SYSTEMTIME& universal) { layer::clock::use_virtual_zoned(universal); }

} // namespace dawnrig::test
