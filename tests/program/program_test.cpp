// The real program as a user starts it: the single copy that runs, the
// copies that refuse, SIGTERM ending it like Exit does, and what it leaves
// in the registry. Each run has its own home folder and trace file.
#include "program_fixture.h"

namespace {

using namespace program_test;

TEST_F(ProgramTest, ASecondCopyRefusesAndTheFirstRunsOn) {
    pid_t first = Start("first");
    ASSERT_TRUE(WaitForTrace("first", "\ttray\tadd"));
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
    WaitFor(
        [&] {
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
            return refused >= 9;
        },
        "nine copies to refuse");
    ASSERT_EQ(left.size(), 1u);
    int runner = static_cast<int>(std::find(pids.begin(), pids.end(), left[0]) - pids.begin());
    ASSERT_TRUE(WaitForTrace("copy" + std::to_string(runner), "\ttray\tadd"));
    int boxes = 0;
    for (int i = 0; i < 10; ++i) boxes += CountOf(ReadFile(Trace("copy" + std::to_string(i))), "already running");
    EXPECT_EQ(boxes, 9);
}

TEST_F(ProgramTest, AfterTheRunningCopyIsKilledANewStartProceeds) {
    pid_t first = Start("first");
    ASSERT_TRUE(WaitForTrace("first", "\ttray\tadd"));
    kill(first, SIGKILL);
    WaitForExit(first);
    Start("again");
    ASSERT_TRUE(WaitForTrace("again", "\ttray\tadd"));
    EXPECT_EQ(ReadFile(Trace("again")).find("already running"), std::string::npos);
}

} // namespace
