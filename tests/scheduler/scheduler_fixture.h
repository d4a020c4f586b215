// The scheduler as start-up leaves it: the main window made from its
// template, on the virtual clock, with the event file in a folder of the
// test's own (GetModuleFileNameA names an executable there). Events are
// written to the file as raw bytes; their commands name programs that do
// not exist, so every start is recorded by the layer and shown in a box.
#pragma once

#include "dawnrig_test.h"

#include "controls/time_date_edit.h"
#include "frame/program.h"
#include "resources/resource.h"
#include "event_records.h"
#include "scheduler/engine.h"
#include "scheduler/event_file.h"
#include "settings/settings_sheet.h"
#include "watch/main_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace scheduler_test {

namespace fs = std::filesystem;

// The Time_Date_Edit class, registered once for the whole test program:
// the page's and the editor's tests may run in one process.
inline ATOM TimeDateEditClass() {
    static ATOM registered = RegisterTimeDateEditClass(GetModuleHandleA(nullptr));
    return registered;
}

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2026, 12, 22, 9, 5, 7));
        dir = fs::path(dawnrig::test::artifact_dir()) / "scheduler" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        dawnrig::test::use_registry_home((dir / "home").string());
        dawnrig::test::set_module_file_name((dir / "Dawnrig").string());
        ProgramInstance = GetModuleHandleA(nullptr);
        LoadStringA(ProgramInstance, IDS_PROGRAM_CAPTION, ProgramCaption, sizeof ProgramCaption);
        SettingsSheetOpen = 0;
        MainWindowReady = 0;
        MainWindow = CreateDialogParamA(ProgramInstance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, MainDialogProc, 0);
        ASSERT_NE(MainWindow, nullptr);
        ASSERT_TRUE(MainWindowReady);
        dawnrig::test::pump();
    }
    void TearDown() override {
        CloseEventFile();
        SettingsSheetOpen = 0;
        if (IsWindow(MainWindow)) DestroyWindow(MainWindow);
        MainWindow = nullptr;
        dawnrig::test::reset();
    }

    std::string EventFile() const { return (dir / "Dawnrig.dbs").string(); }
    void PutFile(const std::string& bytes) const { std::ofstream(EventFile(), std::ios::binary) << bytes; }
    void PutEvents(const std::vector<EventRecord>& events) const {
        PutFile(EventFileBytes(events));
    }
    std::string FileBytes() const {
        std::ifstream in(EventFile(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The names in the folder that begin with the event file's, sorted.
    std::vector<std::string> EventFileNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().starts_with("Dawnrig.dbs"))
                names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    EventRecord StoredEvent(int index) const {
        EventRecord e;
        std::memset(&e, 0, sizeof e);
        std::string bytes = FileBytes();
        size_t at = 16 + sizeof e * static_cast<size_t>(index);
        if (bytes.size() >= at + sizeof e) std::memcpy(&e, bytes.data() + at, sizeof e);
        return e;
    }

    // The commands tried since the last call, in order.
    std::vector<std::string> Started() {
        std::vector<std::string> out;
        auto all = dawnrig::test::processes();
        for (size_t i = seen; i < all.size(); ++i) out.push_back(all[i].argv.empty() ? "" : all[i].argv[0]);
        seen = all.size();
        return out;
    }
    // Moves on by whole minutes, tick by tick.
    void Minutes(int n) { dawnrig::test::advance(static_cast<DWORD>(n) * 60000); }

    fs::path dir;
    size_t seen = 0;
};

} // namespace scheduler_test
