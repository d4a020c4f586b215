// A hundred successive redraws of the whole main window (frame, face and
// button bar) through the times, views and settings and the stopwatch,
// each compared with the rendering the code gave when the table was made.
// The table holds one hash per frame; a frame that differs is written as a
// PNG under test-output/redraw-frames/. DAWNRIG_REDRAW_TABLE=<file> writes
// a new table there instead of comparing (for a change meant to be seen).
#include "program_fixture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace program_test {
namespace {

uint64_t Hash(const dawnrig::test::WindowPixels& frame) {
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    mix(static_cast<uint32_t>(frame.width));
    mix(static_cast<uint32_t>(frame.height));
    for (COLORREF c : frame.pixels) mix(c);
    return h;
}

std::vector<std::string> ReadTable() {
    std::vector<std::string> rows;
    std::ifstream in(DAWNRIG_REDRAW_FRAMES);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') rows.push_back(line);
    return rows;
}

class RedrawFramesTest : public MainWindowTest {
protected:
    void Tick() {
        UINT period = 0;
        ASSERT_TRUE(dawnrig::test::timer_armed(MainWindow, static_cast<UINT_PTR>(WatchTimerId), &period));
        dawnrig::test::advance(period);
    }
    // A press of a zone of the button bar: the pressed look is a frame of its own.
    void Press(int x) {
        dawnrig::test::mouse_down(Bar(), x, 12);
        Frame("pressed");
        dawnrig::test::mouse_up(Bar(), x, 12);
    }
    void Frame(const char* what) {
        dawnrig::test::WindowPixels pixels = dawnrig::test::window_pixels(MainWindow);
        char row[64];
        std::snprintf(row, sizeof row, "%03zu %016llx %s", frames.size(),
                      static_cast<unsigned long long>(Hash(pixels)), what);
        size_t index = frames.size();
        frames.push_back(row);
        if (writing || (index < expected.size() && expected[index] == row)) return;
        std::string dir = dawnrig::test::artifact_dir() + "/redraw-frames";
        std::filesystem::create_directories(dir);
        std::snprintf(row, sizeof row, "/%03zu.png", index);
        dawnrig::test::save_window_png(MainWindow, dir + row);
    }

    const char* table_out = std::getenv("DAWNRIG_REDRAW_TABLE");
    bool writing = table_out != nullptr && *table_out != 0;
    std::vector<std::string> expected = ReadTable();
    std::vector<std::string> frames;
};

TEST_F(RedrawFramesTest, AHundredRedrawsKeepTheirPixels) {
    // Monday 2000-01-03, a few seconds before midnight: the next day's label lights.
    dawnrig::test::set_local_time(dawnrig::test::make_time(2000, 1, 3, 23, 59, 52));
    AlarmSettings.Hour = 7;
    AlarmSettings.Minute = 30;
    Show();
    Frame("shown");
    enum Kind { tick, set, date, alarm, altm, press, alarm_on, alarm_off };
    struct Step {
        Kind kind;
        int times;
        const char* what;
    } const script[] = {
        {tick, 12, "time"},        {date, 1, "date"},       {tick, 4, "date view"},
        {alarm, 1, "alarm view"},  {tick, 3, "alarm view"}, {alarm_on, 1, "alarm on"},
        {tick, 2, "time"},         {press, 1, "set"},       {tick, 6, "seconds blink"},
        {set, 1, "minutes"},       {tick, 4, "minutes blink"}, {date, 2, "minute up"},
        {set, 1, "hours"},         {alarm, 3, "hour down"}, {tick, 4, "hours blink"},
        {set, 1, "year"},          {tick, 3, "year blink"}, {set, 1, "month"},
        {tick, 3, "month blink"},  {set, 1, "day"},         {tick, 3, "day blink"},
        {set, 1, "set ends"},      {tick, 3, "time"},       {alarm_off, 1, "alarm off"},
        {press, 1, "altm"},        {tick, 2, "stopwatch zero"}, {altm, 1, "stopwatch runs"},
        {tick, 14, "stopwatch"},   {press, 1, "altm stops"}, {tick, 3, "stopwatch stopped"},
        {altm, 1, "stopwatch runs"}, {tick, 13, "stopwatch"},
    };
    for (const Step& s : script) {
        for (int i = 0; i < s.times; ++i) {
            switch (s.kind) {
            case tick: Tick(); break;
            case set: SendMessageA(MainWindow, WM_COMMAND, IDM_SET, 0); break;
            case date: SendMessageA(MainWindow, WM_COMMAND, IDM_DATE, 0); break;
            case alarm: SendMessageA(MainWindow, WM_COMMAND, IDM_ALARM, 0); break;
            case altm: SendMessageA(MainWindow, WM_COMMAND, IDM_ALTM, 0); break;
            case press: Press(std::string(s.what).starts_with("set") ? 36 : 253); break;
            case alarm_on: AlarmSettings.Active = 1; Tick(); break;
            case alarm_off: AlarmSettings.Active = 0; Tick(); break;
            }
            dawnrig::test::pump();
            if (s.kind == press) continue; // its frame is taken while held
            Frame(s.what);
        }
    }
    ASSERT_EQ(frames.size(), 100u);

    if (writing) {
        std::ofstream table(table_out);
        table << "# The main window's redraws: frame, FNV-1a hash of its pixels, what it shows.\n";
        for (const std::string& f : frames) table << f << '\n';
        GTEST_SKIP() << "table written to " << table_out;
    }
    ASSERT_EQ(expected.size(), frames.size()) << "the table " << DAWNRIG_REDRAW_FRAMES;
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i], expected[i]) << "see redraw-frames/ in the test output";
    }
}

} // namespace
} // namespace program_test
