// The headless screen: one 1024 x 768 monitor, or the monitors a test set.
#pragma once

#include "backend/backend.h"

#include <vector>

namespace layer::headless {

std::vector<Monitor> monitors();
SIZE primary_size();
// Empty: the one monitor of 1024 x 768 again.
void set_monitors(std::vector<Monitor> monitors);

} // namespace layer::headless
