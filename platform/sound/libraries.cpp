/*
 * Each library's table of calls is filled on first use and kept in a local static, a null result
 * included, so a failed load is not tried again.
 */
#include "sound/libraries.h"

#include "kernel/late_library.h"

namespace layer::sound {

// Chained after `true`, so the first lookup that fails ends the rest.
#define DAWNRIG_FIND(name) &&find_call(library, #name, c.name)

const Alsa* alsa() {
    static const Alsa* const loaded = load_late_library<Alsa>("libasound.so.2", [](void* library, Alsa& c) {
        return true DAWNRIG_ALSA_CALLS(DAWNRIG_FIND);
    });
    return loaded;
}

const Sndfile* sndfile() {
    static const Sndfile* const loaded =
        load_late_library<Sndfile>("libsndfile.so.1", [](void* library, Sndfile& c) {
            return true DAWNRIG_SNDFILE_CALLS(DAWNRIG_FIND);
        });
    return loaded;
}

#undef DAWNRIG_FIND

} // namespace layer::sound
