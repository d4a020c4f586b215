// FindWindowA and FindWindowExA, over the program's windows and over the
// taskbar's windows that the layer provides on the headless backend.
#include "dawnrig_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test starts and ends with a reset. The tests leave most of their windows undestroyed and
// rely on that, so a "FindMe" window left from one test would spoil the searches by class in the
// next.
class FindWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dawnrig::test::reset();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "FindMe";
        // The static makes the registration run once per process: a second RegisterClassA of the
        // same name would fail and give 0. Later fixtures copy the kept atom, so the class has to
        // outlive the resets between tests.
        static ATOM registered = RegisterClassA(&wc);
        atom = registered;
    }
    void TearDown() override { dawnrig::test::reset(); }

    // Without WS_VISIBLE the window stays hidden, so the searches must find windows that are not
    // shown.
    static HWND top(const char* title) {
        return CreateWindowExA(0, "FindMe", title, WS_POPUP, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr);
    }
    static HWND child(HWND parent, const char* cls, const char* title) {
        return CreateWindowExA(0, cls, title, WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    }

    ATOM atom = 0;
};

TEST_F(FindWindowTest, TopLevelWindowsByClassAndTitleWithoutRegardToCase) {
    HWND one = top("One");
    HWND two = top("Two");
    EXPECT_EQ(FindWindowA("FindMe", "Two"), two);
    EXPECT_EQ(FindWindowA("findme", "ONE"), one);
    EXPECT_EQ(FindWindowA(nullptr, "one"), one);
    EXPECT_EQ(FindWindowA("FindMe", nullptr), two) << "the topmost first";
    // The search starts below the window given and leaves that window out: after `two` comes
    // `one`, after `one` nothing.
    EXPECT_EQ(FindWindowExA(nullptr, two, "FindMe", nullptr), one) << "then the next one down";
    EXPECT_EQ(FindWindowExA(nullptr, one, "FindMe", nullptr), nullptr);
    EXPECT_EQ(FindWindowA("FindMe", "Three"), nullptr);
    EXPECT_EQ(FindWindowA("NoSuchClass", nullptr), nullptr);
    DestroyWindow(two);
    EXPECT_EQ(FindWindowA("FindMe", nullptr), one);
}

TEST_F(FindWindowTest, ClassByAtom) {
    HWND one = top("One");
    ASSERT_NE(atom, 0);
    EXPECT_EQ(FindWindowA(MAKEINTATOM(atom), "One"), one);
    // The title alone would match, so a null here shows that the atom is really compared.
    EXPECT_EQ(FindWindowA(MAKEINTATOM(atom + 1), "One"), nullptr);
}

TEST_F(FindWindowTest, ChildrenOfAParentOnly) {
    HWND parent = top("Parent");
    HWND first = child(parent, "Static", "first");
    HWND second = child(parent, "Static", "second");
    HWND grandchild = child(first, "Static", "deep");
    // Children are found in the order of their creation, the reverse of the top-level windows
    // above, where the newest comes first.
    EXPECT_EQ(FindWindowExA(parent, nullptr, "Static", nullptr), first);
    EXPECT_EQ(FindWindowExA(parent, first, "static", nullptr), second);
    EXPECT_EQ(FindWindowExA(parent, second, "Static", nullptr), nullptr);
    EXPECT_EQ(FindWindowExA(parent, nullptr, nullptr, "SECOND"), second);
    EXPECT_EQ(FindWindowExA(parent, nullptr, nullptr, "deep"), nullptr) << "only direct children";
    EXPECT_EQ(FindWindowExA(first, nullptr, nullptr, "deep"), grandchild);
    EXPECT_EQ(FindWindowA(nullptr, "first"), nullptr) << "children are not top-level windows";

    // Cleared so that the code read below can only come from the failing call.
    SetLastError(0);
    EXPECT_EQ(FindWindowExA(reinterpret_cast<HWND>(uintptr_t{0x9990}), nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(FindWindowTest, TaskbarAndItsNotificationAreaAreThere) {
    HWND taskbar = FindWindowA("Shell_TrayWnd", nullptr);
    // Stops here because a null parent would turn the next search into one of top-level windows.
    ASSERT_NE(taskbar, nullptr);
    HWND area = FindWindowExA(taskbar, nullptr, "TrayNotifyWnd", nullptr);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(FindWindowA("shell_traywnd", nullptr), taskbar);

    RECT bar, notify;
    ASSERT_TRUE(GetWindowRect(taskbar, &bar));
    ASSERT_TRUE(GetWindowRect(area, &notify));
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(bar.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(bar.bottom - bar.top, 28);
    RECT inside;
    // The intersection equals `notify` only when `notify` lies wholly inside `bar`.
    EXPECT_TRUE(IntersectRect(&inside, &bar, &notify) && EqualRect(&inside, &notify)) << "within the strip";
    EXPECT_GT(notify.left, (bar.left + bar.right) / 2) << "at its right";
    EXPECT_TRUE(IsChild(taskbar, area));
    char name[32];
    GetClassNameA(area, name, sizeof name);
    EXPECT_EQ(std::string(name), "TrayNotifyWnd");
}

TEST_F(FindWindowTest, TaskbarIsNotTheProgramsAndStaysOutOfItsWay) {
    HWND taskbar = FindWindowA("Shell_TrayWnd", nullptr);
    ASSERT_NE(taskbar, nullptr);
    EXPECT_NE(GetWindowThreadProcessId(taskbar, nullptr), GetCurrentThreadId());
    EXPECT_FALSE(IsWindowVisible(taskbar)) << "neither painted nor hit by the mouse";
    // Ten pixels above the screen's bottom is inside the 28 pixel strip, so the taskbar would be
    // hit there if it were visible.
    EXPECT_NE(WindowFromPoint(POINT{500, GetSystemMetrics(SM_CYSCREEN) - 10}), taskbar);
    // Its thread answers what is sent to it.
    char text[16] = "x";
    // The buffer starts as "x", so an empty string afterwards shows that it was written to and not
    // just left alone.
    EXPECT_EQ(GetWindowTextA(taskbar, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    // An extra reset in the middle of the test: the handle found before it must stay valid and be
    // the one found again.
    dawnrig::test::reset();
    EXPECT_TRUE(IsWindow(taskbar)) << "reset leaves the taskbar";
    EXPECT_EQ(FindWindowA("Shell_TrayWnd", nullptr), taskbar);
}

} // namespace
