// The test API's caption animations.
#include "animations.h"

#include "user/caption_animations.h"

namespace dawnrig::test {

std::vector<CaptionAnimation> caption_animations() {
    std::vector<CaptionAnimation> out;
    for (const layer::caption_animations::Flight& f : layer::caption_animations::recorded())
        out.push_back({f.from, f.to});
    return out;
}

} // namespace dawnrig::test
