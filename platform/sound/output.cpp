// The DAWNRIG_SOUND setting, read once at first use.
#include "sound/output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace layer::sound {
namespace {

// Worker threads may still play while the process exits: nothing here is
// destroyed.
std::mutex& setting_mutex = *new std::mutex;

OutputSetting& setting() {
    static OutputSetting& s = *new OutputSetting([] {
        OutputSetting read;
        const char* value = std::getenv("DAWNRIG_SOUND");
        if (value == nullptr || *value == 0 || std::strcmp(value, "auto") == 0) return read;
        if (std::strcmp(value, "none") == 0) {
            read.output = Output::none;
        } else if (std::strncmp(value, "record:", 7) == 0 && value[7] != 0) {
            read.output = Output::record;
            read.folder = value + 7;
        } else {
            // A setting we cannot read makes no noise rather than some.
            std::fprintf(stderr,
                         "dawnrig: DAWNRIG_SOUND \"%s\" is not auto, none or record:DIR; "
                         "using none\n",
                         value);
            read.output = Output::none;
        }
        return read;
    }());
    return s;
}

} // namespace

OutputSetting output() {
    std::lock_guard lock(setting_mutex);
    return setting();
}

void set_output(const OutputSetting& s) {
    std::lock_guard lock(setting_mutex);
    setting() = s;
}

} // namespace layer::sound
