// The real program as a user starts it: the single copy that runs, the
// copies that refuse, SIGTERM ending it like Exit does, and what it leaves
// in the registry. Each run has its own home folder and trace file.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* artifacts = std::getenv("DAWNRIG_ARTIFACTS");
        home = fs::path(artifacts ? artifacts : "test-output") / "program" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(home);
        fs::create_directories(home);
        // A copy of its own: the event file lives beside the executable and
        // is held by one running copy at a time.
        fs::create_directories(home / "bin");
        program = home / "bin" / "dawnrig";
        fs::copy_file(DAWNRIG_PROGRAM, program);
    }
    void TearDown() override {
        for (pid_t pid : running) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // Starts the program; its trace and its standard error go to files of
    // their own, named by `tag`.
    pid_t Start(const std::string& tag) {
        std::vector<std::string> env = {"DAWNRIG_BACKEND=headless", "DAWNRIG_HOME=" + (home / "home").string(),
                                        "DAWNRIG_TRACE=" + Trace(tag).string(), "DAWNRIG_SOUND=none",
                                        "DAWNRIG_SHUTDOWN=record", "DAWNRIG_CLOCK=2000-01-03 09:05:07",
                                        "HOME=" + home.string(), "XDG_RUNTIME_DIR=" + RuntimeDir().string()};
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string path = program.string();
        char* argv[] = {path.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        std::string err = (home / (tag + ".stderr")).string();
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        running.push_back(pid);
        return pid;
    }

    fs::path Trace(const std::string& tag) const { return home / (tag + ".trace"); }
    fs::path RuntimeDir() const {
        fs::path dir = home / "runtime";
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
        return dir;
    }

    // Waits, without a deadline of its own (CTest's timeout bounds it), for
    // `what` to show in a trace.
    void WaitForTrace(const std::string& tag, const std::string& what) {
        while (ReadFile(Trace(tag)).find(what) == std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // The exit status of a process that ends by itself.
    int WaitForExit(pid_t pid) {
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        running.erase(std::remove(running.begin(), running.end(), pid), running.end());
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    fs::path home;
    fs::path program;
    std::vector<pid_t> running;
};

TEST_F(ProgramTest, ASecondCopyRefusesAndTheFirstRunsOn) {
    pid_t first = Start("first");
    WaitForTrace("first", "\ttray\tadd");
    pid_t second = Start("second");
    EXPECT_EQ(WaitForExit(second), 0);
    EXPECT_NE(ReadFile(Trace("second")).find("Dawnrig is already running!"), std::string::npos);
    EXPECT_EQ(ReadFile(Trace("second")).find("\ttray\tadd"), std::string::npos);

    // SIGTERM ends it the way Exit does: the tray icon goes, the settings stay.
    kill(first, SIGTERM);
    EXPECT_EQ(WaitForExit(first), 0);
    std::string trace = ReadFile(Trace("first"));
    EXPECT_NE(trace.find("\ttray\tdelete"), std::string::npos);
    std::string hive = ReadFile(home / "home" / "registry.reg");
    EXPECT_NE(hive.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig\\Alarm Time]"), std::string::npos);
    EXPECT_NE(hive.find("\"LastPage\"=dword:00000000"), std::string::npos);
}

TEST_F(ProgramTest, OfTenStartsAtOnceExactlyOneRuns) {
    std::vector<pid_t> pids;
    for (int i = 0; i < 10; ++i) pids.push_back(Start("copy" + std::to_string(i)));
    // Nine refuse and end; the one left runs with its tray icon.
    int refused = 0;
    std::vector<pid_t> left = pids;
    while (refused < 9) {
        for (auto it = left.begin(); it != left.end();) {
            int status = 0;
            if (waitpid(*it, &status, WNOHANG) == *it) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                running.erase(std::remove(running.begin(), running.end(), *it), running.end());
                it = left.erase(it);
                ++refused;
            } else {
                ++it;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(left.size(), 1u);
    int runner = static_cast<int>(std::find(pids.begin(), pids.end(), left[0]) - pids.begin());
    WaitForTrace("copy" + std::to_string(runner), "\ttray\tadd");
    int boxes = 0;
    for (int i = 0; i < 10; ++i) boxes += CountOf(ReadFile(Trace("copy" + std::to_string(i))), "already running");
    EXPECT_EQ(boxes, 9);
}

TEST_F(ProgramTest, AfterTheRunningCopyIsKilledANewStartProceeds) {
    pid_t first = Start("first");
    WaitForTrace("first", "\ttray\tadd");
    kill(first, SIGKILL);
    WaitForExit(first);
    Start("again");
    WaitForTrace("again", "\ttray\tadd");
    EXPECT_EQ(ReadFile(Trace("again")).find("already running"), std::string::npos);
}

} // namespace
