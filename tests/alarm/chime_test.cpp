// The chime at its moments: the half and full hours of each kind, the hour
// struck on the 24-hour clock, beeps without a sound device, no chime while
// the watch is busy, and a watch button ending the strokes.
#include "alarm_fixture.h"

namespace alarm_test {
namespace {

// Puts the clock at or around a chime moment, lets CheckAt() start the chime, finishes its threads
// and counts what was played: bell strokes from memory, plays of the chime file, or beeps. The
// kind and the file come from the global ChimeSettings, and StopwatchState and SetField can hold
// the chime back. Forget() separates the cases of a table, so that a case does not depend on the
// times checked before it. The constant is the bell's length in milliseconds.
constexpr DWORD StrokeLength = 1260;

// A case expects its sounds in one of the three counts at most; without a device only beeps are
// possible.
struct ChimeCase {
    const char* name;
    int kind;
    Moment at;
    bool device;
    size_t strokes; // the bell stroke from memory
    size_t files;   // the chime file, once and in the background
    size_t beeps;
};

TEST_F(AlarmTest, ChimeMoments) {
    // A full hour strikes its number on the 24-hour clock, midnight being 24, and a half hour
    // strikes once. The file plays once whatever the hour, but its replacement without a device
    // counts the hour: 17 beeps at 17:00. A kind outside the known ones, such as 7, is silent like
    // None.
    const ChimeCase cases[] = {
        {"each hour at the half hour", EachHour, {12, 30, 0, 0}, true, 0, 0, 0},
        {"each 30 min at the half hour", Each30Min, {12, 30, 0, 0}, true, 0, 1, 0},
        {"each 30 min at the half hour, no device", Each30Min, {12, 30, 0, 0}, false, 0, 0, 1},
        {"each 30 min at the full hour", Each30Min, {15, 0, 0, 0}, true, 0, 1, 0},
        {"each hour at the full hour", EachHour, {17, 0, 0, 0}, true, 0, 1, 0},
        {"each hour at the full hour, no device", EachHour, {17, 0, 0, 0}, false, 0, 0, 17},
        {"stroke at 13:00", Stroke, {13, 0, 0, 0}, true, 13, 0, 0},
        {"stroke at midnight", Stroke, {0, 0, 0, 0}, true, 24, 0, 0},
        {"stroke at 00:30", Stroke, {0, 30, 0, 0}, true, 1, 0, 0},
        {"stroke at 13:00, no device", Stroke, {13, 0, 0, 0}, false, 0, 0, 13},
        {"stroke at 13:00:01", Stroke, {13, 0, 1, 0}, true, 0, 0, 0},
        {"stroke at 13:01", Stroke, {13, 1, 0, 0}, true, 0, 0, 0},
        {"none", None, {13, 0, 0, 0}, true, 0, 0, 0},
        {"out of range", 7, {13, 0, 0, 0}, true, 0, 0, 0},
    };
    std::string file = SoundFile();
    for (const ChimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        dawnrig::test::reset_sounds();
        if (c.device)
            dawnrig::test::record_sounds(soundFolder);
        else
            dawnrig::test::use_no_sound_device();
        ChimeSettings.Notification = c.kind;
        lstrcpyA(ChimeSettings.FileName1, file.c_str());
        Forget();
        // One check 400 ms into the second is enough: the chime needs neither an earlier check nor
        // the exact start of the second.
        CheckAt({c.at.hour, c.at.minute, c.at.second, 400});
        dawnrig::test::finish_threads();
        auto sounds = dawnrig::test::sounds();
        size_t strokes = 0, files = 0;
        for (size_t i = 0; i < sounds.size(); ++i) {
            if (sounds[i].source == "memory") {
                EXPECT_EQ(sounds[i].length_ms, StrokeLength);
                // The first stroke has no predecessor to measure from. From the second on the
                // distance is 1260 ms of bell and 500 ms of pause, 1760 ms.
                if (strokes++ > 0) {
                    EXPECT_EQ(sounds[i].tick - sounds[i - 1].tick, StrokeLength + 500);
                }
            } else {
                EXPECT_EQ(sounds[i].source, file);
                EXPECT_EQ(sounds[i].flags, static_cast<UINT>(SND_ASYNC));
                ++files;
            }
        }
        EXPECT_EQ(strokes, c.strokes);
        EXPECT_EQ(files, c.files);
        auto beeps = dawnrig::test::beeps();
        EXPECT_EQ(beeps.size(), c.beeps);
        // Starts at 1 because each beep is compared with the one before; with no beeps or one the
        // loop does nothing.
        for (size_t i = 1; i < beeps.size(); ++i)
            EXPECT_EQ(beeps[i].tick - beeps[i - 1].tick, 500u);
    }
    EXPECT_TRUE(dawnrig::test::message_boxes().empty());
}

TEST_F(AlarmTest, TheStrokeIsTheBuiltInBell) {
    ChimeSettings.Notification = Stroke;
    // Half past midnight is used because it gives a single stroke, so there is just one recording
    // to look at.
    CheckAt({0, 29, 59, 500});
    CheckAt({0, 30, 0, 500});
    dawnrig::test::finish_threads();
    auto sounds = dawnrig::test::sounds();
    ASSERT_EQ(sounds.size(), 1u);
    WaveFormat f = ReadWaveFormat(ReadBytes(sounds[0].recording));
    EXPECT_EQ(f.channels, 1);
    EXPECT_EQ(f.rate, 22050);
    EXPECT_EQ(f.bits, 8);
    // 27783 bytes at 22050 one-byte samples a second are 1.26 s, the StrokeLength above.
    EXPECT_EQ(f.dataBytes, 27783u);
}

TEST_F(AlarmTest, NoChimeWhileTheStopwatchOrASettingIsInUse) {
    struct Case {
        int stopwatch, field;
    };
    // Any running state of the stopwatch or any field being set is enough by itself, so each case
    // sets one of the two.
    const Case cases[] = {{1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 4}};
    ChimeSettings.Notification = EachHour;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stopwatch << " " << c.field);
        StopwatchState = c.stopwatch;
        SetField = c.field;
        Forget();
        CheckAt({16, 59, 59, 500});
        CheckAt({17, 0, 0, 500});
        // Not made up afterwards.
        StopwatchState = 0;
        SetField = 0;
        // The check before fell inside 17:00:00, so that second counts as seen although it was
        // silent. Were it still open, this check 1 s later could catch it, as it does a skipped
        // second.
        CheckAt({17, 0, 1, 500});
        dawnrig::test::finish_threads();
    }
    // Covers all five cases, as nothing resets the sounds between them. A chime without a file
    // would still have recorded the default sound, so the silence comes from the busy watch.
    EXPECT_TRUE(dawnrig::test::sounds().empty());
}

TEST_F(AlarmTest, TheChimeSecondIsTakenOnceAndCaughtWhenSkipped) {
    struct Case {
        const char* name;
        std::vector<Moment> checks;
        size_t strokes;
    };
    // The jump from 12:59:30 to 13:00:30 is too long for a skipped second and is taken as a clock
    // change. In the first case the tick at 13:00:00.950 must not start a second run, which would
    // push the count above 13.
    const Case cases[] = {
        {"two ticks within 13:00:00", {{12, 59, 59, 950}, {13, 0, 0, 50}, {13, 0, 0, 950}}, 13},
        {"13:00:00 skipped", {{12, 59, 59, 999}, {13, 0, 1, 1}}, 13},
        {"clock set across 13:00", {{12, 59, 30, 0}, {13, 0, 30, 0}}, 0},
    };
    ChimeSettings.Notification = Stroke;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dawnrig::test::reset_sounds();
        Forget();
        for (const Moment& m : c.checks)
            CheckAt(m);
        dawnrig::test::finish_threads();
        EXPECT_EQ(dawnrig::test::sounds().size(), c.strokes);
    }
}

TEST_F(AlarmTest, AWatchButtonEndsTheStrokesAfterTheCurrentOne) {
    ChimeSettings.Notification = Stroke;
    CheckAt({22, 59, 59, 500});
    CheckAt({23, 0, 0, 500});
    // 23 strokes are due; the button comes once the second has been recorded, and that one is the
    // last.
    StepUntilSounds(2);
    PressButton(IDM_DATE);
    dawnrig::test::finish_threads();
    EXPECT_EQ(dawnrig::test::sounds().size(), 2u);
    EXPECT_EQ(StopSoundRequested.load(), 0);
}

TEST_F(AlarmTest, AChimeFileThatCannotPlayIsReported) {
    // Recording into a folder that cannot be written makes the play itself fail, unlike a missing
    // file, which ends in the default sound.
    dawnrig::test::record_sounds(UnwritableFolder());
    ChimeSettings.Notification = Each30Min;
    lstrcpyA(ChimeSettings.FileName1, SoundFile().c_str());
    CheckAt({12, 29, 59, 500});
    CheckAt({12, 30, 0, 500});
    dawnrig::test::finish_threads();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Play sound is failed!"});
}

TEST_F(AlarmTest, AnEmptyChimeFileGivesTheDefaultSound) {
    ChimeSettings.Notification = EachHour;
    CheckAt({9, 59, 59, 500});
    CheckAt({10, 0, 0, 500});
    dawnrig::test::finish_threads();
    auto sounds = dawnrig::test::sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].source, "");
    // The default sound counts as a successful play, so no box is shown.
    EXPECT_TRUE(sounds[0].fell_back);
    EXPECT_TRUE(dawnrig::test::message_boxes().empty());
}

} // namespace
} // namespace alarm_test
