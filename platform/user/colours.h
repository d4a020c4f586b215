// The system colours' internals that the test API needs.
#pragma once

namespace layer {

void restore_standard_colours();

} // namespace layer
