// The alarm and the chime in virtual time: the main window as start-up
// makes it, sounds recorded to a folder of the test's own, shutdowns only
// recorded, and the checks called at chosen moments of the local time.
// Worker threads are stepped through their pauses; none outlives a test.
#pragma once

#include "tests/watch/program_fixture.h"

#include "alarm/alarm.h"
#include "alarm/chime.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace alarm_test {

using dawnrig::test::make_time;

struct Moment {
    int hour, minute, second, ms;
};

// What a WAVE file's header says.
struct WaveFormat {
    int channels = 0, rate = 0, bits = 0;
    size_t dataBytes = 0;
};

inline std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline WaveFormat ReadWaveFormat(const std::vector<char>& bytes) {
    WaveFormat f;
    auto u16 = [&](size_t at) {
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                                static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    auto u32 = [&](size_t at) {
        return static_cast<size_t>(u16(at)) | static_cast<size_t>(u16(at + 2)) << 16;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return f;
    for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + u32(at + 4) + u32(at + 4) % 2) {
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            f.channels = u16(at + 10);
            f.rate = static_cast<int>(u32(at + 12));
            f.bits = u16(at + 22);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            f.dataBytes = u32(at + 4);
        }
    }
    return f;
}

class AlarmTest : public program_test::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        soundFolder = dawnrig::test::artifact_dir() + "/alarm-sounds/" + name;
        std::filesystem::remove_all(soundFolder);
        std::filesystem::create_directories(soundFolder);
        dawnrig::test::record_sounds(soundFolder);
        dawnrig::test::record_shutdowns();
        AlarmSettings = {};
        ChimeSettings = {};
        StopSoundRequested = 0;
        Forget();
    }

    void TearDown() override {
        dawnrig::test::finish_threads();
        StopwatchState = 0;
        SetField = 0;
        MainWindowTest::TearDown();
    }

    // Calls the check at a moment of 2000-01-03.
    int CheckAt(Moment m) {
        SYSTEMTIME t = make_time(2000, 1, 3, m.hour, m.minute, m.second);
        t.wMilliseconds = static_cast<WORD>(m.ms);
        dawnrig::test::set_local_time(t);
        return CheckAlarmAndChime();
    }

    // A check far from every alarm and chime moment, so that the next one
    // has no previous check to catch a second from.
    void Forget() {
        dawnrig::test::set_local_time(make_time(1999, 6, 6, 3, 33, 33));
        CheckAlarmAndChime();
    }

    // The alarm at 08:00:00, fired by the check within that second that
    // follows one in the second before.
    void FireAt8(int notification) {
        AlarmSettings.Active = 1;
        AlarmSettings.Hour = 8;
        AlarmSettings.Notification = notification;
        CheckAt({7, 59, 59, 500});
        EXPECT_EQ(CheckAt({8, 0, 0, 500}), 1);
    }

    // Runs one action on a thread of the test's own, to the end, and
    // returns its result.
    DWORD RunAction(const AlarmSettingsRecord& settings) {
        HANDLE thread =
            CreateThread(nullptr, 0, AlarmThread, new AlarmSettingsRecord(settings), 0, nullptr);
        EXPECT_NE(thread, nullptr);
        dawnrig::test::finish_threads();
        DWORD code = STILL_ACTIVE;
        EXPECT_TRUE(GetExitCodeThread(thread, &code));
        CloseHandle(thread);
        return code;
    }

    // Steps the worker threads until `count` sounds have started and the
    // threads sleep: in the last of those sounds, or in the pause after it.
    void StepUntilSounds(size_t count) {
        while (dawnrig::test::wait_for_threads_to_sleep() && dawnrig::test::sounds().size() < count)
            dawnrig::test::step_threads();
        ASSERT_EQ(dawnrig::test::sounds().size(), count);
    }

    void PressButton(int command) {
        SendMessageA(MainWindow, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    }

    // The built-in sounds' bytes, as the program's module holds them.
    static std::vector<char> Resource(int id) {
        HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), "WAVE");
        if (found == nullptr) return {};
        const char* data = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
        return {data, data + SizeofResource(nullptr, found)};
    }

    // A sound file that plays: the alarm sound, written out.
    std::string SoundFile() {
        std::string path = soundFolder + "-file.wav";
        std::vector<char> bytes = Resource(IDR_ALARM_SOUND);
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // A folder that cannot be made: recordings there fail, as a broken
    // device would.
    std::string UnwritableFolder() {
        std::string file = soundFolder + "-blocker";
        std::ofstream(file) << "not a folder";
        return file + "/sounds";
    }

    static std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const auto& box : dawnrig::test::message_boxes())
            texts.push_back(box.text);
        return texts;
    }

    std::string soundFolder;
};

} // namespace alarm_test
