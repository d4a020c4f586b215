// The switch of the layer's records for the test API.
#include "kernel/test_records.h"

#include <atomic>

namespace layer::test_records {
namespace {

std::atomic<bool> keeping = false; // constant-initialised: usable from any initialiser

} // namespace

bool keep() {
    keeping = true;
    return true;
}

bool kept() {
    return keeping;
}

} // namespace layer::test_records
