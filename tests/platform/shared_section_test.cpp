// The shared section: processes of one executable share its pages from
// their start, exactly one of several concurrent starts gets the first
// increment, the section starts afresh once no process of the image is
// left (also after a kill), and the folder of its files is checked. The
// processes are runs of a helper program that has such a section; each
// test gives them a runtime folder of its own.
#include "child_process.h"
#include "kernel/shared_section.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using dawnrig::test::ChildProcess;
using layer::shared_section::FolderCheck;

// Each test steers helper processes by one-line commands and one-line answers, so an answer read
// proves that the command was carried out before the test goes on. start() launches a copy on a
// runtime folder, ask() makes one round trip, and end() closes the input and waits for a normal
// exit. Counter answers then show which processes shared a section and whether it began afresh,
// which depends on which copies are still alive at each step. The last two tests call the folder
// functions directly in the test process.
class SharedSectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array, read
        // only after the call.
        char pattern[] = "/tmp/dawnrig-shared-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The caller owns the process. A failed start is reported with EXPECT because ASSERT needs a
    // function that returns void.
    std::unique_ptr<ChildProcess> start(const fs::path& runtime) {
        auto child = std::make_unique<ChildProcess>(DAWNRIG_SHARED_SECTION_HELPER, std::vector<std::string>{},
                                                    std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime.string()});
        EXPECT_TRUE(child->started());
        return child;
    }
    std::unique_ptr<ChildProcess> start() { return start(folder); }

    // Send and read must stay paired: an answer left unread would be taken for the answer to the
    // next command.
    static std::string ask(ChildProcess& child, const std::string& command) {
        child.send(command + "\n");
        return child.next_line();
    }

    // The wait matters as much as the exit status: once it returns the process is gone, so a later
    // start can't find it still holding the section. WEXITSTATUS means something only after
    // WIFEXITED, hence the order of the test.
    static void end(ChildProcess& child) {
        child.close_input();
        int status = child.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    fs::path folder;
};

TEST_F(SharedSectionTest, SectionIsMappedSharedOnPagesOfItsOwn) {
    auto child = start();
    EXPECT_EQ(ask(*child, "state"), "shared page-aligned");
    end(*child);
}

TEST_F(SharedSectionTest, OfConcurrentStartsExactlyOneGetsZero) {
    constexpr int copies = 8;
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<ChildProcess>> children;
        // All start at once and increment as soon as they run.
        for (int i = 0; i < copies; ++i) {
            children.push_back(start());
            // Only sent, not asked: waiting for the answer here would make the copies run one
            // after another.
            children.back()->send("inc\n");
        }
        std::vector<int> results;
        for (auto& c : children) results.push_back(std::stoi(c->next_line()));
        std::sort(results.begin(), results.end());
        // Sorted, the answers must be 0 to 7. Had two copies each set up a section, two zeros
        // would stand in front and results[1] would be 0 instead of 1.
        for (int i = 0; i < copies; ++i) EXPECT_EQ(results[i], i) << "round " << round;
        // The section is the only thing they share.
        for (auto& c : children) EXPECT_EQ(ask(*c, "neighbour"), "1");
        // The copies end only after all have answered, so the section can't start afresh within a
        // round; with all of them gone, the next round counts from 0 again.
        for (auto& c : children) end(*c);
    }
}

TEST_F(SharedSectionTest, SecondCopyThatGivesUpLeavesTheFirstOnesIncrement) {
    auto first = start();
    EXPECT_EQ(ask(*first, "inc"), "0");
    auto second = start();
    EXPECT_EQ(ask(*second, "inc"), "1");
    // The answers fit a counter that begins at -1 and reports its new value: 0, 1, back to 0, then
    // 1 for the third copy.
    EXPECT_EQ(ask(*second, "dec"), "0");
    end(*second);
    auto third = start();
    EXPECT_EQ(ask(*third, "inc"), "1");
    // The third copy leaves without "dec", so the 0 seen by the next start comes from a fresh
    // section and not from balanced counting.
    end(*third);
    end(*first);
    auto after = start();
    EXPECT_EQ(ask(*after, "inc"), "0") << "the section starts afresh when no process is left";
    end(*after);
}

TEST_F(SharedSectionTest, KilledProcessDoesNotLeaveTheCounterStuck) {
    auto killed = start();
    EXPECT_EQ(ask(*killed, "inc"), "0");
    killed->kill(SIGKILL);
    // kill only sends the signal. Without the wait the next copy could start while this one still
    // exists, and join its section.
    killed->wait();
    auto next = start();
    EXPECT_EQ(ask(*next, "inc"), "0");

    // While another process of the image lives, the section lives on.
    auto other = start();
    EXPECT_EQ(ask(*other, "inc"), "1");
    next->kill(SIGKILL);
    next->wait();
    auto third = start();
    // The killed copy's increment stays: 0 and 1 were given out, so the third gets 2 although only
    // two copies are alive.
    EXPECT_EQ(ask(*third, "inc"), "2");
    other->kill(SIGKILL);
    other->wait();
    third->kill(SIGKILL);
    third->wait();
    auto last = start();
    EXPECT_EQ(ask(*last, "inc"), "0");
    end(*last);
}

TEST_F(SharedSectionTest, FolderOpenToOthersLeavesTheSectionPrivate) {
    fs::path open = folder / "open";
    fs::create_directory(open);
    fs::permissions(open, fs::perms::all, fs::perm_options::replace);
    auto a = start(open);
    auto b = start(open);
    EXPECT_EQ(ask(*a, "state"), "private page-aligned");
    EXPECT_EQ(ask(*a, "inc"), "0");
    // Both copies are alive at this point, so a second 0 means separate counters, not a restarted
    // one.
    EXPECT_EQ(ask(*b, "inc"), "0");
    end(*a);
    end(*b);
    EXPECT_TRUE(fs::is_empty(open)) << "nothing was made in a folder that others can write";
}

TEST_F(SharedSectionTest, FolderChecks) {
    uid_t me = ::geteuid();
    fs::path file = folder / "file";
    { std::FILE* f = std::fopen(file.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    fs::path good = folder / "good";
    fs::create_directory(good);
    fs::permissions(good, fs::perms::owner_all, fs::perm_options::replace);
    fs::path readable = folder / "readable";
    fs::create_directory(readable);
    // Mode 0755: being readable by others doesn't matter, only being writable does.
    fs::permissions(readable, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    fs::path group_writable = folder / "group-writable";
    fs::create_directory(group_writable);
    fs::permissions(group_writable, fs::perms::owner_all | fs::perms::group_all, fs::perm_options::replace);
    // The target is itself usable, so the expected not_a_folder shows that the link is judged and
    // not followed.
    fs::path link = folder / "link";
    fs::create_directory_symlink(good, link);
    // Someone else's folder: made and given away when we may, else one that is not ours.
    fs::path foreign = "/";
    if (me == 0) {
        foreign = folder / "foreign";
        fs::create_directory(foreign);
        fs::permissions(foreign, fs::perms::owner_all, fs::perm_options::replace);
        // Giving a folder away takes root. Its mode stays 0700, which leaves the owner as the only
        // reason to refuse it.
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    }

    struct Case {
        fs::path path;
        FolderCheck expected;
    } cases[] = {
        {good, FolderCheck::usable},
        {readable, FolderCheck::usable},
        {folder / "missing", FolderCheck::missing},
        {file, FolderCheck::not_a_folder},
        {link, FolderCheck::not_a_folder},
        {group_writable, FolderCheck::open_to_others},
        {foreign, FolderCheck::foreign_owner},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layer::shared_section::check_folder(c.path, me), c.expected) << c.path;
}

TEST_F(SharedSectionTest, RuntimeFolderIsXdgRuntimeDirElseAPrivateOneUnderTmp) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied at once, because the setenv calls below may invalidate the pointer from getenv; the
    // pointer itself later serves only as a null test.
    std::string restore = saved != nullptr ? saved : "";
    std::string why;

    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    EXPECT_EQ(layer::shared_section::runtime_folder(&why), folder.string());

    fs::permissions(folder, fs::perms::all, fs::perm_options::replace);
    // A folder that is set but refused gives an empty result and a reason, not the fallback under
    // /tmp.
    EXPECT_EQ(layer::shared_section::runtime_folder(&why), "");
    EXPECT_NE(why.find("written by others"), std::string::npos) << why;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);

    ::unsetenv("XDG_RUNTIME_DIR");
    std::string fallback = "/tmp/dawnrig-" + std::to_string(::geteuid());
    EXPECT_EQ(layer::shared_section::runtime_folder(&why), fallback);
    struct stat st;
    // lstat looks at the entry itself, so a link in its place would not pass on its target's mode.
    // The mask drops the file type bits before the comparison with 0700.
    ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    if (saved != nullptr) ::setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
}

} // namespace
