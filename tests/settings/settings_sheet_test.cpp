// The settings sheet opened from the tray menu and worked with clicks and
// keys: the page it opens on, the alarm page's and the chime page's enable
// rules with and without a sound device, what OK stores and Cancel keeps,
// the Open dialog behind "...", and the chime page's picture.
#include "tests/watch/program_fixture.h"

#include "settings/settings_sheet.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <vector>

namespace program_test {
namespace {

using Step = std::function<void(HWND sheet)>;

// Fixture for tests that work the sheet from inside its own modal loop. Steps get the sheet's
// window, act on it and copy what they see into the test's locals by reference, since the controls
// are gone once the sheet closes. The checks on stored settings mostly follow after RunSheet
// returns.
class SettingsSheetTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Cleared after the base set-up, so that RunSheet's check for 0 speaks of this test's
        // sheet and not of one before it.
        SettingsSheetOpen = 0;
    }

    // Opens the sheet from the tray menu and runs `steps` in its loop, one
    // at each idle moment; the last one ends the sheet.
    void RunSheet(const std::vector<Step>& steps) {
        // The tray menu runs the first modal loop to go idle, so the key that picks the settings
        // item must be queued ahead of the steps. The steps then meet the sheet's loop.
        dawnrig::test::when_modal_idle([](HWND) { dawnrig::test::press_key('S'); });
        for (const Step& step : steps) dawnrig::test::when_modal_idle(step);
        // Everything has to be queued before this call, which comes back only after the last step
        // has ended the sheet. A failed ASSERT leaves just this helper: the test itself goes on
        // with its locals at their starting values.
        ASSERT_TRUE(dawnrig::test::tray_mouse(MainWindow, TrayIconId, WM_RBUTTONUP));
        EXPECT_EQ(SettingsSheetOpen, 0);
        // A test may call RunSheet several times, so steps that never ran are dropped here rather
        // than acting on the next sheet.
        dawnrig::test::drop_modal_steps();
    }

    // Only the page in front is reached. An id that belongs to another page makes Item return
    // null, which some tests use to tell which page is showing.
    static HWND Page(HWND sheet) { return PropSheet_GetCurrentPageHwnd(sheet); }
    static HWND Item(HWND sheet, int id) { return GetDlgItem(Page(sheet), id); }
    // Sends the click to the middle of the client area, so a control 80 by 20 is hit at (40, 10).
    // Clicking an edit also gives it the focus that Type relies on.
    static void Click(HWND control) {
        RECT r;
        GetClientRect(control, &r);
        dawnrig::test::click(control, r.right / 2, r.bottom / 2);
    }
    // The OK and Cancel buttons are children of the sheet, not of a page, so they are looked up on
    // the sheet directly.
    static void Ok(HWND sheet) { Click(GetDlgItem(sheet, IDOK)); }
    static void Cancel(HWND sheet) { Click(GetDlgItem(sheet, IDCANCEL)); }
    static bool Enabled(HWND sheet, int id) { return IsWindowEnabled(Item(sheet, id)) != FALSE; }
    // BM_GETCHECK gives 0 for a clear box and 1 for a checked one, so the result compares directly
    // with the stored 0 or 1.
    static int Checked(HWND sheet, int id) { return static_cast<int>(SendMessageA(Item(sheet, id), BM_GETCHECK, 0, 0)); }
    static std::string Text(HWND control) {
        char text[512] = "";
        GetWindowTextA(control, text, sizeof text);
        return text;
    }
    // The characters go to whatever has the focus, so a caller clicks the edit first. The cast
    // keeps a char above 127 from being sign-extended in the message parameter.
    static void Type(const std::string& text) {
        for (char c : text) SendMessageA(GetFocus(), WM_CHAR, static_cast<unsigned char>(c), 0);
    }
    void SavePage(HWND sheet, const std::string& name) {
        // Lets pending paint messages through first, so that the picture shows the state after the
        // last click.
        dawnrig::test::pump();
        dawnrig::test::save_window_png(sheet, dawnrig::test::artifact_dir() + "/" + name + ".png");
    }
};

// The controls of the alarm page that the enable rules govern.
const int OptionControls[] = {IDC_ALARM_SOUND_FILE,     IDC_ALARM_BROWSE_SOUND,   IDC_ALARM_SOUND_LABEL,
                              IDC_ALARM_INLINE_SOUND,   IDC_ALARM_PROGRAM_FILE,   IDC_ALARM_BROWSE_PROGRAM,
                              IDC_ALARM_PROGRAM_LABEL,  IDC_ALARM_MESSAGE_TEXT,   IDC_ALARM_MESSAGE_LABEL,
                              IDC_ALARM_INLINE_MESSAGE, IDC_ALARM_CONFIRMATION};

// The ids come back in the order of OptionControls. The expected lists are compared as vectors, so
// they must be written in that same order.
std::vector<int> EnabledOptions(HWND sheet) {
    std::vector<int> on;
    for (int id : OptionControls)
        if (IsWindowEnabled(GetDlgItem(PropSheet_GetCurrentPageHwnd(sheet), id))) on.push_back(id);
    return on;
}

// Each action's controls, reached from each of the other actions; the
// Inline Sound box follows the device, whatever it holds.
TEST_F(SettingsSheetTest, EachActionEnablesItsOwnControlsWithAndWithoutASoundDevice) {
    struct Case {
        bool device;
        int radio;
        int inline_sound; // as stored
        std::vector<int> enabled;
    };
    // With no device the Sound action leaves nothing enabled, whatever is stored for Inline Sound.
    // The other three actions have the same list with and without a device.
    const std::vector<Case> cases = {
        {true,
         IDC_ALARM_SOUND,
         0,
         {IDC_ALARM_SOUND_FILE, IDC_ALARM_BROWSE_SOUND, IDC_ALARM_SOUND_LABEL,
          IDC_ALARM_INLINE_SOUND}},
        {true, IDC_ALARM_SOUND, 1, {IDC_ALARM_SOUND_LABEL, IDC_ALARM_INLINE_SOUND}},
        {false, IDC_ALARM_SOUND, 0, {}},
        {false, IDC_ALARM_SOUND, 1, {}},
        {true,
         IDC_ALARM_PROGRAM,
         0,
         {IDC_ALARM_PROGRAM_FILE, IDC_ALARM_BROWSE_PROGRAM, IDC_ALARM_PROGRAM_LABEL}},
        {false,
         IDC_ALARM_PROGRAM,
         0,
         {IDC_ALARM_PROGRAM_FILE, IDC_ALARM_BROWSE_PROGRAM, IDC_ALARM_PROGRAM_LABEL}},
        {true,
         IDC_ALARM_MESSAGE,
         0,
         {IDC_ALARM_MESSAGE_TEXT, IDC_ALARM_MESSAGE_LABEL, IDC_ALARM_INLINE_MESSAGE}},
        {false,
         IDC_ALARM_MESSAGE,
         0,
         {IDC_ALARM_MESSAGE_TEXT, IDC_ALARM_MESSAGE_LABEL, IDC_ALARM_INLINE_MESSAGE}},
        {true, IDC_ALARM_CLOSE_WINDOWS, 0, {IDC_ALARM_CONFIRMATION}},
        {false, IDC_ALARM_CLOSE_WINDOWS, 0, {IDC_ALARM_CONFIRMATION}},
    };
    const int radios[] = {IDC_ALARM_SOUND, IDC_ALARM_PROGRAM, IDC_ALARM_MESSAGE,
                          IDC_ALARM_CLOSE_WINDOWS};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        SCOPED_TRACE(c.device ? "with a sound device" : "without a sound device");
        SCOPED_TRACE(c.inline_sound ? "Inline Sound stored" : "no Inline Sound stored");
        if (c.device)
            dawnrig::test::record_sounds(home + "/sounds");
        else
            dawnrig::test::use_no_sound_device();
        // The sheet always starts on the program action. The rows that test this very action still
        // see a real change, because the step first clicks another radio button and then comes
        // back.
        AlarmSettings.Notification = ExecuteProgram;
        AlarmSettings.InlineSound = c.inline_sound;
        AlarmSettings.InlineMessage = 0;
        // Page 0 is the alarm page; the lookups by id work on the page in front, so it has to be
        // the one that opens.
        LastPage = 0;
        std::map<int, std::vector<int>> seen; // from which action -> enabled
        int inline_sound = -1;
        RunSheet({[&](HWND sheet) {
            // For the Message radio this clicks Sound then Message, Program then Message, Close
            // Windows then Message, and notes the enabled controls after each pair. Controls left
            // on by the action before would show up in the list for that start.
            for (int from : radios) {
                if (from == c.radio) continue;
                Click(Item(sheet, from));
                Click(Item(sheet, c.radio));
                seen[from] = EnabledOptions(sheet);
            }
            // Read before OK, while the box still exists. It shows what the page made of the
            // stored value, which is compared with what OK writes back.
            inline_sound = Checked(sheet, IDC_ALARM_INLINE_SOUND);
            if (c.radio == IDC_ALARM_SOUND && !c.device && !c.inline_sound)
                SavePage(sheet, "alarm-page-no-device");
            if (c.radio == IDC_ALARM_SOUND && c.device && !c.inline_sound)
                SavePage(sheet, "alarm-page-sound");
            Ok(sheet);
        }});
        // Four actions less the one under test make three starts. Without this check an empty map
        // would let the loop below pass with nothing compared.
        ASSERT_EQ(seen.size(), 3u);
        for (const auto& [from, enabled] : seen)
            EXPECT_EQ(enabled, c.enabled) << "from " << from;
        // Without a device the box is shown checked and OK stores 1, even where 0 was stored and
        // another action is chosen. With a device the stored value comes through unchanged.
        int stored = c.device ? c.inline_sound : 1;
        EXPECT_EQ(inline_sound, stored) << "without a device the alarm can only beep";
        EXPECT_EQ(AlarmSettings.InlineSound, stored);
    }
}

// The page opens with each box as stored, and OK keeps what it shows.
TEST_F(SettingsSheetTest, TheBoxesOpenAsStoredAndOkKeepsThem) {
    // A device is needed here: without one Inline Sound is turned to 1, and the rows that store 0
    // could not hold.
    dawnrig::test::record_sounds(home + "/sounds");
    struct Case {
        int confirmation, inline_sound, inline_message;
    } cases[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {0, 0, 0}};
    for (const Case& c : cases) {
        // Packs the three boxes into one decimal number for the failure message: {1, 0, 0} reads
        // 100, {0, 1, 0} reads 10 and {1, 1, 1} reads 111.
        SCOPED_TRACE(c.confirmation * 100 + c.inline_sound * 10 + c.inline_message);
        // Close Windows stays the action in every row, so the two inline boxes are also checked
        // while the actions they belong to are not chosen.
        AlarmSettings.Notification = CloseWindows;
        AlarmSettings.Confirmation = c.confirmation;
        AlarmSettings.InlineSound = c.inline_sound;
        AlarmSettings.InlineMessage = c.inline_message;
        LastPage = 0;
        std::vector<int> shown;
        RunSheet({[&](HWND sheet) {
            for (int id :
                 {IDC_ALARM_CONFIRMATION, IDC_ALARM_INLINE_SOUND, IDC_ALARM_INLINE_MESSAGE})
                shown.push_back(Checked(sheet, id));
            Ok(sheet);
        }});
        EXPECT_EQ(shown, (std::vector<int>{c.confirmation, c.inline_sound, c.inline_message}));
        EXPECT_EQ(AlarmSettings.Confirmation, c.confirmation);
        EXPECT_EQ(AlarmSettings.InlineSound, c.inline_sound);
        EXPECT_EQ(AlarmSettings.InlineMessage, c.inline_message);
    }
}

TEST_F(SettingsSheetTest, TheInlineBoxesSwitchTheirFieldsAtOnce) {
    dawnrig::test::record_sounds(home + "/sounds");
    AlarmSettings.Notification = Message;
    // Starts with the box checked, so the message fields are off when the page opens and the first
    // click on the box clears it.
    AlarmSettings.InlineMessage = 1;
    LastPage = 0;
    std::vector<bool> message_text, sound_file;
    RunSheet({[&](HWND sheet) {
        message_text.push_back(Enabled(sheet, IDC_ALARM_MESSAGE_TEXT));
        message_text.push_back(Enabled(sheet, IDC_ALARM_MESSAGE_LABEL));
        Click(Item(sheet, IDC_ALARM_INLINE_MESSAGE));
        message_text.push_back(Enabled(sheet, IDC_ALARM_MESSAGE_TEXT));
        message_text.push_back(Enabled(sheet, IDC_ALARM_MESSAGE_LABEL));
        Click(Item(sheet, IDC_ALARM_SOUND));
        // The first click checks the box and turns the sound fields off, the second clears it and
        // turns them on. Each vector thus holds the pair seen while checked, followed by the pair
        // seen while clear.
        Click(Item(sheet, IDC_ALARM_INLINE_SOUND));
        sound_file.push_back(Enabled(sheet, IDC_ALARM_SOUND_FILE));
        sound_file.push_back(Enabled(sheet, IDC_ALARM_SOUND_LABEL));
        Click(Item(sheet, IDC_ALARM_INLINE_SOUND));
        sound_file.push_back(Enabled(sheet, IDC_ALARM_SOUND_FILE));
        sound_file.push_back(Enabled(sheet, IDC_ALARM_SOUND_LABEL));
        Cancel(sheet);
    }});
    EXPECT_EQ(message_text, (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(sound_file, (std::vector<bool>{false, false, true, true}));
}

TEST_F(SettingsSheetTest, AStoredActionOutsideTheFourShowsSoundAndOkStoresSound) {
    AlarmSettings.Notification = 7;
    LastPage = 0;
    // Neither a checked nor a clear box reads as -1, so a step that never ran cannot pass for a
    // result.
    int sound = -1;
    RunSheet({[&](HWND sheet) {
        sound = Checked(sheet, IDC_ALARM_SOUND);
        Ok(sheet);
    }});
    EXPECT_EQ(sound, BST_CHECKED);
    EXPECT_EQ(AlarmSettings.Notification, Sound);
    // Reads the saved settings as well as the record in memory; 0 is the number Sound is stored
    // as.
    EXPECT_EQ(ReadSettingDword("Alarm Notification", "Notification", 99), 0u);
}

TEST_F(SettingsSheetTest, OkStoresWhatWasChosenAndCutsALongMessage) {
    LastPage = 0;
    AlarmSettings.Notification = Sound;
    std::string message(300, 'm');
    // A first letter unlike the rest shows which end is lost. Were all 300 letters the same,
    // keeping the last 254 would look just like keeping the first 254.
    message[0] = 'A';
    RunSheet({[&](HWND sheet) {
        Click(Item(sheet, IDC_ALARM_MESSAGE));
        Click(Item(sheet, IDC_ALARM_MESSAGE_TEXT));
        Type(message);
        // The message was typed under another action than the one OK finds chosen, yet it is
        // expected to be stored with the program.
        Click(Item(sheet, IDC_ALARM_PROGRAM));
        Click(Item(sheet, IDC_ALARM_PROGRAM_FILE));
        Type("/usr/bin/printf \"a b\"");
        Ok(sheet);
    }});
    EXPECT_EQ(AlarmSettings.Notification, ExecuteProgram);
    EXPECT_STREQ(AlarmSettings.FileName2, "/usr/bin/printf \"a b\"");
    // Of the 300 characters typed the first 254 are kept and the last 46 dropped.
    EXPECT_EQ(std::strlen(AlarmSettings.MessageText), 254u);
    EXPECT_EQ(std::string(AlarmSettings.MessageText), message.substr(0, 254));
    char stored[260] = "";
    ReadSettingString("Alarm Notification", "FileName2", stored, sizeof stored);
    EXPECT_STREQ(stored, "/usr/bin/printf \"a b\"") << "the caller saves the settings";
}

TEST_F(SettingsSheetTest, CancelLeavesEverySettingAsItWas) {
    dawnrig::test::record_sounds(home + "/sounds");
    AlarmSettings.Notification = CloseWindows;
    AlarmSettings.Confirmation = 1;
    std::strcpy(AlarmSettings.FileName1, "/sounds/a.wav");
    std::strcpy(AlarmSettings.MessageText, "Wake up");
    ChimeSettings.Notification = EachHour;
    std::strcpy(ChimeSettings.FileName1, "/sounds/chime.wav");
    LastPage = 0;
    // The copies are taken after the last assignment and before the sheet opens, so the byte
    // comparison below catches a change to any field of either record.
    AlarmSettingsRecord alarm = AlarmSettings;
    ChimeSettingsRecord chime = ChimeSettings;
    RunSheet({[&](HWND sheet) {
                  Click(Item(sheet, IDC_ALARM_SOUND));
                  Click(Item(sheet, IDC_ALARM_SOUND_FILE));
                  Type("/other.wav");
                  // Ctrl+Tab moves the sheet to its next page. The chime page is worked in a
                  // second step, at the next idle moment, and Ctrl is released first so that the
                  // keys sent there arrive plain.
                  dawnrig::test::key_down(VK_CONTROL);
                  dawnrig::test::press_key(VK_TAB);
                  dawnrig::test::key_up(VK_CONTROL);
              },
              [&](HWND sheet) {
                  HWND combo = Item(sheet, IDC_CLOCK_KIND);
                  SetFocus(combo);
                  // Home selects the first kind, None, which differs from the stored EachHour.
                  // Cancel therefore has a real change to throw away on both pages.
                  dawnrig::test::press_key(VK_HOME);
                  Cancel(sheet);
              }});
    EXPECT_EQ(std::memcmp(&AlarmSettings, &alarm, sizeof alarm), 0);
    EXPECT_EQ(std::memcmp(&ChimeSettings, &chime, sizeof chime), 0);
    // The 2 is the stored number of EachHour: the settings are written after Cancel too, with
    // their old values.
    EXPECT_EQ(ReadSettingDword("Clock Notification", "Notification", 99), 2u) << "written unchanged";
    EXPECT_EQ(LastPage, 1) << "the page shown last is still remembered";
}

TEST_F(SettingsSheetTest, TheSheetOpensOnThePageShownLastAlsoAfterARestart) {
    LastPage = 1;
    bool clock_page = false;
    RunSheet({[&](HWND sheet) {
        // A page is recognised by a control that only it has, since the lookup gives null on the
        // other pages.
        clock_page = Item(sheet, IDC_CLOCK_KIND) != nullptr;
        dawnrig::test::key_down(VK_CONTROL);
        dawnrig::test::press_key(VK_TAB);
        dawnrig::test::key_up(VK_CONTROL);
        Ok(sheet);
    }});
    EXPECT_TRUE(clock_page);
    EXPECT_EQ(LastPage, 2);
    EXPECT_EQ(ReadSettingDword(nullptr, "LastPage", 99), 2u);

    // A new start reads the page back.
    DestroyWindow(MainWindow);
    // Put back to 0 between closing the old main window and creating the new one, so that the 2
    // expected below can come only from the saved settings.
    LastPage = 0;
    // The new window goes into the same global, because RunSheet sends its tray click to
    // MainWindow.
    MainWindow = CreateDialogParamA(ProgramInstance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, MainDialogProc, 0);
    ASSERT_NE(MainWindow, nullptr);
    EXPECT_EQ(LastPage, 2);
    bool scheduler_page = false;
    RunSheet({[&](HWND sheet) {
        scheduler_page = Item(sheet, IDC_EVENT_LIST) != nullptr;
        Cancel(sheet);
    }});
    EXPECT_TRUE(scheduler_page);

    // A page outside the three opens the first.
    LastPage = 9;
    bool alarm_page = false;
    RunSheet({[&](HWND sheet) {
        alarm_page = Item(sheet, IDC_ALARM_SOUND) != nullptr;
        Cancel(sheet);
    }});
    EXPECT_TRUE(alarm_page);
}

TEST_F(SettingsSheetTest, ASecondRequestWhileOpenDoesNothing) {
    bool returned = false;
    RunSheet({[&](HWND sheet) {
        // A sheet inside would run its loop here and never come back from
        // this call until it closed.
        SendMessageA(MainWindow, WM_COMMAND, IDM_SETTINGS, 0);
        // SendMessage returns only when the command has been handled, so reaching this line while
        // the first sheet is still open shows that no second modal loop was started.
        returned = true;
        EXPECT_EQ(FindWindowA(nullptr, "Alarm Settings"), sheet);
        EXPECT_FALSE(IsWindowEnabled(MainWindow)) << "modal on the main window";
        Cancel(sheet);
    }});
    // Guards against a step that never ran, in which case none of the checks inside it would have
    // been made.
    EXPECT_TRUE(returned);
    EXPECT_TRUE(IsWindowEnabled(MainWindow));
}

TEST_F(SettingsSheetTest, TheBrowseButtonsOfferTheirFilterAndFillTheirOwnEdit) {
    namespace fs = std::filesystem;
    dawnrig::test::record_sounds(home + "/sounds");
    fs::create_directories(home + "/files");
    std::string wav = home + "/files/bell.wav", program = home + "/files/tool.bat";
    std::ofstream(wav) << "RIFF";
    std::ofstream(program) << "echo";
    // One answer is used for each dialog in order of opening: the sound file, the program, and
    // then no value, which stands for the user cancelling.
    dawnrig::test::answer_open_dialogs({wav, program, std::nullopt});
    LastPage = 0;
    AlarmSettings.Notification = Sound;
    std::string sound_file, program_file, after_cancel;
    RunSheet({[&](HWND sheet) {
        Click(Item(sheet, IDC_ALARM_BROWSE_SOUND));
        sound_file = Text(Item(sheet, IDC_ALARM_SOUND_FILE));
        Click(Item(sheet, IDC_ALARM_PROGRAM));
        Click(Item(sheet, IDC_ALARM_BROWSE_PROGRAM));
        program_file = Text(Item(sheet, IDC_ALARM_PROGRAM_FILE));
        Click(Item(sheet, IDC_ALARM_BROWSE_PROGRAM));
        after_cancel = Text(Item(sheet, IDC_ALARM_PROGRAM_FILE));
        Ok(sheet);
    }});
    EXPECT_EQ(sound_file, wav);
    EXPECT_EQ(program_file, program);
    EXPECT_EQ(after_cancel, program) << "Cancel leaves the edit as it was";
    auto dialogs = dawnrig::test::open_dialogs();
    // Stops the test before the entries are indexed if fewer than three dialogs were opened.
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0].filter, (std::vector<std::pair<std::string, std::string>>{{"Sound files", "*.wav"},
                                                                                   {"All files", "*.*"}}));
    EXPECT_EQ(dialogs[1].filter[0], (std::pair<std::string, std::string>{"Program files", "*.exe;*.com;*.bat"}));
    for (const auto& d : dialogs) {
        // The filter index counts from 1, so 1 means that the first pair, not "All files", is
        // preselected.
        EXPECT_EQ(d.filter_index, 1u);
        // The mask leaves out any other flags a dialog may carry and asks that both of these are
        // set; comparing with 0 alone would accept just one of them.
        EXPECT_EQ(d.flags & (OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST), static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST));
    }
    EXPECT_STREQ(AlarmSettings.FileName1, wav.c_str());
}

// A program picked from a folder whose name has a space is quoted in its
// command line, so that the whole path runs; a sound file's name is a name
// and stays as it is.
TEST_F(SettingsSheetTest, AProgramPickedFromAFolderWithASpaceIsQuotedAndRuns) {
    namespace fs = std::filesystem;
    fs::create_directories(home + "/my tools");
    // There is a space in the program's own name as well as in its folder, so the path would break
    // apart in two places if it were not quoted.
    std::string program = home + "/my tools/record args", sound = home + "/my tools/bell.wav";
    fs::copy_file(DAWNRIG_RECORD_ARGS, program, fs::copy_options::overwrite_existing);
    std::ofstream(sound) << "RIFF";
    dawnrig::test::record_sounds(home + "/sounds");
    dawnrig::test::answer_open_dialogs({program, sound});
    LastPage = 0;
    AlarmSettings.Notification = ExecuteProgram;
    std::string program_file, sound_file;
    RunSheet({[&](HWND sheet) {
        Click(Item(sheet, IDC_ALARM_BROWSE_PROGRAM));
        program_file = Text(Item(sheet, IDC_ALARM_PROGRAM_FILE));
        Click(Item(sheet, IDC_ALARM_SOUND));
        Click(Item(sheet, IDC_ALARM_BROWSE_SOUND));
        sound_file = Text(Item(sheet, IDC_ALARM_SOUND_FILE));
        // Goes back to the program action after the sound file was picked, and OK then stores both
        // edits.
        Click(Item(sheet, IDC_ALARM_PROGRAM));
        Ok(sheet);
    }});
    EXPECT_EQ(program_file, "\"" + program + "\"");
    EXPECT_EQ(sound_file, sound);
    EXPECT_EQ(std::string(AlarmSettings.FileName2), "\"" + program + "\"");

    std::string out = home + "/picked.args";
    // The line becomes the quoted program, the file to write to, and the word "picked". Only that
    // last word is expected in the recorded arguments.
    std::string line = std::string(AlarmSettings.FileName2) + " " + out + " picked";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // With no application name given, CreateProcess takes the program from the start of the line,
    // where the quotes mark its end. The line is passed through data() because the call needs a
    // buffer it may write to.
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        << GetLastError();
    // Closing the handles gives up this process's hold on the child; it does not end the child or
    // wait for it.
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    EXPECT_EQ(dawnrig::test::read_recorded_args(out), std::vector<std::string>{"picked"});
}

TEST_F(SettingsSheetTest, TheChimeKindEnablesTheSoundFileOnlyForThePlainChimesWithADevice) {
    struct Case {
        bool device;
        int kind;
        bool file;
    } cases[] = {{true, None, false}, {true, Each30Min, true}, {true, EachHour, true}, {true, Stroke, false},
                 {false, Each30Min, false}, {false, EachHour, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        if (c.device)
            dawnrig::test::record_sounds(home + "/sounds");
        else
            dawnrig::test::use_no_sound_device();
        // Starts from a kind other than the one under test, so that the keys below have to change
        // the selection: Stroke for the None row, None for the rest.
        ChimeSettings.Notification = c.kind == None ? Stroke : None;
        LastPage = 1;
        std::vector<bool> enabled;
        RunSheet({[&](HWND sheet) {
            HWND combo = Item(sheet, IDC_CLOCK_KIND);
            SetFocus(combo);
            dawnrig::test::press_key(VK_HOME);
            // Home goes to the first entry and each Down moves on by one, so a kind's number is
            // also its place in the list. EachHour is 2 and takes two presses.
            for (int i = 0; i < c.kind; ++i) dawnrig::test::press_key(VK_DOWN);
            for (int id : {IDC_CLOCK_SOUND_FILE, IDC_CLOCK_SOUND_LABEL, IDC_CLOCK_BROWSE})
                enabled.push_back(Enabled(sheet, id));
            if (c.kind == EachHour && c.device) SavePage(sheet, "chime-page");
            Ok(sheet);
        }});
        // The file edit, its label and its browse button must agree, so one expected value is
        // repeated three times.
        EXPECT_EQ(enabled, std::vector<bool>(3, c.file));
        EXPECT_EQ(ChimeSettings.Notification, c.kind);
    }
}

TEST_F(SettingsSheetTest, StrokeKeepsTheSoundFileAndAKindOutsideTheListShowsNoSelection) {
    dawnrig::test::record_sounds(home + "/sounds");
    std::strcpy(ChimeSettings.FileName1, "/sounds/chime.wav");
    ChimeSettings.Notification = 9;
    LastPage = 1;
    // Begins as a valid list index, so it equals CB_ERR only if the combo box really reported no
    // selection.
    LRESULT shown = 0;
    RunSheet({[&](HWND sheet) {
        HWND combo = Item(sheet, IDC_CLOCK_KIND);
        shown = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        SetFocus(combo);
        // End picks the last entry, Stroke. That kind disables the file edit, but the name in it
        // is still expected to be stored.
        dawnrig::test::press_key(VK_END);
        Ok(sheet);
    }});
    EXPECT_EQ(shown, CB_ERR);
    EXPECT_EQ(ChimeSettings.Notification, Stroke);
    EXPECT_STREQ(ChimeSettings.FileName1, "/sounds/chime.wav");

    // Unless the user picks one, OK stores no selection.
    ChimeSettings.Notification = 9;
    RunSheet({[&](HWND sheet) { Ok(sheet); }});
    // The empty selection reads as CB_ERR, which is -1, and that is what replaces the 9.
    EXPECT_EQ(ChimeSettings.Notification, -1);
}

TEST_F(SettingsSheetTest, OkWritesTheRegistryFileOnceWithEveryChange) {
    LastPage = 0;
    // Saving and pumping here gets any write still due out of the way, so that it is not counted
    // between the two readings of the save counter.
    SaveSettings();
    dawnrig::test::pump(); // the file holds the settings as they are
    const std::string hive = home + "/registry.reg";
    // Opens the file anew on each call, so the same lambda gives the contents before and after.
    // Binary mode keeps the line ends as they are for the searches below.
    auto text = [&] {
        std::ifstream in(hive, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // The click on the confirmation box below must start from 1 for the file to end with 0.
    ASSERT_NE(text().find("\"Confirmation\"=dword:00000001"), std::string::npos);
    const unsigned before = dawnrig::test::registry_saves().tried;
    RunSheet({[&](HWND sheet) {
        Click(Item(sheet, IDC_ALARM_CLOSE_WINDOWS));
        Click(Item(sheet, IDC_ALARM_CONFIRMATION));
        Click(Item(sheet, IDC_ALARM_PROGRAM));
        Click(Item(sheet, IDC_ALARM_PROGRAM_FILE));
        Type("/usr/bin/true");
        Click(Item(sheet, IDC_ALARM_MESSAGE));
        Click(Item(sheet, IDC_ALARM_MESSAGE_TEXT));
        Type("Tea is ready");
        Ok(sheet);
    }});
    EXPECT_EQ(dawnrig::test::registry_saves().tried, before + 1)
        << "one replacement for all that OK changed";
    const std::string saved = text();
    // Message was the last action clicked and is stored as 2; one click took Confirmation from 1
    // to 0. The program typed under its own action must be in the file too.
    for (const char* line :
         {"\"Notification\"=dword:00000002\n", "\"Confirmation\"=dword:00000000\n",
          "\"FileName2\"=\"/usr/bin/true\"\n", "\"MessageText\"=\"Tea is ready\"\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;
}

TEST_F(SettingsSheetTest, APageNeverShownAppliesNothing) {
    // An earlier test shows that OK on the opened chime page turns 9 into -1. Here the sheet opens
    // on the alarm page and never leaves it, so the 9 has to survive.
    ChimeSettings.Notification = 9;
    LastPage = 0;
    RunSheet({[&](HWND sheet) { Ok(sheet); }});
    EXPECT_EQ(ChimeSettings.Notification, 9) << "the chime page was never made";
}

TEST_F(SettingsSheetTest, ThePicturesGreyIsTheButtonFaceAlsoAfterAColourChange) {
    LastPage = 1;
    COLORREF face = GetSysColor(COLOR_BTNFACE), before = 0, after = 0, changed = RGB(40, 160, 90);
    RunSheet({[&](HWND sheet) {
        HWND page = Page(sheet);
        // The picture's corner is given in dialog units, which MapDialogRect turns into pixels by
        // the dialog's font. The sample is taken two pixels inside that corner.
        RECT at = {200, 15, 0, 0};
        MapDialogRect(page, &at);
        dawnrig::test::pump();
        before = dawnrig::test::pixel(page, at.left + 2, at.top + 2);
        int element = COLOR_BTNFACE;
        SetSysColors(1, &element, &changed);
        // Marks the whole page for repainting with its background erased; the pump that follows
        // lets it happen before the second sample.
        InvalidateRect(page, nullptr, TRUE);
        dawnrig::test::pump();
        after = dawnrig::test::pixel(page, at.left + 2, at.top + 2);
        SavePage(sheet, "chime-page-green-face");
        Cancel(sheet);
    }});
    EXPECT_EQ(before, face);
    EXPECT_EQ(after, changed);
}

// The flag's cloth is shaded in broad folds, without columns of a pixel
// that read as seams, and nothing of the picture lies on the page below
// the cloth but the pole.
TEST_F(SettingsSheetTest, TheFlagIsShadedInFoldsWithNothingStrayUnderIt) {
    LastPage = 1;
    std::vector<int> runs;
    int stray = 0;
    RunSheet({[&](HWND sheet) {
        HWND page = Page(sheet);
        RECT at = {200, 15, 0, 0};
        MapDialogRect(page, &at);
        dawnrig::test::pump();
        const COLORREF red = RGB(255, 0, 0), maroon = RGB(128, 0, 0), face = GetSysColor(COLOR_BTNFACE);
        // A row through the middle of the cloth, from the pole to its end.
        COLORREF last = CLR_INVALID;
        for (int x = 30; x < 196; ++x) {
            COLORREF c = dawnrig::test::pixel(page, at.left + x, at.top + 100);
            // Other colours are passed over without ending a run: ten red pixels, one of another
            // colour and five more red count as one run of 15. A new run begins only where red and
            // maroon change over.
            if (c != red && c != maroon) continue;
            if (c != last) runs.push_back(0);
            ++runs.back();
            last = c;
        }
        // Below the cloth's lowest edge, right of the pole, down to its foot.
        for (int y = at.top + 150; y < at.top + 228; ++y)
            for (int x = at.left + 30; x < at.left + 200; ++x) stray += dawnrig::test::pixel(page, x, y) != face;
        Cancel(sheet);
    }});
    // Asks for at least one change between red and maroon. With no cloth found the list would be
    // empty and the loop below would check nothing.
    ASSERT_GE(runs.size(), 2u) << "the cloth has its folds";
    // Each run must be at least five pixels long, so a column of one to four pixels fails.
    for (int r : runs) EXPECT_GT(r, 4) << "a fold a few pixels wide, not a seam";
    EXPECT_EQ(stray, 0);
}

} // namespace
} // namespace program_test
