// GetOpenFileNameA: the record checked, the chosen path written back as
// the platform writes it, the folder the dialog starts in, the checks of
// OFN_FILEMUSTEXIST and OFN_PATHMUSTEXIST with their message boxes, and
// the test API's answers and record; then the dialog itself, driven as a
// user drives it in a folder tree made for each test: going into folders
// and up, "Look in", the filters and the typed patterns, names, paths and
// folders typed in the File name box, and what it looks like.
#include "dawnrig_test.h"
#include "user/nonclient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;
namespace od = dawnrig::test::open_dialog;

namespace {

// The program's two filters.
constexpr char sound_filter[] = "Sound files\0*.wav\0All files\0*.*\0";
// Each entry is a label and its patterns, both ended by a zero, with several patterns parted by
// ';'. The literal's own closing zero follows the last written one, and that empty string ends the
// list.
constexpr char program_filter[] = "Program files\0*.exe;*.com;*.bat\0All files\0*.*\0";

// The default flags of a Request. The record of the test API is compared with this exact value, so
// the dialog must pass the flags on unchanged.
constexpr DWORD program_flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                                OFN_HIDEREADONLY;

// An OPENFILENAMEA filled as the program fills it, with its own buffers.
struct Request {
    // Starts empty so that a test can tell whether anything was written. Its size is also the
    // limit that the test of too long paths builds its folder name around.
    char file[260] = "";
    char title[64] = "";
    OPENFILENAMEA ofn{};

    // The record points into this same object and at the caller's filter. A copied Request would
    // still write into the first one's buffer, and the filter text has to live until run()
    // returns.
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
    // May be called more than once on the same record, with fields changed in between, as the test
    // of the short buffer does.
    BOOL run() { return GetOpenFileNameA(&ofn); }
};

// --- Reading and driving the dialog ----------------------------------------

std::string Text(HWND hwnd) {
    // GetWindowTextA cuts at the buffer's size, so a text of more than 511 bytes comes back
    // shortened.
    char text[512] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

HWND Item(HWND dialog, int id) {
    return GetDlgItem(dialog, id);
}

// Reads the list from the control itself, top to bottom, so the tests compare the order as well as
// the names.
std::vector<std::string> Rows(HWND dialog) {
    HWND list = Item(dialog, od::file_list);
    std::vector<std::string> rows;
    auto n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        // LB_GETTEXT is given no buffer size, so a row must fit in 255 bytes and its zero.
        char text[256] = "";
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        rows.emplace_back(text);
    }
    return rows;
}

// The text of the selected row, or an empty string when nothing is selected, since LB_GETCURSEL
// then answers with a negative number.
std::string Selected(HWND dialog) {
    HWND list = Item(dialog, od::file_list);
    auto sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (sel < 0) return "";
    char text[256] = "";
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
    return text;
}

// Asks for the chosen item and then for that item's text. A combo with no choice, such as the
// types of a dialog without a filter, gives an empty string.
std::string ComboText(HWND dialog, int id) {
    HWND combo = Item(dialog, id);
    auto sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (sel < 0) return "";
    char text[256] = "";
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
    return text;
}

// The items in the combo's own order, whether or not its list is dropped down; empty when it has
// none.
std::vector<std::string> ComboItems(HWND dialog, int id) {
    HWND combo = Item(dialog, id);
    std::vector<std::string> items;
    auto n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char text[256] = "";
        SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

// The row's rectangle in the list's client coordinates. It does not scroll the list, so a row out
// of view gets a rectangle that cannot be clicked.
RECT RowRect(HWND dialog, const std::string& name) {
    HWND list = Item(dialog, od::file_list);
    // Starting from -1 searches the whole list from its first row. The match is of the whole text
    // but ignores case, so two names that differ only in case would both give the first one.
    auto i = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(name.c_str()));
    RECT r{};
    // This does not stop the test: a missing name is reported here and the caller goes on with a
    // rectangle that means nothing.
    EXPECT_GE(i, 0) << name << " is listed";
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
}

void ClickRow(HWND dialog, const std::string& name, bool twice = false) {
    RECT r = RowRect(dialog, name);
    // 30 pixels in is past the icon, which takes 2 + 16 pixels at the left, so the click lands in
    // the name's part of the row.
    int x = r.left + 30, y = (r.top + r.bottom) / 2;
    if (twice)
        dawnrig::test::double_click(Item(dialog, od::file_list), x, y);
    else
        dawnrig::test::click(Item(dialog, od::file_list), x, y);
}

// Shift goes down before the key and up after it, so that it is held for exactly this one key and
// does not leak into the next.
void WithShift(UINT vk, bool shift) {
    if (shift) dawnrig::test::key_down(VK_SHIFT);
    dawnrig::test::press_key(vk);
    if (shift) dawnrig::test::key_up(VK_SHIFT);
}

void Alt(UINT vk) {
    dawnrig::test::key_down(VK_MENU);
    dawnrig::test::press_key(vk);
    dawnrig::test::key_up(VK_MENU);
}

// Types on a US keyboard.
void Type(const std::string& text) {
    // Works key by key, not character by character, so the dialog's own keyboard handling is
    // tested. Bytes above 127 match no branch and no table entry, and are reported as having no
    // key.
    for (char c : text) {
        if (c >= 'a' && c <= 'z') {
            // The virtual key of a letter is its capital's ASCII code, so 'w' becomes 'W' without
            // Shift; the branch for capitals sends the same code with Shift.
            WithShift(static_cast<UINT>(c - 'a' + 'A'), false);
        } else if (c >= 'A' && c <= 'Z') {
            WithShift(static_cast<UINT>(c), true);
        } else if (c >= '0' && c <= '9') {
            // The virtual keys of the digits are their ASCII codes.
            WithShift(static_cast<UINT>(c), false);
        } else {
            struct Key {
                char c;
                UINT vk;
                bool shift;
            };
            // Several characters share a key and differ only in Shift: '/' and '?' are both
            // VK_OEM_2, '-' and '_' both VK_OEM_MINUS, and '*' is Shift with 8. A test that types
            // a new character needs an entry here.
            static const Key keys[] = {
                {'.', VK_OEM_PERIOD, false}, {'/', VK_OEM_2, false}, {'-', VK_OEM_MINUS, false},
                {'_', VK_OEM_MINUS, true},   {'~', VK_OEM_3, true},  {'*', '8', true},
                {'?', VK_OEM_2, true},       {' ', VK_SPACE, false}, {'"', VK_OEM_7, true},
                {';', VK_OEM_1, false},
            };
            bool typed = false;
            for (const Key& k : keys)
                if (k.c == c) {
                    WithShift(k.vk, k.shift);
                    typed = true;
                }
            // The failure is recorded but typing goes on with the next character, so the dialog
            // would get the text with this one left out.
            if (!typed) ADD_FAILURE() << "no key for " << c;
        }
    }
}

// The File name box takes the focus by its mnemonic, its text selected,
// and gets `text` and Enter.
void TypeName(const std::string& text) {
    // The selection made by the mnemonic is what lets calls follow one another: each text replaces
    // the last instead of being added to it.
    Alt('N');
    Type(text);
    dawnrig::test::press_key(VK_RETURN);
}

// Gives each test its own folder tree, with HOME pointing into it, and an owner window for the
// dialogs. The tests count on the exact names made here: a file added to the tree shows up in many
// of the expected lists.
class OpenDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 0, 0));
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string, and root_
        // can be taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "dawnrig-open-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = fs::path(pattern);
        // The folders come first, since the files below are written into them and an ofstream
        // makes no folder.
        for (const char* folder : {"Alpha", "beta", ".hidden", "Alpha/Deep"})
            fs::create_directories(root_ / folder);
        // The names are chosen for the filters: extensions in both cases, one file with none, one
        // starting with a dot, and a different sound in each folder so that a list shows which
        // folder it was read from.
        for (const char* file : {"chime.wav", "song.WAV", ".secret.wav", "notes.txt", "run.exe",
                                 "tool.COM", "batch.bat", "readme", "Alpha/inner.wav",
                                 "Alpha/Deep/deepest.wav", "beta/bell.wav"})
            std::ofstream(root_ / file) << "x";
        const char* home = std::getenv("HOME");
        // Copied before setenv, which may make the pointer from getenv invalid. An unset HOME is
        // kept apart from an empty one, so TearDown can unset it again.
        saved_home_ = home != nullptr ? std::optional<std::string>(home) : std::nullopt;
        // From here "~" and the fallback starting folder both mean beta, whose bell.wav tells it
        // apart from the other folders.
        setenv("HOME", (root_ / "beta").c_str(), 1);
        MakeOwner();
    }
    // For each case of a table: the test API forgets everything, the owner
    // window included, which is made again.
    void Reset() {
        // The order matters: a window made before the reset would be lost with it, and owner_
        // would hold a dead handle.
        dawnrig::test::reset();
        MakeOwner();
    }
    void MakeOwner() {
        // Visible and enabled, so a test can check that it is enabled again once the dialog has
        // closed.
        owner_ = CreateWindowExA(0, "static", "owner", WS_POPUP | WS_VISIBLE, 40, 40, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        // Windows and state of the test go first, while the folders they may refer to still exist;
        // the environment and then the tree follow.
        dawnrig::test::reset();
        if (saved_home_)
            setenv("HOME", saved_home_->c_str(), 1);
        else
            unsetenv("HOME");
        // The overload with an error code does not throw, so a tree that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // The empty case is treated apart because joining an empty path would add a slash at the end,
    // and the expected strings are compared exactly.
    std::string Path(const std::string& relative = "") const {
        return relative.empty() ? root_.string() : (root_ / relative).string();
    }

    fs::path root_;
    // Empty means that HOME was not set before the test.
    std::optional<std::string> saved_home_;
    HWND owner_ = nullptr;
};

// --- The call, answered through the test API -------------------------------

TEST_F(OpenDialogTest, TheRecordMustHaveOneOfTheTwoSizesOfThisBuild) {
    struct Case {
        DWORD size;
        bool accepted;
    };
    // The size has to match exactly: 151 and 153 are refused just as 0 is, so there is no smallest
    // size above which a record passes.
    for (Case c : {Case{sizeof(OPENFILENAMEA), true}, Case{OPENFILENAME_SIZE_VERSION_400A, true},
                   Case{76, false}, Case{88, false}, Case{0, false}, Case{151, false},
                   Case{153, false}}) {
        SCOPED_TRACE(c.size);
        Reset();
        // An answer is waiting in the refused cases too, so a FALSE there comes from the size and
        // not from a lack of an answer.
        dawnrig::test::answer_open_dialogs({Path("chime.wav")});
        Request r(owner_, sound_filter);
        r.ofn.lStructSize = c.size;
        EXPECT_EQ(r.run(), c.accepted ? TRUE : FALSE);
        EXPECT_EQ(CommDlgExtendedError(), c.accepted ? 0u : DWORD(CDERR_STRUCTSIZE));
        // A refused record leaves no trace in the list of dialogs: the size is checked before the
        // request is recorded.
        EXPECT_EQ(dawnrig::test::open_dialogs().size(), c.accepted ? 1u : 0u);
    }
}

TEST_F(OpenDialogTest, TheChosenPathComesBackWithItsOffsetsTitleAndFilter) {
    // One answer and what must come back for it; both offsets count from the start of the full
    // path, not from the file name.
    struct Case {
        std::string answer; // as typed in the File name box
        std::string path;
        WORD offset;
        WORD extension;
    };
    std::string root = Path();
    // The index of the first character after the root's slash. With a root of 24 characters it is
    // 25.
    WORD base = static_cast<WORD>(root.size() + 1);
    // The extension's offset is that of the character after the dot. "chime." is 6 long, so its
    // extension is at base + 6; "Alpha/" adds 6 more, which puts inner.wav at base + 6 and its
    // "wav" at base + 12. The fourth case shows that quotes are dropped and that "//" and
    // "Alpha/.." are folded away.
    const Case cases[] = {
        {"chime.wav", root + "/chime.wav", base, WORD(base + 6)},
        {"Alpha/inner.wav", root + "/Alpha/inner.wav", WORD(base + 6), WORD(base + 12)},
        {root + "/song.WAV", root + "/song.WAV", base, WORD(base + 5)},
        {"\"" + root + "//Alpha/../notes.txt\"", root + "/notes.txt", base, WORD(base + 6)},
        {"readme", root + "/readme", base, WORD(base + 6)},      // no extension: at the end
        {"~/bell.wav", root + "/beta/bell.wav", WORD(base + 5), WORD(base + 10)}, // $HOME
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Reset();
        dawnrig::test::answer_open_dialogs({c.answer});
        Request r(owner_, sound_filter);
        char title[32] = "";
        r.ofn.lpstrFileTitle = title;
        r.ofn.nMaxFileTitle = sizeof title;
        // The answers without a leading slash or "~" are taken from this folder.
        r.ofn.lpstrInitialDir = root.c_str();
        // Not the default 1, so that the check below sees a value that was really kept.
        r.ofn.nFilterIndex = 2;
        ASSERT_EQ(r.run(), TRUE);
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        EXPECT_EQ(std::string(r.file), c.path);
        EXPECT_EQ(r.ofn.nFileOffset, c.offset);
        EXPECT_EQ(r.ofn.nFileExtension, c.extension);
        // The title is the tail of the path from nFileOffset on, so the two results must agree
        // with each other.
        EXPECT_EQ(std::string(title), c.path.substr(c.offset));
        EXPECT_EQ(r.ofn.nFilterIndex, 2u);
        auto asked = dawnrig::test::open_dialogs();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].result, c.path);
    }
}

TEST_F(OpenDialogTest, AMissingFileOrFolderShowsThePlatformsBoxAndTheDialogReturnsFalse) {
    // The flags differ from case to case, since they decide which of the two checks are made.
    struct Case {
        std::string answer;
        DWORD flags;
        std::string text;
    };
    // Each check is tried with both flags and with its own flag alone. The last case has no flags
    // at all: a pattern needs a folder to list, so its path is checked all the same. The text in
    // the box is the answer as given, not the full path.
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
        Reset();
        dawnrig::test::answer_open_dialogs({c.answer});
        Request r(owner_, sound_filter, c.flags);
        r.ofn.lpstrInitialDir = root.c_str();
        r.ofn.lpstrTitle = "Choose a sound";
        EXPECT_EQ(r.run(), FALSE);
        // A refused name is not an error of the call: the caller sees the same FALSE and 0 as
        // after a cancel.
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        auto boxes = dawnrig::test::message_boxes();
        // Stops the test before boxes[0] is read from an empty list.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        // The box takes the caption of the dialog, here the caller's own title.
        EXPECT_EQ(boxes[0].caption, "Choose a sound");
        EXPECT_EQ(boxes[0].style, UINT(MB_OK | MB_ICONEXCLAMATION));
    }
    // Without the checks a new name in a new folder is taken as it is.
    Reset();
    dawnrig::test::answer_open_dialogs({"nowhere/x.wav"});
    Request r(owner_, sound_filter, OFN_EXPLORER);
    r.ofn.lpstrInitialDir = root.c_str();
    EXPECT_EQ(r.run(), TRUE);
    EXPECT_EQ(std::string(r.file), Path("nowhere/x.wav"));
    EXPECT_TRUE(dawnrig::test::message_boxes().empty());
}

TEST_F(OpenDialogTest, CancelReturnsFalseAndClearsTheError) {
    // A refused call first, to leave an error behind; without it the 0 checked after the cancel
    // would prove nothing.
    Request refused(owner_, sound_filter);
    refused.ofn.lStructSize = 12;
    ASSERT_EQ(refused.run(), FALSE);
    ASSERT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));

    // An answer without a value stands for the user cancelling.
    dawnrig::test::answer_open_dialogs({std::nullopt});
    Request r(owner_, sound_filter);
    // The buffer must come through a cancel as it was, so the caller keeps the name it had.
    std::strcpy(r.file, "untouched");
    EXPECT_EQ(r.run(), FALSE);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(r.file, "untouched");
    auto asked = dawnrig::test::open_dialogs();
    ASSERT_EQ(asked.size(), 1u);
    // A cancel counts as an answer. This is what sets it apart from a dialog that nobody answered,
    // whose result is empty as well.
    EXPECT_TRUE(asked[0].answered);
    EXPECT_EQ(asked[0].result, std::nullopt);
}

TEST_F(OpenDialogTest, APathTooLongForTheBufferGivesTheSizeItNeeds) {
    std::string path = Path("chime.wav");
    // One answer for each of the two calls below.
    dawnrig::test::answer_open_dialogs({path, path});
    Request r(owner_, sound_filter);
    r.ofn.nMaxFile = static_cast<DWORD>(path.size()); // one short: no room for the zero
    EXPECT_EQ(r.run(), FALSE);
    EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
    // The size comes back in the first two bytes, low byte first: a need of 290 is stored as 0x22,
    // 0x01 and read as 34 + 256. The casts keep a byte above 127 from being widened as a negative
    // number.
    WORD needed = static_cast<WORD>(static_cast<unsigned char>(r.file[0]) |
                                    static_cast<unsigned char>(r.file[1]) << 8);
    EXPECT_EQ(needed, path.size() + 1);

    // The reported size counts the closing zero, so using it unchanged is exactly enough: a path
    // of 40 characters is reported as 41.
    r.ofn.nMaxFile = needed;
    EXPECT_EQ(r.run(), TRUE);
    EXPECT_EQ(std::string(r.file), path);
}

TEST_F(OpenDialogTest, ItStartsInTheLastFolderOpenedFromElseTheInitialFolderElseHome) {
    std::string initial = Path("Alpha");
    // Opens a dialog, cancels it and returns the folder it began in. Without a Reset between calls
    // the records pile up, so back() is the newest. The cancel matters too: it leaves the
    // remembered folder alone, so one probe does not change the next.
    auto start = [&](const char* initial_dir) {
        dawnrig::test::answer_open_dialogs({std::nullopt});
        Request r(owner_, sound_filter);
        r.ofn.lpstrInitialDir = initial_dir;
        r.run();
        return dawnrig::test::open_dialogs().back().initial_folder;
    };
    EXPECT_EQ(start(nullptr), Path("beta")); // $HOME
    EXPECT_EQ(start(initial.c_str()), initial);
    // A folder that does not exist is skipped, and the choice falls through to HOME.
    EXPECT_EQ(start("/no/such/folder"), Path("beta"));

    // A completed choice is what sets the remembered folder, here the folder of the chosen file.
    // From then on it comes before the caller's initial folder.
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
    // Two cancels, taken in turn by the two calls below.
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
    // No title was given, so the dialog's own is recorded.
    EXPECT_EQ(asked[0].title, "Open");
    using Filter = std::vector<std::pair<std::string, std::string>>;
    // The zero-separated text is recorded as pairs of label and patterns, with the ';' left
    // inside. The outer parentheses are needed because the preprocessor would otherwise split the
    // macro's arguments at the commas between braces.
    EXPECT_EQ(asked[0].filter, (Filter{{"Sound files", "*.wav"}, {"All files", "*.*"}}));
    EXPECT_EQ(asked[0].filter_index, 1u);
    EXPECT_EQ(asked[0].flags, program_flags);
    EXPECT_EQ(asked[1].title, "Run what?");
    EXPECT_EQ(asked[1].filter,
              (Filter{{"Program files", "*.exe;*.com;*.bat"}, {"All files", "*.*"}}));
    EXPECT_EQ(asked[1].filter_index, 2u);
    EXPECT_EQ(asked[1].flags, DWORD(OFN_EXPLORER));
}

// --- The dialog, driven -----------------------------------------------------

using Rows_ = std::vector<std::string>;

TEST_F(OpenDialogTest, TheListHasTheFoldersThenTheFilesOfTheTypeSortedAndNoHiddenNames) {
    // A request, and the dialog's contents expected for it: all items of the type box, the one
    // chosen in it, and the rows.
    struct Case {
        const char* what;
        const char* filter;
        DWORD index;
        DWORD flags;
        std::vector<std::string> types;
        std::string type;
        Rows_ rows;
    };
    const std::vector<std::string> sounds{"Sound files", "All files"};
    const std::vector<std::string> programs{"Program files", "All files"};
    // Folders come before files, each group sorted by itself, and names starting with a dot are
    // left out.
    const Rows_ everything{"Alpha", "beta",   "batch.bat", "chime.wav", "notes.txt",
                           "readme", "run.exe", "song.WAV", "tool.COM"};
    // Folders are listed whatever the filter, and patterns ignore case, so *.wav takes song.WAV
    // and *.com takes tool.COM. An index of 0 or one past the last filter falls back to the first;
    // without any filter the type box is empty and every name that is not hidden is listed.
    const Case cases[] = {
        {"sounds", sound_filter, 1, program_flags, sounds, "Sound files",
         {"Alpha", "beta", "chime.wav", "song.WAV"}},
        {"all, second", sound_filter, 2, program_flags, sounds, "All files", everything},
        {"programs", program_filter, 1, program_flags, programs, "Program files",
         {"Alpha", "beta", "batch.bat", "run.exe", "tool.COM"}},
        {"index 0 is the first", program_filter, 0, program_flags, programs, "Program files",
         {"Alpha", "beta", "batch.bat", "run.exe", "tool.COM"}},
        {"index too far is the first", program_filter, 3, program_flags, programs,
         "Program files", {"Alpha", "beta", "batch.bat", "run.exe", "tool.COM"}},
        {"no filter", nullptr, 0, program_flags, {}, "", everything},
        {"hidden names too", sound_filter, 1, program_flags | OFN_FORCESHOWHIDDEN, sounds,
         "Sound files", {".hidden", "Alpha", "beta", ".secret.wav", "chime.wav", "song.WAV"}},
    };
    std::string root = Path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Rows_ rows;
        std::vector<std::string> types;
        std::string type, look_in, caption;
        HWND owner_seen = nullptr;
        // The step is handed over before run(), since run() does not return until the dialog
        // closes. The step has to close it, and it stores what it saw in locals that are compared
        // afterwards.
        dawnrig::test::when_modal_idle([&](HWND dialog) {
            rows = Rows(dialog);
            types = ComboItems(dialog, od::file_types);
            type = ComboText(dialog, od::file_types);
            look_in = ComboText(dialog, od::look_in);
            caption = Text(dialog);
            // For a window with an owner and no parent, GetParent gives the owner.
            owner_seen = GetParent(dialog);
            dawnrig::test::press_key(VK_ESCAPE);
        });
        Request r(owner_, c.filter, c.flags);
        r.ofn.nFilterIndex = c.index;
        r.ofn.lpstrInitialDir = root.c_str();
        EXPECT_EQ(r.run(), FALSE);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(type, c.type);
        // The box shows the last part of the folder's path, not the whole path.
        EXPECT_EQ(look_in, root_.filename().string());
        EXPECT_EQ(caption, "Open");
        EXPECT_EQ(owner_seen, owner_);
    }
}

TEST_F(OpenDialogTest, AFilterHoldingExeAlsoListsTheFilesTheUserMayRun) {
    // Made inside the test's tree, so that the common lists stay as they are and TearDown removes
    // it.
    std::string bin = Path("bin");
    fs::create_directories(bin + "/X11");
    using P = fs::perms;
    // These bits are 0754: the owner and the group may run the file, others may not.
    const P runnable = P::owner_all | P::group_read | P::group_exec | P::others_read;
    // 0600, with no right to run at all, so run.exe and tool.com can be listed only through their
    // names.
    const P plain = P::owner_read | P::owner_write;
    const std::pair<const char*, P> files[] = {
        {"ls", runnable},   {"script", P::owner_all}, {"data.txt", plain},
        {"run.exe", plain}, {"tool.com", plain},      {".hidden-tool", runnable},
    };
    for (auto [name, mode] : files) {
        // The stream is a temporary, closed at the end of this statement. The mode is set
        // afterwards as exact bits, which the process's umask does not change.
        std::ofstream(bin + "/" + name) << "x";
        fs::permissions(bin + "/" + name, mode);
    }
    // Relative targets are looked up from the link's own folder, so these point at files in bin.
    // The link to ls counts as a program because its target does; the link to data.txt and the one
    // leading nowhere do not.
    fs::create_symlink("ls", bin + "/link-to-ls");
    fs::create_symlink("data.txt", bin + "/link-to-data");
    fs::create_symlink("nothing", bin + "/dangling");
    // Its mode lets the owner run it, yet it must not be listed as a program: the right to run
    // counts for regular files and links to them, not for a pipe.
    ASSERT_EQ(mkfifo((bin + "/pipe").c_str(), 0755), 0);

    struct Case {
        const char* what;
        const char* filter;
        DWORD index;
        std::string typed; // a pattern typed in the File name box first
        Rows_ rows;
    };
    // What *.exe alone gives: run.exe by its name and the others by their mode. The full program
    // filter adds tool.com, which matches only *.com.
    const Rows_ may_run{"X11", "link-to-ls", "ls", "run.exe", "script"};
    const Rows_ programs{"X11", "link-to-ls", "ls", "run.exe", "script", "tool.com"};
    // With *.* the pipe and the dangling link are listed too, but .hidden-tool stays out, here as
    // in every case.
    const Rows_ everything{"X11", "dangling", "data.txt", "link-to-data", "link-to-ls",
                           "ls",  "pipe",     "run.exe",  "script",       "tool.com"};
    // The rule depends on *.exe being a whole pattern, in any case, from a filter or typed.
    // "*.exe2;x*.exe" holds those letters twice but not as a pattern of its own, so no program is
    // added.
    const Case cases[] = {
        {"programs", program_filter, 1, "", programs},
        {"*.EXE alone", "Runnable\0*.EXE\0", 1, "", may_run},
        {"typed *.exe", sound_filter, 1, "*.exe", may_run},
        {"no *.exe", "Old programs\0*.com;*.bat\0", 1, "", {"X11", "tool.com"}},
        {"*.exe only inside a pattern", "Near\0*.exe2;x*.exe\0", 1, "", {"X11"}},
        {"sounds", sound_filter, 1, "", {"X11"}},
        {"all files", sound_filter, 2, "", everything},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Rows_ rows;
        dawnrig::test::when_modal_idle([&](HWND dialog) {
            // The pattern replaces the one of the chosen filter before the rows are read.
            if (!c.typed.empty()) TypeName(c.typed);
            rows = Rows(dialog);
            dawnrig::test::press_key(VK_ESCAPE);
        });
        Request r(owner_, c.filter);
        r.ofn.nFilterIndex = c.index;
        r.ofn.lpstrInitialDir = bin.c_str();
        EXPECT_EQ(r.run(), FALSE);
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(OpenDialogTest, FoldersOpenByDoubleClickAndEnterAndUpAndLookInGoBack) {
    std::string root = Path();
    // The name "Look in" shows one step above the tree, which depends on where the machine keeps
    // its temporary files.
    std::string parent = root_.parent_path().filename().string();
    std::vector<Rows_> seen;
    std::vector<std::string> look_ins, selected;
    // Adds one entry to each of the three lists. The steps at the parent and at "/" add only to
    // look_ins, which therefore ends with six entries against four in the others.
    auto note = [&](HWND dialog) {
        seen.push_back(Rows(dialog));
        look_ins.push_back(ComboText(dialog, od::look_in));
        selected.push_back(Selected(dialog));
    };
    dawnrig::test::when_modal_idle([&](HWND dialog) {
        ClickRow(dialog, "Alpha", true);
        note(dialog); // 0
        ClickRow(dialog, "inner.wav");
        // The file clicked before has filled the name box, so this click can show that choosing a
        // folder does not overwrite it.
        ClickRow(dialog, "Deep");
        EXPECT_EQ(Text(Item(dialog, od::file_name)), "inner.wav") << "a folder leaves it alone";
        dawnrig::test::press_key(VK_RETURN); // on a folder in the list: into it
        note(dialog); // 1
        dawnrig::test::click(Item(dialog, od::up), 8, 8);
        note(dialog); // 2: Deep, where we came from, is chosen
        // The click on the button came last, so the focus is put in the list by hand for Backspace
        // to reach it.
        SetFocus(Item(dialog, od::file_list));
        dawnrig::test::press_key(VK_BACK);
        note(dialog); // 3
        // Goes to "Look in" by its mnemonic. Its items run from "/" down to the current folder, so
        // Up chooses the parent and Home the top.
        Alt('I');
        dawnrig::test::press_key(VK_UP); // "Look in" one up
        look_ins.push_back(ComboText(dialog, od::look_in)); // 4
        // What else lies in the parent differs between machines, so only the presence of the
        // test's own folder is checked.
        Rows_ up_there = Rows(dialog);
        EXPECT_NE(std::find(up_there.begin(), up_there.end(), root_.filename().string()),
                  up_there.end());
        dawnrig::test::press_key(VK_HOME); // "Look in" at the top
        look_ins.push_back(ComboText(dialog, od::look_in)); // 5
        EXPECT_FALSE(IsWindowEnabled(Item(dialog, od::up))) << "no way up from /";
        // A whole path brings the dialog back from "/" in one step.
        TypeName(root + "/Alpha/Deep");
        ClickRow(dialog, "deepest.wav", true);
    });
    Request r(owner_, sound_filter);
    r.ofn.lpstrInitialDir = root.c_str();
    ASSERT_EQ(r.run(), TRUE);
    EXPECT_EQ(std::string(r.file), Path("Alpha/Deep/deepest.wav"));
    // The indexed checks below rely on this count, so the test stops here if a step was left out.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], (Rows_{"Deep", "inner.wav"}));
    EXPECT_EQ(seen[1], (Rows_{"deepest.wav"}));
    EXPECT_EQ(seen[2], (Rows_{"Deep", "inner.wav"}));
    EXPECT_EQ(seen[3], (Rows_{"Alpha", "beta", "chime.wav", "song.WAV"}));
    EXPECT_EQ(look_ins, (std::vector<std::string>{"Alpha", "Deep", "Alpha",
                                                  root_.filename().string(), parent, "/"}));
    // Both ways of going up, the button and Backspace, select the folder that was just left.
    EXPECT_EQ(selected[2], "Deep");
    EXPECT_EQ(selected[3], "Alpha");

    // The next dialog starts where this one ended.
    Rows_ next;
    dawnrig::test::when_modal_idle([&](HWND dialog) {
        next = Rows(dialog);
        dawnrig::test::press_key(VK_ESCAPE);
    });
    Request again(owner_, sound_filter);
    again.ofn.lpstrInitialDir = root.c_str();
    EXPECT_EQ(again.run(), FALSE);
    EXPECT_EQ(next, (Rows_{"deepest.wav"}));
}

TEST_F(OpenDialogTest, LookInListsTheFolderAndItsAncestorsIndented) {
    std::string deep = Path("Alpha/Deep");
    // The folder's path is cut into its parts, with "/" put first by hand because relative_path
    // leaves it out. For /tmp/t/Alpha/Deep this gives "/", "tmp", "t", "Alpha", "Deep", and n is
    // 5.
    std::vector<std::string> expected{"/"};
    for (const auto& part : fs::path(deep).relative_path())
        expected.push_back(part.string());
    int n = static_cast<int>(expected.size());
    std::vector<std::string> items;
    std::vector<int> icon_left; // where each row's folder starts in the dropped list
    Rows_ rows_while_open, rows_after;
    std::string look_in_after;
    dawnrig::test::when_modal_idle([&](HWND dialog) {
        items = ComboItems(dialog, od::look_in);
        HWND combo = Item(dialog, od::look_in);
        RECT field;
        GetClientRect(combo, &field);
        // A click in the middle of the closed combo drops its list, which is a window of its own
        // and is found through GetComboBoxInfo.
        dawnrig::test::click(combo, field.right / 2, field.bottom / 2);
        COMBOBOXINFO info{};
        // GetComboBoxInfo checks this size, so it is set before the call.
        info.cbSize = sizeof info;
        // A failure here leaves only this step; the test itself goes on with the checks after
        // run().
        ASSERT_TRUE(GetComboBoxInfo(combo, &info));
        ASSERT_TRUE(IsWindowVisible(info.hwndList));
        for (int i = 0; i < n; ++i) {
            RECT row{};
            SendMessageA(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(&row));
            // Looks for the icon by its colour: x moves right until it meets the first yellow
            // pixel of the folder, 9 pixels below the row's top. A row without yellow gives its
            // right edge, which fails the check of the steps below.
            int x = row.left;
            while (x < row.right &&
                   dawnrig::test::pixel(info.hwndList, x, row.top + 9) != RGB(255, 255, 0))
                ++x;
            icon_left.push_back(x);
        }
        dawnrig::test::save_window_png(info.hwndList,
                                       dawnrig::test::artifact_dir() + "/open_dialog_look_in.png");
        // Going over the open list changes nothing until a row is chosen.
        dawnrig::test::press_key(VK_UP);
        rows_while_open = Rows(dialog);
        RECT target{};
        // Counted from the end, n - 1 is Deep, n - 2 is Alpha and n - 3 is the test's own folder,
        // however deep the temporary folder lies.
        SendMessageA(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(n - 3),
                     reinterpret_cast<LPARAM>(&target));
        dawnrig::test::click(info.hwndList, 40, (target.top + target.bottom) / 2);
        rows_after = Rows(dialog);
        look_in_after = ComboText(dialog, od::look_in);
        dawnrig::test::press_key(VK_ESCAPE);
    });
    Request r(owner_, sound_filter);
    r.ofn.lpstrInitialDir = deep.c_str();
    r.run();
    EXPECT_EQ(items, expected);
    ASSERT_EQ(icon_left.size(), expected.size());
    // Compares each row with the one above, so the list's own margin does not matter: icons at 3,
    // 13 and 23 would pass.
    for (int i = 1; i < n; ++i)
        EXPECT_EQ(icon_left[i] - icon_left[i - 1], 10) << "each folder one step in from its parent";
    EXPECT_EQ(rows_while_open, (Rows_{"deepest.wav"}));
    EXPECT_EQ(look_in_after, root_.filename().string());
    EXPECT_EQ(rows_after, (Rows_{"Alpha", "beta", "chime.wav", "song.WAV"}));
}

TEST_F(OpenDialogTest, FilesOfTypeAndTypedPatternsChangeTheList) {
    std::string root = Path();
    std::vector<Rows_> seen;
    std::vector<std::string> names;
    // Keeps the name box along with the rows, since a typed pattern is expected to stay in it.
    auto note = [&](HWND dialog) {
        seen.push_back(Rows(dialog));
        names.push_back(Text(Item(dialog, od::file_name)));
    };
    dawnrig::test::when_modal_idle([&](HWND dialog) {
        Alt('T');
        dawnrig::test::press_key(VK_DOWN); // All files
        note(dialog);                      // 0
        TypeName("*.TXT");
        note(dialog); // 1
        // Unlike a filter's patterns, typed text is not split at ';'. No name fits it as one
        // pattern, so only the folders remain, although readme, run.exe and batch.bat would fit
        // its halves.
        TypeName("r*;*.bat");
        note(dialog); // 2: one pattern, with its ';'
        // The folder part is followed and taken off: the list moves to Alpha and the box keeps
        // "*.wav".
        TypeName("Alpha/*.wav");
        note(dialog); // 3
        // Taken from Alpha, so ".." leads back to the root. Each '?' stands for exactly one
        // character: five fit "chime" but not the four of "song".
        TypeName("../?????.wav");
        note(dialog); // 4
        Alt('T');
        // Choosing a type drops the typed pattern and empties the name box, and the type's own
        // pattern applies again.
        dawnrig::test::press_key(VK_UP); // Sound files: the pattern goes
        note(dialog);                    // 5
        ClickRow(dialog, "song.WAV", true);
    });
    Request r(owner_, sound_filter);
    r.ofn.lpstrInitialDir = root.c_str();
    ASSERT_EQ(r.run(), TRUE);
    EXPECT_EQ(std::string(r.file), Path("song.WAV"));
    EXPECT_EQ(r.ofn.nFilterIndex, 1u);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0], (Rows_{"Alpha", "beta", "batch.bat", "chime.wav", "notes.txt", "readme",
                              "run.exe", "song.WAV", "tool.COM"}));
    EXPECT_EQ(seen[1], (Rows_{"Alpha", "beta", "notes.txt"}));
    EXPECT_EQ(seen[2], (Rows_{"Alpha", "beta"}));
    EXPECT_EQ(seen[3], (Rows_{"Deep", "inner.wav"}));
    EXPECT_EQ(seen[4], (Rows_{"Alpha", "beta", "chime.wav"}));
    EXPECT_EQ(seen[5], (Rows_{"Alpha", "beta", "chime.wav", "song.WAV"}));
    EXPECT_EQ(names, (std::vector<std::string>{"", "*.TXT", "r*;*.bat", "*.wav", "?????.wav", ""}));

    // The type chosen last is written back.
    dawnrig::test::when_modal_idle([&](HWND dialog) {
        Alt('T');
        dawnrig::test::press_key(VK_DOWN);
        ClickRow(dialog, "notes.txt", true);
    });
    Request all(owner_, sound_filter);
    ASSERT_EQ(all.run(), TRUE);
    EXPECT_EQ(std::string(all.file), Path("notes.txt"));
    EXPECT_EQ(all.ofn.nFilterIndex, 2u);
}

TEST_F(OpenDialogTest, ANameOrAPathTypedInTheNameBoxIsOpened) {
    std::string root = Path();
    struct Case {
        std::string typed;
        std::string path;
    };
    // Spaces around the text and quotes are taken off, and relative paths, full paths and "~" are
    // all accepted.
    const Case cases[] = {
        {"chime.wav", Path("chime.wav")},
        {"  Alpha/inner.wav ", Path("Alpha/inner.wav")},
        {Path("Alpha/Deep/deepest.wav"), Path("Alpha/Deep/deepest.wav")},
        {"~/bell.wav", Path("beta/bell.wav")},
        {"\"readme\"", Path("readme")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Also makes the dialog forget its last folder. Without that, "readme" would be looked for
        // in beta, where the case before it ended.
        Reset();
        // No Escape is needed: the Enter that TypeName sends closes the dialog with the choice.
        dawnrig::test::when_modal_idle([&](HWND) { TypeName(c.typed); });
        Request r(owner_, sound_filter);
        r.ofn.lpstrInitialDir = root.c_str();
        ASSERT_EQ(r.run(), TRUE);
        EXPECT_EQ(std::string(r.file), c.path);
        EXPECT_TRUE(dawnrig::test::message_boxes().empty());
    }
}

TEST_F(OpenDialogTest, AFolderTypedInTheNameBoxOpensAndTheBoxEmpties) {
    std::string root = Path();
    std::vector<Rows_> seen;
    std::vector<std::string> names, look_ins;
    auto note = [&](HWND dialog) {
        seen.push_back(Rows(dialog));
        names.push_back(Text(Item(dialog, od::file_name)));
        look_ins.push_back(ComboText(dialog, od::look_in));
    };
    dawnrig::test::when_modal_idle([&](HWND dialog) {
        TypeName("Alpha");
        note(dialog);
        // Taken from Alpha, the folder opened just before; the slash at the end makes no
        // difference.
        TypeName("Deep/");
        note(dialog);
        // Alone it means the HOME folder, which is beta here.
        TypeName("~");
        note(dialog);
        TypeName(root);
        note(dialog);
        dawnrig::test::press_key(VK_ESCAPE);
    });
    Request r(owner_, sound_filter);
    r.ofn.lpstrInitialDir = root.c_str();
    EXPECT_EQ(r.run(), FALSE);
    EXPECT_EQ(seen, (std::vector<Rows_>{{"Deep", "inner.wav"},
                                        {"deepest.wav"},
                                        {"bell.wav"},
                                        {"Alpha", "beta", "chime.wav", "song.WAV"}}));
    EXPECT_EQ(names, (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(look_ins, (std::vector<std::string>{"Alpha", "Deep", "beta",
                                                  root_.filename().string()}));
}

TEST_F(OpenDialogTest, AMistakeShowsItsBoxAndTheDialogStaysOpen) {
    std::string root = Path();
    std::vector<std::string> names_after;
    bool open_after = false;
    dawnrig::test::when_modal_idle([&](HWND dialog) {
        // The box for this mistake comes up and goes away within TypeName, so the lines after it
        // see the dialog as the user finds it again.
        TypeName("nothere.wav");
        names_after.push_back(Text(Item(dialog, od::file_name)));
        TypeName("nowhere/x.wav");
        names_after.push_back(Text(Item(dialog, od::file_name)));
        open_after = IsWindowVisible(dialog) != FALSE;
        // Focus returns to the name box, with the mistake still there to be corrected.
        EXPECT_EQ(GetFocus(), Item(dialog, od::file_name));
        TypeName("chime.wav"); // typed over the selected mistake
    });
    Request r(owner_, sound_filter);
    r.ofn.lpstrInitialDir = root.c_str();
    r.ofn.lpstrTitle = "Choose a sound";
    ASSERT_EQ(r.run(), TRUE);
    EXPECT_EQ(std::string(r.file), Path("chime.wav"));
    EXPECT_TRUE(open_after);
    EXPECT_EQ(names_after, (std::vector<std::string>{"nothere.wav", "nowhere/x.wav"}));
    auto boxes = dawnrig::test::message_boxes();
    // One box for each mistake, in the order they were made; the good name at the end adds none.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text,
              "nothere.wav\nFile not found.\nPlease verify the correct file name was given.");
    EXPECT_EQ(boxes[1].text,
              "nowhere/x.wav\nPath does not exist.\nPlease verify the correct path was given.");
    for (const auto& box : boxes) {
        EXPECT_EQ(box.caption, "Choose a sound");
        EXPECT_EQ(box.style, UINT(MB_OK | MB_ICONEXCLAMATION));
    }
}

// A folder that cannot be listed says what failed; a folder of links that
// lead nowhere, or of entries that cannot all be looked at, is listed.
TEST_F(OpenDialogTest, AFolderThatCannotBeListedSaysWhatFailed) {
    std::string gone = Path("Alpha/Deep");
    fs::create_directories(root_ / "links");
    fs::create_symlink(root_ / "nowhere", root_ / "links" / "dangling.wav");
    // A link to itself can never be resolved, so looking at what it leads to fails with an error
    // rather than with a missing file.
    fs::create_symlink(root_ / "links" / "loop", root_ / "links" / "loop");
    std::ofstream(root_ / "links" / "ring.wav") << "x";
    std::vector<std::string> links_rows;
    dawnrig::test::when_modal_idle([&](HWND dialog) {
        // Removed while the dialog is showing it, after it was accepted as the starting folder.
        fs::remove_all(gone);
        Alt('T');
        dawnrig::test::press_key(VK_DOWN); // the list is read again, from a folder that is gone
        // The type is now "All files", which is why "loop", with no extension, can be listed too.
        TypeName(Path("links"));
        links_rows = Rows(dialog);
        dawnrig::test::press_key(VK_ESCAPE);
    });
    Request r(owner_, sound_filter);
    r.ofn.lpstrInitialDir = gone.c_str();
    EXPECT_EQ(r.run(), FALSE);
    auto boxes = dawnrig::test::message_boxes();
    // A single box, for the folder that is gone: the links that cannot be followed bring up none.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, gone + " is not accessible.\n\nThe system cannot find the path specified.");
    EXPECT_EQ(links_rows, (Rows_{"dangling.wav", "loop", "ring.wav"}));
}

TEST_F(OpenDialogTest, APathTooLongForTheCallersBufferShowsABoxAndTheDialogStaysOpen) {
    // The caller's 260 characters take a path of 259 with its zero.
    const size_t room = sizeof(Request::file);
    std::string root = Path();
    // The folder's path comes to root + 1 + (260 - root - 8) = 253 characters for any root.
    // "/a.wav" makes 259, which just fits with its zero; "/ab.wav" makes 260, one too many. The
    // root must be shorter than 252 characters, or the subtraction wraps.
    std::string folder = root + "/" + std::string(room - root.size() - 8, 'f');
    std::string fits = folder + "/a.wav", too_long = folder + "/ab.wav";
    ASSERT_EQ(fits.size(), room - 1);
    fs::create_directory(folder);
    for (const std::string& file : {fits, too_long})
        std::ofstream(file) << "x";
    const std::string message = too_long + "\nThe file name is too long.";

    // The same mistake reached in three ways; the name box afterwards holds what was picked or
    // typed, so only the last case leaves a full path in it.
    struct Case {
        const char* what;
        std::function<void(HWND)> choose;
        std::string name_after; // left in the File name box
    };
    const Case cases[] = {
        {"picked", [](HWND d) { ClickRow(d, "ab.wav", true); }, "ab.wav"},
        {"typed", [](HWND) { TypeName("ab.wav"); }, "ab.wav"},
        {"typed whole", [&](HWND) { TypeName(too_long); }, too_long},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        dawnrig::test::answer_message_boxes({IDOK});
        Request r(owner_, sound_filter);
        r.ofn.lpstrInitialDir = folder.c_str();
        HWND open = nullptr, box_owner = nullptr;
        bool open_after = false, focus_in_name = false;
        std::string name_after, file_after;
        dawnrig::test::when_modal_idle([&](HWND dialog) {
            open = dialog;
            // Handed over before the choice is made, because the choice does not return until the
            // box has closed. It notes which window owns the box.
            dawnrig::test::when_modal_idle([&](HWND box) { box_owner = GetParent(box); });
            c.choose(dialog);
            open_after = IsWindowVisible(dialog) != FALSE;
            HWND name = Item(dialog, od::file_name);
            name_after = Text(name);
            focus_in_name = GetFocus() == name;
            // Read while the dialog is still open, to catch a path written too early.
            file_after = r.file;
            // A name that fits, which closes the dialog and lets run() return.
            ClickRow(dialog, "a.wav", true);
        });
        EXPECT_EQ(r.run(), TRUE);
        EXPECT_EQ(std::string(r.file), fits);
        EXPECT_TRUE(open_after);
        EXPECT_EQ(name_after, c.name_after);
        EXPECT_TRUE(focus_in_name);
        EXPECT_EQ(file_after, "") << "nothing written while the user chooses again";
        EXPECT_EQ(box_owner, open);
        std::vector<std::tuple<std::string, std::string, UINT>> shown;
        for (const auto& box : dawnrig::test::message_boxes())
            shown.emplace_back(box.caption, box.text, box.style);
        // Comparing the whole list also proves that there was exactly one box. The parentheses
        // keep the commas between the braces from splitting the macro's arguments.
        EXPECT_EQ(shown, (decltype(shown){{"Open", message, MB_OK | MB_ICONEXCLAMATION}}));
    }

    // An answer of the test API cannot choose again: the box, then the
    // size the path needs.
    Reset();
    dawnrig::test::answer_open_dialogs({too_long});
    Request r(owner_, sound_filter);
    EXPECT_EQ(r.run(), FALSE);
    // The dialog of a real user would stay open at this point; a queued answer ends the call, with
    // the error that reports a short buffer.
    EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
    auto boxes = dawnrig::test::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, message);
}

TEST_F(OpenDialogTest, CancelEscAndTheCloseBoxReturnFalseWithNoError) {
    struct Case {
        const char* what;
        std::function<void(HWND)> act;
    };
    const Case cases[] = {
        {"Cancel", [](HWND d) { dawnrig::test::click(Item(d, IDCANCEL), 10, 10); }},
        {"Esc", [](HWND) { dawnrig::test::press_key(VK_ESCAPE); }},
        {"Esc in the list",
         [](HWND d) {
             // Puts the focus in the list and a name in the box, so Escape has a choice to throw
             // away.
             ClickRow(d, "chime.wav");
             dawnrig::test::press_key(VK_ESCAPE);
         }},
        {"the close box",
         [](HWND d) {
             // The rectangle counts from the window's corner, so the frame's position is added to
             // get screen coordinates, and these are turned into client ones for the mouse calls.
             // The caption lies above the client area, so y ends up negative.
             RECT close = layer::nonclient::geometry_of(d).close;
             RECT frame;
             GetWindowRect(d, &frame);
             POINT p{frame.left + (close.left + close.right) / 2,
                     frame.top + (close.top + close.bottom) / 2};
             ScreenToClient(d, &p);
             // The caption button's own loop takes the release.
             dawnrig::test::when_modal_idle(
                 [d, p](HWND) { dawnrig::test::mouse_up(d, p.x, p.y); });
             // The press comes after the release has been set up, because the button's loop runs
             // inside this call and waits for it.
             dawnrig::test::mouse_down(d, p.x, p.y);
         }},
    };
    std::string root = Path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Request refused(owner_, sound_filter);
        refused.ofn.lStructSize = 1;
        refused.run(); // leaves an error behind
        // Each action closes the dialog itself, so it serves as the step directly.
        dawnrig::test::when_modal_idle(c.act);
        Request r(owner_, sound_filter);
        r.ofn.lpstrInitialDir = root.c_str();
        EXPECT_EQ(r.run(), FALSE);
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        EXPECT_STREQ(r.file, "");
        EXPECT_TRUE(IsWindowEnabled(owner_)) << "the owner comes back";
    }
}

TEST_F(OpenDialogTest, ChoosingAFileInTheListPutsItsNameInTheNameBox) {
    std::string root = Path();
    std::vector<std::string> names;
    dawnrig::test::when_modal_idle([&](HWND dialog) {
        HWND name = Item(dialog, od::file_name);
        ClickRow(dialog, "chime.wav");
        names.push_back(Text(name));
        // From chime.wav down to song.WAV, the row below; the name box follows the keyboard as it
        // follows the mouse.
        dawnrig::test::press_key(VK_DOWN);
        names.push_back(Text(name));
        ClickRow(dialog, "beta");
        names.push_back(Text(name)); // a folder leaves it alone
        dawnrig::test::press_key('C'); // the next row starting with "c"
        names.push_back(Text(name));
        // Enter with a file selected in the list opens that file, as a double click does.
        dawnrig::test::press_key(VK_RETURN);
    });
    Request r(owner_, sound_filter);
    r.ofn.lpstrInitialDir = root.c_str();
    ASSERT_EQ(r.run(), TRUE);
    EXPECT_EQ(std::string(r.file), Path("chime.wav"));
    EXPECT_EQ(names,
              (std::vector<std::string>{"chime.wav", "song.WAV", "song.WAV", "chime.wav"}));
}

TEST_F(OpenDialogTest, NamesInUtf8AndInOldSingleByteLettersAreChosenByTheirOwnBytes) {
    // Zvonok in UTF-8, and a name written as Windows-1252 (one byte for o umlaut).
    const std::string cyrillic = "\xd0\xb7\xd0\xb2\xd0\xbe\xd0\xbd\xd0\xbe\xd0\xba.wav";
    // The literal is broken after \xf6 because a hex escape takes every hex digit that follows:
    // the "c" of "ckchen" would become part of the number.
    const std::string legacy = "gl\xf6"
                               "ckchen.wav";
    fs::create_directories(root_ / "names");
    for (const std::string& name : {cyrillic, legacy})
        std::ofstream(root_ / "names" / name) << "x";
    std::string folder = Path("names");
    // The names are compared byte for byte, so a conversion that changes even one of them on the
    // way from the list to the buffer makes the case fail.
    struct Case {
        std::function<void(HWND)> choose;
        std::string chosen;
    } cases[] = {
        {[&](HWND dialog) { ClickRow(dialog, cyrillic, true); }, cyrillic},
        {[&](HWND dialog) { ClickRow(dialog, legacy, true); }, legacy},
        {[&](HWND dialog) {
             // The name box takes the row's name and gives its bytes back.
             ClickRow(dialog, legacy);
             dawnrig::test::press_key(VK_RETURN);
         },
         legacy},
        {[&](HWND dialog) {
             // Typed as the keyboard gives it: a WM_CHAR for each byte.
             HWND box = Item(dialog, od::file_name);
             SetFocus(box);
             // Each byte is widened without its sign. Passed as a plain char, 0xd0 could reach the
             // box as a huge number instead of 208.
             for (char b : cyrillic)
                 SendMessageA(box, WM_CHAR, static_cast<unsigned char>(b), 0);
             dawnrig::test::press_key(VK_RETURN);
         },
         cyrillic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        Reset();
        dawnrig::test::when_modal_idle(c.choose);
        Request r(owner_, sound_filter);
        r.ofn.lpstrInitialDir = folder.c_str();
        ASSERT_EQ(r.run(), TRUE);
        EXPECT_EQ(std::string(r.file), Path("names/" + c.chosen));
        EXPECT_TRUE(fs::exists(r.file)) << "the file on the disk";
    }
}

TEST_F(OpenDialogTest, AFolderOfManyFilesScrolls) {
    std::string many = Path("many");
    fs::create_directory(many);
    // Counting from 1000 gives each number four digits, so the sorted order is also the order of
    // the numbers and f1499.wav is the last row.
    for (int i = 0; i < 500; ++i)
        std::ofstream(many + "/f" + std::to_string(1000 + i) + ".wav");
    LRESULT top_after_end = 0;
    std::string last_row;
    dawnrig::test::when_modal_idle([&](HWND dialog) {
        HWND list = Item(dialog, od::file_list);
        EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 500);
        // Gives the list the focus, so that End goes to it and not to the name box.
        ClickRow(dialog, "f1000.wav");
        dawnrig::test::press_key(VK_END);
        top_after_end = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
        last_row = Text(Item(dialog, od::file_name));
        dawnrig::test::save_window_png(dialog,
                                       dawnrig::test::artifact_dir() + "/open_dialog_scrolled.png");
        dawnrig::test::press_key(VK_RETURN);
    });
    Request r(owner_, sound_filter);
    r.ofn.lpstrInitialDir = many.c_str();
    ASSERT_EQ(r.run(), TRUE);
    EXPECT_EQ(std::string(r.file), many + "/f1499.wav");
    EXPECT_EQ(last_row, "f1499.wav");
    // The last row has index 499. A first visible row above 480 shows that the list really
    // scrolled, and not merely that the selection moved.
    EXPECT_GT(top_after_end, 480);
}

TEST_F(OpenDialogTest, RowsShowAFolderOrAFileIconAndTheDialogIsSavedAsAPicture) {
    std::string root = Path();
    // No pixel has this value, so if the step never runs the checks below fail.
    COLORREF folder_icon = CLR_INVALID, file_icon = CLR_INVALID, focus_dot = CLR_INVALID;
    dawnrig::test::when_modal_idle([&](HWND dialog) {
        HWND list = Item(dialog, od::file_list);
        RECT alpha = RowRect(dialog, "Alpha"), chime = RowRect(dialog, "chime.wav");
        // The middle of each icon: yellow inside a folder, white on a page.
        folder_icon = dawnrig::test::pixel(list, alpha.left + 2 + 7, alpha.top + 8);
        // The icon starts 2 pixels in and is 16 wide, so 7 across and 8 down is near its middle.
        file_icon = dawnrig::test::pixel(list, chime.left + 2 + 7, chime.top + 8);
        ClickRow(dialog, "chime.wav");
        // The focus's dots stand out on the highlight: its colour inverted.
        EXPECT_EQ(GetFocus(), list);
        // The first line of the row, 2 pixels past the icon, is where the focus rectangle runs.
        // Its dots alternate with gaps, so a shift of one pixel could miss them.
        focus_dot = dawnrig::test::pixel(list, chime.left + 2 + 16 + 2, chime.top);
        std::string dir = dawnrig::test::artifact_dir();
        EXPECT_TRUE(dawnrig::test::save_window_png(dialog, dir + "/open_dialog.png"));
        dawnrig::test::press_key(VK_ESCAPE);
    });
    Request r(owner_, sound_filter);
    r.ofn.lpstrInitialDir = root.c_str();
    r.run();
    EXPECT_EQ(folder_icon, RGB(255, 255, 0));
    EXPECT_EQ(file_icon, RGB(255, 255, 255));
    // Flips the three colour bytes and leaves the top one zero: a highlight of RGB(0, 0, 128),
    // 0x800000, gives 0x7FFFFF.
    EXPECT_EQ(focus_dot, GetSysColor(COLOR_HIGHLIGHT) ^ 0x00FFFFFF) << "the selected file shows the focus";
}

TEST_F(OpenDialogTest, OnTheHeadlessBackendNobodyAnswersADialogWithoutSteps) {
    // No answer is queued and no step is set, so the call must return by itself instead of waiting
    // for a user.
    Request r(owner_, sound_filter);
    EXPECT_EQ(r.run(), FALSE);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    auto asked = dawnrig::test::open_dialogs();
    ASSERT_EQ(asked.size(), 1u);
    // For the caller this looks like a cancel; only the record tells them apart, as a cancel is
    // marked as answered.
    EXPECT_FALSE(asked[0].answered);
    EXPECT_EQ(asked[0].result, std::nullopt);
}

} // namespace
