// Files and file mapping: the creation dispositions, reads, writes and the
// file pointer, share modes, views of a file, and the faults that tests
// inject. (The share modes against another process: the program's own
// tests.)
#include "dawnrig_test.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Fixture for the file tests. SetUp gives a test an empty folder named after it and points path at
// data.bin inside, without creating that file; Open, Put and Content then work on that one name.
// Handles from Open are kept in a list, so TearDown closes what a test left open, also when an
// ASSERT ended it early.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dawnrig::test::reset();
        dir = fs::path(dawnrig::test::artifact_dir()) / "files" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Leftovers of an earlier run would change the results, since CREATE_NEW, for one, fails
        // on a name that exists. TearDown deletes nothing, so the files can still be looked at
        // after a run.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "data.bin").string();
    }
    void TearDown() override {
        for (HANDLE h : open) CloseHandle(h);
        // The tests do not undo the faults or the module name they set; the reset runs at both
        // ends of a test instead.
        dawnrig::test::reset();
    }

    // Opens path and records the handle for TearDown, but only a valid one. No other platform call
    // follows CreateFileA here, so callers can check GetLastError after a success as well as after
    // a failure. The default disposition creates the file if it is missing.
    HANDLE Open(DWORD access, DWORD share, DWORD disposition = OPEN_ALWAYS) {
        HANDLE h = CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) open.push_back(h);
        return h;
    }
    // Takes the handle off the list as well; otherwise TearDown would close it a second time, and
    // by then the value could belong to another handle.
    void Close(HANDLE h) {
        CloseHandle(h);
        open.erase(std::remove(open.begin(), open.end(), h), open.end());
    }
    // Replaces the whole content. The stream is a temporary, so the bytes are flushed and the file
    // closed by the end of the statement, before a test opens it.
    void Put(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    // Reads through the standard library and not through the calls under test, so it works while a
    // handle that shares nothing is open. A missing file also gives an empty string; tests that
    // care check for existence separately.
    std::string Content() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
    std::string path;
    std::vector<HANDLE> open;
};

TEST_F(FilesTest, EachDispositionCreatesOpensOrTruncatesAsItSays) {
    // One disposition tried on a missing file or on one holding "abc". The error is checked after
    // a success too, because some successful opens report one.
    struct Case {
        DWORD disposition;
        bool exists;
        bool opens;
        DWORD error;
        const char* content; // afterwards; null: no file
    };
    // CREATE_ALWAYS and OPEN_ALWAYS on an existing file both succeed with ERROR_ALREADY_EXISTS;
    // the content tells them apart, as the first leaves "" and the second keeps "abc".
    const Case cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "abc"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "abc"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "abc"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << (c.exists ? ", file exists" : ""));
        fs::remove(path);
        if (c.exists) Put("abc");
        // A marker no case expects: a successful open has to set ERROR_SUCCESS itself, and one
        // that left the last error alone would show up here.
        SetLastError(0xDEAD);
        HANDLE h = Open(GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
        EXPECT_EQ(GetLastError(), c.error);
        if (h != INVALID_HANDLE_VALUE) Close(h);
        // Checked before the content, because Content gives "" for a missing file just as for an
        // empty one.
        EXPECT_EQ(fs::exists(path), c.content != nullptr);
        if (c.content != nullptr) {
            EXPECT_EQ(Content(), c.content);
        }
    }
    // OPEN_ALWAYS may create the file but not the folder it lies in, and the error names the path
    // rather than the file.
    path = (dir / "missing" / "data.bin").string();
    EXPECT_EQ(Open(GENERIC_READ, 0, OPEN_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// A link to nothing is not a way to create a file (the link may be
// someone else's), and a loop of links names nothing; no call spins.
TEST_F(FilesTest, ALinkToNothingOrInACircleOpensNothingAndCreatesNothing) {
    struct Case {
        const char* link_to;
        DWORD disposition;
        DWORD error;
    };
    // Relative targets count from the link's own folder. "nowhere/data.bin" lacks even its folder;
    // "target.bin" lacks only the file, so following the link would create it; "data.bin" is the
    // link's own name, which makes the circle. CREATE_NEW reports ERROR_FILE_EXISTS because the
    // link itself already takes the name.
    const Case cases[] = {
        {"nowhere/data.bin", CREATE_NEW, ERROR_FILE_EXISTS},
        {"nowhere/data.bin", CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"nowhere/data.bin", OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"nowhere/data.bin", OPEN_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"nowhere/data.bin", TRUNCATE_EXISTING, ERROR_FILE_NOT_FOUND},
        {"target.bin", CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"target.bin", OPEN_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"data.bin", CREATE_ALWAYS, ERROR_CANT_RESOLVE_FILENAME},
        {"data.bin", OPEN_EXISTING, ERROR_CANT_RESOLVE_FILENAME},
        {"data.bin", OPEN_ALWAYS, ERROR_CANT_RESOLVE_FILENAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "link to " << c.link_to << ", disposition " << c.disposition);
        // Removes the link itself and not what it leads to, so this also works for a dangling link
        // or a circle. create_symlink would fail if the name were still taken.
        fs::remove(path);
        fs::create_symlink(c.link_to, path);
        SetLastError(0xDEAD);
        EXPECT_EQ(Open(GENERIC_READ | GENERIC_WRITE, 0, c.disposition), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_FALSE(fs::exists(dir / "target.bin"));
        // is_symlink looks at the entry without following it, so it holds for dangling links and
        // circles too, and shows that the call did not replace the link with a file.
        EXPECT_TRUE(fs::is_symlink(path));
    }
    char text[256] = "";
    ASSERT_NE(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_CANT_RESOLVE_FILENAME, 0, text,
                             sizeof text, nullptr),
              0u);
    EXPECT_STREQ(text, "The name of the file cannot be resolved by the system.\r\n");
}

// Creating is never a way to write into what a link planted at the name
// leads to; opening an existing file still goes through a link.
TEST_F(FilesTest, ALinkToAFileIsNeitherCreatedThroughNorTruncated) {
    struct Case {
        DWORD disposition;
        DWORD error; // ERROR_SUCCESS: opens the target
    };
    const Case cases[] = {
        {CREATE_NEW, ERROR_FILE_EXISTS},
        {CREATE_ALWAYS, ERROR_ACCESS_DENIED},
        {OPEN_EXISTING, ERROR_SUCCESS},
        {OPEN_ALWAYS, ERROR_ALREADY_EXISTS},
    };
    // Target and link are made once for the whole table, so the cases build on each other: one
    // that changed either would also spoil those after it.
    fs::path target = dir / "target.bin";
    std::ofstream(target, std::ios::binary) << "abc";
    fs::create_symlink("target.bin", path);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "disposition " << c.disposition);
        SetLastError(0xDEAD);
        HANDLE h = Open(GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
        // Two of the expected errors go with a valid handle, since OPEN_ALWAYS reports
        // ERROR_ALREADY_EXISTS when it opens what is there.
        EXPECT_EQ(h != INVALID_HANDLE_VALUE,
                  c.error == ERROR_SUCCESS || c.error == ERROR_ALREADY_EXISTS);
        EXPECT_EQ(GetLastError(), c.error);
        if (h != INVALID_HANDLE_VALUE) Close(h);
        // Content follows the link, so "abc" here means that the target was not emptied, as
        // CREATE_ALWAYS would have done to a plain file.
        EXPECT_EQ(Content(), "abc");
        EXPECT_TRUE(fs::is_symlink(path));
    }
}

// The permissions come from the template from the first moment, whatever
// the umask; an existing file keeps its own.
TEST_F(FilesTest, ANewFileTakesItsTemplatesPermissions) {
    // This mask would turn 0666 into 0640 but leaves 0600 and 0640 as they are, so the last mode
    // in the loop is the one that shows whether the umask got in. It applies to the whole process
    // and is put back at the end.
    mode_t umask_before = umask(027);
    std::string model = (dir / "model.bin").string();
    std::ofstream(model) << "model";
    for (fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0666)}) {
        SCOPED_TRACE(testing::Message() << std::oct << static_cast<int>(mode));
        fs::permissions(model, mode, fs::perm_options::replace);
        HANDLE templ = CreateFileA(model.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(templ, INVALID_HANDLE_VALUE);
        // CREATE_NEW needs the name free; the file of the previous round would make it fail.
        fs::remove(path);
        // Calls CreateFileA directly because Open passes no template. The handle is therefore not
        // on the fixture's list and is closed by hand.
        HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, templ);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
        EXPECT_EQ(fs::status(path).permissions(), mode);
        CloseHandle(templ);
    }
    // The model still has 0666 from the last round, so 0644 differs from it and would be lost if
    // OPEN_ALWAYS applied the template to an existing file.
    fs::permissions(path, fs::perms(0644), fs::perm_options::replace);
    HANDLE templ = CreateFileA(model.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               0, nullptr);
    HANDLE h =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, templ);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0644));
    CloseHandle(templ);

    HANDLE writer = CreateFileA(model.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    fs::remove(path);
    EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, writer),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << "a template is read";
    // The template is refused before anything is created, so a failed call leaves no empty file
    // behind.
    EXPECT_FALSE(fs::exists(path));
    CloseHandle(writer);
    umask(umask_before);
}

// Each entry as it is: a link is the link, whatever it leads to.
TEST_F(FilesTest, FindingFilesListsTheMatchingEntriesWithoutFollowingLinks) {
    Put("abc");
    fs::create_directory(dir / "data.dir");
    fs::create_symlink("data.bin", dir / "data.link");
    fs::create_symlink("data.dir", dir / "data.folder-link");
    fs::create_symlink("nowhere", dir / "data.dangling");
    ASSERT_EQ(mkfifo((dir / "data.pipe").c_str(), 0600), 0);
    std::ofstream(dir / "other.bin") << "";
    // Whole maps are compared, so a missing entry, an extra one or a wrong attribute fails, while
    // the order of the listing does not matter. other.bin is absent because it does not match the
    // pattern. The link to a folder carries the directory flag as well, so what it leads to shows
    // in its attributes.
    const std::map<std::string, DWORD> expected = {
        {"data.bin", FILE_ATTRIBUTE_NORMAL},
        {"data.dir", FILE_ATTRIBUTE_DIRECTORY},
        {"data.link", FILE_ATTRIBUTE_REPARSE_POINT},
        {"data.folder-link", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY},
        {"data.dangling", FILE_ATTRIBUTE_REPARSE_POINT},
        {"data.pipe", FILE_ATTRIBUTE_DEVICE},
    };
    std::map<std::string, DWORD> found;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((dir / "data.*").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // FindFirstFileA has already filled in the first entry, so it is handled before FindNextFileA
    // is asked for another.
    do {
        found[data.cFileName] = data.dwFileAttributes;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            EXPECT_EQ(data.dwReserved0, static_cast<DWORD>(IO_REPARSE_TAG_SYMLINK))
                << data.cFileName;
        }
        if (std::string(data.cFileName) == "data.bin") {
            EXPECT_EQ(data.nFileSizeLow, 3u);
        }
    } while (FindNextFileA(search, &data));
    // Read before FindClose, which could change the last error. This code tells the normal end of
    // a listing from a real failure.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(search));
    EXPECT_EQ(found, expected);

    HANDLE one = FindFirstFileA((dir / "?ther.b*").c_str(), &data);
    ASSERT_NE(one, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "other.bin");
    EXPECT_FALSE(FindNextFileA(one, &data));
    FindClose(one);
    // Matching respects case: data.* has matches here but DATA.* has none. A pattern without a
    // match gives ERROR_FILE_NOT_FOUND, a missing folder ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(FindFirstFileA((dir / "DATA.*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFileA((dir / "missing" / "*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// Files are owned by the user the process runs as, told by its token.
TEST_F(FilesTest, AFilesOwnerIsTheUserWhoMadeIt) {
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    DWORD needed = 0;
    // The first call has no buffer and must fail, but it reports the size needed, which the second
    // call then uses.
    EXPECT_FALSE(GetTokenInformation(token, TokenUser, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    std::vector<unsigned char> user(needed);
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, user.data(), needed, &needed));
    CloseHandle(token);
    // The SID may lie in the same buffer as the structure, so user has to live as long as me is
    // used.
    PSID me = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;

    Put("mine");
    std::string other = (dir / "other.bin").string();
    std::ofstream(other) << "not mine";
    // Only root can give a file away. For any other user both files stay their own, so the second
    // pair expects true; for root it expects false.
    bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(other.c_str(), 65534, 65534), 0);
    }
    for (const auto& [file, mine] : {std::pair{path, true}, std::pair{other, !root}}) {
        SCOPED_TRACE(file);
        PSID owner = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_EQ(GetNamedSecurityInfoA(file.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                        &owner, nullptr, nullptr, nullptr, &descriptor),
                  static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(EqualSid(owner, me) != FALSE, mine);
        // The owner points into the descriptor, so the descriptor is freed only after the
        // comparison.
        LocalFree(descriptor);
    }
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PSID owner = nullptr;
    EXPECT_EQ(GetNamedSecurityInfoA((dir / "missing").c_str(), SE_FILE_OBJECT,
                                    OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                                    &descriptor),
              static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FilesTest, ReadsWritesAndMovesThePointerLikeThePlatform) {
    HANDLE h = Open(GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(GetFileSize(h, nullptr), 10u);
    // Three back from the end of ten bytes is offset 7. The read then asks for 16 bytes, gets the
    // 3 that are left, "789", and still succeeds.
    EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_END), 7u);
    char buf[16] = {};
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "789");
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr)) << "a read at the end succeeds";
    EXPECT_EQ(n, 0u);

    // The pointer stands at 10, so moving by -20 would land at -10 and is refused.
    EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    EXPECT_EQ(SetFilePointer(h, 4, nullptr, FILE_BEGIN), 4u);
    // Cuts the file where the pointer stands, so the seek to 4 has to come first and leaves
    // "0123".
    ASSERT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(Content(), "0123");
    // Writing past the end fills the gap with zeros.
    EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
    ASSERT_TRUE(WriteFile(h, "x", 1, &n, nullptr));
    // The length 7 is given because a string built from the literal alone would stop at the first
    // zero. Bytes 4 and 5 are the gap between the cut at 4 and the write at 6.
    EXPECT_EQ(Content(), std::string("0123\0\0x", 7));

    HANDLE reader = Open(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    EXPECT_EQ(reader, INVALID_HANDLE_VALUE) << "the first handle shares nothing";
    Close(h);
    reader = Open(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteFile(reader, "y", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(SetEndOfFile(reader));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    Close(reader);
    // The value of a closed handle must be refused. Nothing is opened in between, since a new
    // handle might take the same value.
    EXPECT_FALSE(ReadFile(reader, buf, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(FilesTest, ShareModesDecideWhetherASecondOpenSucceeds) {
    const DWORD rw = GENERIC_READ | GENERIC_WRITE;
    const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE;
    // The second open succeeds only if each side's share mode covers the other side's access. In
    // the first row the reader is covered by FILE_SHARE_READ, and the first handle's reading and
    // writing by the second's full sharing.
    struct Case {
        DWORD access1, share1, access2, share2;
        bool second_opens;
    };
    const Case cases[] = {
        {rw, FILE_SHARE_READ, GENERIC_READ, all, true},
        {rw, FILE_SHARE_READ, GENERIC_WRITE, all, false},
        {rw, FILE_SHARE_READ, rw, all, false},
        {rw, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, false}, // it would deny the first one's writing
        {GENERIC_READ, all, rw, all, true},
        {GENERIC_READ, 0, GENERIC_READ, all, false},
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
        {GENERIC_WRITE, FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_WRITE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.access1 << "/" << c.share1 << " then " << c.access2 << "/"
                                        << c.share2);
        HANDLE first = Open(c.access1, c.share1);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        HANDLE second = Open(c.access2, c.share2);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.second_opens);
        if (second == INVALID_HANDLE_VALUE) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
            // The same request has to succeed once the first handle is gone, which shows that this
            // handle alone caused the refusal.
            Close(first);
            EXPECT_NE(second = Open(c.access2, c.share2), INVALID_HANDLE_VALUE) << "once the first is closed";
        } else {
            Close(first);
        }
        // A handle left open would still apply its share mode to the next case.
        if (second != INVALID_HANDLE_VALUE) Close(second);
    }
}

TEST_F(FilesTest, AMappedViewSharesTheFileAndKeepsItFromBeingCut) {
    HANDLE h = Open(GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Sizes of 0, 0 mean the file's current length, and an empty file has nothing to map.
    EXPECT_EQ(CreateFileMappingA(h, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr) << "an empty file";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
    HANDLE mapping = CreateFileMappingA(h, nullptr, PAGE_READWRITE, 0, 16, nullptr);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(GetFileSize(h, nullptr), 16u) << "the mapping makes the file as long as itself";
    char* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 16));
    ASSERT_NE(view, nullptr);
    // The view keeps the mapping alive, so the handle can go before the view is used.
    CloseHandle(mapping);
    std::memcpy(view, "mapped", 6);
    char buf[6];
    DWORD n = 0;
    ASSERT_TRUE(ReadFile(h, buf, 6, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "mapped");
    // Reading six bytes left the pointer at 6, so "!" lands right behind "mapped" and must show in
    // the view without a flush.
    ASSERT_TRUE(WriteFile(h, "!", 1, &n, nullptr));
    EXPECT_EQ(view[6], '!');

    // A cut to 8 would take away bytes that the 16-byte view covers. Growing to 20 leaves them
    // alone, and the cut to 8 goes through once the view is unmapped.
    SetFilePointer(h, 8, nullptr, FILE_BEGIN);
    EXPECT_FALSE(SetEndOfFile(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_USER_MAPPED_FILE));
    SetFilePointer(h, 20, nullptr, FILE_BEGIN);
    EXPECT_TRUE(SetEndOfFile(h)) << "growing is allowed";
    ASSERT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(UnmapViewOfFile(view));
    SetFilePointer(h, 8, nullptr, FILE_BEGIN);
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 8u);
}

TEST_F(FilesTest, AnInjectedFaultFailsTheChosenCallOnceAndAShortOneCutsATransfer) {
    HANDLE h = Open(GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    // The last argument is the number of calls to let through first: "ab" is written, "cd" fails,
    // and "ef" is written again.
    dawnrig::test::fail_next_call("WriteFile", ERROR_DISK_FULL, 1);
    EXPECT_TRUE(WriteFile(h, "ab", 2, &n, nullptr)) << "the first call is skipped";
    EXPECT_FALSE(WriteFile(h, "cd", 2, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_TRUE(WriteFile(h, "ef", 2, &n, nullptr)) << "once";
    // A shortened call still returns success, so only the count tells that "gh" lost a byte. The
    // failed "cd" left no gap either, which makes "ab", "ef" and "g" into "abefg".
    dawnrig::test::shorten_next_call("WriteFile", 1);
    EXPECT_TRUE(WriteFile(h, "gh", 2, &n, nullptr));
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(Content(), "abefg");

    // Without a count the very next call fails. The one after it gives the real answer, and the
    // name set further down then replaces that.
    dawnrig::test::fail_next_call("GetModuleFileNameA", ERROR_ACCESS_DENIED);
    char module[MAX_PATH];
    EXPECT_EQ(GetModuleFileNameA(nullptr, module, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ASSERT_GT(GetModuleFileNameA(nullptr, module, MAX_PATH), 0u);
    EXPECT_EQ(std::string(module), fs::canonical("/proc/self/exe").string()) << "the running executable's real path";
    dawnrig::test::set_module_file_name("/opt/tools/my.watch");
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    EXPECT_STREQ(module, "/opt/tools/my.watch");
}

} // namespace

namespace {

TEST_F(FilesTest, MoveFileExReplacesOnlyWhenAskedAndDeleteFileRemoves) {
    std::string other = (dir / "new.bin").string();
    Put("old");
    std::ofstream(other, std::ios::binary) << "new";

    // Without the replace flag an existing target is refused and keeps its content; the source
    // stays too, as the next move needs it.
    EXPECT_FALSE(MoveFileExA(other.c_str(), path.c_str(), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(Content(), "old");

    EXPECT_TRUE(MoveFileExA(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(Content(), "new");
    EXPECT_FALSE(fs::exists(other));

    // The source went away with the move before, so even with the replace flag there is nothing to
    // move.
    EXPECT_FALSE(MoveFileExA(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    EXPECT_TRUE(MoveFileA(path.c_str(), other.c_str()));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(DeleteFileA(other.c_str()));
    EXPECT_FALSE(fs::exists(other));
    EXPECT_FALSE(DeleteFileA(other.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(DeleteFileA((dir / "no-folder" / "x").string().c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    // data.bin was moved away and then deleted, so this open creates it anew as the source for the
    // failing move below.
    HANDLE h = Open(GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(FlushFileBuffers(h));
    dawnrig::test::fail_next_call("MoveFileExA", ERROR_DISK_FULL);
    EXPECT_FALSE(MoveFileExA(path.c_str(), other.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    // A move that fails must leave its source in place.
    EXPECT_TRUE(fs::exists(path));
}

} // namespace
