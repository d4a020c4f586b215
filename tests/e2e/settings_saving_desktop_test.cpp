// OK on the settings sheet of the real program, killed with SIGKILL at a
// step of the save that follows, as a crash or a session's end may kill
// it: the alarm page changes four values (the action, the program, the
// message and the confirmation), beside the large keys of other programs,
// and registry.reg then holds the four old values or the four new ones,
// never some of each. Each round kills at a step chosen at random (made,
// written, closed, renamed); more rounds by hand with --gtest_repeat.
#include "settings_sheet_desktop.h"
#include "tests/helpers/other_programs_keys.h"

#include "resources/resource.h"
#include "tests/helpers/folder_events.h"

#include <signal.h>

#include <iostream>
#include <random>
#include <thread>

namespace e2e {
namespace {

const std::string AlarmKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig\\Alarm Notification]\n";

struct Change {
    const char* name;
    const char* before;
    const char* after;
};
const Change Changes[] = {
    {"Notification", "dword:00000000", "dword:00000002"},
    {"Confirmation", "dword:00000001", "dword:00000000"},
    {"FileName2", "\"\"", "\"/usr/bin/true\""},
    {"MessageText", "\"\"", "\"Tea is ready\""},
};

// Every setting is there, so that OK's four are all that the save changes.
std::string OldBody() {
    std::string body =
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig]\n\"LastPage\"=dword:00000000\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig\\Alarm Time]\n\"Active\"=dword:00000000\n"
        "\"Second\"=dword:00000000\n\"Minute\"=dword:00000000\n\"Hour\"=dword:00000000\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig\\Clock Notification]\n"
        "\"Notification\"=dword:00000000\n\"FileName1\"=\"\"\n\n";
    // Without a sound device the page stores the built-in sound: that is
    // no change of OK's.
    body += AlarmKey + "\"Notification\"=dword:00000000\n\"Confirmation\"=dword:00000001\n"
                       "\"InlineMessage\"=dword:00000000\n\"InlineSound\"=dword:00000001\n"
                       "\"FileName1\"=\"\"\n\"FileName2\"=\"\"\n\"MessageText\"=\"\"\n\n";
    body += OtherProgramsKeys();
    return body;
}

// How many of the changes the file holds old and new.
void Count(const std::string& hive, int* before, int* after, std::string* detail) {
    *before = *after = 0;
    size_t at = hive.find(AlarmKey);
    std::string section =
        at == std::string::npos ? "" : hive.substr(at, hive.find("\n\n", at) - at + 1);
    for (const Change& c : Changes) {
        std::string line = "\n\"" + std::string(c.name) + "\"=";
        size_t found = section.find(line);
        std::string now;
        if (found != std::string::npos) {
            size_t from = found + line.size();
            now = section.substr(from, section.find('\n', from) - from);
        }
        if (now == c.before) ++*before;
        if (now == c.after) ++*after;
        *detail += std::string(c.name) + "=" + now + "; ";
    }
}

class SettingsSavingDesktopTest : public SheetDesktopTest {};

TEST_F(SettingsSavingDesktopTest, AKillDuringTheSaveOfOkLeavesTheOldOrTheNewSettings) {
    Centres centres =
        SheetCentres(0, {IDC_ALARM_CLOSE_WINDOWS, IDC_ALARM_CONFIRMATION, IDC_ALARM_PROGRAM,
                         IDC_ALARM_PROGRAM_FILE, IDC_ALARM_MESSAGE, IDC_ALARM_MESSAGE_TEXT});
    const std::string old_body = OldBody();
    std::random_device device;
    const unsigned seed = device();
    std::mt19937 random(seed);
    // About five steps per save: the steps of the first two saves, were
    // there a save per value.
    std::uniform_int_distribution<int> step(1, 10);
    const int rounds = 4;
    int olds = 0, news = 0, mixes = 0;
    for (int round = 0; round < rounds; ++round) {
        int kill_at = step(random);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) +
                     ", killed at step " + std::to_string(kill_at));
        desktop.WaitUntil("no icon left of the last round", [&] {
            for (const XWin& w : desktop.Windows())
                if (w.res_name == "dawnrig-tray") return false;
            return true;
        });
        WriteRegistry(old_body);
        desktop.StartProgram("2000-01-03 09:06:00");
        XWin sheet = OpenSheetFromTheTray();
        ClickAt(sheet, centres, IDC_ALARM_CLOSE_WINDOWS);
        ClickAt(sheet, centres, IDC_ALARM_CONFIRMATION);
        ClickAt(sheet, centres, IDC_ALARM_PROGRAM);
        ClickAt(sheet, centres, IDC_ALARM_PROGRAM_FILE);
        desktop.Type("/usr/bin/true");
        ClickAt(sheet, centres, IDC_ALARM_MESSAGE);
        ClickAt(sheet, centres, IDC_ALARM_MESSAGE_TEXT);
        desktop.Type("Tea is ready");

        test_helpers::FolderEvents events(desktop.Home());
        ASSERT_TRUE(events.watching());
        // The kill comes from a thread of its own, so that it follows the
        // save's steps while the click is still on its way. A save that is
        // over before the step chosen ends the wait: the program then runs
        // on with the new settings in its file, read only once a save has
        // put it in place.
        pid_t program = desktop.program();
        fs::path hive = desktop.Home() / "registry.reg";
        std::thread killer([&] {
            events.WaitFor(kill_at, [&] {
                if (events.last_kind() != IN_MOVED_TO || events.last_name() != "registry.reg")
                    return false;
                int before = 0, after = 0;
                std::string detail;
                Count(ReadAll(hive), &before, &after, &detail);
                return after == static_cast<int>(std::size(Changes));
            });
            kill(program, SIGKILL);
        });
        ClickAt(sheet, centres, IDOK);
        killer.join();
        desktop.WaitUntil("the program killed", [&] { return !desktop.ProgramRunning(); });

        int before = 0, after = 0;
        std::string detail;
        Count(ReadAll(desktop.Home() / "registry.reg"), &before, &after, &detail);
        const int all = static_cast<int>(std::size(Changes));
        if (before == all)
            ++olds;
        else if (after == all)
            ++news;
        else
            ++mixes;
        EXPECT_TRUE(before == all || after == all)
            << detail << "after " << events.seen() << " steps";
    }
    std::cout << "old " << olds << ", new " << news << ", mixed " << mixes << " of " << rounds
              << " (seed " << seed << ")\n";
}

} // namespace
} // namespace e2e
