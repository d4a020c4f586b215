// Global hot keys: registration by window and id, one holder per
// combination, WM_HOTKEY on a press, and the registrations of windows
// that are gone.
#include "dawnrig_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Filled by RecordingProc, which both windows share; the hwnd kept in each entry tells them apart.
std::vector<MSG> received;

// Records the message and still passes it on, so the windows otherwise behave as plain ones.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_HOTKEY) received.push_back(MSG{hwnd, msg, wp, lp, 0, {}});
    return DefWindowProcA(hwnd, msg, wp, lp);
}

class HotKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        dawnrig::test::reset();
        received.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "HotKeysTest";
        RegisterClassA(&wc);
        a = CreateWindowExA(0, "HotKeysTest", "a", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        b = CreateWindowExA(0, "HotKeysTest", "b", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(a && b);
    }
    void TearDown() override { dawnrig::test::reset(); }
    HWND a = nullptr, b = nullptr;
};

TEST_F(HotKeysTest, APressPostsWmHotKeyWithTheIdModifiersAndKey) {
    // MOD_NOREPEAT is an option of the registration, not part of the combination: the press below
    // leaves it out, and neither lParam nor the list of hot keys shows it.
    ASSERT_TRUE(RegisterHotKey(a, 0x0641, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'A'));
    ASSERT_TRUE(RegisterHotKey(b, 7, MOD_SHIFT, VK_F5));
    EXPECT_TRUE(dawnrig::test::press_hotkey(MOD_CONTROL | MOD_ALT, 'A'));
    EXPECT_TRUE(dawnrig::test::press_hotkey(MOD_SHIFT, VK_F5));
    EXPECT_FALSE(dawnrig::test::press_hotkey(MOD_CONTROL, 'A')) << "other modifiers, another combination";
    // There is no pump in between, so both messages must have reached the windows by the time
    // press_hotkey returns.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].hwnd, a);
    EXPECT_EQ(received[0].wParam, 0x0641u);
    EXPECT_EQ(received[0].lParam, MAKELPARAM(MOD_CONTROL | MOD_ALT, 'A'));
    EXPECT_EQ(received[1].hwnd, b);
    EXPECT_EQ(received[1].wParam, 7u);
    auto keys = dawnrig::test::hotkeys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].modifiers, static_cast<UINT>(MOD_CONTROL | MOD_ALT));
}

TEST_F(HotKeysTest, ACombinationOrIdAlreadyTakenIsRefused) {
    ASSERT_TRUE(RegisterHotKey(a, 1, MOD_ALT, 'Q'));
    dawnrig::test::hold_hotkey_elsewhere(MOD_ALT, 'W');
    struct Case {
        HWND hwnd;
        int id;
        UINT modifiers;
        UINT vk;
    };
    // Each row clashes in one respect only: the first, second and fourth use a free id, the third
    // a free combination.
    const Case refused[] = {
        {b, 2, MOD_ALT, 'Q'}, // the combination, by another window
        {a, 2, MOD_ALT, 'Q'}, // the combination, by the same window
        {a, 1, MOD_ALT, 'E'}, // the window's id
        {a, 3, MOD_ALT, 'W'}, // held by another program
    };
    for (const Case& c : refused) {
        // Cleared so that the error of the case before cannot pass for this one's.
        SetLastError(0);
        EXPECT_FALSE(RegisterHotKey(c.hwnd, c.id, c.modifiers, c.vk)) << c.id;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
    }
    // Alt+E was part of a refused call above, so this also shows that a refusal reserves nothing.
    EXPECT_TRUE(RegisterHotKey(b, 1, MOD_ALT, 'E')) << "ids are per window";
    EXPECT_FALSE(UnregisterHotKey(a, 9));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_NOT_REGISTERED));
    ASSERT_TRUE(UnregisterHotKey(a, 1));
    // The same call as the first one refused; only the release of Alt+Q in between makes it
    // succeed.
    EXPECT_TRUE(RegisterHotKey(b, 2, MOD_ALT, 'Q')) << "free again";
}

TEST_F(HotKeysTest, TheHotKeysOfADestroyedWindowGo) {
    ASSERT_TRUE(RegisterHotKey(a, 1, MOD_WIN, 'D'));
    DestroyWindow(a);
    EXPECT_TRUE(dawnrig::test::hotkeys().empty());
    EXPECT_TRUE(RegisterHotKey(b, 1, MOD_WIN, 'D'));
    // The combination is free, so the refusal can only come from the window being gone.
    EXPECT_FALSE(RegisterHotKey(a, 2, MOD_WIN, 'E'));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

} // namespace
