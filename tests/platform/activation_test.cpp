// Activation: a window that a modal box disabled hands it to the box,
// whether it is asked for, clicked or focused by the desktop; another
// program taking the keyboard deactivates the program's window (and the
// program) until the keyboard comes back.
#include "dawnrig_test.h"
#include "template_bytes.h"
#include "user/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both procedures append here in the order messages arrive, so a test compares the exact sequence.
// SetUp empties it last, which leaves out the owner's own first activation.
std::vector<std::string> seen;

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ACTIVATE: seen.push_back(LOWORD(wp) == WA_INACTIVE ? "owner inactive" : "owner active"); break;
    case WM_ACTIVATEAPP: seen.push_back(wp ? "app active" : "app inactive"); break;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// TRUE for WM_INITDIALOG lets the dialog manager place the focus. WM_ACTIVATE is logged but still
// answered FALSE, so the default handling goes on.
INT_PTR CALLBACK BoxProc(HWND, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_ACTIVATE) seen.push_back(LOWORD(wp) == WA_INACTIVE ? "box inactive" : "box active");
    return FALSE;
}

class ActivationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        WNDCLASSA wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ActivationOwner";
        RegisterClassA(&wc);
        owner = CreateWindowExA(0, "ActivationOwner", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
        ShowWindow(owner, SW_SHOW);
        // Delivers what showing the window queued before the log is cleared; otherwise those
        // messages could turn up in the test's own sequence.
        dawnrig::test::pump();
        seen.clear();
    }
    void TearDown() override {
        DestroyWindow(owner);
        dawnrig::test::pump();
    }
    HWND owner = nullptr;
};

TEST_F(ActivationTest, AnotherProgramTakingTheKeyboardDeactivatesTheWindowUntilItComesBack) {
    ASSERT_EQ(GetActiveWindow(), owner);
    layer::input::desktop_focus(nullptr);
    dawnrig::test::pump();
    EXPECT_EQ(GetActiveWindow(), nullptr);
    // Order matters: the window hears of the loss before the program does, and on return the
    // program comes first.
    EXPECT_EQ(seen, (std::vector<std::string>{"owner inactive", "app inactive"}));
    seen.clear();
    layer::input::desktop_focus(owner);
    dawnrig::test::pump();
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(seen, (std::vector<std::string>{"app active", "owner active"}));
}

// The desktop's word that the keyboard left (a closed window's focus fell
// to the root) is taken after the program asked to be in front, as the
// tray's menu asks when it opens: the program stays active.
TEST_F(ActivationTest, TheDesktopsWordOlderThanTheProgramsRequestToBeInFrontIsStale) {
    ASSERT_EQ(GetActiveWindow(), owner);
    layer::input::desktop_focus(nullptr);
    SetForegroundWindow(owner);
    dawnrig::test::pump();
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetForegroundWindow(), owner);
    EXPECT_EQ(seen, std::vector<std::string>{}) << "no deactivation";
    // Newer than the request, it counts.
    layer::input::desktop_focus(nullptr);
    dawnrig::test::pump();
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(ActivationTest, AWindowThatAModalBoxDisabledHandsActivationToTheBox) {
    // The box lies beside its owner, so that a click on the owner is the owner's.
    dawnrig::test::TemplateBytes t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 50, "Box", 0, 220, 20);
    HWND box = nullptr;
    std::vector<HWND> active;
    std::vector<std::string> during;
    // Set before the box is opened, because DialogBoxIndirectParamA returns only after EndDialog.
    // The callback just records; the checks follow once the box is gone.
    dawnrig::test::when_modal_idle([&](HWND dialog) {
        box = dialog;
        SetActiveWindow(owner);
        active.push_back(GetActiveWindow());
        SetForegroundWindow(owner);
        active.push_back(GetForegroundWindow());
        // Takes activation away first, so the box found active afterwards was activated by the
        // focus on the owner and not left over.
        layer::input::desktop_focus(nullptr);
        dawnrig::test::pump();
        active.push_back(GetActiveWindow());
        layer::input::desktop_focus(owner);
        dawnrig::test::pump();
        active.push_back(GetActiveWindow());
        layer::input::desktop_focus(nullptr);
        dawnrig::test::pump();
        dawnrig::test::click(owner, 20, 20);
        active.push_back(GetActiveWindow());
        // Copied before EndDialog, since closing the box rightly activates the owner again and may
        // log it.
        during = seen;
        EndDialog(dialog, 1);
    });
    EXPECT_EQ(DialogBoxIndirectParamA(GetModuleHandleA(nullptr), t.get(), owner, BoxProc, 0), 1);
    ASSERT_NE(box, nullptr);
    // In order: SetActiveWindow, SetForegroundWindow, focus lost, desktop focus on the owner,
    // click on the owner.
    EXPECT_EQ(active, (std::vector<HWND>{box, box, nullptr, box, box}));
    EXPECT_EQ(GetActiveWindow(), owner);
    for (const std::string& s : during) EXPECT_NE(s, "owner active") << "while the box was open";
}

// A box over the owner shown from a dialog of the same owner, which the
// user then activates and closes: the activation goes back to the box, not
// to the owner that the box holds disabled, and the box keeps the keys.
TEST_F(ActivationTest, ADialogClosedUnderABoxOfItsOwnerHandsActivationToTheBox) {
    dawnrig::test::TemplateBytes t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 50, "Sheet", 0, 220, 20);
    HWND sheet = nullptr, box = nullptr, after = nullptr;
    bool owner_enabled = true;
    dawnrig::test::answer_message_boxes({IDOK});
    dawnrig::test::when_modal_idle([&](HWND dialog) {
        sheet = dialog;
        MessageBoxA(owner, "Cannot execute", "Owner", MB_ICONERROR);
    });
    dawnrig::test::when_modal_idle([&](HWND dialog) {
        box = dialog;
        SetActiveWindow(sheet);
        EndDialog(sheet, 1);
        after = GetActiveWindow();
        owner_enabled = IsWindowEnabled(owner) != FALSE;
    });
    EXPECT_EQ(DialogBoxIndirectParamA(GetModuleHandleA(nullptr), t.get(), owner, BoxProc, 0), 1);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box, sheet);
    EXPECT_EQ(after, box) << "the owner is disabled while its box is open";
    EXPECT_FALSE(owner_enabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

} // namespace
