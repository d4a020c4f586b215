// ./build.sh install and uninstall, for a user of a home folder made for
// the test: the program where PREFIX says, its menu entry, its icons in
// the icon theme and its autostart entry, valid for the desktop; the
// installed program runs from there with its event file beside it; and
// uninstall takes away all of it but that event file. A home folder whose
// path needs quoting still starts the program from its menu entry.
#include "tests/program/program_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <sched.h>

namespace program_test {
namespace {

class InstallTest : public ProgramTest {
protected:
    // build.sh with a command, in the test's home folder (or `user`, with
    // the program in its ~/.local/bin when `prefix` is empty); its exit code.
    int BuildScript(const std::string& args) { return BuildScript(args, home / "user", home / "prefix"); }
    int BuildScript(const std::string& args, const fs::path& user, const fs::path& prefix) {
        std::string command = "env HOME='" + user.string() + "' PREFIX='" + prefix.string() +
                              "' XDG_DATA_HOME= XDG_CONFIG_HOME= DAWNRIG_BUILD_DIR='" DAWNRIG_BUILD_TREE "' sh '"
                              DAWNRIG_SOURCE_TREE "/build.sh' " + args + " >>'" + (home / "build.log").string() +
                              "' 2>&1";
        return std::system(command.c_str());
    }
    static bool Valid(const fs::path& desktop_file) {
        std::string command = "desktop-file-validate '" + desktop_file.string() + "'";
        return std::system(command.c_str()) == 0;
    }
    // Every file under a folder.
    static std::vector<fs::path> Files(const fs::path& folder) {
        std::vector<fs::path> out;
        if (!fs::exists(folder)) return out;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (!e.is_directory()) out.push_back(e.path());
        return out;
    }
};

TEST_F(InstallTest, InstallPutsTheProgramItsEntriesAndIconsAndUninstallTakesThemAway) {
    const struct {
        const char* args;
        bool autostart;
    } cases[] = {{"install", true}, {"install --no-autostart", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        fs::remove_all(home / "user");
        fs::remove_all(home / "prefix");
        fs::create_directories(home / "user");
        ASSERT_EQ(BuildScript(c.args), 0);
        fs::path user = home / "user", bin = home / "prefix" / "bin";
        fs::path installed = bin / "dawnrig";
        fs::path entry = user / ".local/share/applications/dawnrig.desktop";
        fs::path autostart = user / ".config/autostart/dawnrig.desktop";
        EXPECT_TRUE(fs::exists(installed));
        EXPECT_TRUE((fs::status(installed).permissions() & fs::perms::owner_exec) != fs::perms::none);
        ASSERT_TRUE(fs::exists(entry));
        EXPECT_TRUE(Valid(entry));
        EXPECT_EQ(fs::exists(autostart), c.autostart);
        if (c.autostart) {
            EXPECT_TRUE(Valid(autostart));
        }
        std::ifstream in(entry);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("Exec=\"" + installed.string() + "\"\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Icon=dawnrig\n"), std::string::npos) << text;
        for (int n : {16, 32, 48}) {
            std::string side = std::to_string(n);
            fs::path png = user / ".local/share/icons/hicolor" / (side + "x" + side) / "apps/dawnrig.png";
            ASSERT_TRUE(fs::exists(png)) << png;
            // A PNG of that size: the signature, then IHDR's width and height.
            std::ifstream file(png, std::ios::binary);
            unsigned char head[24] = {};
            file.read(reinterpret_cast<char*>(head), sizeof head);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(head) + 1, 3), "PNG");
            EXPECT_EQ(head[19], n);
            EXPECT_EQ(head[23], n);
        }

        // The installed program runs from there and keeps its events beside itself.
        Start("installed", "2000-01-03 09:05:07", {}, installed);
        WaitFor([&] { return fs::exists(bin / "dawnrig.dbs"); }, "the event file beside the installed program");
        for (pid_t pid : running) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        running.clear();

        ASSERT_EQ(BuildScript("uninstall"), 0);
        EXPECT_EQ(Files(user), std::vector<fs::path>{}) << "left behind in the home folder";
        EXPECT_EQ(Files(home / "prefix"), std::vector<fs::path>{bin / "dawnrig.dbs"}) << "only the events stay";
        EXPECT_FALSE(fs::exists(user / ".local")) << "the folders install made go too";
    }
}

// build.sh builds with as many jobs as CMAKE_BUILD_PARALLEL_LEVEL says,
// else one a core: seen by a cmake of the test's own, first on PATH, that
// writes down how it was called and leaves an empty program behind.
TEST_F(InstallTest, TheBuildRunsAsManyJobsAsCmakeBuildParallelLevelSays) {
    fs::path tools = home / "tools", checkout = home / "checkout";
    fs::create_directories(tools);
    fs::create_directories(checkout);
    fs::copy_file(DAWNRIG_SOURCE_TREE "/build.sh", checkout / "build.sh");
    {
        std::ofstream cmake(tools / "cmake");
        cmake << "#!/bin/sh\n"
                 "echo \"$*\" >> '" << (home / "cmake.calls").string() << "'\n"
                 "if [ \"$1\" = --build ]; then\n"
                 "  printf '#!/bin/sh\\n' > \"$2/dawnrig\"; cp \"$2/dawnrig\" \"$2/dawnrig_icon_png\"\n"
                 "  chmod +x \"$2/dawnrig\" \"$2/dawnrig_icon_png\"\n"
                 "fi\n";
    }
    fs::permissions(tools / "cmake", fs::perms::owner_all, fs::perm_options::replace);
    // The cores this process may run on, as nproc counts them.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    const int cores = CPU_COUNT(&allowed);
    const struct {
        std::string level, jobs;
    } cases[] = {{"3", "3"}, {"", std::to_string(cores)}};
    for (const auto& c : cases) {
        SCOPED_TRACE("CMAKE_BUILD_PARALLEL_LEVEL=" + c.level);
        fs::remove(home / "cmake.calls");
        fs::remove_all(home / "user");
        fs::create_directories(checkout / "build");
        std::string command = "env PATH='" + tools.string() + "':\"$PATH\" HOME='" + (home / "user").string() +
                              "' XDG_DATA_HOME= XDG_CONFIG_HOME= PREFIX= CMAKE_BUILD_PARALLEL_LEVEL='" + c.level +
                              "' sh '" + (checkout / "build.sh").string() + "' install --no-autostart >>'" +
                              (home / "build.log").string() + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(home / "build.log");
        EXPECT_NE(ReadFile(home / "cmake.calls").find("--build build -j " + c.jobs + " --target"), std::string::npos)
            << ReadFile(home / "cmake.calls");
    }
}

// The processes running `path`, found by their executable.
std::vector<pid_t> Running(const fs::path& path) {
    std::vector<pid_t> out;
    for (const auto& e : fs::directory_iterator("/proc")) {
        std::error_code error;
        fs::path exe = fs::read_symlink(e.path() / "exe", error);
        if (!error && exe == path) out.push_back(static_cast<pid_t>(std::stol(e.path().filename().string())));
    }
    return out;
}

// The menu entry started as the desktop starts it (gio reads its Exec line
// by the Desktop Entry rules), from a home folder whose path has a space,
// a dollar sign and a double quote in it.
TEST_F(InstallTest, AHomeFolderThatNeedsQuotingStartsTheProgramFromItsMenuEntry) {
    if (std::system("command -v gio >/dev/null 2>&1") != 0) GTEST_SKIP() << "gio is not installed";
    fs::path user = home / "a b$c\"d";
    fs::create_directories(user);
    ASSERT_EQ(BuildScript("install", user, ""), 0);
    fs::path installed = user / ".local/bin/dawnrig";
    fs::path entry = user / ".local/share/applications/dawnrig.desktop";
    ASSERT_TRUE(fs::exists(installed));
    EXPECT_TRUE(Valid(entry));
    EXPECT_TRUE(Valid(user / ".config/autostart/dawnrig.desktop"));

    std::string command = "cd '" + home.string() + "' && env -i PATH=\"$PATH\" HOME='" + user.string() +
                          "' DAWNRIG_BACKEND=headless DAWNRIG_HOME='" + (home / "home").string() +
                          "' DAWNRIG_TRACE='" + Trace("launched").string() +
                          "' DAWNRIG_SOUND=none DAWNRIG_SHUTDOWN=record DAWNRIG_CLOCK='2000-01-03 09:05:07'"
                          " XDG_RUNTIME_DIR='" + RuntimeDir().string() + "' gio launch '" + entry.string() +
                          "' >>'" + (home / "gio.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(home / "gio.log");
    WaitForTrace("launched", "\ttray\tadd\tDawnrig");
    EXPECT_TRUE(fs::exists(installed.parent_path() / "dawnrig.dbs")) << "its events beside it";
    for (pid_t pid : Running(installed)) kill(pid, SIGTERM);
    WaitFor([&] { return Running(installed).empty(); }, "the launched program to end");
    ASSERT_EQ(BuildScript("uninstall", user, ""), 0);
}

} // namespace
} // namespace program_test
