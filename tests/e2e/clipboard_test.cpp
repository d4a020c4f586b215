// The clipboard on a real X display, with xclip as the other program: text
// copied in a field of the layer pastes elsewhere and text copied
// elsewhere pastes into a field, non-ASCII letters converted both ways,
// and an owner that never answers costs a paste its second, not the
// program its life.
#include "desktop.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

namespace e2e {
namespace {

bool Installed(const char* program) {
    return access((std::string("/usr/bin/") + program).c_str(), X_OK) == 0;
}

class DesktopClipboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Installed("xclip")) GTEST_SKIP() << "xclip is not installed";
        if (!desktop.Start(TestFolder())) GTEST_SKIP() << "Xvfb is not installed";
    }
    void TearDown() override {
        if (probe == 0) return;
        kill(probe, SIGKILL);
        waitpid(probe, nullptr, 0);
    }

    // The probe with its field holding `text`, focused, all selected.
    void StartProbe(const std::string& text) {
        probe = desktop.StartClient({DAWNRIG_CLIPBOARD_PROBE, text}, "probe.log");
        WaitForLine("ready");
        XWin window = desktop.WaitForWindow("the probe's window", [](const XWin& w) {
            return w.name == "Clipboard probe" && w.viewable;
        });
        desktop.WaitUntil("the probe has the keyboard",
                          [&] { return desktop.FocusTop() == window.id; });
    }

    void WaitForLine(const std::string& line) {
        desktop.WaitUntil("the probe to say \"" + line + "\"", [&] {
            return desktop.Log("probe.log").find(line + "\n") != std::string::npos;
        });
    }

    // What xclip reads from the clipboard as `target`.
    std::string Paste(const std::string& target) {
        std::string log = "xclip-out-" + std::to_string(++pastes) + ".log";
        EXPECT_EQ(desktop.RunClient({"xclip", "-selection", "clipboard", "-o", "-t", target}, log),
                  0)
            << desktop.Log(log);
        return desktop.Log(log);
    }

    // Copies `utf8` with xclip, which then serves it in the background.
    void CopyElsewhere(const std::string& utf8) {
        fs::path file = desktop.Folder() / ("copied-" + std::to_string(++copies) + ".txt");
        std::ofstream(file) << utf8;
        EXPECT_EQ(desktop.RunClient({"xclip", "-selection", "clipboard", "-i", file.string()},
                                    "xclip-in.log"),
                  0);
        desktop.WaitUntil("xclip to hold the clipboard",
                          [&] { return Paste("UTF8_STRING") == utf8; });
    }

    Desktop desktop;
    pid_t probe = 0;
    int pastes = 0, copies = 0;
};

TEST_F(DesktopClipboardTest, TextGoesBothWaysBetweenAFieldAndAnotherProgram) {
    StartProbe("/home/user/caf\xe9 \x80.txt");
    desktop.Key("ctrl+c");
    WaitForLine("copied");
    EXPECT_EQ(Paste("UTF8_STRING"), "/home/user/caf\xc3\xa9 \xe2\x82\xac.txt")
        << "UTF-8 for the others";
    EXPECT_EQ(Paste("STRING"), "/home/user/caf\xe9 ?.txt") << "Latin-1 has no euro sign";
    std::string targets = Paste("TARGETS");
    for (const char* t : {"UTF8_STRING", "STRING", "TEXT", "TARGETS"})
        EXPECT_NE(targets.find(t), std::string::npos) << t << " in " << targets;

    // A path copied in a terminal, with its line end, pastes as the path.
    CopyElsewhere("/tmp/r\xc3\xa9sum\xc3\xa9 final.txt\n");
    desktop.Key("ctrl+v");
    WaitForLine("pasted /tmp/r\\xc3\\xa9sum\\xc3\\xa9 final.txt");

    // A name outside Windows-1252 goes in and comes out as its UTF-8.
    CopyElsewhere("/tmp/\xd0\xb6\xd1\x83\xd0\xba.txt");
    desktop.Key("ctrl+a");
    desktop.Key("ctrl+v");
    WaitForLine("pasted /tmp/\\xd0\\xb6\\xd1\\x83\\xd0\\xba.txt");
    desktop.Key("ctrl+a");
    desktop.Key("ctrl+x");
    desktop.WaitUntil("the field's text on the clipboard",
                      [&] { return Paste("UTF8_STRING") == "/tmp/\xd0\xb6\xd1\x83\xd0\xba.txt"; });
    EXPECT_EQ(Paste("STRING"), "/tmp/???.txt");
}

TEST_F(DesktopClipboardTest, AnOwnerThatNeverAnswersCostsThePasteASecond) {
    StartProbe("kept");
    desktop.Key("End");
    desktop.HoldSelectionSilently("CLIPBOARD");
    auto before = std::chrono::steady_clock::now();
    desktop.Key("ctrl+v");
    WaitForLine("pasted kept");
    auto took = std::chrono::steady_clock::now() - before;
    EXPECT_LT(took, std::chrono::seconds(10));
    // The program goes on as before.
    desktop.Key("x");
    WaitForLine("text keptx");
}

} // namespace
} // namespace e2e
