// The keyboard on a desktop, worked with xdotool's key presses. The real
// program: Esc and typing after Alt+Tab to another program and a click
// back, and after Alt+F4, which the window manager takes; text typed on
// the German and French layouts (their own letters, a dead key, AltGr)
// stored as typed, in UTF-8, with no mnemonic fired by an AltGr
// character; a hot key of the program's on the German layout and after
// the layout changes while it runs. A probe of the layer: the messages
// and key states each key makes, with the input method and without one.
#include "scheduler_sheet_desktop.h"

#include "resources/resource.h"
#include "scheduler/event_file.h"
#include "tests/scheduler/event_records.h"

#include <signal.h>
#include <sys/wait.h>

namespace e2e {
namespace {

class KeyboardDesktopTest : public SchedulerDesktopTest {
protected:
    bool Have(const char* program) {
        return desktop.RunClient({"sh", "-c", std::string("command -v ") + program}, "which.log") == 0;
    }
    void SetLayout(const std::string& layout) {
        ASSERT_EQ(desktop.RunClient({"setxkbmap", layout}, "setxkbmap.log"), 0) << desktop.Log("setxkbmap.log");
    }
    void WaitForKeyboard(const XWin& window) {
        desktop.WaitUntil(window.name + " with the keyboard",
                          [&] { return desktop.FocusTop() == desktop.TopOf(window.id); });
    }
    size_t Count(const std::string& what) const {
        std::string trace = desktop.Trace();
        size_t n = 0;
        for (size_t at = 0; (at = trace.find(what, at)) != std::string::npos; ++at) ++n;
        return n;
    }
};

// Alt goes down in the program each time, and its release goes to the
// manager (Alt+Tab's cycle, the grab of Alt+F4): the keys after it are
// still plain keys.
TEST_F(KeyboardDesktopTest, EscAndTypingWorkAfterAltTabAwayAndBackAndAfterAltF4) {
    if (!Have("openbox") || !Have("xlogo")) GTEST_SKIP() << "openbox and xlogo are needed";
    Centres centres = SheetCentres(0, {IDC_ALARM_MESSAGE, IDC_ALARM_MESSAGE_TEXT});
    desktop.StartWindowManager({"openbox", "--sm-disable"});
    desktop.StartClient({"xlogo"}, "xlogo.log");
    XWin logo = desktop.WaitForWindow("xlogo", [](const XWin& w) { return w.res_name == "xlogo" && w.viewable; });
    desktop.StartProgram("2000-01-03 09:06:00");

    XWin sheet = OpenSheetFromTheTray();
    WaitForKeyboard(sheet);
    desktop.Key("alt+F4");
    WaitGone(sheet);
    sheet = OpenSheetFromTheTray();
    WaitForKeyboard(sheet);
    desktop.Key("Escape");
    WaitGone(sheet);

    sheet = OpenSheetFromTheTray();
    WaitForKeyboard(sheet);
    desktop.Key("alt+Tab");
    WaitForKeyboard(logo);
    ClickAt(sheet, centres, IDC_ALARM_MESSAGE);
    WaitForKeyboard(sheet);
    ClickAt(sheet, centres, IDC_ALARM_MESSAGE_TEXT);
    desktop.Type("Tea is ready");
    desktop.Key("Return"); // OK, the default button
    WaitGone(sheet);
    desktop.WaitUntil("the message stored", [&] {
        return ReadAll(desktop.Home() / "registry.reg").find("\"MessageText\"=\"Tea is ready\"") != std::string::npos;
    });

    sheet = OpenSheetFromTheTray();
    WaitForKeyboard(sheet);
    desktop.Key("alt+Tab");
    WaitForKeyboard(logo);
    desktop.Click(sheet.x + sheet.width / 2, sheet.y + 8); // the caption
    WaitForKeyboard(sheet);
    desktop.Key("Escape");
    WaitGone(sheet);
}

// What xdotool does: text typed as it stands (it finds each character's
// key and level in the layout), keys by their names.
struct Step {
    bool type;
    const char* what;
};

struct LayoutCase {
    const char* layout;
    std::vector<Step> steps;
    const char* stored; // UTF-8
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.layout; }

class LayoutDesktopTest : public KeyboardDesktopTest, public ::testing::WithParamInterface<LayoutCase> {};

// The command typed into the event editor's field is stored as its bytes.
// AltGr+E is the euro sign on both layouts, and Alt+E the mnemonic of
// "Disable this &event": the event stays enabled.
TEST_P(LayoutDesktopTest, TextTypedOnTheLayoutIsStoredAsTypedAndAltGrFiresNoMnemonic) {
    const LayoutCase& c = GetParam();
    Centres page = PageCentres(), editor = EditorCentres();
    SetLayout(c.layout);
    WriteRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig]\n\"LastPage\"=dword:00000002\n");
    desktop.StartProgram("2000-01-03 09:05:00");
    XWin sheet = OpenSheetFromTheTray();
    ClickAt(sheet, page, 1024);
    XWin add = WaitForDialog("the event editor", "Add Event");
    ClickAt(add, editor, 1007);
    for (const Step& s : c.steps) {
        if (s.type) desktop.Type(s.what);
        else desktop.Key(s.what);
    }
    ClickAt(add, editor, IDOK);
    WaitGone(add);
    ClickAt(sheet, page, IDOK);
    WaitGone(sheet);
    desktop.WaitUntil("the event stored", [&] { return Events().size() == 1; });
    EXPECT_EQ(Events()[0].second, c.stored);
    EXPECT_TRUE(Enabled(0));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutDesktopTest,
    ::testing::Values(
        LayoutCase{"de",
                   {{true, "/bin/true Grüße \"/\" "},
                    {false, "dead_acute"},
                    {false, "e"},
                    {false, "ISO_Level3_Shift+q"},
                    {false, "ISO_Level3_Shift+e"}},
                   "/bin/true Grüße \"/\" \xC3\xA9@\xE2\x82\xAC"},
        LayoutCase{"fr",
                   {{true, "/bin/true àéèç "},
                    {false, "dead_circumflex"},
                    {false, "e"},
                    {false, "ISO_Level3_Shift+agrave"},
                    {false, "ISO_Level3_Shift+e"}},
                   "/bin/true \xC3\xA0\xC3\xA9\xC3\xA8\xC3\xA7 \xC3\xAA@\xE2\x82\xAC"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.layout); });

// Ctrl+Shift+Z: the German layout has Z where the US one has Y, so the
// grab must be on another key after each change.
TEST_F(KeyboardDesktopTest, AHotKeyFiresOnTheGermanLayoutAndAfterTheLayoutChanges) {
    std::string program = DAWNRIG_RECORD_ARGS;
    EventRecord event = scheduler_test::Event(Daily, program + " " + (desktop.Folder() / "hot-key").string());
    event.DailyTime = scheduler_test::At(23, 0);
    event.HotKey = 'Z' | (HOTKEYF_CONTROL | HOTKEYF_SHIFT) << 8;
    fs::create_directories(desktop.Folder() / "bin");
    std::ofstream(desktop.Folder() / "bin" / "dawnrig.dbs", std::ios::binary)
        << scheduler_test::EventFileBytes({event});
    SetLayout("de");
    desktop.StartProgram("2000-01-03 09:05:00");
    desktop.WaitUntil("the hot key registered", [&] { return Count("\thotkey\tregister\t") >= 1; });
    desktop.Key("ctrl+shift+z");
    desktop.WaitUntil("the event on its hot key", [&] { return Starts(program) == 1; });

    int starts = 1;
    for (const char* layout : {"us", "de"}) {
        SCOPED_TRACE(layout);
        size_t moves = Count("\thotkey\tlayout\t");
        SetLayout(layout);
        desktop.WaitUntil("the grab on the layout's key", [&] { return Count("\thotkey\tlayout\t") > moves; });
        desktop.Key("ctrl+shift+z");
        ++starts;
        desktop.WaitUntil("the event on its hot key", [&] { return Starts(program) == starts; });
    }

    // Two layouts, the German one made active by the desktop's switcher:
    // its Z (keycode 29, the US Y's) is grabbed. xdotool presses the key
    // of the active group.
    // The first group, the US one, comes first: its Z (keycode 52) is
    // grabbed before the switcher moves on, or the German key would be
    // grabbed all along and never moved to.
    const std::string on_us_z = "\thotkey\tlayout\t0x0006\t0x5A\t52\n";
    size_t us_moves = Count(on_us_z);
    SetLayout("us,de");
    desktop.WaitUntil("the grab on the US key", [&] { return Count(on_us_z) > us_moves; });
    const std::string on_german_z = "\thotkey\tlayout\t0x0006\t0x5A\t29\n";
    size_t moves = Count(on_german_z);
    desktop.LockLayoutGroup(1);
    desktop.WaitUntil("the grab on the German key", [&] { return Count(on_german_z) > moves; });
    desktop.Key("ctrl+shift+z");
    desktop.WaitUntil("the event on its hot key", [&] { return Starts(program) == 4; });
}

// The probe's messages for keys typed on a layout: `log` is what the probe
// writes for them, in order (key_probe.cpp), among its other lines.
struct ProbeCase {
    const char* name;
    const char* layout;
    std::vector<Step> steps;
    const char* log;
    int group = 0; // of the layout's groups, the active one
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class KeyProbeDesktopTest : public ::testing::TestWithParam<ProbeCase> {
protected:
    void SetUp() override {
        if (!desktop.Start(TestFolder())) GTEST_SKIP() << "Xvfb is not installed";
    }
    void TearDown() override {
        if (probe == 0) return;
        kill(probe, SIGKILL);
        waitpid(probe, nullptr, 0);
    }
    XWin StartProbe() {
        probe = desktop.StartClient({DAWNRIG_KEY_PROBE}, "probe.log");
        desktop.WaitUntil("the probe ready", [&] { return Log().find("ready\n") != std::string::npos; });
        XWin window = desktop.WaitForWindow("the probe's window",
                                            [](const XWin& w) { return w.name == "Key probe" && w.viewable; });
        desktop.WaitUntil("the probe with the keyboard", [&] { return desktop.FocusTop() == window.id; });
        return window;
    }
    std::string Log() const { return desktop.Log("probe.log"); }
    std::string Hex(XId id) {
        char text[32];
        std::snprintf(text, sizeof text, "0x%lx", id);
        return text;
    }

    Desktop desktop;
    pid_t probe = 0;
};

TEST_P(KeyProbeDesktopTest, KeysMakeTheMessagesAndKeyStatesOfTheLayout) {
    const ProbeCase& c = GetParam();
    ASSERT_EQ(desktop.RunClient({"setxkbmap", c.layout}, "setxkbmap.log"), 0) << desktop.Log("setxkbmap.log");
    StartProbe();
    if (c.group != 0) desktop.LockLayoutGroup(c.group);
    // Keys as they stand: Desktop::Key's --clearmodifiers would let go of Caps Lock.
    for (const Step& s : c.steps) {
        if (s.type) desktop.Type(s.what);
        else ASSERT_EQ(desktop.RunClient({"xdotool", "key", s.what}, "xdotool-key.log"), 0);
    }
    desktop.Key("F12"); // the end of the case's own lines
    desktop.WaitUntil("the probe's lines", [&] { return Log().find("key up 7B") != std::string::npos; });
    std::string log = Log();
    EXPECT_NE(log.find(c.log), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyProbeDesktopTest,
    ::testing::Values(
        // A character's UTF-8 bytes, lead byte first; the key's code is the
        // US key's at its place.
        ProbeCase{"Umlaut", "de", {{true, "\xC3\xBC"}}, "key down DB 0 ctrl=0 alt=0\nchar c3\nchar bc\n"},
        // AltGr holds Ctrl and Alt, and its key is no system key.
        ProbeCase{"AltGr",
                  "de",
                  {{false, "ISO_Level3_Shift+q"}},
                  "key down 11 0 ctrl=1 alt=0\nkey down 12 0 ctrl=1 alt=1\nkey down 51 0 ctrl=1 alt=1\nchar 40\n"
                  "key up 12 0 ctrl=1 alt=0\nkey up 11 0 ctrl=0 alt=0\n"},
        // What the input method composed comes as a character alone.
        ProbeCase{"DeadKey", "fr", {{false, "dead_circumflex"}, {false, "e"}}, "key down E7 0 ctrl=0 alt=0\nchar c3\nchar aa\n"},
        ProbeCase{"Alt", "us", {{false, "alt+a"}}, "key down 41 1 ctrl=0 alt=1\nsyschar 61\n"},
        ProbeCase{"Ctrl", "us", {{false, "ctrl+a"}}, "key down 41 0 ctrl=1 alt=0\nchar 01\n"},
        ProbeCase{"CapsLock",
                  "de",
                  {{false, "Caps_Lock"}, {false, "z"}, {false, "udiaeresis"}, {false, "Caps_Lock"}, {false, "z"}},
                  "char 5a\nkey up 5A 0 ctrl=0 alt=0\nkey down DB 0 ctrl=0 alt=0\nchar c3\nchar 9c\n"
                  "key up DB 0 ctrl=0 alt=0\nkey down 14 0 ctrl=0 alt=0\nkey up 14 0 ctrl=0 alt=0\n"
                  "key down 5A 0 ctrl=0 alt=0\nchar 7a\n"},
        ProbeCase{"NumLock", "us", {{false, "Num_Lock"}, {false, "KP_End"}}, "key down 61 0 ctrl=0 alt=0\nchar 31\n"},
        // The active group's symbols name the keys: the German Z is where
        // the US Y is.
        ProbeCase{"Group", "us,de", {{false, "z"}}, "key down 5A 0 ctrl=0 alt=0\nchar 7a\n", 1}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

// Alt let go while another program had the keyboard is up when the
// keyboard comes back, before any key.
TEST_F(KeyProbeDesktopTest, AltLetGoElsewhereIsUpWhenTheKeyboardComesBack) {
    XWin window = StartProbe();
    ASSERT_EQ(desktop.RunClient({"xdotool", "keydown", "Alt_L"}, "xdotool-alt.log"), 0);
    desktop.WaitUntil("Alt down in the probe", [&] { return Log().find("key down 12 1") != std::string::npos; });
    desktop.StartClient({"xlogo"}, "xlogo.log");
    XWin logo = desktop.WaitForWindow("xlogo", [](const XWin& w) { return w.res_name == "xlogo" && w.viewable; });
    ASSERT_EQ(desktop.RunClient({"xdotool", "windowfocus", "--sync", Hex(logo.id)}, "xdotool-focus.log"), 0);
    ASSERT_EQ(desktop.RunClient({"xdotool", "keyup", "Alt_L"}, "xdotool-alt.log"), 0);
    size_t before = Log().size();
    ASSERT_EQ(desktop.RunClient({"xdotool", "windowfocus", "--sync", Hex(window.id)}, "xdotool-focus.log"), 0);
    desktop.WaitUntil("the probe active again",
                      [&] { return Log().find("activate alt=", before) != std::string::npos; });
    EXPECT_NE(Log().find("activate alt=0", before), std::string::npos) << Log();
}

} // namespace
} // namespace e2e
