// The failure paths: the error box for a system call, a fault on a worker
// thread ending the program through the emergency exit, and the two
// answers of the out-of-memory box. The exits run in child processes.
#include "dawnrig_test.h"

#include "frame/failures.h"
#include "frame/program.h"
#include "frame/settings.h"
#include "resources/resource.h"
#include "watch/main_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

class FailuresTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A child that starts afresh: the layer's own threads do not survive a fork.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 5, 7));
        home = dawnrig::test::artifact_dir() + "/failures-home/" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(home);
        dawnrig::test::use_registry_home(home);
        ProgramInstance = GetModuleHandleA(nullptr);
        LoadStringA(ProgramInstance, IDS_PROGRAM_CAPTION, ProgramCaption, sizeof ProgramCaption);
        MainWindow = nullptr;
    }
    void TearDown() override {
        if (IsWindow(MainWindow)) DestroyWindow(MainWindow);
        MainWindow = nullptr;
        dawnrig::test::reset();
    }

    // The main window as start-up makes it, with its tray icon.
    void StartMainWindow() {
        MainWindowReady = 0;
        MainWindow = CreateDialogParamA(ProgramInstance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, MainDialogProc, 0);
        ASSERT_TRUE(MainWindowReady);
    }

    std::string Hive() const {
        std::ifstream in(home + "/registry.reg");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string home;
};

TEST_F(FailuresTest, ASystemErrorShowsTheTextAndThenTheSystemsText) {
    struct Case {
        int string_id;
        DWORD code;
        const char* text;
    };
    const Case cases[] = {
        {IDS_CANNOT_REGISTER_CLASS, ERROR_ACCESS_DENIED, "Cannot register window class.\n OS error:Access is denied.\r\n"},
        {IDS_CANNOT_OPEN_EVENT_FILE, ERROR_FILE_NOT_FOUND,
         "Cannot create or open Dawnrig.dbs file.\nOS error: The system cannot find the file specified.\r\n"},
        {IDS_CANNOT_REGISTER_CLASS, 0xDEADBEEF, "Cannot register window class.\n OS error:"},
    };
    for (const Case& c : cases) ReportSystemError(c.string_id, c.code, MB_ICONERROR);
    auto boxes = dawnrig::test::message_boxes();
    ASSERT_EQ(boxes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(boxes[i].text, cases[i].text);
        EXPECT_EQ(boxes[i].caption, "Dawnrig");
        EXPECT_EQ(boxes[i].style, static_cast<UINT>(MB_ICONERROR));
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// The sanitizer owns the fault signals in its build.
TEST_F(FailuresTest, AFaultOnAWorkerThreadShowsItsBoxAndEndsThroughTheEmergencyExit) {
    EXPECT_EXIT(
        {
            StartMainWindow();
            AlarmSettings.Hour = 7;
            InstallFailureHandlers();
            HANDLE worker = CreateThread(
                nullptr, 0,
                [](LPVOID) -> DWORD {
                    *static_cast<volatile int*>(nullptr) = 1;
                    return 0;
                },
                nullptr, 0, nullptr);
            CloseHandle(worker);
            for (;;) pause(); // the worker's exit ends the process
        },
        ::testing::ExitedWithCode(255), "Unexception error has occurred in the module");
    // The teardown ran: the settings of memory reached the registry.
    EXPECT_NE(Hive().find("\"Hour\"=dword:00000007"), std::string::npos);
}
#endif

TEST_F(FailuresTest, RetryInTheOutOfMemoryBoxTriesAgainAndCancelEndsTheProgram) {
    StartMainWindow();
    dawnrig::test::answer_message_boxes({IDRETRY});
    EXPECT_EQ(OutOfMemoryHandler(1 << 20), 1);
    auto boxes = dawnrig::test::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The virtual memory is insufficient. Please close some programs and try again.");
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_TASKMODAL | MB_ICONERROR | MB_RETRYCANCEL));

    EXPECT_EXIT(
        {
            AlarmSettings.Minute = 33;
            dawnrig::test::answer_message_boxes({IDCANCEL});
            OutOfMemoryHandler(1 << 20);
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_NE(Hive().find("\"Minute\"=dword:00000021"), std::string::npos);
}

TEST_F(FailuresTest, RetryingTheSameAllocationEndsAfterAFewBoxes) {
    EXPECT_EXIT(
        {
            StartMainWindow();
            AlarmSettings.Minute = 34;
            // Unseen boxes answer Retry. Sizes in turn: each is a new allocation.
            for (size_t size : {size_t{100}, size_t{200}, size_t{100}, size_t{200}})
                if (OutOfMemoryHandler(size) != 1) std::_Exit(3);
            for (int i = 0; i < 50; ++i) OutOfMemoryHandler(size_t{1} << 40);
            std::_Exit(4);
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_NE(Hive().find("\"Minute\"=dword:00000022"), std::string::npos);
}

} // namespace
