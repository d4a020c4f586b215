// Windows: the messages of creation and destruction, subclassing, window
// data, the non-client area, visibility and painting into the surfaces.
#include "dawnrig_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// These tests create real windows through the Win32 calls and check the messages, handles,
// rectangles and pixels that come back. The windows share one class, whose procedure appends a
// line to this list for the messages it tracks and hands the rest to DefWindowProcA. The fixture
// empties the list before each test, and a test empties it again where earlier messages would blur
// a comparison. Window titles double as labels in the lines, so the order across parent and child
// can be read off.
std::vector<std::string> events;

// Cuts titles to 31 characters plus the terminator, and gives an empty string when there is no
// text.
std::string Name(HWND hwnd) {
    char text[32] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

LRESULT CALLBACK LifecycleProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    // The default handling stores the title, so it has to run before Name can read it.
    case WM_NCCREATE: {
        LRESULT r = DefWindowProcA(hwnd, msg, wp, lp);
        events.push_back("nccreate " + Name(hwnd));
        return r;
    }
    case WM_CREATE: events.push_back("create " + Name(hwnd)); return 0;
    case WM_SIZE: events.push_back("size " + Name(hwnd) + " " + std::to_string(LOWORD(lp)) + "x" + std::to_string(HIWORD(lp))); return 0;
    case WM_SHOWWINDOW: events.push_back("showwindow " + Name(hwnd) + " " + std::to_string(wp)); return 0;
    case WM_DESTROY: events.push_back("destroy " + Name(hwnd)); return 0;
    case WM_NCDESTROY: events.push_back("ncdestroy " + Name(hwnd)); return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Holds the procedure that Subclass forwards to, so it must be set before a subclassed window gets
// its next message.
WNDPROC previous_proc = nullptr;

// WM_USER is answered with 42 because the default answer is 0, which tells the two procedures
// apart.
LRESULT CALLBACK Subclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_USER) return 42;
    return CallWindowProcA(previous_proc, hwnd, msg, wp, lp);
}

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dawnrig::test::reset();
        events.clear();
        // The static runs the registration on the first SetUp only, since a class name cannot be
        // registered twice; later tests reuse the result.
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = LifecycleProc;
            // Room for two 64-bit values, at offsets 0 and 8.
            wc.cbWndExtra = 16;
            // A system colour used as a brush is passed as its index plus one, so that index 0 is
            // not taken for a null brush.
            wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
            wc.lpszClassName = "LifecycleWindow";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
    }
    void TearDown() override { dawnrig::test::reset(); }

    // The last argument is the parent of a WS_CHILD window but the owner of a popup.
    HWND Make(const char* name, DWORD style, DWORD ex_style, int x, int y, int w, int h, HWND parent = nullptr) {
        return CreateWindowExA(ex_style, "LifecycleWindow", name, style, x, y, w, h, parent, nullptr, nullptr, nullptr);
    }
};

TEST_F(WindowsTest, CreationAndDestructionSendTheirMessagesInOrder) {
    HWND top = Make("top", WS_POPUP, 0, 0, 0, 100, 80);
    HWND child = Make("child", WS_CHILD | WS_VISIBLE, 0, 10, 10, 20, 20, top);
    // The top window lacks WS_VISIBLE and so logs no showwindow line; the child has it and logs
    // one although its parent is hidden.
    EXPECT_EQ(events, (std::vector<std::string>{"nccreate top", "create top", "size top 100x80", "nccreate child",
                                                "create child", "size child 20x20", "showwindow child 1"}));
    events.clear();
    EXPECT_TRUE(DestroyWindow(top));
    // WM_DESTROY goes from parent to child, WM_NCDESTROY from child to parent.
    EXPECT_EQ(events, (std::vector<std::string>{"destroy top", "destroy child", "ncdestroy child", "ncdestroy top"}));
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(WindowsTest, OwnedWindowsGoWithTheirOwner) {
    HWND owner = Make("owner", WS_POPUP, 0, 0, 0, 100, 80);
    HWND owned = Make("owned", WS_POPUP, 0, 0, 0, 50, 40, owner);
    EXPECT_EQ(GetParent(owned), owner);
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(owned));
}

TEST_F(WindowsTest, SubclassingReplacesTheProcedureAndForwards) {
    HWND w = Make("sub", WS_POPUP, 0, 0, 0, 10, 10);
    previous_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
    EXPECT_EQ(previous_proc, LifecycleProc);
    EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 42);
    SetWindowTextA(w, "renamed");
    EXPECT_EQ(Name(w), "renamed") << "other messages reach the previous procedure";
    SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_proc));
    EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 0);
}

TEST_F(WindowsTest, WindowDataAndExtraBytes) {
    HWND w = Make("data", WS_POPUP, 0, 0, 0, 10, 10);
    EXPECT_EQ(SetWindowLongPtrA(w, GWLP_USERDATA, 7), 0);
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), 7);
    // The value needs more than 32 bits, so a store that kept only the low half would show.
    EXPECT_EQ(SetWindowLongPtrA(w, 8, 0x1234567890LL), 0);
    EXPECT_EQ(GetWindowLongPtrA(w, 8), 0x1234567890LL);
    // Zero is also a valid stored value, so only the last error, cleared here first, tells failure
    // apart. Eight bytes from offset 12 would end at 20, past the 16 reserved.
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrA(w, 12), 0) << "beyond the extra bytes";
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_EQ(GetWindowLongPtrA(reinterpret_cast<HWND>(0x1), GWLP_USERDATA), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowsTest, TheNonClientAreaFollowsTheStyle) {
    struct Case {
        const char* what;
        DWORD style, ex_style;
        int client_w, client_h;
    };
    // Each window is 100x60 outside. The caption case loses 3 pixels on each side and 19 for the
    // title bar: 100 - 6 = 94 and 60 - 6 - 19 = 35. A border adds nothing to a dialog frame.
    const Case cases[] = {
        {"plain popup", WS_POPUP, 0, 100, 60},
        {"border", WS_POPUP | WS_BORDER, 0, 98, 58},
        {"dialog frame", WS_POPUP, WS_EX_DLGMODALFRAME, 94, 54},
        {"border and dialog frame", WS_POPUP | WS_BORDER, WS_EX_DLGMODALFRAME, 94, 54},
        {"client edge", WS_POPUP, WS_EX_CLIENTEDGE, 96, 56},
        {"caption", WS_POPUP | WS_CAPTION, 0, 94, 35},
        {"thick frame", WS_POPUP | WS_THICKFRAME, 0, 92, 52},
    };
    for (const Case& c : cases) {
        HWND w = Make(c.what, c.style, c.ex_style, 0, 0, 100, 60);
        RECT client;
        GetClientRect(w, &client);
        EXPECT_EQ(client.right, c.client_w) << c.what;
        EXPECT_EQ(client.bottom, c.client_h) << c.what;
        // The reverse calculation must give the outer size back. The rectangle grows to negative
        // left and top, so widths are compared, not corners.
        RECT adjusted{0, 0, c.client_w, c.client_h};
        AdjustWindowRectEx(&adjusted, c.style, FALSE, c.ex_style);
        EXPECT_EQ(adjusted.right - adjusted.left, 100) << c.what;
        EXPECT_EQ(adjusted.bottom - adjusted.top, 60) << c.what;
        DestroyWindow(w);
    }
}

TEST_F(WindowsTest, VisibilityFollowsTheParentAndShowWindowReturnsThePast) {
    HWND top = Make("top", WS_POPUP, 0, 0, 0, 100, 80);
    HWND child = Make("child", WS_CHILD | WS_VISIBLE, 0, 0, 0, 10, 10, top);
    EXPECT_FALSE(IsWindowVisible(child)) << "the parent is hidden";
    events.clear();
    EXPECT_FALSE(ShowWindow(top, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(child));
    // The window is already visible, so this call returns true and sends no second WM_SHOWWINDOW.
    EXPECT_TRUE(ShowWindow(top, SW_SHOW));
    EXPECT_EQ(events, (std::vector<std::string>{"showwindow top 1"}));
    ShowWindow(top, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(top));
    ShowWindow(top, SW_RESTORE);
    EXPECT_FALSE(IsIconic(top));
    EXPECT_TRUE(ShowWindow(top, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(top));
}

TEST_F(WindowsTest, ScreenAndClientCoordinatesOfNestedWindows) {
    HWND top = Make("top", WS_POPUP | WS_BORDER, 0, 100, 50, 200, 100);
    HWND child = Make("child", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 10, 20, 50, 30, top);
    RECT r;
    GetWindowRect(child, &r);
    // The parent's client area starts at 101,51, inside its one-pixel border; the child's offset
    // of 10,20 gives 111,71. The child's own border moves its client origin to 112,72, which is
    // 11,21 in the parent.
    EXPECT_EQ(r.left, 111);
    EXPECT_EQ(r.top, 71);
    POINT p{0, 0};
    ClientToScreen(child, &p);
    EXPECT_EQ(p.x, 112);
    EXPECT_EQ(p.y, 72);
    ScreenToClient(top, &p);
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 21);
}

TEST_F(WindowsTest, AChildPaintsOverItsParentAndOnlyInsideItself) {
    HWND top = Make("top", WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 80);
    HWND child = Make("child", WS_CHILD | WS_VISIBLE, 0, 10, 10, 20, 20, top);
    dawnrig::test::pump();
    EXPECT_EQ(dawnrig::test::pixel(top, 50, 50), GetSysColor(COLOR_BTNFACE));
    HDC dc = GetDC(child);
    // Far larger than the 20x20 child, so only clipping keeps the fill within 10 to 29 of the
    // parent; 9,9 and 30,30 are the pixels just outside.
    RECT all{-50, -50, 200, 200};
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_HIGHLIGHT + 1)));
    ReleaseDC(child, dc);
    EXPECT_EQ(dawnrig::test::pixel(child, 0, 0), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(dawnrig::test::pixel(child, 19, 19), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(dawnrig::test::pixel(top, 9, 9), GetSysColor(COLOR_BTNFACE)) << "clipped to the child";
    EXPECT_EQ(dawnrig::test::pixel(top, 30, 30), GetSysColor(COLOR_BTNFACE));
    // Repainting the parent erases under the child, and the child paints after it.
    InvalidateRect(top, nullptr, TRUE);
    dawnrig::test::pump();
    // Parent and child share the class brush, so this shows that the highlight is gone, not which
    // of them painted last.
    EXPECT_EQ(dawnrig::test::pixel(child, 5, 5), GetSysColor(COLOR_BTNFACE));
    dawnrig::test::save_window_png(top, dawnrig::test::artifact_dir() + "/windows-child.png");
}

} // namespace
