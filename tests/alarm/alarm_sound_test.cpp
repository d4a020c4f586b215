// The alarm's sound: the built-in sound repeated until a watch button ends
// it, a sound file played once, and what happens without a sound device.
#include "alarm_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

namespace alarm_test {
namespace {

// Runs the alarm's sound action on a simulated clock and sound device and checks what was
// recorded: the plays with their flags and ticks, the beeps and the message boxes. After FireAt8()
// the sound runs on a thread, so those tests step or finish the threads before they count;
// RunAction() has made its sounds by the time it returns, and its result is checked too. A watch
// button reaches the running sound through StopSoundRequested, which is back at 0 once the sound
// has ended.
constexpr UINT SimpleBeep = 0xFFFFFFFF;

TEST_F(AlarmTest, BuiltInSoundRepeatsSixtyTimesHalfASecondApart) {
    FireAt8(Sound);
    dawnrig::test::finish_threads();
    auto sounds = dawnrig::test::sounds();
    ASSERT_EQ(sounds.size(), 60u);
    for (size_t i = 0; i < sounds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sounds[i].source, "memory");
        // SND_MEMORY without SND_ASYNC makes the play synchronous: the thread gets on to its pause
        // when the sound is over.
        EXPECT_EQ(sounds[i].flags, static_cast<UINT>(SND_MEMORY));
        EXPECT_TRUE(sounds[i].result);
        EXPECT_FALSE(sounds[i].cut_off);
        EXPECT_EQ(sounds[i].length_ms, 400u);
        // The pause is measured from the end of the synchronous play.
        if (i > 0) {
            // 400 ms of sound and 500 ms of pause make 900 ms from one repetition to the next.
            EXPECT_EQ(sounds[i].tick - sounds[i - 1].tick, 900u);
        }
    }
    WaveFormat f = ReadWaveFormat(ReadBytes(sounds[0].recording));
    EXPECT_EQ(f.channels, 1);
    EXPECT_EQ(f.rate, 22050);
    EXPECT_EQ(f.bits, 8);
    // One byte per sample at 22050 samples a second: 8820 bytes last 0.4 s, the 400 ms seen above.
    EXPECT_EQ(f.dataBytes, 8820u);
    EXPECT_TRUE(dawnrig::test::message_boxes().empty());
    EXPECT_EQ(StopSoundRequested.load(), 0);
}

TEST_F(AlarmTest, EveryWatchButtonEndsTheBuiltInSoundAfterTheCurrentRepetition) {
    const int buttons[] = {IDM_ALARM, IDM_SET, IDM_DATE, IDM_ALTM};
    for (int button : buttons)
        for (bool duringPause : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << button << (duringPause ? " in a pause" : " while playing"));
            // The recordings pile up over the eight runs, so each run counts from here.
            size_t before = dawnrig::test::sounds().size();
            Forget();
            FireAt8(Sound);
            StepUntilSounds(before + 3);
            if (duringPause) {
                // One step ends the third sound; the thread must then be asleep again, or the
                // button would not fall in the pause.
                ASSERT_TRUE(dawnrig::test::step_threads()); // the third sound ends
                ASSERT_TRUE(dawnrig::test::wait_for_threads_to_sleep());
            }
            PressButton(button);
            dawnrig::test::finish_threads();
            // Three in both phases: a sound under way is counted and finished, and a pause is not
            // followed by a fourth.
            EXPECT_EQ(dawnrig::test::sounds().size() - before, 3u);
            EXPECT_EQ(StopSoundRequested.load(), 0);
            PressButton(IDM_ALTM); // back to the time display
            PressButton(IDM_ALTM);
        }
}

TEST_F(AlarmTest, AButtonPressedBeforeTheAlarmDoesNotStopItsSound) {
    PressButton(IDM_DATE);
    // Makes sure a stop request is really pending. The full 60 repetitions below then show that
    // starting the sound drops an old request.
    ASSERT_EQ(StopSoundRequested.load(), 1);
    FireAt8(Sound);
    dawnrig::test::finish_threads();
    EXPECT_EQ(dawnrig::test::sounds().size(), 60u);
}

TEST_F(AlarmTest, SoundFilePlaysOnceInTheBackground) {
    std::string file = SoundFile();
    AlarmSettingsRecord a = {};
    a.Notification = Sound;
    lstrcpyA(a.FileName1, file.c_str());
    EXPECT_EQ(RunAction(a), 1u);
    auto sounds = dawnrig::test::sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].source, file);
    EXPECT_EQ(sounds[0].flags, static_cast<UINT>(SND_ASYNC));
    // Tells the file itself from the default sound, which would also count as one successful play.
    EXPECT_FALSE(sounds[0].fell_back);
    EXPECT_TRUE(dawnrig::test::message_boxes().empty());

    // InlineSound takes the built-in sound whatever the file.
    a.InlineSound = 1;
    EXPECT_EQ(RunAction(a), 1u);
    // 1 play of the file before and 60 repetitions now.
    EXPECT_EQ(dawnrig::test::sounds().size(), 61u);
}

TEST_F(AlarmTest, AMissingSoundFileGivesTheDefaultSound) {
    AlarmSettingsRecord a = {};
    a.Notification = Sound;
    lstrcpyA(a.FileName1, (soundFolder + "/missing.wav").c_str());
    EXPECT_EQ(RunAction(a), 1u);
    auto sounds = dawnrig::test::sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(sounds[0].fell_back);
    // PlaySound without SND_NODEFAULT falls back to the default sound and succeeds, so a missing
    // file brings no error box.
    EXPECT_TRUE(sounds[0].result);
    EXPECT_TRUE(dawnrig::test::message_boxes().empty());
}

// A writer waits in its open until a reader comes; then it feeds the pipe
// a sound that plays. Opened for reading as a file would be, the pipe
// would give that sound; being no file, it gives the default one.
TEST_F(AlarmTest, ASoundFileThatIsAPipeGivesTheDefaultSoundAtOnce) {
    std::string fifo = soundFolder + "-pipe.wav";
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<char> sound = ReadBytes(SoundFile());
    std::thread writer([&] {
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return;
        [[maybe_unused]] ssize_t written = write(fd, sound.data(), sound.size());
        close(fd);
    });
    AlarmSettingsRecord a = {};
    a.Notification = Sound;
    lstrcpyA(a.FileName1, fifo.c_str());
    EXPECT_EQ(RunAction(a), 1u);
    // A writer that no reader met is let go.
    close(open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    writer.join();
    auto sounds = dawnrig::test::sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(sounds[0].fell_back);
    EXPECT_TRUE(sounds[0].result);
    EXPECT_EQ(ReadWaveFormat(ReadBytes(sounds[0].recording)).bits, 16)
        << "the default sound's samples";
    EXPECT_TRUE(dawnrig::test::message_boxes().empty());
}

TEST_F(AlarmTest, ASoundThatCannotPlayIsReported) {
    dawnrig::test::record_sounds(UnwritableFolder());
    struct Case {
        const char* name;
        int inlineSound;
        DWORD result;
        size_t attempts;
    };
    // A failed file gives result 0, a failed built-in sound still 1. The latter stops at its first
    // failure, so there is one attempt and one box instead of 60.
    const Case cases[] = {
        {"sound file", 0, 0, 1},
        {"built-in sound: the repetitions end", 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t sounds = dawnrig::test::sounds().size(),
               boxes = dawnrig::test::message_boxes().size();
        AlarmSettingsRecord a = {};
        a.Notification = Sound;
        a.InlineSound = c.inlineSound;
        lstrcpyA(a.FileName1, SoundFile().c_str());
        EXPECT_EQ(RunAction(a), c.result);
        EXPECT_EQ(dawnrig::test::sounds().size() - sounds, c.attempts);
        auto shown = dawnrig::test::message_boxes();
        ASSERT_EQ(shown.size() - boxes, 1u);
        EXPECT_EQ(shown.back().text, "Play sound is failed!");
        EXPECT_EQ(shown.back().caption, "Dawnrig");
        EXPECT_EQ(shown.back().style, static_cast<UINT>(MB_ICONERROR));
    }
}

TEST_F(AlarmTest, WithoutASoundDevice) {
    dawnrig::test::use_no_sound_device();
    AlarmSettingsRecord a = {};
    a.Notification = Sound;
    lstrcpyA(a.FileName1, SoundFile().c_str());
    // The file does not matter: there is nothing to play it on.
    EXPECT_EQ(RunAction(a), 0u);
    auto shown = dawnrig::test::message_boxes();
    // The second half of the test relies on this one box: the count is still 1 at the end, so the
    // beeps add none.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Sound device is not installed!");
    EXPECT_EQ(shown[0].style, static_cast<UINT>(MB_ICONERROR));

    a.InlineSound = 1;
    EXPECT_EQ(RunAction(a), 1u);
    auto beeps = dawnrig::test::beeps();
    ASSERT_EQ(beeps.size(), 60u);
    for (size_t i = 0; i < beeps.size(); ++i) {
        EXPECT_EQ(beeps[i].type, SimpleBeep);
        if (i > 0) {
            // A beep does not hold up the thread, so the 500 ms pause is the whole distance,
            // against 900 ms with the built-in sound.
            EXPECT_EQ(beeps[i].tick - beeps[i - 1].tick, 500u);
        }
    }
    EXPECT_TRUE(dawnrig::test::sounds().empty());
    EXPECT_EQ(dawnrig::test::message_boxes().size(), 1u);
}

TEST_F(AlarmTest, AButtonEndsTheBeeps) {
    dawnrig::test::use_no_sound_device();
    AlarmSettings.InlineSound = 1;
    FireAt8(Sound);
    // Waiting comes before counting, so that a beep the thread is about to make is included. The
    // loop ends with the thread asleep after the fourth beep, and the button is pressed in that
    // pause.
    while (dawnrig::test::wait_for_threads_to_sleep() && dawnrig::test::beeps().size() < 4)
        dawnrig::test::step_threads();
    ASSERT_EQ(dawnrig::test::beeps().size(), 4u);
    PressButton(IDM_ALARM);
    dawnrig::test::finish_threads();
    EXPECT_EQ(dawnrig::test::beeps().size(), 4u);
}

} // namespace
} // namespace alarm_test
