// Starting programs: how a command line is split, how the program is
// found, what the child inherits, the failures and their codes, and that
// every child is reaped.
#include "kernel/command_line.h"
#include "dawnrig_test.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

namespace {

TEST(CommandLine, SplitsByThePlatformsRules) {
    struct Case {
        const char* line;
        Args args;
    } const cases[] = {
        {"", {}},
        {" \t ", {}},
        {"prog", {"prog"}},
        {"  prog   a\tb  ", {"prog", "a", "b"}},
        {"\"dir with space\\p\" x", {"dir with space\\p", "x"}},
        {"\"a\\\"b", {"a\\", "b"}},
        {"\"un closed", {"un closed"}},
        {"p \"a b\" c", {"p", "a b", "c"}},
        {"p a\\\"b", {"p", "a\"b"}},
        {"p a\\\\\"b c\"", {"p", "a\\b c"}},
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},
        {"p a\\\\b \\", {"p", "a\\\\b", "\\"}},
        {"p \"a\"\"b\"", {"p", "a\"b"}},
        {"p \"\" x", {"p", "", "x"}},
        {"p a\"b c\"d", {"p", "ab cd"}},
        {"p ; | $(rm -rf x) 'q r'", {"p", ";", "|", "$(rm", "-rf", "x)", "'q", "r'"}},
    };
    for (const auto& c : cases) EXPECT_EQ(layer::split_command_line(c.line), c.args) << c.line;
}

// The list holds the arguments that are hard to quote: an empty one, a tab, quotes, and
// backslashes at the end or before a quote. Joining has to double or escape these, or splitting
// would merge or break them.
TEST(CommandLine, SplittingUndoesJoining) {
    const Args args = {"prog", "plain", "with space", "", "quo\"te", "trail\\", "back\\\\\"slash\\",
                       "\t", "\"\"", "a\\b"};
    // The pointers borrow the strings in args, so args must stay unchanged until the join is done.
    // No null pointer ends the array because the count is passed with it.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    EXPECT_EQ(layer::split_command_line(layer::join_arguments(int(argv.size()), argv.data()).c_str()),
              args);
}

// Gives each test a clean platform state and a scratch folder, and wraps the starting of a
// program. Tests that need a running child's handles call CreateProcessA themselves, since start()
// closes them.
class Processes : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests compare dawnrig::test::processes() with exact counts, so records of earlier starts
        // must be gone.
        dawnrig::test::reset();
        // The process id keeps two runs at the same time apart, the test's name keeps the tests of
        // one run apart.
        dir_ = fs::temp_directory_path() /
               ("dawnrig-processes-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // CreateProcessA as the program calls it; the handles are closed at once.
    BOOL start(std::string line, DWORD* error = nullptr, const char* directory = nullptr,
               DWORD* pid = nullptr) {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        // Clearing the code first makes sure that what *error receives was set by this call and is
        // not left from an earlier one.
        SetLastError(0);
        // The call takes a writable buffer. The line is passed by value, so it is this function's
        // own copy that may be written to.
        BOOL ok = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, directory,
                                 &si, &pi);
        // Read before the handles are closed, as those calls may set the last error too.
        if (error != nullptr) *error = GetLastError();
        if (ok) {
            if (pid != nullptr) *pid = pi.dwProcessId;
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
        return ok;
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    // Adds the quotes but escapes nothing, so the text must hold no quote and must not end in a
    // backslash.
    static std::string quoted(const std::string& s) { return "\"" + s + "\""; }

    fs::path dir_;
};

TEST_F(Processes, ShellCharactersReachTheProgramAsLiteralArguments) {
    std::string out = file("args");
    // The helper writes the arguments after the first into the file the first one names. The part
    // $(touch ...) is not quoted and splits at its space into two arguments; a shell would have
    // run it.
    std::string line = quoted(DAWNRIG_RECORD_ARGS) + " " + quoted(out) +
                       " ; | & $(touch " + file("made") + ") `id` \"two words\" 'single' a\\\"b > "
                       + file("redirected") + " *";
    ASSERT_TRUE(start(line));
    Args expected = {";", "|", "&", "$(touch", file("made") + ")", "`id`", "two words", "'single'",
                     "a\"b", ">", file("redirected"), "*"};
    EXPECT_EQ(dawnrig::test::read_recorded_args(out), expected);
    EXPECT_FALSE(fs::exists(file("made")));
    EXPECT_FALSE(fs::exists(file("redirected")));

    auto started = dawnrig::test::processes();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].error, 0u);
    // The record also holds the program and the output path, which the helper's own list leaves
    // out: 12 + 2 = 14.
    ASSERT_EQ(started[0].argv.size(), expected.size() + 2);
    EXPECT_EQ(started[0].argv[0], DAWNRIG_RECORD_ARGS);
}

TEST_F(Processes, ANameWithoutASlashIsFoundOnPathOnly) {
    std::string helper_dir = fs::path(DAWNRIG_RECORD_ARGS).parent_path().string();
    std::string name = fs::path(DAWNRIG_RECORD_ARGS).filename().string();
    // Copied into a string, because setenv() below may invalidate the pointer getenv() gave.
    std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";

    // Not on PATH: not found, even from the program's own folder, and an
    // empty PATH entry does not stand for the current folder.
    fs::current_path(helper_dir);
    setenv("PATH", (":/nonexistent:" + old_path).c_str(), 1);
    DWORD error = 0;
    EXPECT_FALSE(start(name + " " + quoted(file("no")), &error));
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    setenv("PATH", ("/nonexistent:" + helper_dir + ":" + old_path).c_str(), 1);
    EXPECT_TRUE(start(name + " " + quoted(file("yes")) + " found"));
    EXPECT_EQ(dawnrig::test::read_recorded_args(file("yes")), Args{"found"});
    // The environment belongs to the whole process, so the old value goes back for later tests.
    // The checks above are EXPECTs, which go on after a failure and so reach this line.
    setenv("PATH", old_path.c_str(), 1);
}

TEST_F(Processes, AProgramWithAUtf8NameRunsAndItsNameInOtherBytesIsNotFound) {
    const std::string name = "\xd0\xb7\xd0\xb0\xd0\xbf\xd1\x83\xd1\x81\xd0\xba"; // "zapusk"
    fs::copy_file(DAWNRIG_RECORD_ARGS, dir_ / name);
    std::string out = file("\xd0\xb2\xd1\x8b\xd1\x85\xd0\xbe\xd0\xb4"); // "vykhod"
    ASSERT_TRUE(start(quoted(file(name)) + " " + quoted(out) + " \xe6\x97\xa5\xe6\x9c\xac"));
    EXPECT_EQ(dawnrig::test::read_recorded_args(out), Args{"\xe6\x97\xa5\xe6\x9c\xac"});

    // The same letters in another code page's bytes (Windows-1251) name no
    // file, and nothing is said to start.
    DWORD error = 0;
    // Here the name is six bytes, while the file's name is twelve. Names are compared as bytes,
    // without a conversion between code pages.
    EXPECT_FALSE(start(quoted(file("\xe7\xe0\xef\xf3\xf1\xea")) + " x", &error));
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    auto started = dawnrig::test::processes();
    // A start that fails is recorded as well, with its error, hence two records.
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].error, 0u);
    EXPECT_EQ(started[1].error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Processes, FailuresCarryThePlatformsCodes) {
    std::ofstream(file("text")) << "just text\n";
    fs::permissions(file("text"), fs::perms::owner_read | fs::perms::owner_write);
    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // \x7f escape.
    std::ofstream(file("garbage")) << "\x7f" "ELF not really\n";
    // With the right to execute in place, the failure comes from the contents and not from the
    // rights, as it does for the text file.
    fs::permissions(file("garbage"), fs::perms::owner_all);
    // The two links point at each other, so following either one never ends at a file.
    fs::create_symlink(file("loop-b"), file("loop-a"));
    fs::create_symlink(file("loop-a"), file("loop-b"));
    struct Case {
        std::string line;
        DWORD error;
    } const cases[] = {
        {"", ERROR_FILE_NOT_FOUND},
        {"   ", ERROR_FILE_NOT_FOUND},
        {"dawnrig-no-such-program-anywhere", ERROR_FILE_NOT_FOUND},
        {file("missing") + " arg", ERROR_FILE_NOT_FOUND},
        {quoted(file("text")), ERROR_ACCESS_DENIED},
        {quoted(dir_.string()), ERROR_ACCESS_DENIED},
        {quoted(file("garbage")), ERROR_BAD_EXE_FORMAT},
        {quoted(file("loop-a")), ERROR_CANT_RESOLVE_FILENAME},
    };
    for (const auto& c : cases) {
        DWORD error = 0;
        EXPECT_FALSE(start(c.line, &error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
    DWORD error = 0;
    // The program exists here, so the code can only come from the missing folder.
    EXPECT_FALSE(start("/bin/true", &error, file("no-such-folder").c_str()));
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_DIRECTORY));

    auto started = dawnrig::test::processes();
    // Eight cases and the folder case make nine records, the empty lines included. Index 3 is the
    // row with the missing file.
    ASSERT_EQ(started.size(), std::size(cases) + 1);
    EXPECT_EQ(started[3].argv, (Args{file("missing"), "arg"}));
    EXPECT_EQ(started[3].error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Processes, TheChildGetsOurEnvironmentAndFolderAndNoOtherDescriptor) {
    int leaked = open("/dev/null", O_RDONLY); // without close-on-exec
    // Numbers 0 to 2 are the standard streams, which a child may rightly have, so the probe must
    // lie above them.
    ASSERT_GE(leaked, 3);
    setenv("DAWNRIG_PROBE", "probe value", 1);
    std::string out = file("out");
    // The lines go into one file that is renamed to "done" at the end. Whoever sees "done"
    // therefore sees the complete text, not a half-written one.
    std::string script = "pwd > " + out + "; printenv DAWNRIG_PROBE >> " + out +
                         "; test -e /proc/self/fd/" + std::to_string(leaked) +
                         " && echo leaked >> " + out + "; mv " + out + " " + file("done");
    ASSERT_TRUE(start("/bin/sh -c " + quoted(script), nullptr, dir_.c_str()));
    close(leaked);
    std::string text;
    // start() has closed the handles, so the end is found by polling, for up to 2000 times 10 ms,
    // or 20 seconds.
    for (int i = 0; i < 2000 && !fs::exists(file("done")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(file("done"));
    // The text holds no zero byte, so with that as the delimiter the whole file is read at once.
    std::getline(in, text, '\0');
    EXPECT_EQ(text, dir_.string() + "\nprobe value\n");
}

TEST_F(Processes, ChildrenAreReapedAndTheirExitCodesKept) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    char line[] = "/bin/sh -c \"exit 3\"";
    ASSERT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 3u);
    // The wait time of 0 means that the thread's handle must be signalled already once the
    // process's is.
    EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), WAIT_OBJECT_0);
    // Signal 0 sends nothing and just asks whether the process exists. A zombie would still count
    // as existing and give 0.
    EXPECT_EQ(kill(static_cast<pid_t>(pi.dwProcessId), 0), -1); // no zombie left
    EXPECT_TRUE(CloseHandle(pi.hProcess));
    EXPECT_TRUE(CloseHandle(pi.hThread));

    // Handles closed at once, as the program does: reaped all the same.
    DWORD pid = 0;
    ASSERT_TRUE(start("/bin/true", nullptr, nullptr, &pid));
    std::string proc = "/proc/" + std::to_string(pid);
    // The entry in /proc stays while a dead child is unreaped, so its going away shows the
    // reaping.
    for (int i = 0; i < 2000 && fs::exists(proc); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(fs::exists(proc));
}

TEST_F(Processes, TheStartupRecordsSizeIsChecked) {
    STARTUPINFOA si{};
    // Apart from this size the call is a valid one, so the refusal can be put down to cb; start()
    // passes sizeof si.
    si.cb = 68;
    PROCESS_INFORMATION pi{};
    char line[] = "/bin/true";
    EXPECT_FALSE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

} // namespace
