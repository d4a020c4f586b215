// Mouse and keyboard through the input path: the window under the mouse,
// capture, double clicks, the cursor message, focus and characters.
#include "dawnrig_test.h"
#include "user/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The log that InputProc appends to and the tests compare, in order of arrival. It is global
// because a window procedure has no access to the fixture. Tests clear it before the part they
// check, as several of them index into it.
std::vector<std::string> seen;

// The window's title serves as its name in the log. Text beyond 31 characters is cut.
std::string Name(HWND hwnd) {
    char text[32] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// Logs the messages of the "top" and "child" windows. The label has the system's static class, so
// nothing sent to it appears in the log.
LRESULT CALLBACK InputProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Writes an entry such as "child down 5,6 mk1": client coordinates, then the button and key
    // flags from wp, where 1 is the left button. The coordinates are read as signed, since a
    // captured mouse can lie left of or above the window.
    auto at = [&](const char* what) {
        seen.push_back(Name(hwnd) + " " + what + " " + std::to_string(GET_X_LPARAM(lp)) + "," +
                       std::to_string(GET_Y_LPARAM(lp)) + " mk" + std::to_string(wp));
    };
    switch (msg) {
    case WM_LBUTTONDOWN: at("down"); return 0;
    case WM_LBUTTONUP: at("up"); return 0;
    case WM_LBUTTONDBLCLK: at("dblclk"); return 0;
    case WM_RBUTTONUP: at("rup"); return 0;
    case WM_MOUSEMOVE: at("move"); return 0;
    // Logs the hit-test code and the mouse message that caused it: 1 is the client area, 513 a
    // left press, 514 its release. Returning TRUE ends the handling here; DefWindowProc would
    // offer a child's message to its parent first and add a second entry.
    case WM_SETCURSOR: seen.push_back(Name(hwnd) + " setcursor " + std::to_string(LOWORD(lp)) + " " + std::to_string(HIWORD(lp))); return TRUE;
    case WM_KEYDOWN: seen.push_back(Name(hwnd) + " key " + std::to_string(wp)); return 0;
    case WM_CHAR: seen.push_back(Name(hwnd) + " char " + std::string(1, static_cast<char>(wp))); return 0;
    case WM_SETFOCUS: seen.push_back(Name(hwnd) + " setfocus"); return 0;
    case WM_KILLFOCUS: seen.push_back(Name(hwnd) + " killfocus"); return 0;
    }
    // Creation depends on this default: a window whose WM_NCCREATE is answered with 0 is not
    // created.
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// The popup has no border, so its client area starts at its corner. The child sits at 20, 30 in it
// and the label at 100, 30; the expected coordinates follow from these offsets.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        dawnrig::test::reset();
        // With a virtual clock the time between two clicks is set by the test and not by the speed
        // of the machine.
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 0, 0));
        // Registering a class name twice fails, so the static runs this once per process and later
        // tests reuse the result.
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = InputProc;
            wc.lpszClassName = "InputWindow";
            bool a = RegisterClassA(&wc) != 0;
            // The second class differs only in its name and in CS_DBLCLKS, without which a window
            // gets a second plain press.
            wc.style = CS_DBLCLKS;
            wc.lpszClassName = "DoubleClickWindow";
            return a && RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        top = CreateWindowExA(0, "InputWindow", "top", WS_POPUP | WS_VISIBLE, 200, 100, 200, 150, nullptr, nullptr,
                              nullptr, nullptr);
        child = CreateWindowExA(0, "DoubleClickWindow", "child", WS_CHILD | WS_VISIBLE, 20, 30, 50, 40, top, nullptr,
                                nullptr, nullptr);
        label = CreateWindowExA(0, "static", "label", WS_CHILD | WS_VISIBLE, 100, 30, 50, 20, top, nullptr, nullptr,
                                nullptr);
        // Messages from creating the windows are handled first and then cleared, so each test
        // starts with an empty log.
        dawnrig::test::pump();
        seen.clear();
    }
    void TearDown() override { dawnrig::test::reset(); }

    HWND top = nullptr, child = nullptr, label = nullptr;
};

// Each press and release is preceded by its cursor message, so one click makes four entries and
// the press is at index 1. The release reports mk0 because the button is already up.
TEST_F(InputTest, AClickGoesToTheDeepestWindowUnderIt) {
    dawnrig::test::click(child, 5, 6);
    EXPECT_EQ(seen, (std::vector<std::string>{"child setcursor 1 513", "child down 5,6 mk1", "child setcursor 1 514",
                                              "child up 5,6 mk0"}));
}

TEST_F(InputTest, TransparentStaticsPassTheMouseToTheirParent) {
    dawnrig::test::click(label, 1, 1);
    ASSERT_EQ(seen.size(), 4u);
    // A plain static control answers the hit test as transparent. Point 1, 1 in the label is 100 +
    // 1, 30 + 1 in the parent.
    EXPECT_EQ(seen[1], "top down 101,31 mk1");
}

TEST_F(InputTest, CaptureKeepsTheMouseOutsideTheWindow) {
    dawnrig::test::mouse_down(child, 5, 5);
    SetCapture(child);
    seen.clear();
    // Point 150, 120 of the popup is 130, 90 for the child, well outside its 50 x 40 area. While
    // the mouse is captured no cursor messages come, hence just two entries.
    dawnrig::test::mouse_move(top, 150, 120);
    dawnrig::test::mouse_up(top, 150, 120);
    EXPECT_EQ(seen, (std::vector<std::string>{"child move 130,90 mk1", "child up 130,90 mk0"}));
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleAndQuickPresses) {
    dawnrig::test::double_click(child, 5, 5);
    // The first click fills entries 0 to 3 and the second press's cursor message is 4, so index 5
    // is the second press. The log must be cleared before each pair for this to hold.
    EXPECT_EQ(seen[5], "child dblclk 5,5 mk1");
    seen.clear();
    dawnrig::test::double_click(top, 5, 5);
    EXPECT_EQ(seen[5], "top down 5,5 mk1") << "the class has no CS_DBLCLKS";
    seen.clear();
    dawnrig::test::click(child, 5, 5);
    // 600 ms is longer than the default double-click time of 500 ms.
    dawnrig::test::advance(600);
    dawnrig::test::click(child, 5, 5);
    EXPECT_EQ(seen[5], "child down 5,5 mk1") << "too slow for a double click";
}

TEST_F(InputTest, ADisabledChildLeavesTheClickToItsParentAndADisabledWindowDropsIt) {
    EnableWindow(child, FALSE);
    dawnrig::test::click(child, 5, 5);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1], "top down 25,35 mk1");
    seen.clear();
    // With the popup disabled too there is no parent to take the click, and not even a cursor
    // message is logged.
    EnableWindow(top, FALSE);
    dawnrig::test::click(top, 5, 5);
    EXPECT_TRUE(seen.empty());
}

TEST_F(InputTest, KeysGoToTheFocusAndMakeCharacters) {
    SetFocus(child);
    EXPECT_EQ(GetFocus(), child);
    // Focus can be on a child, but the active window is its top-level parent.
    EXPECT_EQ(GetActiveWindow(), top);
    seen.clear();
    // Shift makes a key entry but no character. The key code of a letter is the same with or
    // without it; only the character changes, "A" while it is held and "b" after its release. Key
    // releases are not logged.
    dawnrig::test::key_down(VK_SHIFT);
    dawnrig::test::press_key('A');
    dawnrig::test::key_up(VK_SHIFT);
    dawnrig::test::press_key('B');
    dawnrig::test::press_key(VK_RETURN);
    EXPECT_EQ(seen, (std::vector<std::string>{"child key 16", "child key 65", "child char A", "child key 66",
                                              "child char b", "child key 13", "child char \r"}));
    seen.clear();
    SetFocus(top);
    // The window losing the focus is told before the one gaining it.
    EXPECT_EQ(seen, (std::vector<std::string>{"child killfocus", "top setfocus"}));
}

// The backend hands in what the desktop's layout typed: its UTF-8 bytes
// come as WM_CHARs, lead byte first; presses alike in key, flags and time
// (the virtual clock stands) keep their own texts, in order; an empty text
// (a dead key) types nothing.
TEST_F(InputTest, TextThatTheLayoutTypedComesAsItsUtf8BytesInOrder) {
    SetFocus(child);
    seen.clear();
    layer::input::key_event(VK_OEM_4, true, std::string("\xC3\xBC"));
    layer::input::key_event(VK_OEM_4, false);
    layer::input::key_event('Q', true, std::string("@"));
    layer::input::key_event('Q', false);
    layer::input::key_event('Q', true, std::string("q"));
    layer::input::key_event('Q', false);
    layer::input::key_event(VK_OEM_PLUS, true, std::string());
    layer::input::key_event(VK_OEM_PLUS, false);
    dawnrig::test::pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"child key 219", "child char \xC3", "child char \xBC", "child key 81",
                                              "child char @", "child key 81", "child char q", "child key 187"}));
}

// Alt let go while another program had the keyboard: the desktop's word
// of the keyboard's state sets it up at once for GetAsyncKeyState and, in
// order, for the thread, with no message; the next key is a plain one.
TEST_F(InputTest, TheKeyboardsStateSetsTheKeysThatWentUpOrDownUnseen) {
    SetFocus(child);
    dawnrig::test::key_down(VK_MENU);
    EXPECT_NE(GetKeyState(VK_MENU) & 0x8000, 0);
    seen.clear();
    layer::input::KeyboardState state;
    state.caps_lock = true;
    layer::input::keyboard_state(state, true);
    EXPECT_EQ(GetAsyncKeyState(VK_MENU), 0);
    EXPECT_NE(GetKeyState(VK_MENU) & 0x8000, 0) << "the thread's state moves in order with its input";
    dawnrig::test::pump();
    EXPECT_EQ(GetKeyState(VK_MENU) & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
    EXPECT_TRUE(seen.empty());
    dawnrig::test::press_key('A');
    EXPECT_EQ(seen, (std::vector<std::string>{"child key 65", "child char A"}));

    // Modifiers held down unseen are down, without locks the toggles stay.
    state = layer::input::KeyboardState{};
    state.shift = state.control = true;
    layer::input::keyboard_state(state, false);
    dawnrig::test::pump();
    EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_NE(GetKeyState(VK_CONTROL) & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
    layer::input::keyboard_state(layer::input::KeyboardState{}, true);
    dawnrig::test::pump();
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
}

// A list dropped down holds the capture and closes on Esc, as a combo
// box's does.
LRESULT CALLBACK DropDownProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_KEYDOWN && wp == VK_ESCAPE) {
        ReleaseCapture();
        ShowWindow(hwnd, SW_HIDE);
        return 0;
    }
    if (msg == WM_LBUTTONDOWN || msg == WM_NCLBUTTONDOWN) seen.push_back(Name(hwnd) + " down");
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Input that came while the capture was held and is taken after the key
// that ended it: the click is the window's under it, as the thread sees
// the windows when it takes the click, not as they were when it came.
TEST_F(InputTest, AClickAfterAKeyThatEndedTheCaptureGoesToTheWindowUnderIt) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DropDownProc;
    wc.lpszClassName = "DropDownList";
    RegisterClassA(&wc);
    HWND list = CreateWindowExA(WS_EX_TOPMOST, "DropDownList", "list", WS_POPUP | WS_VISIBLE, 500, 400, 80, 60,
                                top, nullptr, nullptr, nullptr);
    SetFocus(list);
    SetCapture(list);
    dawnrig::test::pump();
    seen.clear();

    POINT at{5, 6};
    ClientToScreen(child, &at);
    layer::input::key_event(VK_ESCAPE, true);
    layer::input::mouse_event(WM_LBUTTONDOWN, at, MK_LBUTTON);
    layer::input::mouse_event(WM_LBUTTONUP, at, 0);
    dawnrig::test::pump();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(IsWindowVisible(list));
    std::vector<std::string> clicks;
    for (const std::string& s : seen)
        if (s.find(" down") != std::string::npos || s.find(" up") != std::string::npos) clicks.push_back(s);
    EXPECT_EQ(clicks, (std::vector<std::string>{"child down 5,6 mk1", "child up 5,6 mk0"}));
    DestroyWindow(list);
}

} // namespace
