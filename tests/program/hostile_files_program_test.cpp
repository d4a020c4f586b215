// The real program among files and folders that are not what it expects:
// links that lead nowhere or in circles, a pipe or a folder where its
// settings file should be, a link planted where it saves, a home folder
// others may write into or that cannot be written, a trace file that
// cannot be opened. It must neither hang nor write where a link points,
// and it says on standard error what it did instead.
#include "program_fixture.h"

#include <sys/stat.h>

namespace {

using namespace program_test;

// Each test plants an awkward file, link or folder in its own home folder, runs the real program
// against it, then judges the run by exit status, trace, standard error and what is left on disk.
// Most runs go the same way: start, wait for the tray line in the trace, send SIGTERM, wait for
// the exit. Settings are saved on the way out, so files are checked only after that exit. Cases in
// a loop use their names as tags, which keeps their traces and error files apart.
class HostileFilesTest : public ProgramTest {
  protected:
    // Must match the name Start opens for descriptor 2. A missing file reads as empty text, so a
    // mismatch would show only as messages never found.
    fs::path Stderr(const std::string& tag) const { return home / (tag + ".stderr"); }

    // Polls while the program still runs, for messages that have no trace line to wait on. After a
    // timeout WaitFor has already failed the test; this adds the text that did arrive.
    bool WaitForStderr(const std::string& tag, const std::string& what) {
        bool found = WaitFor([&] { return ReadFile(Stderr(tag)).find(what) != std::string::npos; },
                             "\"" + what + "\" on standard error of \"" + tag + "\"");
        if (!found) ADD_FAILURE() << "standard error:\n" << ReadFile(Stderr(tag));
        return found;
    }

    // Runs until its tray icon is there, then ends it as Exit does (which
    // saves the settings).
    void RunAndEnd(const std::string& tag, const std::vector<std::string>& settings = {}) {
        pid_t pid = Start(tag, "2000-01-03 09:05:07", settings);
        // A failed ASSERT leaves only this helper, so the caller carries on with its checks. The
        // process then stays in `running` and TearDown kills it.
        ASSERT_TRUE(WaitForTrace(tag, "\ttray\tadd"));
        kill(pid, SIGTERM);
        EXPECT_EQ(WaitForExit(pid), 0);
    }
};

// LastPage is 2 here while a run on defaults saves 0, so a save over this file would change its
// bytes.
const char PlantedHive[] = "REGEDIT4\n"
                           "\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig]\n"
                           "\"LastPage\"=dword:00000002\n";

TEST_F(HostileFilesTest, AnEventFileLinkThatLeadsNowhereIsReportedAndCreatesNothing) {
    struct Case {
        const char* name;
        const char* link_to; // relative to the link's folder
        const char* error_text;
    };
    // "dangling" points from the copy's folder to home/elsewhere/target.dbs, whose folder exists
    // but whose file does not. "loop" is a link named dawnrig.dbs that points to dawnrig.dbs,
    // itself, and so never resolves.
    const Case cases[] = {
        {"dangling", "../elsewhere/target.dbs", "The system cannot find the path specified."},
        {"loop", "dawnrig.dbs", "The name of the file cannot be resolved by the system."},
    };
    // The folder has to exist: otherwise creating the target would fail anyway and the emptiness
    // check at the end would prove nothing.
    fs::create_directories(home / "elsewhere");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path copy = Copy(c.name);
        fs::create_symlink(c.link_to, copy.parent_path() / "dawnrig.dbs");
        pid_t pid = Start(c.name, "2000-01-03 09:05:07", {}, copy);
        // The box is answered (headless) and the program ends.
        EXPECT_EQ(WaitForExit(pid), 0);
        std::vector<std::string> boxes =
            TraceLines(ReadFile(Trace(c.name)), "msgbox", "Dawnrig.dbs");
        // Stops here unless there is exactly one box, since the next line indexes boxes[0].
        ASSERT_EQ(boxes.size(), 1u) << ReadFile(Trace(c.name));
        EXPECT_NE(boxes[0].find(c.error_text), std::string::npos) << boxes[0];
        // is_symlink looks at the link itself, so this fails if the program removed it or put a
        // regular file in its place.
        EXPECT_TRUE(fs::is_symlink(copy.parent_path() / "dawnrig.dbs"));
    }
    EXPECT_TRUE(fs::is_empty(home / "elsewhere")) << "a file was made where the link points";
}

TEST_F(HostileFilesTest, ASettingsFileThatIsNotAFileIsLeftAloneAndTheProgramRunsOnDefaults) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::function<bool(const fs::path&)> still_there;
    };
    // Opening a fifo plainly for reading blocks until a writer comes, so a program that did so
    // would never show its tray icon and the wait would time out.
    const Case cases[] = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         [](const fs::path& p) { return fs::is_fifo(p); }},
        {"folder", [](const fs::path& p) { fs::create_directories(p); },
         [](const fs::path& p) { return fs::is_directory(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path folder = home / c.name;
        fs::create_directories(folder);
        // Mode 0700 whatever the umask, so that the folder itself is accepted and the only thing
        // left to object to is registry.reg.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
        fs::path hive = folder / "registry.reg";
        c.make(hive);
        RunAndEnd(c.name, {"DAWNRIG_HOME=" + folder.string()});
        EXPECT_NE(ReadFile(Stderr(c.name)).find(hive.string() + " is not a regular file"),
                  std::string::npos)
            << ReadFile(Stderr(c.name));
        EXPECT_TRUE(c.still_there(hive));
        // An unreadable kind of file must not be set aside under another name either.
        EXPECT_FALSE(fs::exists(folder / "registry.reg.damaged"));
    }
}

TEST_F(HostileFilesTest, SavingTheSettingsNeverWritesThroughALinkPlantedBesideThem) {
    fs::path folder = home / "home";
    // Start's default DAWNRIG_HOME, made in advance with mode 0700 so that the program accepts it
    // and does save.
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    fs::path victim = home / "victim";
    std::ofstream(victim) << "not yours";
    pid_t pid = Start("run");
    // The links can be planted only now: one name holds the process id, known after the start, and
    // the save comes at SIGTERM.
    ASSERT_TRUE(WaitForTrace("run", "\ttray\tadd"));
    // The names a save could take that others can tell in advance.
    fs::create_symlink(victim, folder / ("registry.reg." + std::to_string(pid) + ".tmp"));
    fs::create_symlink(victim, folder / "registry.reg.tmp");
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid), 0);
    EXPECT_EQ(ReadFile(victim), "not yours");
    EXPECT_FALSE(fs::is_symlink(folder / "registry.reg"));
    // Proves that a save took place; without it, an untouched victim could just mean that nothing
    // was written.
    EXPECT_NE(ReadFile(folder / "registry.reg").find("\"LastPage\"=dword:00000000"),
              std::string::npos);
    struct stat st {};
    // lstat, not stat, so the mode is that of the entry itself. The mask drops the file type bits,
    // leaving 0600: owner only.
    ASSERT_EQ(lstat((folder / "registry.reg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A save of the events killed while it wrote leaves its new file beside
// them; the next start takes it away, and nothing else that only looks
// like one.
TEST_F(HostileFilesTest, ANewEventFileThatAKilledSaveLeftIsRemovedAtTheNextStart) {
    fs::path bin = home / "bin";
    fs::path victim = home / "victim";
    std::ofstream(victim) << "not yours";
    const std::string leftovers[] = {"dawnrig.dbs.0123456789abcdef.new", "dawnrig.dbs.new"};
    for (const std::string& name : leftovers)
        std::ofstream(bin / name) << std::string(4096, 'x');
    std::vector<std::string> kept = {"dawnrig.dbs.fedcba9876543210.new",
                                     "dawnrig.dbs.1111111111111111.new",
                                     "dawnrig.dbs.2222222222222222.new", "dawnrig.dbs.notes.new",
                                     "dawnrig.dbs.0123456789ABCDEF.new"};
    fs::create_symlink(victim, bin / kept[0]);
    fs::create_directory(bin / kept[1]);
    ASSERT_EQ(mkfifo((bin / kept[2]).c_str(), 0600), 0);
    std::ofstream(bin / kept[3]) << "someone's notes";
    std::ofstream(bin / kept[4]) << "not of our naming either";
    if (geteuid() == 0) {
        kept.push_back("dawnrig.dbs.3333333333333333.new");
        std::ofstream(bin / kept.back()) << "someone else's";
        ASSERT_EQ(chown((bin / kept.back()).c_str(), 65534, 65534), 0);
    }
    pid_t pid = Start("run");
    // The leftovers go once the event file is held, before its header is mapped.
    fs::path maps = "/proc/" + std::to_string(pid) + "/maps";
    ASSERT_TRUE(
        WaitFor([&] { return ReadFile(maps).find("/bin/dawnrig.dbs") != std::string::npos; },
                "the event file's header mapped"));
    for (const std::string& name : leftovers)
        EXPECT_FALSE(fs::exists(bin / name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::symlink_status(bin / name).type() != fs::file_type::not_found) << name;
    EXPECT_TRUE(fs::is_symlink(bin / kept[0]));
    EXPECT_EQ(ReadFile(victim), "not yours");
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid), 0);
}

TEST_F(HostileFilesTest, AHomeFolderOthersMayWriteIsNeitherReadNorWritten) {
    struct Case {
        const char* name;
        fs::perms mode;
        bool link = false;    // DAWNRIG_HOME is a link to the folder
        bool foreign = false; // owned by nobody (needs root to make)
        const char* notice;
    };
    // Every row has one thing wrong. "sticky" has the mode usual for /tmp, where others can still
    // add files; "link" leads to a folder that would pass by itself; "foreign" is 0755, so only
    // its owner can be the reason.
    const Case cases[] = {
        {"group", fs::perms(0770), false, false, "can be written by others"},
        {"other", fs::perms(0707), false, false, "can be written by others"},
        {"sticky", fs::perms(01777), false, false, "can be written by others"},
        {"link", fs::perms(0700), true, false, "is not a folder (or is a link)"},
        {"foreign", fs::perms(0755), false, true, "belongs to someone else"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only root may give a folder away with chown, so other users skip this row.
        if (c.foreign && geteuid() != 0) continue;
        fs::path folder = home / c.name;
        fs::create_directories(folder);
        // Written before the mode and owner change, while the folder is still the test's own.
        std::ofstream(folder / "registry.reg") << PlantedHive;
        fs::path named = folder;
        if (c.link) {
            named = home / (std::string(c.name) + "-link");
            fs::create_directory_symlink(folder, named);
        }
        fs::permissions(folder, c.mode, fs::perm_options::replace);
        if (c.foreign) {
            ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
        }
        RunAndEnd(c.name, {"DAWNRIG_HOME=" + named.string()});
        // The notice names the path as DAWNRIG_HOME gave it: for "link" that is link-link, not the
        // folder behind it.
        std::string notice = "DAWNRIG_HOME " + named.string() + " " + c.notice +
                             "; the settings start as defaults and are not saved";
        EXPECT_NE(ReadFile(Stderr(c.name)).find(notice), std::string::npos)
            << ReadFile(Stderr(c.name));
        EXPECT_EQ(ReadFile(folder / "registry.reg"), PlantedHive);
        int files = 0;
        // Counts entries of any name, so a temporary or set-aside file left beside the hive is
        // caught too.
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder))
            ++files;
        EXPECT_EQ(files, 1) << "something was saved there";
    }
}

TEST_F(HostileFilesTest, AHomeThatCannotBeWrittenAndATraceThatCannotBeOpenedAreNamed) {
    // A regular file used as a parent folder: nothing can be created beneath it, even by root,
    // whom mode bits would not stop.
    fs::path file = home / "a-file";
    std::ofstream(file) << "";
    fs::path unwritable = file / "home";
    RunAndEnd("home", {"DAWNRIG_HOME=" + unwritable.string()});
    EXPECT_NE(
        ReadFile(Stderr("home"))
            .find(unwritable.string() + " cannot be written; no setting can be changed or saved"),
        std::string::npos)
        << ReadFile(Stderr("home"));

    fs::path no_trace = file / "trace";
    pid_t pid = Start("trace", "2000-01-03 09:05:07", {"DAWNRIG_TRACE=" + no_trace.string()});
    // With no trace file to poll, standard error is the only sign that the program has come this
    // far before SIGTERM.
    WaitForStderr("trace", "DAWNRIG_TRACE " + no_trace.string() + " cannot be opened");
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid), 0);
}

} // namespace
