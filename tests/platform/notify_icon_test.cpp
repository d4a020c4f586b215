// The notification area: Shell_NotifyIconA on the headless tray, icons
// kept by window and id, the tip cut to its field, the callback that mouse
// events on an icon send, ghosts of windows that went without deleting
// their icon, and the trace.
#include "child_process.h"
#include "dawnrig_test.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using dawnrig::test::tray_icons;

// The message icon_data asks the tray to send. recording_proc keeps this one alone, so the other
// messages a window gets do not disturb the counts in the tests.
constexpr UINT WM_TRAYICON = WM_USER + 100;
// A number cast to a handle: the tests compare it with what the tray kept, so no icon has to be
// loaded.
HICON const watch_icon = reinterpret_cast<HICON>(uintptr_t{0x4711});

// Shared by the windows of class TrayOwner, which is why the window is stored with each message.
// SetUp empties it, and a test empties it again before it counts.
std::vector<MSG> callbacks;

LRESULT CALLBACK recording_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TRAYICON) callbacks.push_back(MSG{hwnd, msg, wp, lp, 0, {}});
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Fills the fields whatever `flags` says, so that a test can see that a field without its flag is
// left out of account. The tip is cut to leave room for the zero in szTip.
NOTIFYICONDATAA icon_data(HWND hwnd, UINT id, UINT flags, const char* tip = "") {
    NOTIFYICONDATAA nid = {};
    nid.cbSize = sizeof nid;
    nid.hWnd = hwnd;
    nid.uID = id;
    nid.uFlags = flags;
    nid.uCallbackMessage = WM_TRAYICON;
    nid.hIcon = watch_icon;
    lstrcpynA(nid.szTip, tip, sizeof nid.szTip);
    return nid;
}

class NotifyIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset destroys the windows there are, so it has to come before the test's own window
        // is made.
        dawnrig::test::reset();
        callbacks.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = recording_proc;
        wc.lpszClassName = "TrayOwner";
        RegisterClassA(&wc);
        window = make_window();
    }
    void TearDown() override { dawnrig::test::reset(); }

    static HWND make_window() {
        return CreateWindowExA(0, "TrayOwner", "owner", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    }
    // Reads `window` at the time of the call, so a test that puts a new window there adds the next
    // icon for the new one.
    BOOL add(UINT id = 103, const char* tip = "Dawnrig", UINT flags = NIF_MESSAGE | NIF_ICON | NIF_TIP) {
        NOTIFYICONDATAA nid = icon_data(window, id, flags, tip);
        return Shell_NotifyIconA(NIM_ADD, &nid);
    }

    HWND window = nullptr;
};

TEST_F(NotifyIconTest, AddModifyDeleteAsTheTrayShowsThem) {
    ASSERT_TRUE(add());
    auto icons = tray_icons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].hwnd, window);
    EXPECT_EQ(icons[0].id, 103u);
    EXPECT_EQ(icons[0].tip, "Dawnrig");
    EXPECT_EQ(icons[0].icon, watch_icon);
    EXPECT_FALSE(add()) << "the same window and id twice";

    NOTIFYICONDATAA nid = icon_data(window, 103, NIF_TIP, "Tea time");
    ASSERT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &nid));
    // This record carries an empty tip but not NIF_TIP. A tray that copied the whole record would
    // lose "Tea time" here.
    nid = icon_data(window, 103, NIF_ICON);
    nid.hIcon = reinterpret_cast<HICON>(uintptr_t{0x4712});
    ASSERT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &nid));
    icons = tray_icons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].tip, "Tea time") << "fields without their flag stay";
    EXPECT_EQ(icons[0].icon, nid.hIcon);

    // No flags: window and id are enough to find the icon that is to go.
    nid = icon_data(window, 103, 0);
    EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &nid));
    EXPECT_TRUE(tray_icons().empty());
    EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &nid));
    EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &nid));
}

TEST_F(NotifyIconTest, IconsAreKeptByWindowAndId) {
    HWND other = make_window();
    ASSERT_TRUE(add(1, "one"));
    ASSERT_TRUE(add(2, "two"));
    // Id 1 a second time, but for another window, so it is a new icon and not a duplicate.
    NOTIFYICONDATAA nid = icon_data(other, 1, NIF_TIP, "other one");
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &nid));
    // Takes (window, 1) and must leave (other, 1). The two that remain are listed in the order
    // they were added.
    nid = icon_data(window, 1, 0);
    ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &nid));
    auto icons = tray_icons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].tip, "two");
    EXPECT_EQ(icons[1].tip, "other one");
    EXPECT_EQ(icons[1].hwnd, other);
}

TEST_F(NotifyIconTest, DataOfAnotherSizeOrWithoutWindowIsRefused) {
    NOTIFYICONDATAA nid = icon_data(window, 103, NIF_TIP, "x");
    // The last size is four bytes too large and is refused like the small ones, so being big
    // enough does not make a record acceptable.
    for (DWORD size : {DWORD{0}, DWORD{88}, static_cast<DWORD>(sizeof nid + 4)}) {
        nid.cbSize = size;
        // Cleared before each call, so that the error read below comes from this call and not from
        // the round before.
        SetLastError(0);
        EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &nid)) << size;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, nullptr));
    nid = icon_data(reinterpret_cast<HWND>(uintptr_t{0x9990}), 103, NIF_TIP, "x");
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &nid));
    // Good data again, so the refusal below can only be due to 7, which is none of the NIM_
    // messages.
    nid = icon_data(window, 103, NIF_TIP, "x");
    EXPECT_FALSE(Shell_NotifyIconA(7, &nid));
    EXPECT_TRUE(tray_icons().empty());
}

TEST_F(NotifyIconTest, TipIsCutToFitWithItsZero) {
    NOTIFYICONDATAA nid = icon_data(window, 103, NIF_TIP);
    std::memset(nid.szTip, 'T', sizeof nid.szTip); // no zero at all
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &nid));
    EXPECT_EQ(tray_icons().at(0).tip, std::string(63, 'T'));
    ASSERT_TRUE(add(104, "", NIF_ICON));
    EXPECT_EQ(tray_icons().at(1).tip, "") << "no tip without NIF_TIP";
}

TEST_F(NotifyIconTest, MouseOnAnIconPostsTheCallbackAtTheIcon) {
    ASSERT_TRUE(add());
    for (UINT mouse : {UINT{WM_RBUTTONUP}, UINT{WM_LBUTTONDBLCLK}, UINT{WM_MOUSEMOVE}}) {
        callbacks.clear();
        // The test runs no message loop of its own, so the callback must have reached
        // recording_proc by the time this returns.
        ASSERT_TRUE(dawnrig::test::tray_mouse(window, 103, mouse));
        ASSERT_EQ(callbacks.size(), 1u) << mouse;
        EXPECT_EQ(callbacks[0].hwnd, window);
        EXPECT_EQ(callbacks[0].wParam, 103u);
        EXPECT_EQ(callbacks[0].lParam, static_cast<LPARAM>(mouse));
    }
    EXPECT_EQ(WM_RBUTTONUP, 517);
    EXPECT_EQ(WM_LBUTTONDBLCLK, 515);

    // The cursor is on the icon, inside the notification area.
    HWND area = FindWindowExA(FindWindowA("Shell_TrayWnd", nullptr), nullptr, "TrayNotifyWnd", nullptr);
    RECT r;
    ASSERT_TRUE(GetWindowRect(area, &r));
    POINT at;
    GetCursorPos(&at);
    EXPECT_TRUE(PtInRect(&r, at)) << at.x << "," << at.y;

    callbacks.clear();
    EXPECT_FALSE(dawnrig::test::tray_mouse(window, 999, WM_RBUTTONUP));
    // This icon does carry a callback message in its record, but without NIF_MESSAGE it must not
    // be used. The TRUE below says that the icon was found, not that something was sent.
    ASSERT_TRUE(add(105, "quiet", NIF_TIP));
    EXPECT_TRUE(dawnrig::test::tray_mouse(window, 105, WM_RBUTTONUP));
    EXPECT_TRUE(callbacks.empty()) << "an icon without NIF_MESSAGE reports nothing";
}

TEST_F(NotifyIconTest, IconOfAGoneWindowStaysUntilTheMousePasses) {
    ASSERT_TRUE(add());
    HWND gone = window;
    DestroyWindow(gone);
    ASSERT_EQ(tray_icons().size(), 1u) << "a window that goes leaves its icon, as on the platform";
    // The mouse finds the window gone: the event reports failure and takes the icon with it,
    // leaving the tray empty.
    EXPECT_FALSE(dawnrig::test::tray_mouse(gone, 103, WM_MOUSEMOVE));
    EXPECT_TRUE(tray_icons().empty());

    window = make_window();
    ASSERT_TRUE(add());
    dawnrig::test::reset();
    EXPECT_TRUE(tray_icons().empty()) << "reset drops the icons of the windows it destroyed";
}

// The trace, in a run of this binary with DAWNRIG_TRACE set.
int run_tray_tracer() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "TrayTracer";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "TrayTracer", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    NOTIFYICONDATAA nid = icon_data(hwnd, 103, NIF_MESSAGE | NIF_ICON | NIF_TIP, "Dawnrig");
    Shell_NotifyIconA(NIM_ADD, &nid);
    Shell_NotifyIconA(NIM_ADD, &nid); // refused: no line
    // The tab in the tip would look like a field separator in the trace, so it has to come out as
    // a backslash and a "t".
    nid = icon_data(hwnd, 103, NIF_TIP, "Tea\ttime");
    Shell_NotifyIconA(NIM_MODIFY, &nid);
    Shell_NotifyIconA(NIM_DELETE, &nid);
    return 0;
}

// An environment's SetUp runs before the first test. In the child, where the variable is set, the
// process does the tray calls and ends there, so it runs no tests and starts no child of its own.
// _Exit skips destructors and exit handlers, so the trace must reach its file without them.
class TrayTracerJob : public ::testing::Environment {
public:
    void SetUp() override {
        if (std::getenv("DAWNRIG_TRAY_TRACER") != nullptr) std::_Exit(run_tray_tracer());
    }
};

// Registered while statics are initialised, before main runs the tests. Googletest takes ownership
// of the object, so nothing here deletes it.
[[maybe_unused]] const ::testing::Environment* const tray_tracer =
    ::testing::AddGlobalTestEnvironment(new TrayTracerJob);

TEST(NotifyIconTrace, AddModifyAndDeleteAreTracedWithTheTip) {
    // An array and not a pointer to a literal, because mkdtemp writes the name it made over the
    // X's.
    char pattern[] = "/tmp/dawnrig-tray-trace-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fs::path trace = fs::path(pattern) / "trace";
    std::string exe = fs::read_symlink("/proc/self/exe").string();
    dawnrig::test::ChildProcess child(exe, {}, {"DAWNRIG_TRAY_TRACER=1", "DAWNRIG_TRACE=" + trace.string()});
    child.close_input();
    child.rest();
    int status = child.wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(trace);
    std::vector<std::string> tray_lines;
    for (std::string line; std::getline(in, line);) {
        size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        // Drops the first field and keeps the tray lines from their kind on, so what is compared
        // starts with "tray", as in "tray\tadd\tDawnrig".
        if (line.compare(tab + 1, 5, "tray\t") == 0) tray_lines.push_back(line.substr(tab + 1));
    }
    std::vector<std::string> expected = {"tray\tadd\tDawnrig", "tray\tmodify\tTea\\ttime",
                                         "tray\tdelete\tTea\\ttime"};
    EXPECT_EQ(tray_lines, expected);
    fs::remove_all(pattern);
}

} // namespace
