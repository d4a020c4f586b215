// The real program started as a user starts it, from a copy of its own in
// a home folder of the test's own, with its trace and standard error kept
// in files there.
#pragma once

#include "dawnrig_test.h"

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
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace program_test {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The lines of a trace whose kind is `kind` and that hold `what`, whole.
inline std::vector<std::string> TraceLines(const std::string& trace, const std::string& kind,
                                           const std::string& what = "") {
    std::vector<std::string> found;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        if (line.find("\t" + kind + "\t") != std::string::npos && line.find(what) != std::string::npos)
            found.push_back(line);
    return found;
}

// The trace's process lines that started `file`, as "HH:MM" of each.
inline std::vector<std::string> StartMinutes(const std::string& trace, const std::string& file) {
    std::vector<std::string> minutes;
    for (const std::string& line : TraceLines(trace, "process", file))
        if (line.find("\tprocess\tstarted\t") != std::string::npos) minutes.push_back(line.substr(11, 5));
    return minutes;
}

// Waits on the real clock, polling, until `done` holds; a failure naming
// `what` when `timeout` passes first. The deadlines are far above what a
// loaded machine needs, so that only a broken program meets them.
inline bool WaitFor(const std::function<bool()>& done, const std::string& what,
                    std::chrono::seconds timeout = std::chrono::seconds(60)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "gave up after " << timeout.count() << " s waiting for " << what;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::path(dawnrig::test::artifact_dir()) / "program" /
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

    // Another copy of the program, in `folder` of the home folder, with an
    // event file of its own beside it.
    fs::path Copy(const std::string& folder) const {
        fs::create_directories(home / folder);
        fs::path copy = home / folder / "dawnrig";
        fs::copy_file(DAWNRIG_PROGRAM, copy, fs::copy_options::overwrite_existing);
        return copy;
    }

    // Starts the program (or `copy`) on a clock of its own; its trace and
    // its standard error go to files of their own, named by `tag`.
    // `settings` replace the layer's settings of the same names.
    pid_t Start(const std::string& tag, const std::string& clock = "2000-01-03 09:05:07",
                const std::vector<std::string>& settings = {}, const fs::path& copy = {}) {
        std::vector<std::string> env = {"DAWNRIG_BACKEND=headless", "DAWNRIG_HOME=" + (home / "home").string(),
                                        "DAWNRIG_TRACE=" + Trace(tag).string(), "DAWNRIG_SOUND=none",
                                        "DAWNRIG_SHUTDOWN=record", "DAWNRIG_CLOCK=" + clock,
                                        "HOME=" + home.string(), "XDG_RUNTIME_DIR=" + RuntimeDir().string()};
        for (const std::string& setting : settings) {
            std::string name = setting.substr(0, setting.find('=') + 1);
            auto same = std::find_if(env.begin(), env.end(), [&](const std::string& e) { return e.starts_with(name); });
            if (same != env.end())
                *same = setting;
            else
                env.push_back(setting);
        }
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string path = (copy.empty() ? program : copy).string();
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

    // Waits for `what` to show in a trace; on a timeout the failure shows
    // the trace.
    bool WaitForTrace(const std::string& tag, const std::string& what,
                      std::chrono::seconds timeout = std::chrono::seconds(60)) {
        bool found = WaitFor([&] { return ReadFile(Trace(tag)).find(what) != std::string::npos; },
                             "\"" + what + "\" in the trace \"" + tag + "\"", timeout);
        if (!found) ADD_FAILURE() << "the trace:\n" << ReadFile(Trace(tag));
        return found;
    }

    // The exit status of a process that ends by itself, or -1 when it has
    // not ended by the deadline (it is then killed).
    int WaitForExit(pid_t pid, std::chrono::seconds timeout = std::chrono::seconds(60)) {
        int status = 0;
        pid_t ended = 0;
        WaitFor([&] { return (ended = waitpid(pid, &status, WNOHANG)) != 0; },
                "process " + std::to_string(pid) + " to end", timeout);
        if (ended == 0) return -1; // the teardown kills it
        EXPECT_EQ(ended, pid);
        running.erase(std::remove(running.begin(), running.end(), pid), running.end());
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    fs::path home;
    fs::path program;
    std::vector<pid_t> running;
};

} // namespace program_test
