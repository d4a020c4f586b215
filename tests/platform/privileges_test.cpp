// The version the layer reports, the process token's shutdown privilege,
// and ExitWindowsEx, which needs it. Shutdowns are only recorded here.
#include "dawnrig_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Each test works on the real process token through a handle that SetUp opens with the adjust and
// query rights. Changes go through Set, which wraps one privilege in a TOKEN_PRIVILEGES record,
// and outcomes are read from the BOOL, from GetLastError and from the layer's own view in
// shutdown_privilege_enabled() and shutdowns(). The privilege state belongs to the process and not
// to a handle, so reset() is called both before and after a test; the tests count on starting with
// the privilege present but disabled.
class PrivilegesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Never anything but a recording, whatever the environment says.
        dawnrig::test::record_shutdowns();
        // A fatal failure in SetUp keeps the test body from running, so no test reaches
        // ExitWindowsEx unless the variable holds exactly "record". The null check comes first
        // because strcmp needs a real string.
        const char* setting = std::getenv("DAWNRIG_SHUTDOWN");
        ASSERT_TRUE(setting != nullptr && std::strcmp(setting, "record") == 0);
        dawnrig::test::reset();
        ASSERT_TRUE(
            OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token));
        ASSERT_TRUE(LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &shutdown));
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped at an assertion, and then the token may still be
        // null.
        if (token != nullptr) CloseHandle(token);
        dawnrig::test::reset();
    }

    BOOL Set(HANDLE t, DWORD attributes, TOKEN_PRIVILEGES* previous = nullptr, DWORD length = 0,
             LUID luid = {}) {
        TOKEN_PRIVILEGES p = {};
        p.PrivilegeCount = 1;
        // A LUID whose LowPart is 0 stands for the shutdown privilege: the default {} gives 19,
        // while {12, 0} stays 12.
        p.Privileges[0].Luid = luid.LowPart != 0 ? luid : shutdown;
        p.Privileges[0].Attributes = attributes;
        DWORD needed = 0;
        // TRUE does not mean that the privilege was changed. AdjustTokenPrivileges also returns
        // TRUE when the token lacks it, so callers must read GetLastError before making another
        // call.
        return AdjustTokenPrivileges(t, FALSE, &p, length, previous, &needed);
    }

    HANDLE token = nullptr;
    LUID shutdown = {};
};

TEST_F(PrivilegesTest, TheVersionIsWindowsNt) {
    OSVERSIONINFOA v = {};
    v.dwOSVersionInfoSize = sizeof v;
    ASSERT_TRUE(GetVersionExA(&v));
    EXPECT_EQ(v.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(v.dwMajorVersion, 4u);
    // Too small for an OSVERSIONINFOA, which takes 148 bytes. The last error is cleared first so
    // that the code checked below must come from this call.
    v.dwOSVersionInfoSize = 68;
    SetLastError(0);
    EXPECT_FALSE(GetVersionExA(&v));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(PrivilegesTest, LookingUpPrivileges) {
    EXPECT_EQ(shutdown.LowPart, 19u);
    LUID luid = {};
    EXPECT_TRUE(LookupPrivilegeValueA("", "seshutdownprivilege", &luid));
    SetLastError(0);
    EXPECT_FALSE(LookupPrivilegeValueA(nullptr, "SeNoSuchPrivilege", &luid));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SUCH_PRIVILEGE));
    EXPECT_FALSE(LookupPrivilegeValueA("otherhost", SE_SHUTDOWN_NAME, &luid));
}

TEST_F(PrivilegesTest, TheShutdownPrivilegeIsDisabledUntilEnabled) {
    EXPECT_FALSE(dawnrig::test::shutdown_privilege_enabled());
    TOKEN_PRIVILEGES previous = {};
    ASSERT_TRUE(Set(token, SE_PRIVILEGE_ENABLED, &previous, sizeof previous));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(dawnrig::test::shutdown_privilege_enabled());
    // The previous state lists the privileges that the call changed, here the one, with the
    // attributes it had before.
    ASSERT_EQ(previous.PrivilegeCount, 1u);
    EXPECT_EQ(previous.Privileges[0].Attributes, 0u) << "it was disabled";

    // Another handle of the process's token sees the same privilege.
    HANDLE other = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &other));
    // TRUE disables every privilege in the token, so no record of a new state is needed.
    ASSERT_TRUE(AdjustTokenPrivileges(other, TRUE, nullptr, 0, nullptr, nullptr));
    EXPECT_FALSE(dawnrig::test::shutdown_privilege_enabled());
    CloseHandle(other);
}

TEST_F(PrivilegesTest, ChangesTheTokenRefuses) {
    HANDLE queryOnly = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &queryOnly));
    struct Case {
        const char* name;
        HANDLE token;
        LUID luid;
        TOKEN_PRIVILEGES* previous;
        DWORD length;
        BOOL result;
        DWORD error;
    };
    TOKEN_PRIVILEGES previous = {};
    // An empty LUID lets Set choose the shutdown privilege. The third row is the odd one: the call
    // returns TRUE and only the error tells that nothing was assigned. In the last row 4 bytes
    // hold the count but no privilege entry.
    const Case cases[] = {
        {"no right to adjust", queryOnly, {}, nullptr, 0, FALSE, ERROR_ACCESS_DENIED},
        {"not a token",
         reinterpret_cast<HANDLE>(0x7770),
         {},
         nullptr,
         0,
         FALSE,
         ERROR_INVALID_HANDLE},
        {"a privilege not held", token, {12, 0}, nullptr, 0, TRUE, ERROR_NOT_ALL_ASSIGNED},
        {"no room for the previous state",
         token,
         {},
         &previous,
         4,
         FALSE,
         ERROR_INSUFFICIENT_BUFFER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_EQ(Set(c.token, SE_PRIVILEGE_ENABLED, c.previous, c.length, c.luid), c.result);
        EXPECT_EQ(GetLastError(), c.error);
        // A refused call must change nothing, even when the request itself was good and only the
        // buffer was too small.
        EXPECT_FALSE(dawnrig::test::shutdown_privilege_enabled());
    }
    CloseHandle(queryOnly);
}

TEST_F(PrivilegesTest, ExitWindowsExNeedsTheEnabledPrivilege) {
    SetLastError(0);
    EXPECT_FALSE(ExitWindowsEx(EWX_SHUTDOWN | EWX_FORCE, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRIVILEGE_NOT_HELD));
    EXPECT_TRUE(dawnrig::test::shutdowns().empty());

    ASSERT_TRUE(Set(token, SE_PRIVILEGE_ENABLED));
    EXPECT_TRUE(ExitWindowsEx(EWX_SHUTDOWN, 7));
    // The privilege is enabled by now, so the refusal comes from the flags. It must leave no
    // record, which is why one shutdown is expected below.
    EXPECT_FALSE(ExitWindowsEx(0x1000, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    auto done = dawnrig::test::shutdowns();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].flags, static_cast<UINT>(EWX_SHUTDOWN));
    EXPECT_EQ(done[0].reason, 7u);

    // A privilege removed from the token cannot come back.
    ASSERT_TRUE(Set(token, SE_PRIVILEGE_REMOVED));
    ASSERT_TRUE(Set(token, SE_PRIVILEGE_ENABLED));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ALL_ASSIGNED));
    EXPECT_FALSE(ExitWindowsEx(EWX_SHUTDOWN, 0));
}

} // namespace
