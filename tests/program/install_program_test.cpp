// ./build.sh install and uninstall, for a user of a home folder made for
// the test: the program where PREFIX says, its menu entry, its icons in
// the icon theme and its autostart entry, valid for the desktop; the
// installed program runs from there with its event file beside it; and
// uninstall takes away all of it but that event file.
#include "tests/program/program_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace program_test {
namespace {

class InstallTest : public ProgramTest {
protected:
    // build.sh with a command, in the test's home folder; its exit code.
    int BuildScript(const std::string& args) {
        std::string command = "env HOME='" + (home / "user").string() + "' PREFIX='" + (home / "prefix").string() +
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
        EXPECT_NE(text.find("Exec=" + installed.string() + "\n"), std::string::npos) << text;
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

} // namespace
} // namespace program_test
