// The process's one voice. A sound that starts cuts off the one that plays,
// as the platform's sound calls do. On the recording output a sound lasts
// its length on the layer's clock, so that a synchronous play is a pause
// on the virtual clock like Sleep.
#pragma once

#include "sound/pcm.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace layer::sound {

// `entry` is the sound's number in the record (sound/record.h). False when
// the device cannot take the sound. `started` learns that answer as soon as
// it is known, before a synchronous play waits for the sound to end or to
// be cut off.
bool play(std::shared_ptr<const Pcm> pcm, bool async, size_t entry,
          const std::function<void(bool)>& started);

// Cuts off the sound that plays, if any.
void stop();

} // namespace layer::sound
