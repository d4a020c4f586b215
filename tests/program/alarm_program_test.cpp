// The alarm of the real program, headless: its own clock set a few seconds
// before an alarm written into its registry file, and sounds recorded. The
// built-in sound plays at the alarm's second, as the recording and the
// trace show.
#include "program_fixture.h"

namespace {

using namespace program_test;

// The alarm at 09:05:10, the action Sound with no file: the built-in sound.
const char AlarmRegistry[] = "REGEDIT4\n"
                             "\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig\\Alarm Time]\n"
                             "\"Active\"=dword:00000001\n"
                             "\"Hour\"=dword:00000009\n"
                             "\"Minute\"=dword:00000005\n"
                             "\"Second\"=dword:0000000a\n"
                             "\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig\\Alarm Notification]\n"
                             "\"Notification\"=dword:00000000\n"
                             "\"FileName1\"=\"\"\n";

TEST_F(ProgramTest, TheBuiltInSoundPlaysAtTheAlarmTime) {
    fs::create_directories(home / "home");
    std::ofstream(home / "home" / "registry.reg") << AlarmRegistry;
    fs::path sounds = home / "sounds";
    pid_t pid = Start("alarm", "2000-01-03 09:05:07 x4", {"DAWNRIG_SOUND=record:" + sounds.string()});

    const std::string played = "\tsound\tmemory\t0x4\t1";
    ASSERT_TRUE(WaitForTrace("alarm", played));
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid), 0);

    std::istringstream lines(ReadFile(Trace("alarm")));
    std::string line;
    while (std::getline(lines, line) && line.find(played) == std::string::npos) {
    }
    EXPECT_EQ(line.substr(0, 19), "2000-01-03 09:05:10") << line;

    std::string recording = ReadFile(sounds / "0001.wav");
    ASSERT_GE(recording.size(), 44u);
    EXPECT_EQ(recording.substr(0, 4), "RIFF");
    EXPECT_EQ(recording.substr(8, 8), "WAVEfmt ");
    // Mono, 22050 Hz, 8 bits: 8820 bytes of samples, 0.4 s.
    EXPECT_EQ(recording.substr(22, 2), std::string("\x01\x00", 2));
    EXPECT_EQ(recording.substr(24, 4), std::string("\x22\x56\x00\x00", 4));
    EXPECT_EQ(recording.substr(34, 2), std::string("\x08\x00", 2));
    EXPECT_EQ(recording.size(), 44u + 8820u);
}

} // namespace
