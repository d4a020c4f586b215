// The alarm of the real program, headless: its own clock set a few seconds
// before an alarm written into its registry file, and sounds recorded. The
// built-in sound plays at the alarm's second, as the recording and the
// trace show.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

TEST(AlarmProgram, TheBuiltInSoundPlaysAtTheAlarmTime) {
    const char* artifacts = std::getenv("DAWNRIG_ARTIFACTS");
    fs::path dir = fs::path(artifacts ? artifacts : "test-output") / "program" / "alarm";
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "runtime");
    fs::permissions(dir / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    std::ofstream(dir / "home" / "registry.reg") << AlarmRegistry;
    fs::path trace = dir / "trace", sounds = dir / "sounds";

    std::vector<std::string> env = {"DAWNRIG_BACKEND=headless",
                                    "DAWNRIG_HOME=" + (dir / "home").string(),
                                    "DAWNRIG_TRACE=" + trace.string(),
                                    "DAWNRIG_SOUND=record:" + sounds.string(),
                                    "DAWNRIG_SHUTDOWN=record",
                                    "DAWNRIG_CLOCK=2000-01-03 09:05:07 x4",
                                    "HOME=" + dir.string(),
                                    "XDG_RUNTIME_DIR=" + (dir / "runtime").string()};
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // A copy of its own: the event file lives beside the executable and is
    // held by one running copy at a time.
    fs::create_directories(dir / "bin");
    std::string program = (dir / "bin" / "dawnrig").string();
    fs::copy_file(DAWNRIG_PROGRAM, program);
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);

    // Waits without a deadline of its own: CTest's timeout bounds it.
    const std::string played = "\tsound\tmemory\t0x4\t1";
    while (Contents(trace).find(played) == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::istringstream lines(Contents(trace));
    std::string line;
    while (std::getline(lines, line) && line.find(played) == std::string::npos) {
    }
    EXPECT_EQ(line.substr(0, 19), "2000-01-03 09:05:10") << line;

    std::string recording = Contents(sounds / "0001.wav");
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
