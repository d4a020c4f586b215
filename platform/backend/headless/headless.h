// The headless backend: surfaces stay in memory, where tests read them.
#pragma once

#include "backend/backend.h"

namespace layer {

Backend* make_headless();

} // namespace layer
