// ALSA and libsndfile are loaded at their first use; a call missing from
// what was loaded would leave every sound undecoded or every device
// uncounted. Nothing is opened or played here.
#include "sound/libraries.h"

#include <gtest/gtest.h>

namespace {

using layer::sound::Alsa;
using layer::sound::Sndfile;

TEST(SoundLibrariesTest, EveryCallIsFoundInTheLoadedLibraries) {
    const Alsa* alsa = layer::sound::alsa();
    ASSERT_NE(alsa, nullptr);
#define DAWNRIG_EXPECT_FOUND(name) EXPECT_NE(alsa->name, nullptr) << #name;
    DAWNRIG_ALSA_CALLS(DAWNRIG_EXPECT_FOUND)
#undef DAWNRIG_EXPECT_FOUND
    const Sndfile* sndfile = layer::sound::sndfile();
    ASSERT_NE(sndfile, nullptr);
#define DAWNRIG_EXPECT_FOUND(name) EXPECT_NE(sndfile->name, nullptr) << #name;
    DAWNRIG_SNDFILE_CALLS(DAWNRIG_EXPECT_FOUND)
#undef DAWNRIG_EXPECT_FOUND
    // Asked again, the same calls: each library is loaded once.
    EXPECT_EQ(layer::sound::alsa(), alsa);
    EXPECT_EQ(layer::sound::sndfile(), sndfile);
}

} // namespace
