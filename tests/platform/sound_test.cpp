// sndPlaySoundA and the device counts on the layer's outputs: what plays
// and what falls back to the default sound, recordings in the source's
// format, a synchronous sound lasting its length on the virtual clock, and
// a new call cutting off the sound that plays.
#include "dawnrig_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Put and Wave build sound files byte by byte, which the tests play from memory or from the copy
// that SetUp writes to disk. Time is virtual, so lengths in milliseconds are compared exactly.
// Each play leaves a record that the tests read back through sounds(), for refused calls too. A
// play that blocks is run on a second thread through PlaySynchronously, whose exit code carries
// the tick at which it returned.
void Put(std::vector<char>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A PCM WAVE file of `frames` frames of a quiet tone.
std::vector<char> Wave(int rate, int channels, int bits, int frames) {
    // The samples are made first because both size fields in the header depend on their number.
    std::vector<char> data;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            // Each channel has its own frequency, so swapped or merged channels would change the
            // bytes.
            double v = 0.25 * std::sin(i * 0.05 * (c + 1));
            // WAVE stores 8-bit samples unsigned around 128 and 16-bit samples signed. At a
            // quarter of full scale the 8-bit values stay within 96 to 160.
            if (bits == 8)
                Put(data, static_cast<uint32_t>(128 + std::lround(v * 127)), 1);
            else
                Put(data, static_cast<uint32_t>(static_cast<int16_t>(std::lround(v * 32767))), 2);
        }
    std::vector<char> w = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data header make 36. With 2205 data bytes and one pad byte the field is 2242.
    Put(w, static_cast<uint32_t>(36 + data.size() + data.size() % 2), 4);
    for (char c : std::string("WAVEfmt "))
        w.push_back(c);
    Put(w, 16, 4);
    // Format tag 1 is PCM.
    Put(w, 1, 2);
    Put(w, static_cast<uint32_t>(channels), 2);
    Put(w, static_cast<uint32_t>(rate), 4);
    // Bytes per second, then bytes per frame: 44100 Hz stereo at 16 bits gives 176400 and 4.
    Put(w, static_cast<uint32_t>(rate * channels * bits / 8), 4);
    Put(w, static_cast<uint32_t>(channels * bits / 8), 2);
    Put(w, static_cast<uint32_t>(bits), 2);
    for (char c : std::string("data"))
        w.push_back(c);
    // The pad byte counts in the RIFF size but not here; chunks are padded to an even length.
    Put(w, static_cast<uint32_t>(data.size()), 4);
    w.insert(w.end(), data.begin(), data.end());
    if (data.size() % 2) w.push_back(0);
    return w;
}

// A file that can't be opened gives an empty vector, which then fails the comparison with the
// source.
std::vector<char> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 5, 7));
        folder = fs::path(dawnrig::test::artifact_dir()) / "sounds" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Recordings of an earlier run would otherwise take numbers and shift the names the tests
        // expect.
        fs::remove_all(folder);
        fs::create_directories(folder);
        dawnrig::test::record_sounds((folder / "recorded").string());
        wave = Wave(22050, 1, 8, 2205); // 100 ms
        file = (folder / "tone.wav").string();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a test plays it.
        std::ofstream(file, std::ios::binary)
            .write(wave.data(), static_cast<std::streamsize>(wave.size()));
    }
    void TearDown() override {
        // Threads end first, since they may still be reading the samples in wave, which goes away
        // with the fixture.
        dawnrig::test::finish_threads();
        dawnrig::test::reset();
    }

    fs::path folder;
    std::vector<char> wave;
    std::string file;
};

TEST_F(SoundTest, WhatPlaysAndWhatFallsBack) {
    std::vector<char> notWave(64, 'x');
    struct Case {
        const char* name;
        const char* sound;
        UINT flags;
        BOOL result;
        bool fellBack;
        DWORD length;
    };
    // Kept in a named string because the cases hold only its c_str() pointer.
    const std::string missing = (folder / "missing.wav").string();
    const Case cases[] = {
        {"a file", file.c_str(), SND_ASYNC, TRUE, false, 100},
        {"from memory", wave.data(), SND_MEMORY | SND_ASYNC, TRUE, false, 100},
        {"a missing file", missing.c_str(), SND_ASYNC, TRUE, true, 400},
        {"a missing file, no default", missing.c_str(), SND_ASYNC | SND_NODEFAULT, FALSE, false, 0},
        {"an empty name", "", SND_ASYNC, TRUE, true, 400},
        {"no WAVE in memory", notWave.data(), SND_MEMORY | SND_ASYNC, FALSE, false, 0},
        {"a flag not known", file.c_str(), SND_ASYNC | 0x0008, FALSE, false, 0},
        {"no sound: stops", nullptr, SND_ASYNC, TRUE, false, 0},
    };
    // A missing or empty name falls back to the default sound of 400 ms, unless SND_NODEFAULT is
    // given; bad data in memory is refused without a fallback. A length of 0 stands for nothing
    // played, and then there is no recording either.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dawnrig::test::reset_sounds();
        EXPECT_EQ(sndPlaySoundA(c.sound, c.flags), c.result);
        dawnrig::test::finish_threads();
        auto played = dawnrig::test::sounds();
        // Fatal, as the checks below index the first entry. Calls that return FALSE must be
        // recorded as well.
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].flags, c.flags);
        EXPECT_EQ(played[0].result, c.result != FALSE);
        EXPECT_EQ(played[0].fell_back, c.fellBack);
        EXPECT_EQ(played[0].length_ms, c.length);
        EXPECT_EQ(played[0].recording.empty(), c.length == 0);
    }
}

TEST_F(SoundTest, RecordingsKeepTheSourceFormatAndAreNumbered) {
    std::vector<char> stereo = Wave(44100, 2, 16, 4410);
    // The folder has to exist before the file that occupies number 2 can be put there, so that the
    // second recording must skip to 3.
    fs::create_directories(folder / "recorded");
    std::ofstream(folder / "recorded" / "0002.wav") << "taken";
    ASSERT_TRUE(sndPlaySoundA(wave.data(), SND_MEMORY | SND_ASYNC));
    ASSERT_TRUE(sndPlaySoundA(stereo.data(), SND_MEMORY | SND_ASYNC));
    auto played = dawnrig::test::sounds();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(fs::path(played[0].recording).filename(), "0001.wav");
    EXPECT_EQ(fs::path(played[1].recording).filename(), "0003.wav");
    // The recordings hold the very samples: a PCM WAVE like the source.
    EXPECT_EQ(ReadFile(played[0].recording), wave);
    EXPECT_EQ(ReadFile(played[1].recording), stereo);
}

// Without SND_ASYNC the call blocks until the sound ends or is cut off. The tick is taken right
// after it; 0 reports a failed play.
DWORD WINAPI PlaySynchronously(LPVOID sound) {
    return sndPlaySoundA(static_cast<LPCSTR>(sound), SND_MEMORY) ? GetTickCount() : 0;
}

TEST_F(SoundTest, ASynchronousSoundLastsItsLengthOnTheClock) {
    DWORD start = GetTickCount();
    HANDLE thread = CreateThread(nullptr, 0, PlaySynchronously, wave.data(), 0, nullptr);
    ASSERT_TRUE(dawnrig::test::step_threads());
    EXPECT_EQ(dawnrig::test::finish_threads(), 0);
    DWORD ended = 0;
    // The exit code is the end tick only once the thread has finished, so this has to follow
    // finish_threads.
    ASSERT_TRUE(GetExitCodeThread(thread, &ended));
    CloseHandle(thread);
    // 2205 frames at 22050 Hz last 100 ms.
    EXPECT_EQ(ended - start, 100u);
    EXPECT_FALSE(dawnrig::test::sounds()[0].cut_off);
}

TEST_F(SoundTest, ANewCallCutsOffTheSoundThatPlays) {
    struct Case {
        const char* name;
        const char* sound;
        UINT flags;
    };
    const Case cases[] = {{"another sound", file.c_str(), SND_ASYNC},
                          {"no sound", nullptr, SND_ASYNC}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dawnrig::test::reset_sounds();
        DWORD start = GetTickCount();
        HANDLE thread = CreateThread(nullptr, 0, PlaySynchronously, wave.data(), 0, nullptr);
        // The thread must already be sleeping inside its play; a call made earlier would find no
        // sound to cut off.
        ASSERT_TRUE(dawnrig::test::wait_for_threads_to_sleep());
        EXPECT_TRUE(sndPlaySoundA(c.sound, c.flags));
        // The synchronous play returns without the clock moving on.
        EXPECT_EQ(dawnrig::test::finish_threads(), 0);
        DWORD ended = 0;
        ASSERT_TRUE(GetExitCodeThread(thread, &ended));
        CloseHandle(thread);
        EXPECT_EQ(ended, start);
        auto played = dawnrig::test::sounds();
        // The blocked play comes first and the new call second. The null call counts as an entry
        // too, though it plays nothing.
        ASSERT_EQ(played.size(), 2u);
        EXPECT_TRUE(played[0].cut_off);
        EXPECT_FALSE(played[1].cut_off);
    }
}

TEST_F(SoundTest, DeviceCountsFollowTheOutput) {
    EXPECT_EQ(waveOutGetNumDevs(), 1u);
    EXPECT_EQ(midiOutGetNumDevs(), 0u);
    dawnrig::test::use_no_sound_device();
    EXPECT_EQ(waveOutGetNumDevs(), 0u);
    EXPECT_EQ(midiOutGetNumDevs(), 0u);
    // The same file plays in the other tests, so the missing device alone makes this call fail.
    EXPECT_FALSE(sndPlaySoundA(file.c_str(), SND_ASYNC));
    EXPECT_FALSE(dawnrig::test::sounds()[0].fell_back) << "nothing plays without a device";
}

TEST_F(SoundTest, BeepsAreRecorded) {
    EXPECT_TRUE(MessageBeep(0xFFFFFFFF));
    dawnrig::test::advance(250);
    EXPECT_TRUE(MessageBeep(MB_ICONERROR));
    auto beeps = dawnrig::test::beeps();
    ASSERT_EQ(beeps.size(), 2u);
    EXPECT_EQ(beeps[0].type, 0xFFFFFFFFu);
    EXPECT_EQ(beeps[1].type, static_cast<UINT>(MB_ICONERROR));
    // The ticks come from the virtual clock, so the gap is exactly the 250 ms advanced between the
    // beeps.
    EXPECT_EQ(beeps[1].tick - beeps[0].tick, 250u);
}

} // namespace
