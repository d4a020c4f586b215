// The settings sheet of the real program on a desktop, worked with xdotool
// as a user works it: the alarm set to start a program with an argument
// that holds a space, and the chime set to each hour with a sound file
// picked through the Open dialog; then the alarm and the chime happen.
// Where the controls stand is measured on the layer itself (headless, in
// this process) from the same templates, as the sheet lays them out.
#include "settings_sheet_desktop.h"

#include <sstream>

namespace e2e {
namespace {

class SettingsDesktopTest : public SheetDesktopTest {
protected:
  // What the registry's file holds for value `name` of the program's
  // key `key`, as written after the "=", or "" when it holds none.
  std::string Stored(const std::string& key, const std::string& name) const {
      std::istringstream lines(ReadAll(desktop.Home() / "registry.reg"));
      const std::string section = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig\\" + key + "]";
      const std::string value = Quoted(name) + "=";
      bool inside = false;
      for (std::string line; std::getline(lines, line);) {
          if (!line.empty() && line[0] == '[')
              inside = line == section;
          else if (inside && line.compare(0, value.size(), value) == 0)
              return line.substr(value.size());
      }
      return "";
  }
};

TEST_F(SettingsDesktopTest, TheAlarmPageSetsAProgramThatTheAlarmStartsWithItsArgument) {
    WriteRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig\\Alarm Time]\n"
                  "\"Active\"=dword:00000001\n\"Hour\"=dword:00000009\n\"Minute\"=dword:00000007\n"
                  "\"Second\"=dword:00000000\n");
    std::map<int, Point> centres = SheetCentres(0, {1005, 1007});
    fs::path out = desktop.Folder() / "alarm-args";
    fs::remove(out);
    desktop.StartProgram("2000-01-03 09:06:00 x4");
    XWin sheet = OpenSheetFromTheTray();

    ClickAt(sheet, centres, 1005); // "Execute Program"
    ClickAt(sheet, centres, 1007);
    std::string command = std::string(DAWNRIG_RECORD_ARGS) + " " + out.string() + " \"a b\"";
    desktop.Type(command);
    ClickAt(sheet, centres, IDOK);
    WaitGone(sheet);

    desktop.WaitUntil("the program stored", [&] {
        return Stored("Alarm Notification", "Notification") == "dword:00000001" &&
               Stored("Alarm Notification", "FileName2") == Quoted(command);
    });
    desktop.WaitUntil("the alarm's program ran", [&] { return fs::exists(out); });
    EXPECT_EQ(ReadAll(out), std::string("a b\0", 4)) << "one argument, with its space";
    std::string trace = desktop.Trace();
    size_t started = trace.find("\tprocess\tstarted\t");
    ASSERT_NE(started, std::string::npos);
    size_t line = trace.rfind('\n', started);
    line = line == std::string::npos ? 0 : line + 1;
    EXPECT_EQ(trace.substr(line, 16), "2000-01-03 09:07") << trace.substr(line, 40);
}

TEST_F(SettingsDesktopTest, TheChimePageSetsEachHourWithASoundPickedInTheOpenDialog) {
    WriteRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig]\n\"LastPage\"=dword:00000001\n");
    fs::path sounds = desktop.Folder() / "sounds", recorded = desktop.Folder() / "recorded";
    fs::create_directories(sounds);
    fs::remove_all(recorded);
    WriteSound(sounds / "chime.wav");
    std::map<int, Point> centres = SheetCentres(1, {1006, 1008, 1012});
    desktop.StartProgram("2000-01-03 09:59:15 x3", {"DAWNRIG_SOUND=record:" + recorded.string()});
    XWin sheet = OpenSheetFromTheTray();

    ClickAt(sheet, centres, 1012); // the combo box's list drops down
    desktop.Key("Down");
    desktop.Key("Down");
    desktop.Key("Return"); // "Each 1 hour"
    ClickAt(sheet, centres, 1008);
    XWin open = WaitForDialog("the Open dialog", "Open");
    {
        // It has no icon of its own and carries its owners' on the desktop.
        std::ostringstream id;
        id << "0x" << std::hex << open.id;
        ASSERT_EQ(desktop.RunClient({"xprop", "-id", id.str(), "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"},
                                    "open-icon.log"),
                  0);
        EXPECT_NE(desktop.Log("open-icon.log").find("_NET_WM_ICON(CARDINAL) = 16, 16,"), std::string::npos)
            << desktop.Log("open-icon.log").substr(0, 200);
    }
    desktop.Type(sounds.string());
    desktop.Key("Return"); // the folder opens
    desktop.Type("chime.wav");
    desktop.Key("Return");
    WaitGone(open);
    ClickAt(sheet, centres, IDOK);
    WaitGone(sheet);

    desktop.WaitUntil("the chime stored", [&] {
        return Stored("Clock Notification", "Notification") == "dword:00000002" &&
               Stored("Clock Notification", "FileName1") == Quoted((sounds / "chime.wav").string());
    });
    std::string played = "\tsound\t" + (sounds / "chime.wav").string() + "\t";
    desktop.WaitUntil("the chime at the full hour", [&] { return desktop.Trace().find(played) != std::string::npos; });
    std::string trace = desktop.Trace();
    size_t at = trace.find(played);
    size_t line = trace.rfind('\n', at);
    line = line == std::string::npos ? 0 : line + 1;
    EXPECT_EQ(trace.substr(line, 16), "2000-01-03 10:00") << trace.substr(line, 60);
    EXPECT_TRUE(fs::exists(recorded / "0001.wav"));
}

} // namespace
} // namespace e2e
