// The system's error texts through FormatMessageA, and the module path.
#include "win32.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives the text for a code, or an empty string when the call fails, and leaves the last error for
// the caller to read. The length comes from the returned count, not from the terminating zero.
// FORMAT_MESSAGE_ALLOCATE_BUFFER must not be passed in `flags`, as the call would then write a
// pointer into `buffer`.
std::string system_text(DWORD code, DWORD flags = 0, DWORD language = LANG_USER_DEFAULT) {
    char buffer[256] = "untouched";
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | flags, nullptr, code, language, buffer, sizeof buffer,
                             nullptr);
    return n == 0 ? std::string() : std::string(buffer, n);
}

TEST(FormatMessage, KnownTextsEndInALineBreak) {
    struct Case {
        DWORD code;
        const char* text;
    } cases[] = {
        {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
        {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
        {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
        {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
        {ERROR_CLASS_ALREADY_EXISTS, "Class already exists.\r\n"},
    };
    // These texts hold no inserts, so FORMAT_MESSAGE_IGNORE_INSERTS must make no difference to
    // them.
    for (const Case& c : cases) {
        EXPECT_EQ(system_text(c.code), c.text) << c.code;
        EXPECT_EQ(system_text(c.code, FORMAT_MESSAGE_IGNORE_INSERTS), c.text) << c.code;
    }
}

TEST(FormatMessage, EveryErrorCodeOfThePublicHeadersHasAText) {
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(DAWNRIG_PUBLIC_HEADERS)) {
        std::ifstream in(entry.path());
        // Lines of the form "#define ERROR_NAME 123L".
        for (std::string line; std::getline(in, line);) {
            // Splitting at white space turns "#define ERROR_X 5L" into three words; what follows
            // the third is not looked at.
            std::istringstream words(line);
            std::string define, name, value;
            words >> define >> name >> value;
            // Skips lines whose value does not begin with a digit, such as a name defined as
            // another name or a value in parentheses.
            if (define != "#define" || !name.starts_with("ERROR_") || value.empty() ||
                !std::isdigit(static_cast<unsigned char>(value[0])))
                continue;
            ++seen;
            // std::stoul reads a decimal number and stops at the suffix, so "5L" gives 5.
            DWORD code = static_cast<DWORD>(std::stoul(value));
            std::string text = system_text(code);
            EXPECT_FALSE(text.empty()) << name << " (" << code << ") in " << entry.path().filename();
            EXPECT_TRUE(text.ends_with(".\r\n")) << name << ": " << text;
        }
    }
    // Without a lower bound the test would pass when the directory held no matching line at all.
    EXPECT_GT(seen, 40);
}

TEST(FormatMessage, UnknownCodeGivesNothingAndMessageNotFound) {
    char buffer[64] = "untouched";
    // Cleared first, so that ERROR_MR_MID_NOT_FOUND must come from this call.
    SetLastError(0);
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x12345, LANG_USER_DEFAULT, buffer, sizeof buffer,
                             nullptr),
              0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
}

TEST(FormatMessage, LanguagesBufferSizeAndWidth) {
    // Language 0, the system default and US English all lead to the same text.
    EXPECT_EQ(system_text(ERROR_ACCESS_DENIED, 0, 0), "Access is denied.\r\n");
    EXPECT_EQ(system_text(ERROR_ACCESS_DENIED, 0, LANG_SYSTEM_DEFAULT), "Access is denied.\r\n");
    EXPECT_EQ(system_text(ERROR_ACCESS_DENIED, 0, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)),
              "Access is denied.\r\n");
    SetLastError(0);
    // A language without texts fails with an error of its own, different from the one for an
    // unknown code.
    EXPECT_EQ(system_text(ERROR_ACCESS_DENIED, 0, MAKELANGID(0x07, SUBLANG_DEFAULT)), "");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND));
    // MAKELANGID puts the sublanguage above the low ten bits: sublanguage 1 with primary language
    // 0 is 1 << 10, or 0x0400. The next two lines take such a value apart again.
    EXPECT_EQ(LANG_USER_DEFAULT, 0x0400);
    EXPECT_EQ(PRIMARYLANGID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK)), LANG_ENGLISH);
    EXPECT_EQ(SUBLANGID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK)), SUBLANG_ENGLISH_UK);

    // With the width mask the closing line break becomes a single space.
    EXPECT_EQ(system_text(ERROR_ACCESS_DENIED, FORMAT_MESSAGE_MAX_WIDTH_MASK), "Access is denied. ");

    // The text and its zero must fit.
    char exact[20];
    // The sentence has 17 characters and the line break 2, so 19 are returned and 20 are needed
    // with the zero. One byte less fails outright and does not cut the text.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, exact, 20, nullptr), 19u);
    SetLastError(0);
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, exact, 19, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(FormatMessage, AllocatedBufferIsFreedWithLocalFree) {
    LPSTR text = nullptr;
    // In this mode the buffer argument is the address of the pointer to fill, hence the cast, and
    // the size is only a minimum, so 0 will do. The caller owns the result.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, ERROR_FILE_NOT_FOUND, LANG_USER_DEFAULT, reinterpret_cast<LPSTR>(&text), 0,
                             nullptr);
    // A std::string must not be built from a null pointer, so the test stops here if nothing was
    // allocated.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text, n), "The system cannot find the file specified.\r\n");
    EXPECT_EQ(LocalFree(text), nullptr);
    EXPECT_EQ(LocalFree(nullptr), nullptr);
}

TEST(ModulePath, IsTheRealPathOfTheExecutable) {
    // /proc/self/exe is a link to the running program on Linux; canonical follows it to the real
    // file.
    std::string real = fs::canonical("/proc/self/exe").string();
    char path[MAX_PATH * 4];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    EXPECT_EQ(std::string(path, n), real);
    // The handle of the main module and a null handle must name the same file.
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), path, sizeof path), n);

    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(0x1234), path, sizeof path), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(ModulePath, TooSmallABufferGetsTheCutPathWithItsZero) {
    std::string real = fs::canonical("/proc/self/exe").string();
    // The last size has room for the whole path but not for its zero, the nearest miss there is.
    for (DWORD size : {DWORD{1}, DWORD{5}, static_cast<DWORD>(real.size())}) {
        // One byte more than the call is told of; the 'x' in it shows whether the call wrote too
        // far.
        std::vector<char> buffer(size + 1, 'x');
        SetLastError(0);
        // A cut path returns the buffer's size, not the number of characters. Size 5 gives four
        // characters and a zero, and size 1 an empty string.
        EXPECT_EQ(GetModuleFileNameA(nullptr, buffer.data(), size), size);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        EXPECT_EQ(std::string(buffer.data()), real.substr(0, size - 1));
        EXPECT_EQ(buffer[size], 'x') << "written past the buffer";
    }
    char exact[MAX_PATH * 4];
    SetLastError(0);
    // With exactly one byte for the zero the path fits: the count leaves the zero out and the last
    // error stays untouched.
    EXPECT_EQ(GetModuleFileNameA(nullptr, exact, static_cast<DWORD>(real.size() + 1)), real.size());
    EXPECT_EQ(GetLastError(), 0u);
}

} // namespace
