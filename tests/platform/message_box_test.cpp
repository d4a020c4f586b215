// MessageBoxA: the buttons and default of each type, the box as it is
// shown (text, icon, owner and task windows disabled while it is open),
// from the main thread and from a worker thread, with scripted answers, and
// what it leaves in the record, on standard error and in the trace.
#include "dawnrig_test.h"
#include "gdi/surface.h"
#include "user/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Drives MessageBoxA through its answers, its window and its traces. MessageBoxA does not return
// until the box has ended, so a test that looks inside one first queues an answer, then hands a
// callback to the modal-idle hook, and only then makes the call. The callback copies what it sees
// into locals, which are checked after the box is gone. Boxes with no queued answer take their
// default button. The owner windows share one window procedure, whose timer count lives in this
// global and is cleared before each test.
int owner_ticks = 0;

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER) ++owner_ticks;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// The buffer starts empty, so a call that writes nothing gives an empty string. Text beyond 255
// characters is cut off.
std::string Text(HWND hwnd) {
    char text[256] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// The texts of a box's buttons, left to right, and its static text.
struct BoxContents {
    std::vector<std::string> buttons;
    std::string text;
    // Stays empty when no button has the default style; likewise the next field when the focus is
    // on none of the buttons.
    std::string default_button;
    std::string focused;
};

// Must run on the thread that owns the box, since GetFocus reports only the calling thread's
// focus. In these tests that means from a modal-idle callback, while the box still exists.
BoxContents Contents(HWND box) {
    BoxContents c;
    // The standard button ids run without a gap from IDOK (1) to IDNO (7), so probing each one
    // finds whatever buttons the box has.
    for (int id = IDOK; id <= IDNO; ++id) {
        HWND b = GetDlgItem(box, id);
        if (b == nullptr) continue;
        // The button type is a value in the low style bits, not a flag, so it is masked out and
        // compared whole.
        if ((GetWindowLongA(b, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            c.default_button = Text(b);
        if (GetFocus() == b) c.focused = Text(b);
    }
    // Left to right.
    std::vector<std::pair<LONG, std::string>> placed;
    // Id order is not screen order: in a Yes/No/Cancel box Cancel has id 2 but stands to the right
    // of Yes (6) and No (7). The left edges decide instead.
    for (int id = IDOK; id <= IDNO; ++id)
        if (HWND b = GetDlgItem(box, id)) {
            RECT r;
            GetWindowRect(b, &r);
            placed.emplace_back(r.left, Text(b));
        }
    std::sort(placed.begin(), placed.end());
    for (auto& [x, t] : placed)
        c.buttons.push_back(t);
    // The static text has the id 0xFFFF, outside the range of the button loops.
    c.text = Text(GetDlgItem(box, 0xFFFF));
    return c;
}

class MessageBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 0, 0));
        // A class name can be registered only once in a process, so the static initialiser does it
        // for the first test and keeps the result. If it failed, the assertion stops every later
        // test here too.
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = OwnerProc;
            wc.lpszClassName = "BoxOwner";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        // The count outlives a test, and the timer test needs it to start from 0.
        owner_ticks = 0;
    }
    void TearDown() override { dawnrig::test::reset(); }

    // Every window is 200 wide, so the positions 10, 300 and 600 used below keep three of them
    // apart.
    HWND Window(const char* title, int x) {
        return CreateWindowExA(0, "BoxOwner", title, WS_POPUP | WS_VISIBLE, x, 20, 200, 100,
                               nullptr, nullptr, nullptr, nullptr);
    }
};

TEST_F(MessageBoxTest, UnansweredBoxesAreAnsweredWithTheirDefaultButtonAndWrittenToStandardError) {
    struct Case {
        UINT style;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_YESNOCANCEL | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_RETRYCANCEL | MB_DEFBUTTON4, IDRETRY}, // no fourth button: the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBoxA(nullptr, "Two\nlines", "Dawnrig", c.style), c.answer);
        // The line break in the text is written as a space, which keeps each box to one line of
        // output. The record checked below keeps the break as it was.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "message box: Dawnrig: Two lines\n");
    }
    std::vector<dawnrig::test::MessageBoxRecord> boxes = dawnrig::test::message_boxes();
    // Fatal on a mismatch, because the loop uses the same index for the records and the cases.
    ASSERT_EQ(boxes.size(), std::size(cases));
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].caption, "Dawnrig");
        EXPECT_EQ(boxes[i].text, "Two\nlines");
        EXPECT_EQ(boxes[i].style, cases[i].style);
        EXPECT_EQ(boxes[i].answer, cases[i].answer);
    }
}

TEST_F(MessageBoxTest, AWaitingQuitEndsABoxAtOnceAndStaysForTheLoopOutside) {
    // Shown or answered unseen, the box ends with 0 and the quit waits on.
    for (bool scripted : {false, true}) {
        SCOPED_TRACE(scripted ? "scripted" : "unanswered");
        if (scripted) dawnrig::test::answer_message_boxes({IDRETRY});
        PostQuitMessage(7);
        testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBoxA(nullptr, "Retry?", "Dawnrig", MB_RETRYCANCEL), 0);
        testing::internal::GetCapturedStderr();
        MSG msg;
        // Taking the quit out of the queue proves that the box left it there, and lets the next
        // round start without one. It is fatal because msg is filled only on success.
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
        EXPECT_EQ(msg.wParam, 7u);
        // Clears the script, so that an answer left over from the box that the quit ended cannot
        // reach a later one.
        dawnrig::test::answer_message_boxes({});
    }
    testing::internal::CaptureStderr();
    // With the quit gone the same call gives its default, Retry, so the earlier 0 came from the
    // quit alone.
    EXPECT_EQ(MessageBoxA(nullptr, "Retry?", "Dawnrig", MB_RETRYCANCEL), IDRETRY) << "the quit was taken";
    testing::internal::GetCapturedStderr();
}

TEST_F(MessageBoxTest, AScriptedBoxIsShownWithItsButtonsAndAnsweredByThem) {
    struct Case {
        UINT style;
        int scripted;
        std::vector<std::string> buttons;
        std::string default_button;
        int answer;
    } cases[] = {
        {MB_OK | MB_ICONINFORMATION, IDOK, {"OK"}, "OK", IDOK},
        {MB_OK,
         IDCANCEL,
         {"OK"},
         "OK",
         IDCANCEL}, // an answer without its button ends the box as well
        {MB_OKCANCEL | MB_DEFBUTTON2, IDOK, {"OK", "Cancel"}, "Cancel", IDOK},
        {MB_ABORTRETRYIGNORE | MB_ICONHAND,
         IDIGNORE,
         {"&Abort", "&Retry", "&Ignore"},
         "&Abort",
         IDIGNORE},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDNO, {"&Yes", "&No", "Cancel"}, "Cancel", IDNO},
        {MB_YESNO | MB_ICONQUESTION, IDYES, {"&Yes", "&No"}, "&Yes", IDYES},
        {MB_RETRYCANCEL | MB_ICONEXCLAMATION, IDRETRY, {"&Retry", "Cancel"}, "&Retry", IDRETRY},
    };
    HWND owner = Window("owner", 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        dawnrig::test::answer_message_boxes({c.scripted});
        BoxContents seen;
        std::string caption;
        bool owner_enabled = true;
        // The owner's state has to be read here: it is disabled only while the box is open and is
        // enabled again by the time the call returns.
        dawnrig::test::when_modal_idle([&](HWND box) {
            seen = Contents(box);
            caption = Text(box);
            owner_enabled = IsWindowEnabled(owner) != FALSE;
        });
        EXPECT_EQ(MessageBoxA(owner, "Is the alarm to ring?", "Dawnrig", c.style), c.answer);
        EXPECT_EQ(caption, "Dawnrig");
        EXPECT_EQ(seen.text, "Is the alarm to ring?");
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.default_button, c.default_button);
        EXPECT_EQ(seen.focused, c.default_button);
        EXPECT_FALSE(owner_enabled);
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(GetActiveWindow(), owner);
    }
    EXPECT_EQ(dawnrig::test::message_boxes().size(), std::size(cases));
}

TEST_F(MessageBoxTest, EscAndTheCloseBoxAreCancelOrOkOrNothing) {
    struct Case {
        UINT style;
        int answer; // 0: the box stays, and is then answered by its default button
    } cases[] = {{MB_OKCANCEL, IDCANCEL}, {MB_OK, IDOK}, {MB_YESNO, 0}, {MB_YESNOCANCEL, IDCANCEL}};
    for (const Case& c : cases) {
        for (bool close_box : {false, true}) {
            // Packs both loop variables into one number: MB_YESNO is 4, so its close-box round is
            // traced as 4 * 2 + 1 = 9.
            SCOPED_TRACE(c.style * 2 + close_box);
            // Yes is the mark of a box that stayed open. The other three types expect Cancel or
            // OK, so getting Yes from them would mean that the key or the close had no effect.
            dawnrig::test::answer_message_boxes({IDYES});
            dawnrig::test::when_modal_idle([&](HWND box) {
                if (close_box)
                    SendMessageA(box, WM_CLOSE, 0, 0);
                else
                    dawnrig::test::press_key(VK_ESCAPE);
            });
            EXPECT_EQ(MessageBoxA(nullptr, "Text", "Caption", c.style),
                      c.answer != 0 ? c.answer : IDYES);
        }
    }
}

TEST_F(MessageBoxTest, ATaskModalBoxDisablesEveryWindowOfItsThread) {
    HWND first = Window("first", 10);
    HWND second = Window("second", 300);
    // Disabled before the box opens, to show that the box afterwards enables only the windows it
    // disabled itself.
    EnableWindow(second, FALSE);
    HWND third = Window("third", 600);
    std::vector<bool> enabled;
    dawnrig::test::answer_message_boxes({IDOK});
    dawnrig::test::when_modal_idle([&](HWND box) {
        for (HWND h : {first, second, third, box})
            enabled.push_back(IsWindowEnabled(h) != FALSE);
    });
    EXPECT_EQ(MessageBoxA(nullptr, "Out of memory", "Dawnrig", MB_TASKMODAL | MB_ICONERROR), IDOK);
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(IsWindowEnabled(first));
    EXPECT_FALSE(IsWindowEnabled(second)) << "it was disabled before";
    EXPECT_TRUE(IsWindowEnabled(third));
}

TEST_F(MessageBoxTest, AWorkerThreadShowsItsOwnBoxOverTheMainWindow) {
    HWND main_window = Window("main", 10);
    DWORD main_thread = GetCurrentThreadId();
    dawnrig::test::answer_message_boxes({IDOK});
    std::atomic<bool> done = false;
    DWORD box_thread = 0, worker_thread = 0;
    bool main_enabled = true;
    int answer = 0;
    dawnrig::test::when_modal_idle([&](HWND box) {
        box_thread = GetWindowThreadProcessId(box, nullptr);
        main_enabled = IsWindowEnabled(main_window) != FALSE;
    });
    // The worker's plain variables are written before done is set and read by the main thread only
    // after join, which gives them their order.
    std::thread worker([&] {
        worker_thread = GetCurrentThreadId();
        answer =
            MessageBoxA(main_window, "Alarm is active!", "Dawnrig", MB_OK | MB_ICONINFORMATION);
        // The flag must be set before the message is posted. The other way round, the main thread
        // could wake, still find it false and wait again with no message left to come.
        done = true;
        PostThreadMessageA(main_thread, WM_NULL, 0, 0);
    });
    // The main thread answers what the worker sends it (enabling its
    // window) while it waits.
    while (!done) {
        dawnrig::test::pump();
        // Checked again because pump may have just removed the worker's WM_NULL. If it did, done
        // was already set and waiting would have nothing to wake it. If done is set after this
        // check, the post that follows ends the wait.
        if (!done) WaitMessage();
    }
    worker.join();
    // The loop can end on the flag before the WM_NULL has arrived, so this takes whatever is still
    // queued.
    dawnrig::test::pump();
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(box_thread, worker_thread);
    EXPECT_NE(box_thread, main_thread);
    EXPECT_FALSE(main_enabled);
    EXPECT_TRUE(IsWindowEnabled(main_window));
    EXPECT_EQ(GetForegroundWindow(), main_window) << "the keyboard goes back to the owner";
    std::vector<dawnrig::test::MessageBoxRecord> boxes = dawnrig::test::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Alarm is active!");
    EXPECT_EQ(boxes[0].answer, IDOK);
}

TEST_F(MessageBoxTest, TheTimersOfTheThreadRunWhileABoxIsOpen) {
    HWND owner = Window("owner", 10);
    SetTimer(owner, 115, 1000, nullptr);
    dawnrig::test::answer_message_boxes({IDOK});
    // Returning true asks for another call. Each step moves the virtual clock by one timer period,
    // so the count goes 0, 1, 2, 3, and the next call returns false and leaves the box to its
    // scripted OK.
    dawnrig::test::while_modal_idle([&](HWND) {
        if (owner_ticks == 3) return false;
        dawnrig::test::advance_clock(1000);
        return true;
    });
    EXPECT_EQ(MessageBoxA(owner, "Tick", "Dawnrig", MB_OK), IDOK);
    EXPECT_EQ(owner_ticks, 3);
}

TEST_F(MessageBoxTest, ABoxRendersForTheEye) {
    struct Case {
        UINT style;
        const char* file;
        const char* text;
    } cases[] = {
        {MB_ICONERROR | MB_RETRYCANCEL, "message_box_error.png",
         "Not enough memory to carry on. Close some programs and try again, or cancel to end "
         "Dawnrig."},
        {MB_ICONINFORMATION, "message_box_information.png", "Alarm is active!"},
        {MB_ICONQUESTION | MB_YESNOCANCEL, "message_box_question.png", "Save the changes?"},
        {MB_ICONEXCLAMATION | MB_OK, "message_box_warning.png", "Sound device is not installed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dawnrig::test::answer_message_boxes({IDCANCEL});
        bool saved = false;
        COLORREF under_icon = 0;
        dawnrig::test::when_modal_idle([&](HWND box) {
            // Lets the box paint before its pixels are read.
            dawnrig::test::pump();
            // Reads the point 27, 27, which would show the plain face colour if no icon were drawn
            // there.
            under_icon = dawnrig::test::pixel(box, 11 + 16, 11 + 16);
            saved =
                dawnrig::test::save_window_png(box, dawnrig::test::artifact_dir() + "/" + c.file);
        });
        MessageBoxA(nullptr, c.text, "Dawnrig", c.style);
        // Starts false, so it also proves that the callback ran; under_icon starts at 0, which
        // differs from a grey face even without a box.
        EXPECT_TRUE(saved);
        EXPECT_NE(under_icon, GetSysColor(COLOR_3DFACE)) << "the icon is drawn";
    }
}

// A word wider than a line (a long file name, a command without spaces)
// is broken where it reaches the edge: the box stays on the screen and
// shows the whole text.
TEST_F(MessageBoxTest, AWordTooLongForALineIsBrokenSoThatTheBoxFitsTheScreen) {
    // Has no space in it, so wrapping between words cannot help.
    std::string name(400, 'w');
    for (const std::string& text : {"File " + name + "\nnot found.", "Cannot execute \"" + name + "\"."}) {
        dawnrig::test::answer_message_boxes({IDOK});
        RECT box{}, label{};
        int label_lines = 0;
        dawnrig::test::when_modal_idle([&](HWND b) {
            dawnrig::test::pump();
            GetWindowRect(b, &box);
            HWND text_control = GetDlgItem(b, 0xFFFF);
            GetClientRect(text_control, &label);
            // The rows of the label that hold ink: the text reaches its last line.
            int last_ink = -1;
            for (int y = 0; y < label.bottom; ++y)
                for (int x = 0; x < label.right; ++x)
                    if (dawnrig::test::pixel(text_control, x, y) == GetSysColor(COLOR_WINDOWTEXT)) last_ink = y;
            // Holds the pixel row of the lowest ink, not a number of lines; it is -1 when no ink
            // was found.
            label_lines = last_ink;
        });
        MessageBoxA(nullptr, text.c_str(), "Dawnrig", MB_ICONERROR);
        EXPECT_GE(box.left, 0) << text.substr(0, 20);
        EXPECT_LE(box.right, GetSystemMetrics(SM_CXSCREEN)) << text.substr(0, 20);
        // The lowest ink must lie in the bottom 12 rows: in a label 60 high, at row 48 or below.
        EXPECT_GT(label_lines, label.bottom - 13) << "the last line is drawn";
    }
}

TEST_F(MessageBoxTest, TheCaptionHasNoIconAndItsTitleStartsAtTheFramesMargin) {
    dawnrig::test::answer_message_boxes({IDOK});
    int ink_left = -1;
    int frame_left = -1;
    dawnrig::test::when_modal_idle([&](HWND box) {
        dawnrig::test::pump();
        dawnrig::test::save_window_png(box, dawnrig::test::artifact_dir() + "/message_box_caption.png");
        RECT window{}, client{};
        GetWindowRect(box, &window);
        GetClientRect(box, &client);
        POINT origin{0, 0};
        ClientToScreen(box, &origin);
        // The client origin less the window's corner gives the frame's width on the left and,
        // below, the height of frame and caption together.
        frame_left = origin.x - window.left;
        int caption_bottom = origin.y - window.top;
        int caption_top = caption_bottom - GetSystemMetrics(SM_CYCAPTION);
        // The window's own pixels, frame and all.
        layer::WindowPtr w = layer::find_window(box);
        // A failure here leaves only the callback. ink_left then stays -1, and the check after the
        // box fails as well.
        ASSERT_TRUE(w && w->surface);
        auto at = [&](int x, int y) { return w->surface->pixel(x, y); };
        // The bar's colour is what stands at its left end; the title is what differs.
        COLORREF bar = at(frame_left, caption_top + 2);
        // Goes column by column from the left, so the first differing pixel gives the title's left
        // edge. Setting ink_left ends the outer loop, and the break ends the inner one.
        for (int x = frame_left; x < frame_left + 60 && ink_left < 0; ++x)
            for (int y = caption_top + 2; y < caption_bottom - 2; ++y)
                if (at(x, y) != bar) {
                    ink_left = x;
                    break;
                }
    });
    MessageBoxA(nullptr, "Alarm is active!", "Dawnrig", MB_OK | MB_ICONINFORMATION);
    ASSERT_GE(ink_left, 0) << "the title is drawn";
    // Where the small icon would stand, not after the room it would take.
    EXPECT_LE(ink_left - frame_left, 4) << "a gap before the title";
}

// The trace's file is chosen once per process, so a fresh one writes it.
TEST_F(MessageBoxTest, EveryBoxLeavesATraceLine) {
    // This style runs the test program again for the child, which therefore has not yet chosen its
    // trace file when the variable is set. The variable must be set before the first box.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string path = dawnrig::test::artifact_dir() + "/message_box_trace.txt";
    // Removes the file of an earlier run, whose lines would otherwise be read back as well.
    std::remove(path.c_str());
    EXPECT_EXIT(
        {
            setenv("DAWNRIG_TRACE", path.c_str(), 1);
            MessageBoxA(nullptr, "Two\nlines", "Dawnrig",
                        MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION);
            dawnrig::test::answer_message_boxes({IDRETRY});
            MessageBoxA(nullptr, "Tab\there", "Error box",
                        MB_RETRYCANCEL | MB_TASKMODAL | MB_ICONERROR);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    std::ifstream in(path);
    std::vector<std::string> boxes;
    for (std::string line; std::getline(in, line);) {
        size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        // Drops the field before the first tab and keeps only the message box lines, so other
        // trace output does not matter.
        if (line.compare(tab + 1, 7, "msgbox\t") == 0) boxes.push_back(line.substr(tab + 1));
    }
    // The style is the sum of its flags: 0x4 + 0x20 + 0x100 = 0x124, and 0x5 + 0x10 + 0x2000 =
    // 0x2015. Breaks and tabs in the text are written as escapes, so that tabs still separate the
    // fields. The last field is the answer: 7 is the default No, 4 the scripted Retry.
    EXPECT_EQ(boxes, (std::vector<std::string>{"msgbox\tDawnrig\t0x124\tTwo\\nlines\t7",
                                               "msgbox\tError box\t0x2015\tTab\\there\t4"}));
}

} // namespace
