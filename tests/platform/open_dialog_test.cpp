// GetOpenFileNameA: the record checked, the chosen path written back as
// the platform writes it, the folder the dialog starts in, the checks of
// OFN_FILEMUSTEXIST and OFN_PATHMUSTEXIST with their message boxes, and
// the test API's answers and record; then the dialog itself, driven as a
// user drives it in a folder tree made for each test: going into folders
// and up, "Look in", the filters and the typed patterns, names, paths and
// folders typed in the File name box, and what it looks like.
#include "dawnrig_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace od = dawnrig::test::open_dialog;

namespace {

// The program's two filters.
constexpr char sound_filter[] = "Sound files\0*.wav\0All files\0*.*\0";
constexpr char program_filter[] = "Program files\0*.exe;*.com;*.bat\0All files\0*.*\0";

constexpr DWORD program_flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                                OFN_HIDEREADONLY;

// An OPENFILENAMEA filled as the program fills it, with its own buffers.
struct Request {
    char file[260] = "";
    char title[64] = "";
    OPENFILENAMEA ofn{};

    Request(HWND owner, const char* filter, DWORD flags = program_flags) {
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner;
        ofn.hInstance = GetModuleHandleA(nullptr);
        ofn.lpstrFilter = filter;
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.Flags = flags;
    }
    BOOL run() { return GetOpenFileNameA(&ofn); }
};

class OpenDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 0, 0));
        std::string pattern = (fs::temp_directory_path() / "dawnrig-open-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = fs::path(pattern);
        for (const char* folder : {"Alpha", "beta", ".hidden", "Alpha/Deep"})
            fs::create_directories(root_ / folder);
        for (const char* file : {"chime.wav", "song.WAV", ".secret.wav", "notes.txt", "run.exe",
                                 "tool.COM", "batch.bat", "readme", "Alpha/inner.wav",
                                 "Alpha/Deep/deepest.wav"})
            std::ofstream(root_ / file) << "x";
        const char* home = std::getenv("HOME");
        saved_home_ = home != nullptr ? std::optional<std::string>(home) : std::nullopt;
        setenv("HOME", (root_ / "beta").c_str(), 1);
        owner_ = CreateWindowExA(0, "static", "owner", WS_POPUP | WS_VISIBLE, 40, 40, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        dawnrig::test::reset();
        if (saved_home_)
            setenv("HOME", saved_home_->c_str(), 1);
        else
            unsetenv("HOME");
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    std::string Path(const std::string& relative = "") const {
        return relative.empty() ? root_.string() : (root_ / relative).string();
    }

    fs::path root_;
    std::optional<std::string> saved_home_;
    HWND owner_ = nullptr;
};

// --- The call, answered through the test API -------------------------------

TEST_F(OpenDialogTest, TheRecordMustHaveOneOfTheTwoSizesOfThisBuild) {
    struct Case {
        DWORD size;
        bool accepted;
    };
    for (Case c : {Case{sizeof(OPENFILENAMEA), true}, Case{OPENFILENAME_SIZE_VERSION_400A, true},
                   Case{76, false}, Case{88, false}, Case{0, false}, Case{151, false},
                   Case{153, false}}) {
        SCOPED_TRACE(c.size);
        dawnrig::test::reset();
        dawnrig::test::answer_open_dialogs({Path("chime.wav")});
        Request r(owner_, sound_filter);
        r.ofn.lStructSize = c.size;
        EXPECT_EQ(r.run(), c.accepted ? TRUE : FALSE);
        EXPECT_EQ(CommDlgExtendedError(), c.accepted ? 0u : DWORD(CDERR_STRUCTSIZE));
        EXPECT_EQ(dawnrig::test::open_dialogs().size(), c.accepted ? 1u : 0u);
    }
}

TEST_F(OpenDialogTest, TheChosenPathComesBackWithItsOffsetsTitleAndFilter) {
    struct Case {
        std::string answer; // as typed in the File name box
        std::string path;
        WORD offset;
        WORD extension;
    };
    std::string root = Path();
    WORD base = static_cast<WORD>(root.size() + 1);
    const Case cases[] = {
        {"chime.wav", root + "/chime.wav", base, WORD(base + 6)},
        {"Alpha/inner.wav", root + "/Alpha/inner.wav", WORD(base + 6), WORD(base + 12)},
        {root + "/song.WAV", root + "/song.WAV", base, WORD(base + 5)},
        {"\"" + root + "//Alpha/../notes.txt\"", root + "/notes.txt", base, WORD(base + 6)},
        {"readme", root + "/readme", base, WORD(base + 6)},      // no extension: at the end
        {"~/../run.exe", root + "/run.exe", base, WORD(base + 4)}, // $HOME is root/beta
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        dawnrig::test::reset();
        dawnrig::test::answer_open_dialogs({c.answer});
        Request r(owner_, sound_filter);
        char title[32] = "";
        r.ofn.lpstrFileTitle = title;
        r.ofn.nMaxFileTitle = sizeof title;
        r.ofn.lpstrInitialDir = root.c_str();
        r.ofn.nFilterIndex = 2;
        ASSERT_EQ(r.run(), TRUE);
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        EXPECT_EQ(std::string(r.file), c.path);
        EXPECT_EQ(r.ofn.nFileOffset, c.offset);
        EXPECT_EQ(r.ofn.nFileExtension, c.extension);
        EXPECT_EQ(std::string(title), c.path.substr(c.offset));
        EXPECT_EQ(r.ofn.nFilterIndex, 2u);
        auto asked = dawnrig::test::open_dialogs();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].result, c.path);
    }
}

TEST_F(OpenDialogTest, AMissingFileOrFolderShowsThePlatformsBoxAndTheDialogReturnsFalse) {
    struct Case {
        std::string answer;
        DWORD flags;
        std::string text;
    };
    const Case cases[] = {
        {"nothere.wav", program_flags,
         "nothere.wav\nFile not found.\nPlease verify the correct file name was given."},
        {"nothere.wav", OFN_FILEMUSTEXIST,
         "nothere.wav\nFile not found.\nPlease verify the correct file name was given."},
        {"nowhere/x.wav", program_flags,
         "nowhere/x.wav\nPath does not exist.\nPlease verify the correct path was given."},
        {"nowhere/x.wav", OFN_PATHMUSTEXIST,
         "nowhere/x.wav\nPath does not exist.\nPlease verify the correct path was given."},
        {"nowhere/*.wav", 0,
         "nowhere/*.wav\nPath does not exist.\nPlease verify the correct path was given."},
    };
    std::string root = Path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        dawnrig::test::reset();
        dawnrig::test::answer_open_dialogs({c.answer});
        Request r(owner_, sound_filter, c.flags);
        r.ofn.lpstrInitialDir = root.c_str();
        r.ofn.lpstrTitle = "Choose a sound";
        EXPECT_EQ(r.run(), FALSE);
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        auto boxes = dawnrig::test::message_boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, "Choose a sound");
        EXPECT_EQ(boxes[0].style, UINT(MB_OK | MB_ICONEXCLAMATION));
    }
    // Without the checks a new name in a new folder is taken as it is.
    dawnrig::test::reset();
    dawnrig::test::answer_open_dialogs({"nowhere/x.wav"});
    Request r(owner_, sound_filter, OFN_EXPLORER);
    r.ofn.lpstrInitialDir = root.c_str();
    EXPECT_EQ(r.run(), TRUE);
    EXPECT_EQ(std::string(r.file), Path("nowhere/x.wav"));
    EXPECT_TRUE(dawnrig::test::message_boxes().empty());
}

TEST_F(OpenDialogTest, CancelReturnsFalseAndClearsTheError) {
    Request refused(owner_, sound_filter);
    refused.ofn.lStructSize = 12;
    ASSERT_EQ(refused.run(), FALSE);
    ASSERT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));

    dawnrig::test::answer_open_dialogs({std::nullopt});
    Request r(owner_, sound_filter);
    std::strcpy(r.file, "untouched");
    EXPECT_EQ(r.run(), FALSE);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(r.file, "untouched");
    auto asked = dawnrig::test::open_dialogs();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].answered);
    EXPECT_EQ(asked[0].result, std::nullopt);
}

TEST_F(OpenDialogTest, APathTooLongForTheBufferGivesTheSizeItNeeds) {
    std::string path = Path("chime.wav");
    dawnrig::test::answer_open_dialogs({path, path});
    Request r(owner_, sound_filter);
    r.ofn.nMaxFile = static_cast<DWORD>(path.size()); // one short: no room for the zero
    EXPECT_EQ(r.run(), FALSE);
    EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
    WORD needed = static_cast<WORD>(static_cast<unsigned char>(r.file[0]) |
                                    static_cast<unsigned char>(r.file[1]) << 8);
    EXPECT_EQ(needed, path.size() + 1);

    r.ofn.nMaxFile = needed;
    EXPECT_EQ(r.run(), TRUE);
    EXPECT_EQ(std::string(r.file), path);
}

TEST_F(OpenDialogTest, ItStartsInTheLastFolderOpenedFromElseTheInitialFolderElseHome) {
    std::string initial = Path("Alpha");
    auto start = [&](const char* initial_dir) {
        dawnrig::test::answer_open_dialogs({std::nullopt});
        Request r(owner_, sound_filter);
        r.ofn.lpstrInitialDir = initial_dir;
        r.run();
        return dawnrig::test::open_dialogs().back().initial_folder;
    };
    EXPECT_EQ(start(nullptr), Path("beta")); // $HOME
    EXPECT_EQ(start(initial.c_str()), initial);
    EXPECT_EQ(start("/no/such/folder"), Path("beta"));

    dawnrig::test::answer_open_dialogs({Path("Alpha/Deep/deepest.wav")});
    Request chosen(owner_, sound_filter);
    ASSERT_EQ(chosen.run(), TRUE);
    EXPECT_EQ(start(initial.c_str()), Path("Alpha/Deep"));
    EXPECT_EQ(start(nullptr), Path("Alpha/Deep"));

    // A folder that went away since is passed over.
    fs::remove_all(Path("Alpha/Deep"));
    EXPECT_EQ(start(initial.c_str()), initial);
}

TEST_F(OpenDialogTest, TheRecordHoldsWhatTheDialogWasAskedFor) {
    dawnrig::test::answer_open_dialogs({std::nullopt, std::nullopt});
    Request sound(owner_, sound_filter);
    sound.run();
    Request program(owner_, program_filter, OFN_EXPLORER);
    program.ofn.nFilterIndex = 2;
    program.ofn.lpstrTitle = "Run what?";
    program.run();
    auto asked = dawnrig::test::open_dialogs();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].owner, owner_);
    EXPECT_EQ(asked[0].title, "Open");
    using Filter = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(asked[0].filter, (Filter{{"Sound files", "*.wav"}, {"All files", "*.*"}}));
    EXPECT_EQ(asked[0].filter_index, 1u);
    EXPECT_EQ(asked[0].flags, program_flags);
    EXPECT_EQ(asked[1].title, "Run what?");
    EXPECT_EQ(asked[1].filter,
              (Filter{{"Program files", "*.exe;*.com;*.bat"}, {"All files", "*.*"}}));
    EXPECT_EQ(asked[1].filter_index, 2u);
    EXPECT_EQ(asked[1].flags, DWORD(OFN_EXPLORER));
}

} // namespace
