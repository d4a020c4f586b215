// The real program started on a display that accepts the connection and
// never says a word: it gives up on the display after a few seconds, says
// so, and runs headless, its alarm ringing on time.
#include "program_fixture.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <cstddef>
#include <cstring>

namespace {

using namespace program_test;

// A listening socket where Xlib looks first for display :number (the
// abstract name of /tmp/.X11-unix/X<number>), on a number that no server
// uses; it accepts every connection and keeps it, silent.
class SilentDisplay {
  public:
    SilentDisplay() {
        for (int n = 640; n < 1000 && listener < 0; ++n) {
            std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
            if (fs::exists(path)) continue;
            int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, path.data(), path.size());
            auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
            if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                listen(fd, 8) == 0) {
                listener = fd;
                number = n;
            } else {
                close(fd);
            }
        }
        if (listener >= 0)
            keeper = std::thread([this] {
                while (!stopping) {
                    int fd = accept(listener, nullptr, nullptr);
                    if (fd < 0) continue;
                    accepted.push_back(fd);
                    ++count;
                }
            });
    }
    ~SilentDisplay() {
        stopping = true;
        if (listener >= 0) shutdown(listener, SHUT_RDWR);
        if (keeper.joinable()) keeper.join();
        for (int fd : accepted)
            close(fd);
        if (listener >= 0) close(listener);
    }
    std::string name() const { return ":" + std::to_string(number); }
    int connections() const { return count; }

    int listener = -1;
    int number = -1;

  private:
    std::atomic<bool> stopping = false;
    std::atomic<int> count = 0;
    std::vector<int> accepted; // the keeper's until it is joined
    std::thread keeper;
};

// The alarm at 09:06:30 with the built-in sound, well after the seconds
// spent waiting for the display on a clock six times fast.
const char AlarmRegistry[] = "REGEDIT4\n"
                             "\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig\\Alarm Time]\n"
                             "\"Active\"=dword:00000001\n"
                             "\"Hour\"=dword:00000009\n"
                             "\"Minute\"=dword:00000006\n"
                             "\"Second\"=dword:0000001e\n"
                             "\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig\\Alarm Notification]\n"
                             "\"Notification\"=dword:00000000\n"
                             "\"FileName1\"=\"\"\n";

TEST_F(ProgramTest, ADisplayThatNeverAnswersIsLeftAndTheProgramRunsHeadless) {
    SilentDisplay display;
    ASSERT_GE(display.listener, 0) << "no free display number";
    fs::create_directories(home / "home");
    std::ofstream(home / "home" / "registry.reg") << AlarmRegistry;
    pid_t pid = Start("silent", "2000-01-03 09:05:07 x6",
                      {"DAWNRIG_BACKEND=", "DISPLAY=" + display.name(),
                       "DAWNRIG_SOUND=record:" + (home / "sounds").string()});
    ASSERT_TRUE(WaitForTrace("silent", "\ttray\tadd"));
    ASSERT_TRUE(WaitForTrace("silent", "\tsound\tmemory\t0x4\t1"));
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid), 0);

    EXPECT_GE(display.connections(), 1) << "the program never tried the display";
    std::string err = ReadFile(home / "silent.stderr");
    EXPECT_EQ(CountOf(err, "dawnrig: no X display answers; running headless"), 1) << err;
    // At its second, not before; the sound itself starts on a thread of its
    // own, which a loaded machine may start a little later on this fast clock.
    std::vector<std::string> sounds = TraceLines(ReadFile(Trace("silent")), "sound", "memory");
    ASSERT_FALSE(sounds.empty());
    for (const std::string& line : sounds) {
        EXPECT_GE(line.substr(0, 19), "2000-01-03 09:06:30") << line;
        EXPECT_EQ(line.substr(0, 16), "2000-01-03 09:06") << line;
    }
}

} // namespace
