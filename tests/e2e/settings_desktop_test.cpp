// The settings sheet of the real program on a desktop, worked with xdotool
// as a user works it: the alarm set to start a program with an argument
// that holds a space, and the chime set to each hour with a sound file
// picked through the Open dialog; then the alarm and the chime happen.
// Where the controls stand is measured on the layer itself (headless, in
// this process) from the same templates, as the sheet lays them out.
#include "desktop.h"

#include "dawnrig_test.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace e2e {
namespace {

struct Point {
    int x, y;
};

INT_PTR CALLBACK QuietPage(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// The centres of the page's controls `ids` and of the sheet's OK button
// (IDOK), relative to the sheet's window, with page `page` in front.
std::map<int, Point> SheetCentres(int page, const std::vector<int>& ids) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    const int templates[3] = {107, 1548, 1549}, icons[3] = {104, 105, 106};
    PROPSHEETPAGEA pages[3] = {};
    for (int i = 0; i < 3; ++i) {
        pages[i].dwSize = sizeof(PROPSHEETPAGEA);
        pages[i].dwFlags = PSP_USEICONID;
        pages[i].hInstance = instance;
        pages[i].pszTemplate = MAKEINTRESOURCEA(templates[i]);
        pages[i].pszIcon = MAKEINTRESOURCEA(icons[i]);
        pages[i].pfnDlgProc = QuietPage;
    }
    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USEICONID | PSH_NOAPPLYNOW;
    header.hInstance = instance;
    header.pszIcon = MAKEINTRESOURCEA(103);
    header.pszCaption = "Alarm Settings";
    header.nPages = 3;
    header.nStartPage = static_cast<UINT>(page);
    header.ppsp = pages;
    std::map<int, Point> out;
    dawnrig::test::when_modal_idle([&](HWND sheet) {
        RECT s;
        GetWindowRect(sheet, &s);
        auto add = [&](int id, HWND w) {
            RECT r;
            if (w == nullptr || !GetWindowRect(w, &r)) return;
            out[id] = Point{(r.left + r.right) / 2 - s.left, (r.top + r.bottom) / 2 - s.top};
        };
        for (int id : ids) add(id, GetDlgItem(PropSheet_GetCurrentPageHwnd(sheet), id));
        add(IDOK, GetDlgItem(sheet, IDOK));
        PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
    });
    PropertySheetA(&header);
    dawnrig::test::drop_modal_steps();
    return out;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A short WAVE file: mono, 8 bits, 8000 Hz, a tenth of a second.
void WriteSound(const fs::path& path) {
    std::string samples(800, '\x80');
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<char>(i % 16 < 8 ? 0x60 : 0xA0);
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    std::string wav = "RIFF" + u32(36 + static_cast<uint32_t>(samples.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
                      u32(8000) + u32(8000) + u16(1) + u16(8) + "data" + u32(static_cast<uint32_t>(samples.size())) +
                      samples;
    std::ofstream(path, std::ios::binary) << wav;
}

class SettingsDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        dawnrig::test::reset();
        const char* artifacts = std::getenv("DAWNRIG_ARTIFACTS");
        fs::path folder = fs::path(artifacts ? artifacts : "test-output") / "e2e" /
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
        if (!desktop.Start(folder)) GTEST_SKIP() << "Xvfb is not installed";
        desktop.StartTrayHost();
    }
    void TearDown() override { dawnrig::test::reset(); }

    void WriteRegistry(const std::string& body) {
        fs::create_directories(desktop.Home());
        std::ofstream(desktop.Home() / "registry.reg") << "REGEDIT4\n\n" << body;
    }

    XWin WaitForIcon() {
        return desktop.WaitForWindow("the icon", [](const XWin& w) { return w.res_name == "dawnrig-tray" && w.viewable; });
    }

    // "&Setting..." is the second of the menu's four rows.
    XWin OpenSheetFromTheTray() {
        XWin icon = WaitForIcon();
        desktop.Click(icon.x + icon.width / 2, icon.y + icon.height / 2, 3);
        XWin menu = desktop.WaitForWindow("the tray menu", [](const XWin& w) { return w.res_name == "#32768" && w.viewable; });
        int row = 17;
        desktop.Click(menu.x + menu.width / 2, menu.y + 3 + row + 8 + row / 2);
        return desktop.WaitForWindow("the settings sheet", [](const XWin& w) {
            return w.res_name == "#32770" && w.name == "Alarm Settings" && w.viewable;
        });
    }

    void ClickAt(const XWin& sheet, const std::map<int, Point>& centres, int id) {
        auto it = centres.find(id);
        ASSERT_NE(it, centres.end()) << "control " << id;
        desktop.Click(sheet.x + it->second.x, sheet.y + it->second.y);
    }

    void WaitForSheetClosed(const XWin& sheet) {
        desktop.WaitUntil("the sheet closed", [&] {
            for (const XWin& w : desktop.Windows())
                if (w.id == sheet.id) return !w.viewable;
            return true;
        });
    }

    std::string Registry() const { return ReadAll(desktop.Home() / "registry.reg"); }

    Desktop desktop;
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
    WaitForSheetClosed(sheet);

    desktop.WaitUntil("the program stored", [&] {
        std::string r = Registry();
        return r.find("\"Notification\"=dword:00000001") != std::string::npos && r.find("a b") != std::string::npos;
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
    XWin open = desktop.WaitForWindow("the Open dialog", [](const XWin& w) {
        return w.res_name == "#32770" && w.name == "Open" && w.viewable;
    });
    desktop.Type(sounds.string());
    desktop.Key("Return"); // the folder opens
    desktop.Type("chime.wav");
    desktop.Key("Return");
    desktop.WaitUntil("the Open dialog closed", [&] {
        for (const XWin& w : desktop.Windows())
            if (w.id == open.id) return !w.viewable;
        return true;
    });
    ClickAt(sheet, centres, IDOK);
    WaitForSheetClosed(sheet);

    desktop.WaitUntil("the chime stored", [&] {
        std::string r = Registry();
        return r.find("\"Notification\"=dword:00000002") != std::string::npos && r.find("chime.wav") != std::string::npos;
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
