// The settings saved as the program ends by SIGTERM, as a session's end
// ends it: registry.reg holds settings that loading changes (values out of
// bounds, a message too long, a key missing), beside the large keys of
// other programs, so that the save at the end changes several values and
// takes a while. The file is replaced once, with every change; and a
// SIGKILL at any step of that save, as a session's end sends after its
// SIGTERM, leaves the old settings or the new ones, never a mix.
#include "program_fixture.h"
#include "tests/helpers/other_programs_keys.h"

#include "tests/helpers/folder_events.h"

#include <sys/stat.h>

#include <iostream>
#include <map>
#include <random>

namespace {

using namespace program_test;

const std::string Base = "HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig";

// Each setting the save changes: its key, its name, its line before and
// after. "Clock Notification" is not in the old file at all.
struct Change {
    const char* key;
    const char* name;
    std::string before; // empty: not there
    std::string after;
};

const std::vector<Change>& Changes() {
    static const std::vector<Change> changes = {
        {"Alarm Time", "Hour", "dword:00000018", "dword:00000000"},
        {"Alarm Time", "Minute", "dword:0000003c", "dword:00000000"},
        {"Alarm Time", "Second", "dword:ffffffff", "dword:00000000"},
        {"Alarm Notification", "MessageText", "\"" + std::string(255, 'm') + "\"", "\"\""},
        {"Clock Notification", "Notification", "", "dword:00000000"},
        {"Clock Notification", "FileName1", "", "\"\""},
    };
    return changes;
}

std::string OldHive() {
    std::string text = "REGEDIT4\n\n[" + Base + "]\n\"LastPage\"=dword:00000000\n\n";
    text += "[" + Base + "\\Alarm Time]\n\"Active\"=dword:00000001\n";
    for (const Change& c : Changes())
        if (std::string(c.key) == "Alarm Time")
            text += "\"" + std::string(c.name) + "\"=" + c.before + "\n";
    text += "\n[" + Base +
            "\\Alarm Notification]\n"
            "\"Notification\"=dword:00000000\n\"Confirmation\"=dword:00000001\n"
            "\"InlineMessage\"=dword:00000000\n\"InlineSound\"=dword:00000000\n"
            "\"FileName1\"=\"\"\n\"FileName2\"=\"\"\n\"MessageText\"=" +
            Changes()[3].before + "\n\n";
    text += OtherProgramsKeys();
    return text;
}

// The data of value `name` in key `key` below the base key, as the file
// has it; empty when it is not there.
std::string ValueIn(const std::string& hive, const std::string& key, const std::string& name) {
    std::string header = "[" + Base + "\\" + key + "]\n";
    size_t at = hive.find(header);
    if (at == std::string::npos) return "";
    size_t end = hive.find("\n\n", at);
    std::string section =
        hive.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    std::string line = "\n\"" + name + "\"=";
    size_t found = section.find(line);
    if (found == std::string::npos) return "";
    size_t from = found + line.size();
    return section.substr(from, section.find('\n', from) - from);
}

enum class Saved { old_settings, new_settings, mix };

std::ostream& operator<<(std::ostream& out, Saved saved) {
    return out << (saved == Saved::old_settings   ? "the old settings"
                   : saved == Saved::new_settings ? "the new settings"
                                                  : "a mix");
}

// What the file holds: each change before, each after, or some of both.
Saved Classify(const std::string& hive, std::string* detail) {
    int before = 0, after = 0;
    for (const Change& c : Changes()) {
        std::string now = ValueIn(hive, c.key, c.name);
        if (now == c.before)
            ++before;
        else if (now == c.after)
            ++after;
        *detail += std::string(c.key) + "\\" + c.name +
                   (now == c.before  ? " old"
                    : now == c.after ? " new"
                                     : " other") +
                   "; ";
    }
    int all = static_cast<int>(Changes().size());
    if (before == all) return Saved::old_settings;
    if (after == all) return Saved::new_settings;
    return Saved::mix;
}

class SettingsSavingTest : public ProgramTest {
  protected:
    fs::path Hive() const { return home / "home" / "registry.reg"; }

    void WriteOldHive() {
        fs::create_directories(home / "home");
        fs::remove(Hive());
        std::ofstream(Hive(), std::ios::binary) << OldHive();
    }
};

TEST_F(SettingsSavingTest, TheEndBySigtermReplacesTheFileOnceWithEveryChange) {
    WriteOldHive();
    pid_t pid = Start("end");
    ASSERT_TRUE(WaitForTrace("end", "\ttray\tadd"));
    EXPECT_TRUE(TraceLines(ReadFile(Trace("end")), "registry-save").empty())
        << "nothing changed yet";
    struct stat before {};
    ASSERT_EQ(stat(Hive().c_str(), &before), 0);
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid), 0);

    std::string hive = ReadFile(Hive());
    std::string detail;
    EXPECT_EQ(Classify(hive, &detail), Saved::new_settings) << detail;
    std::string trace = ReadFile(Trace("end"));
    std::vector<std::string> saves = TraceLines(trace, "registry-save");
    ASSERT_EQ(saves.size(), 1u) << trace;
    // Hour, Minute, Second, MessageText, the key Clock Notification and its two values.
    EXPECT_NE(saves[0].find("\tregistry-save\tHKEY_LOCAL_MACHINE\tend\t7\t0"), std::string::npos)
        << saves[0];
    struct stat after {};
    ASSERT_EQ(stat(Hive().c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "the file was written in place";
}

TEST_F(SettingsSavingTest, AKillAtAnyStepOfTheSaveLeavesTheOldOrTheNewSettings) {
    std::random_device device;
    const unsigned seed = device();
    std::mt19937 random(seed);
    // About five steps per save (made, written, closed, renamed from and
    // to): the steps of the first two saves, were there a save per change,
    // and step 0, right after SIGTERM.
    std::uniform_int_distribution<int> step(0, 10);
    std::map<Saved, int> outcomes;
    const int rounds = 12;
    for (int round = 0; round < rounds; ++round) {
        int kill_at = step(random);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) +
                     ", killed at step " + std::to_string(kill_at));
        WriteOldHive();
        std::string tag = "round" + std::to_string(round);
        pid_t pid = Start(tag);
        ASSERT_TRUE(WaitForTrace(tag, "\ttray\tadd"));
        test_helpers::FolderEvents events(home / "home");
        ASSERT_TRUE(events.watching());
        kill(pid, SIGTERM);
        int status = 0;
        bool ended = false;
        events.WaitFor(kill_at, [&] {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            return ended;
        });
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        running.erase(std::remove(running.begin(), running.end(), pid), running.end());

        std::string detail;
        Saved saved = Classify(ReadFile(Hive()), &detail);
        ++outcomes[saved];
        EXPECT_NE(saved, Saved::mix) << detail << " after " << events.seen() << " steps";
        if (ended) {
            EXPECT_EQ(saved, Saved::new_settings) << "it ended by itself: " << detail;
        }
    }
    std::cout << "old " << outcomes[Saved::old_settings] << ", new "
              << outcomes[Saved::new_settings] << ", mixed " << outcomes[Saved::mix] << " of "
              << rounds << " (seed " << seed << ")\n";
}

} // namespace
