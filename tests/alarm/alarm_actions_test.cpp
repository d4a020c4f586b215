// The alarm's other actions: a program started, a message shown, the
// computer shut down; each with what the user sees when it fails.
#include "alarm_fixture.h"

namespace alarm_test {
namespace {

// Runs single alarm actions to their end and compares the thread's result, 1 for success and 0 for
// failure, with the recorded message boxes, processes and shutdowns. Action gives zeroed settings
// with only the kind filled in, and a test adds the fields it is about before RunAction hands a
// copy to the thread. The records grow during a test, so the loops note their size before a case
// and expect one more entry after it. One test fires through FireAt8 instead, because it needs the
// gap between firing and acting.
AlarmSettingsRecord Action(int notification) {
    AlarmSettingsRecord a = {};
    a.Active = 1;
    a.Notification = notification;
    return a;
}

TEST_F(AlarmTest, ExecuteProgramStartsTheCommandLineWithoutAShell) {
    std::string out = soundFolder + "-args";
    std::filesystem::remove(out);
    // A shell would create this file when it ran $(touch x), so a leftover from an earlier run has
    // to go first.
    std::filesystem::remove("x");
    AlarmSettingsRecord a = Action(ExecuteProgram);
    std::string line = std::string("\"") + DAWNRIG_RECORD_ARGS + "\" " + out +
                       " plain a;b \"c | d\" $(touch x) 'q' >redirected \"say \\\"hi\\\"\"";
    lstrcpyA(a.FileName2, line.c_str());
    EXPECT_EQ(RunAction(a), 1u);
    // Only spaces outside double quotes split the line: "c | d" stays whole, $(touch x) falls into
    // two arguments, single quotes are ordinary characters and \" gives a plain quote.
    EXPECT_EQ(dawnrig::test::read_recorded_args(out),
              (std::vector<std::string>{"plain", "a;b", "c | d", "$(touch", "x)", "'q'",
                                        ">redirected", "say \"hi\""}));
    EXPECT_FALSE(std::filesystem::exists("x"));
    EXPECT_FALSE(std::filesystem::exists(">redirected"));
    EXPECT_TRUE(dawnrig::test::message_boxes().empty());
    auto started = dawnrig::test::processes();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].error, 0u);
}

TEST_F(AlarmTest, AProgramThatCannotStartIsReportedWithItsCommandLine) {
    // An empty line, a missing path with an argument, and a bare name that no search finds.
    const char* lines[] = {"", "/nonexistent/dawnrig-alarm-program --now",
                           "dawnrig-no-such-program"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        size_t before = dawnrig::test::message_boxes().size();
        AlarmSettingsRecord a = Action(ExecuteProgram);
        lstrcpyA(a.FileName2, line);
        EXPECT_EQ(RunAction(a), 0u);
        auto shown = dawnrig::test::message_boxes();
        ASSERT_EQ(shown.size(), before + 1);
        // The whole command line is quoted, arguments included; the empty one gives: Cannot
        // execute "".
        EXPECT_EQ(shown.back().text, std::string("Cannot execute \"") + line + "\".");
        EXPECT_EQ(shown.back().caption, "Dawnrig");
        EXPECT_EQ(shown.back().style, static_cast<UINT>(MB_ICONERROR));
    }
}

TEST_F(AlarmTest, TheCannotExecuteTextKeepsToItsBuffer) {
    AlarmSettingsRecord a = Action(ExecuteProgram);
    // The line has 13 + 240 = 253 characters. With the 16 characters before it the text would
    // reach 269, so the cut at 255 keeps 239 of the line and loses the closing quote and full
    // stop.
    std::string line = "/nonexistent/" + std::string(240, 'p');
    lstrcpyA(a.FileName2, line.c_str());
    EXPECT_EQ(RunAction(a), 0u);
    auto shown = dawnrig::test::message_boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, ("Cannot execute \"" + line).substr(0, 255));
}

TEST_F(AlarmTest, MessageTextRules) {
    struct Case {
        int notification;
        const char* text;
        int inlineMessage;
        const char* shown;
    };
    // The user's text is shown only when it is not empty and InlineMessage is 0; otherwise the
    // built-in text appears. The kinds 7 and -1 follow the same rule as Message.
    const Case cases[] = {
        {Message, "Time for tea", 0, "Time for tea"},
        {Message, "", 0, "Alarm is active!"},
        {Message, "Time for tea", 1, "Alarm is active!"},
        {7, "Out of range acts as a message", 0, "Out of range acts as a message"},
        {-1, "", 0, "Alarm is active!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        size_t before = dawnrig::test::message_boxes().size();
        AlarmSettingsRecord a = Action(c.notification);
        lstrcpyA(a.MessageText, c.text);
        a.InlineMessage = c.inlineMessage;
        EXPECT_EQ(RunAction(a), 1u);
        auto shown = dawnrig::test::message_boxes();
        ASSERT_EQ(shown.size(), before + 1);
        EXPECT_EQ(shown.back().text, c.shown);
        EXPECT_EQ(shown.back().caption, "Dawnrig");
        EXPECT_EQ(shown.back().style, static_cast<UINT>(MB_ICONINFORMATION | MB_OK));
    }
    EXPECT_TRUE(dawnrig::test::sounds().empty());
}

TEST_F(AlarmTest, TheActionWorksOnTheSettingsAsTheyWereAtFiring) {
    lstrcpyA(AlarmSettings.MessageText, "Before");
    FireAt8(Message);
    // Both changes fall between the firing and finish_threads, which runs the action to its end.
    // An action that read AlarmSettings late would show "After" or record a shutdown.
    lstrcpyA(AlarmSettings.MessageText, "After");
    AlarmSettings.Notification = CloseWindows;
    dawnrig::test::finish_threads();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Before"});
    EXPECT_TRUE(dawnrig::test::shutdowns().empty());
}

TEST_F(AlarmTest, CloseWindowsShutsDownWithThePrivilegeEnabledForTheCall) {
    ASSERT_TRUE(dawnrig::test::shutdowns().empty());
    struct Case {
        int confirmation;
        UINT flags;
    };
    // Confirmation leaves EWX_FORCE out, so running programs can still object to the shutdown;
    // without it they are closed by force.
    const Case cases[] = {{1, EWX_SHUTDOWN}, {0, EWX_SHUTDOWN | EWX_FORCE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.confirmation);
        size_t before = dawnrig::test::shutdowns().size();
        AlarmSettingsRecord a = Action(CloseWindows);
        a.Confirmation = c.confirmation;
        EXPECT_EQ(RunAction(a), 1u);
        auto done = dawnrig::test::shutdowns();
        ASSERT_EQ(done.size(), before + 1);
        EXPECT_EQ(done.back().flags, c.flags);
        EXPECT_EQ(done.back().reason, 0u);
        // The privilege must be off again once the action has ended.
        EXPECT_FALSE(dawnrig::test::shutdown_privilege_enabled());
    }
    EXPECT_TRUE(dawnrig::test::message_boxes().empty());
}

TEST_F(AlarmTest, AFailingStepOfTheShutdownIsReported) {
    struct Case {
        const char* function;
        int nth;
        DWORD error;
        // Shutdowns recorded despite the failure: 1 only where the failing step comes after the
        // shutdown call.
        size_t shutdowns;
    };
    const Case cases[] = {
        {"GetVersionExA", 1, ERROR_INVALID_PARAMETER, 0},
        {"OpenProcessToken", 1, ERROR_ACCESS_DENIED, 0},
        {"LookupPrivilegeValueA", 1, ERROR_NO_SUCH_PRIVILEGE, 0},
        {"AdjustTokenPrivileges", 1, ERROR_NOT_ENOUGH_MEMORY, 0},
        {"AdjustTokenPrivileges", 2, ERROR_ACCESS_DENIED, 1}, // disabling it again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.function << " " << c.nth);
        size_t boxes = dawnrig::test::message_boxes().size(),
               shutdowns = dawnrig::test::shutdowns().size();
        // The last argument is the number of calls let through first: nth 2 passes 1, so enabling
        // the privilege works and disabling it fails.
        dawnrig::test::fail_next_call(c.function, c.error, c.nth - 1);
        // The result is 0 even in the last case, where the shutdown itself went through.
        EXPECT_EQ(RunAction(Action(CloseWindows)), 0u);
        EXPECT_EQ(dawnrig::test::shutdowns().size() - shutdowns, c.shutdowns);
        auto shown = dawnrig::test::message_boxes();
        ASSERT_EQ(shown.size(), boxes + 1);
        char system[256] = "";
        // The box ends with the system's own text for the error, so the expected text is fetched
        // the same way.
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, c.error, 0, system, sizeof system,
                       nullptr);
        EXPECT_EQ(
            shown.back().text,
            std::string(
                "An error has occurred in system services, If you continue to receive this error, "
                "please contact your system administrator.\nWindows error: ") +
                system);
        EXPECT_EQ(shown.back().style, static_cast<UINT>(MB_ICONERROR));
        // The cases share one token, so it is put back before the next one.
        dawnrig::test::reset_token();
    }
}

TEST_F(AlarmTest, AFailedShutdownIsNotReported) {
    dawnrig::test::fail_next_call("ExitWindowsEx", ERROR_NOT_SUPPORTED);
    // Unlike a failure in the steps around it, a refused ExitWindowsEx shows only in the result.
    // The privilege is still taken back afterwards.
    EXPECT_EQ(RunAction(Action(CloseWindows)), 0u);
    EXPECT_TRUE(dawnrig::test::shutdowns().empty());
    EXPECT_TRUE(dawnrig::test::message_boxes().empty());
    EXPECT_FALSE(dawnrig::test::shutdown_privilege_enabled());
}

TEST_F(AlarmTest, OnWindows9xNoPrivilegeIsAskedFor) {
    dawnrig::test::report_platform(VER_PLATFORM_WIN32_WINDOWS);
    // Had the token been opened, this failure would give a box and the result 0, so the result 1
    // shows that the privilege steps were passed over.
    dawnrig::test::fail_next_call("OpenProcessToken", ERROR_ACCESS_DENIED);
    EXPECT_EQ(RunAction(Action(CloseWindows)), 1u);
    auto done = dawnrig::test::shutdowns();
    ASSERT_EQ(done.size(), 1u);
    // Action leaves Confirmation at 0, hence EWX_FORCE.
    EXPECT_EQ(done[0].flags, static_cast<UINT>(EWX_SHUTDOWN | EWX_FORCE));
    EXPECT_TRUE(dawnrig::test::message_boxes().empty());
}

} // namespace
} // namespace alarm_test
