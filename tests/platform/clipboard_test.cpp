// The clipboard and its memory: global blocks, fixed and movable, with
// their lock counts; opening, emptying, setting and getting data, whose
// handles then belong to the system; one opener at a time; the text shared
// with the other programs of the desktop; and the X side's conversions.
#include "dawnrig_test.h"

#include "backend/x11/clipboard_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

using namespace dawnrig::test;

// Tests that follow text from a memory block onto the clipboard, out to the desktop and back.
// TextBlock fills a movable block under a lock, the fixture's Copy hands it over between
// OpenClipboard and CloseClipboard, and TextIn reads a block back. The GlobalMemoryTest cases
// check the handle and lock rules that this path rests on. The ClipboardTest cases share an owner
// window, made anew by SetUp, and a notice count raised by its window procedure. The last test
// calls the X side's conversions directly, with no clipboard or window.
HGLOBAL TextBlock(const char* text) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::strcpy(static_cast<char*>(GlobalLock(h)), text);
    GlobalUnlock(h);
    return h;
}

// Copies the text while the block is locked, since the address of a movable block holds only until
// it is unlocked. A failed lock gives "(none)", because a std::string must not be built from a
// null pointer.
std::string TextIn(HANDLE h) {
    const char* p = static_cast<const char*>(GlobalLock(h));
    std::string s = p != nullptr ? p : "(none)";
    GlobalUnlock(h);
    return s;
}

// Kept outside the fixture because the window procedure is a plain function with no fixture object
// to count in.
int destroy_notices = 0;

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROYCLIPBOARD) ++destroy_notices;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

class ClipboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset();
        // The class is registered once per process, as registering the same name again would fail.
        // The result is kept, so a failed registration stops each later test at the assertion too.
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = OwnerProc;
            wc.lpszClassName = "ClipboardOwner";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        owner = CreateWindowExA(0, "ClipboardOwner", "owner", WS_POPUP, 0, 0, 10, 10, nullptr,
                                nullptr, nullptr, nullptr);
        // Cleared last, so that a notice caused by reset() or by creating the window is not
        // charged to the test.
        destroy_notices = 0;
    }
    void TearDown() override { reset(); }

    // Puts `text` on the clipboard as a program does.
    HGLOBAL Copy(const char* text) {
        EXPECT_TRUE(OpenClipboard(owner));
        // Emptying makes the window that opened the clipboard its owner, which the tests of
        // GetClipboardOwner depend on.
        EXPECT_TRUE(EmptyClipboard());
        HGLOBAL h = TextBlock(text);
        EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
        EXPECT_TRUE(CloseClipboard());
        // The system owns the block by now: a test may compare the handle or ask its size, but
        // must not free it.
        return h;
    }

    HWND owner = nullptr;
};

TEST(GlobalMemoryTest, MovableBlocksAreHandlesThatLockToTheirBytes) {
    HGLOBAL h = GlobalAlloc(GHND, 16);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 16u);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_NE(static_cast<void*>(p), h) << "a handle, not the address";
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(p[i], 0) << "GHND zeroes";
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
    EXPECT_EQ(GlobalHandle(p), h);
    // Two locks need two unlocks. The first leaves a count of 1 and returns true; the second
    // reaches 0 and returns false without an error; a third fails with ERROR_NOT_LOCKED.
    EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
    // A value no call here would set, so that ERROR_SUCCESS below proves the unlock itself cleared
    // the error.
    SetLastError(99);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "unlocked now";
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
    // Fifteen letters and the terminating null fill the 16 bytes exactly.
    std::memcpy(GlobalLock(h), "abcdefghijklmno", 16);
    GlobalUnlock(h);
    // The handle stays the same, but the bytes may move, so the address is fetched again with
    // GlobalLock.
    EXPECT_EQ(GlobalReAlloc(h, 64, GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalSize(h), 64u);
    EXPECT_STREQ(static_cast<char*>(GlobalLock(h)), "abcdefghijklmno") << "kept as it grew";
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // GlobalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(h), h) << "freed once only";
}

TEST(GlobalMemoryTest, FixedBlocksAreTheirOwnAddress) {
    HGLOBAL h = GlobalAlloc(GPTR, 8);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalLock(h), h);
    EXPECT_EQ(static_cast<char*>(h)[7], 0);
    EXPECT_EQ(GlobalSize(h), 8u);
    EXPECT_EQ(GlobalHandle(h), h);
    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalLock(reinterpret_cast<HGLOBAL>(0x12345)), nullptr);
}

TEST_F(ClipboardTest, TheCallsOnItsDataNeedTheClipboardOpenByTheCaller) {
    HGLOBAL h = TextBlock("x");
    SetLastError(0);
    EXPECT_EQ(SetClipboardData(CF_TEXT, h), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    // The refused SetClipboardData left the block with the caller, who therefore still has to free
    // it.
    GlobalFree(h);
    ASSERT_TRUE(OpenClipboard(owner));
    EXPECT_EQ(GetOpenClipboardWindow(), owner);
    bool other_opened = true;
    DWORD other_error = 0;
    // The error is read inside the thread because each thread has its own last error. Joining at
    // once makes the captured variables ready to check.
    std::thread([&] {
        other_opened = OpenClipboard(nullptr) != FALSE;
        other_error = GetLastError();
    }).join();
    EXPECT_FALSE(other_opened) << "one opener at a time";
    EXPECT_EQ(other_error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(CloseClipboard());
    std::thread([&] {
        other_opened = OpenClipboard(nullptr) != FALSE;
        CloseClipboard();
    }).join();
    EXPECT_TRUE(other_opened);
}

TEST_F(ClipboardTest, DataSetAreThereForEveryReaderAndTheTextForOtherPrograms) {
    HGLOBAL text = Copy("first");
    EXPECT_EQ(GetClipboardOwner(), owner);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_EQ(CountClipboardFormats(), 1);
    EXPECT_EQ(desktop_clipboard(), std::optional<std::string>("first"))
        << "handed over at CloseClipboard";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GetClipboardData(CF_TEXT), text) << "the very handle";
    // Adding a private format keeps the text.
    HGLOBAL mine = TextBlock("private");
    EXPECT_EQ(SetClipboardData(CF_PRIVATEFIRST, mine), mine);
    // Enumeration starts from 0 and feeds each answer into the next call: 0 gives CF_TEXT, that
    // gives CF_PRIVATEFIRST, and that gives 0, the end.
    EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_TEXT));
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), static_cast<UINT>(CF_PRIVATEFIRST));
    EXPECT_EQ(EnumClipboardFormats(CF_PRIVATEFIRST), 0u);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(CountClipboardFormats(), 2);
    EXPECT_EQ(desktop_clipboard(), std::optional<std::string>("first"));

    // Emptying tells the owner, frees what the system held and makes the
    // emptier the owner.
    HWND other = CreateWindowExA(0, "ClipboardOwner", "other", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_TRUE(OpenClipboard(other));
    EXPECT_TRUE(EmptyClipboard());
    // Both windows share the procedure, so a count of 1 also shows that the emptier got no notice
    // of its own.
    EXPECT_EQ(destroy_notices, 1);
    EXPECT_EQ(GlobalSize(text), 0u) << "freed";
    EXPECT_EQ(GlobalSize(mine), 7u + 1) << "a private format is its owner's to free";
    GlobalFree(mine);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GetClipboardOwner(), other);
    EXPECT_EQ(CountClipboardFormats(), 0);
    EXPECT_EQ(desktop_clipboard(), std::nullopt) << "the others see it empty";
    DestroyWindow(other);
    EXPECT_EQ(GetClipboardOwner(), nullptr) << "an owner that went owns nothing";
}

TEST_F(ClipboardTest, WhatAnotherProgramCopiesReplacesTheProgramsData) {
    HGLOBAL text = Copy("ours");
    copy_elsewhere("theirs \x80");
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    EXPECT_EQ(GlobalSize(text), 0u) << "the system freed ours";
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(CountClipboardFormats(), 1);
    ASSERT_TRUE(OpenClipboard(owner));
    HANDLE got = GetClipboardData(CF_TEXT);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(TextIn(got), "theirs \x80");
    EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
    EXPECT_TRUE(CloseClipboard());
    // With no text on the desktop's side, the text format must vanish here as well.
    copy_elsewhere(std::nullopt);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(CountClipboardFormats(), 0);
    Copy("again");
    EXPECT_EQ(desktop_clipboard(), std::optional<std::string>("again"));
}

TEST(ClipboardTextTest, TheLayersTextBecomesUtf8OrLatin1WithLineFeedsAndComesBack) {
    using namespace layer::x11;
    struct Case {
        const char* ansi; // the layer's text: UTF-8, or bytes stored as Windows-1252
        const char* utf8;
        const char* latin1;
        const char* back; // the UTF-8 pasted back
    } cases[] = {
        {"plain", "plain", "plain", "plain"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac", "caf\xe9 ?",
         "caf\xc3\xa9 \xe2\x82\xac"},
        {"\xd0\x96 \xe6\x97\xa5 \xf0\x9f\x98\x80", "\xd0\x96 \xe6\x97\xa5 \xf0\x9f\x98\x80",
         "? ? ?", "\xd0\x96 \xe6\x97\xa5 \xf0\x9f\x98\x80"},
        {"caf\xe9 \x80 \x9f", "caf\xc3\xa9 \xe2\x82\xac \xc5\xb8", "caf\xe9 ? ?",
         "caf\xc3\xa9 \xe2\x82\xac \xc5\xb8"},
        {"two\r\nlines\r\n", "two\nlines\n", "two\nlines\n", "two\r\nlines\r\n"},
        {"\x81", "\xc2\x81", "?", "\xc2\x81"},
    };
    // The middle column serves twice, as the result expected from the layer's text and as the
    // input for the way back. The way back yields UTF-8 even where the text began as Windows-1252:
    // a lone E9 becomes C3 A9 and stays so.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ansi);
        EXPECT_EQ(utf8_of_ansi(c.ansi), c.utf8);
        EXPECT_EQ(latin1_of_ansi(c.ansi), c.latin1);
        EXPECT_EQ(ansi_of_utf8(c.utf8), c.back);
    }
    EXPECT_EQ(ansi_of_utf8("a\xc3z"), "a?z") << "a broken sequence";
    // E6 announces three bytes but only two are there; both go into a single '?', and the z after
    // them survives.
    EXPECT_EQ(ansi_of_utf8("a\xe6\x97z"), "a?z") << "one '?' for a cut sequence";
    // An existing CR LF is not doubled, while a bare line feed gains its carriage return.
    EXPECT_EQ(ansi_of_utf8("a\r\nb\nc"), "a\r\nb\r\nc");
    EXPECT_EQ(ansi_of_latin1("caf\xe9\n\x85"), "caf\xc3\xa9\r\n?");
}

} // namespace
