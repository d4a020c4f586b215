// The real program with a damaged event file beside it: a count far beyond
// the records, a link to a file that is not an event file, and a file cut
// to nothing by another program while it runs.
#include "program_fixture.h"

#include "dawnrig_test.h"
#include "tests/scheduler/event_records.h"

#include <unistd.h>

namespace {

using namespace program_test;
using scheduler_test::At;
using scheduler_test::Bytes;
using scheduler_test::Event;
using scheduler_test::Header;

const std::string IoFailed = "An error has occurred in system services in I/O processing Dawnrig.dbs file, please "
                             "try again.\\nOS error: Reached the end of the file.";

TEST_F(ProgramTest, ACountFarBeyondTheRecordsIsReportedAndTheProgramEnds) {
    std::string content = Header(2147483647) + Bytes({Event(Daily, "/a")});
    std::ofstream(home / "bin" / "dawnrig.dbs", std::ios::binary) << content;
    pid_t pid = Start("run");
    // One box, no box of exhausted memory, and the end as for a short read.
    EXPECT_EQ(WaitForExit(pid), 0);
    std::string trace = ReadFile(Trace("run"));
    std::vector<std::string> boxes = TraceLines(trace, "msgbox");
    ASSERT_EQ(boxes.size(), 1u) << trace;
    EXPECT_NE(boxes[0].find(IoFailed), std::string::npos) << boxes[0];
    EXPECT_NE(trace.find("\ttray\tdelete"), std::string::npos);
    EXPECT_EQ(ReadFile(home / "bin" / "dawnrig.dbs"), content) << "nothing is reset for a failure";
}

TEST_F(ProgramTest, ALinkToAForeignFileIsSetAsideAndTheTargetKeepsItsBytes) {
    const std::string foreign = "a file of someone else's, longer than a header";
    fs::path target = home / "notes.txt";
    std::ofstream(target, std::ios::binary) << foreign;
    fs::path event_file = home / "bin" / "dawnrig.dbs";
    fs::create_symlink(target, event_file);
    pid_t pid = Start("run");
    // The icon comes before the event file is opened: wait for its header.
    ASSERT_TRUE(WaitFor([&] { return ReadFile(event_file) == Header(0); }, "the fresh event file"));
    EXPECT_EQ(ReadFile(target), foreign);
    ASSERT_TRUE(fs::is_symlink(home / "bin" / "dawnrig.dbs.damaged"));
    EXPECT_EQ(fs::read_symlink(home / "bin" / "dawnrig.dbs.damaged"), target);
    EXPECT_FALSE(fs::is_symlink(event_file));
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid), 0);
    EXPECT_EQ(ReadFile(Trace("run")).find("\tmsgbox\t"), std::string::npos) << "no failure box";
}

TEST_F(ProgramTest, AFileCutToNothingWhileItRunsIsAnIoFailureAtTheNextWrite) {
    std::string out = (home / "once.out").string();
    EventRecord once = Event(OneTime, std::string(DAWNRIG_RECORD_ARGS) + " " + out + " once");
    once.OnceDate.wYear = 26;
    once.OnceDate.wMonth = 12;
    once.OnceDate.wDay = 22;
    once.OnceTime = At(9, 7);
    std::ofstream(home / "bin" / "dawnrig.dbs", std::ios::binary) << scheduler_test::EventFileBytes({once});
    pid_t pid = Start("run", "2026-12-22 09:05:30 x60");
    // The icon comes before the event file is opened; its header's view is
    // mapped once the file has been checked, and the records are read next.
    fs::path maps = "/proc/" + std::to_string(pid) + "/maps";
    ASSERT_TRUE(WaitFor([&] { return ReadFile(maps).find("/bin/dawnrig.dbs") != std::string::npos; },
                        "the event file's header mapped"));
    ASSERT_EQ(::truncate((home / "bin" / "dawnrig.dbs").c_str(), 0), 0);
    // At 09:07 the event is disabled in the file before it starts: that
    // write fails as a read past the end does, and the program runs on.
    ASSERT_TRUE(WaitForTrace("run", "\tmsgbox\t"));
    std::vector<std::string> boxes = TraceLines(ReadFile(Trace("run")), "msgbox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(IoFailed), std::string::npos) << boxes[0];
    ASSERT_TRUE(WaitForTrace("run", "\tprocess\tstarted\t"));
    EXPECT_EQ(TraceLines(ReadFile(Trace("run")), "msgbox").size(), 1u);
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid), 0);
    EXPECT_EQ(dawnrig::test::read_recorded_args(out), std::vector<std::string>{"once"});
}

} // namespace
