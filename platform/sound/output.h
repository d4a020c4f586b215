// Where sounds go: the layer's DAWNRIG_SOUND setting (auto: the system's
// devices through ALSA; none: no wave device; record:DIR: one device that
// writes every sound to DIR as a numbered WAV file), which the test API may
// change at run time.
#pragma once

#include <string>

namespace layer::sound {

enum class Output { automatic, none, record };

struct OutputSetting {
    Output output = Output::automatic;
    std::string folder; // for record
};

OutputSetting output();
void set_output(const OutputSetting& setting);

} // namespace layer::sound
