#include "sound/libraries.h"

#include <dlfcn.h>

namespace layer::sound {
namespace {

template <class F> bool find(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));
    return out != nullptr;
}

// Never closed: a voice may still be playing as the process exits.
template <class Calls, class Each> const Calls* load(const char* file, Each each) {
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static Calls c;
    return each(library, c) ? &c : nullptr;
}

#define DAWNRIG_FIND(name) &&find(library, #name, c.name)

} // namespace

const Alsa* alsa() {
    static const Alsa* const loaded = load<Alsa>("libasound.so.2", [](void* library, Alsa& c) {
        return true DAWNRIG_ALSA_CALLS(DAWNRIG_FIND);
    });
    return loaded;
}

const Sndfile* sndfile() {
    static const Sndfile* const loaded =
        load<Sndfile>("libsndfile.so.1", [](void* library, Sndfile& c) {
            return true DAWNRIG_SNDFILE_CALLS(DAWNRIG_FIND);
        });
    return loaded;
}

} // namespace layer::sound
