// A program without the test API keeps no record of what it did: after
// three hours of its clock, each minute starting a program and showing a
// box, a dialog, a sound, a beep and an animation, the layer's records
// are empty; the same process with keeping switched on (as the
// test API does) holds one entry per minute in each.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::map<std::string, int> RunHelper(const std::vector<std::string>& args) {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    std::vector<std::string> env = {
        "DAWNRIG_BACKEND=headless", "DAWNRIG_SOUND=none", "DAWNRIG_SHUTDOWN=record",
        "DAWNRIG_CLOCK=2000-01-03 09:00:00 x3600", "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = {DAWNRIG_RECORDS_HELPER};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    std::map<std::string, int> counts;
    std::istringstream lines(text);
    for (std::string name; lines >> name;)
        lines >> counts[name];
    return counts;
}

TEST(TestRecordsTest, AProgramWithoutTheTestApiKeepsNoRecordOfWhatItDid) {
    const std::vector<std::string> records = {"processes", "message_boxes", "open_dialogs",
                                              "sounds",    "beeps",         "animations"};
    struct Case {
        const char* how;
        int expected;
    };
    for (const Case& c : {Case{"", 0}, Case{"keep", 180}}) {
        SCOPED_TRACE(*c.how ? c.how : "as the program runs");
        std::map<std::string, int> counts = RunHelper({"180", c.how});
        for (const std::string& r : records)
            EXPECT_EQ(counts[r], c.expected) << r;
    }
}

} // namespace
