// The test API's caption animations.
#include "animations.h"

#include "kernel/test_records.h"
#include "user/caption_animations.h"

namespace dawnrig::test {
namespace {

// Linked into a test, this reader has the layer keep its record from the start.
const bool keeping = layer::test_records::keep();

} // namespace

std::vector<CaptionAnimation> caption_animations() {
    std::vector<CaptionAnimation> out;
    for (const layer::caption_animations::Flight& f : layer::caption_animations::recorded())
        out.push_back({f.from, f.to});
    return out;
}

} // namespace dawnrig::test
