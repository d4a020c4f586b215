// The settings store against the real registry file: first run, bounds,
// wrong types, long texts, and a registry that cannot be written.
#include "dawnrig_test.h"

#include "frame/settings.h"
#include "watch/main_window.h"
#include "watch/watch_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The helpers below build their paths from this key under HKEY_LOCAL_MACHINE: a null subkey means
// the key itself, a name such as "Alarm Time" the key directly beneath it.
const char Base[] = "SOFTWARE\\KTZ\\Dawnrig";

// Gives a test its own registry folder, named after the test, and cleared globals, so what one
// test stores or leaves in memory cannot decide the result of another.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dawnrig::test::reset();
        home = dawnrig::test::artifact_dir() + "/settings-home/" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Emptied before the registry is pointed at it: a file left by an earlier run would supply
        // stored values where a test expects defaults.
        std::filesystem::remove_all(home);
        dawnrig::test::use_registry_home(home);
        AlarmSettings = {};
        ChimeSettings = {};
        LastPage = 0;
    }
    void TearDown() override {
        dawnrig::test::set_registry_read_only(false);
        dawnrig::test::reset();
    }

    // Writes a raw value without going through SaveSettings, so a test can plant a wrong type, an
    // out-of-range number or an odd length. The size is in bytes and decides whether a text's
    // terminating zero is stored: "12" with 3 includes it, "notepad" with 7 does not. A failed
    // ASSERT leaves this helper but not the calling test.
    static void Store(const char* subkey, const char* name, DWORD type, const void* data, DWORD size) {
        std::string path = std::string(Base) + (subkey ? std::string("\\") + subkey : "");
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static void StoreDword(const char* subkey, const char* name, DWORD value) {
        Store(subkey, name, REG_DWORD, &value, sizeof value);
    }
    // Opens instead of creating, so that asking about a key cannot bring it into being.
    static bool KeyExists(const char* subkey) {
        std::string path = std::string(Base) + (subkey ? std::string("\\") + subkey : "");
        HKEY key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }
    // Counts by enumerating until the first failure, with n as both index and result. A missing
    // key and a key without values both give 0.
    static DWORD ValueCount(const char* subkey) {
        std::string path = std::string(Base) + (subkey ? std::string("\\") + subkey : "");
        HKEY key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
        DWORD n = 0;
        char name[64];
        DWORD length = sizeof name;
        while (RegEnumValueA(key, n, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
            ++n;
            // RegEnumValueA replaces length with the length of the name it returned. Without the
            // reset, "Hour" would leave 4 and a longer name after it would no longer fit, ending
            // the count early.
            length = sizeof name;
        }
        RegCloseKey(key);
        return n;
    }

    std::string home;
};

TEST_F(SettingsTest, TheFirstRunGivesTheDefaultsAndCreatesNothing) {
    AlarmSettings.Active = 7; // whatever was in memory is read over
    LoadSettings(0);
    EXPECT_EQ(AlarmSettings.Active, 0);
    EXPECT_EQ(AlarmSettings.Hour, 0);
    EXPECT_EQ(AlarmSettings.Minute, 0);
    EXPECT_EQ(AlarmSettings.Second, 0);
    EXPECT_EQ(AlarmSettings.Notification, Sound);
    EXPECT_EQ(AlarmSettings.Confirmation, 1);
    EXPECT_EQ(AlarmSettings.InlineMessage, 0);
    EXPECT_EQ(AlarmSettings.InlineSound, 0);
    EXPECT_STREQ(AlarmSettings.FileName1, "");
    EXPECT_STREQ(AlarmSettings.MessageText, "");
    EXPECT_EQ(ChimeSettings.Notification, None);
    EXPECT_EQ(LastPage, 0);
    EXPECT_FALSE(KeyExists(nullptr)) << "reading creates no key";

    // Has to follow the check that no key exists, since saving creates them. The counts are exact,
    // 14 values over four keys, so a setting added to or dropped from the store changes them.
    SaveSettings();
    EXPECT_EQ(ValueCount("Alarm Time"), 4u);
    EXPECT_EQ(ValueCount("Alarm Notification"), 7u);
    EXPECT_EQ(ValueCount("Clock Notification"), 2u);
    EXPECT_EQ(ValueCount(nullptr), 1u);
}

TEST_F(SettingsTest, StoredValuesAreBoundedAsTheyLoad) {
    struct Case {
        const char* name;
        DWORD stored;
        int32_t loaded;
    };
    // Pairs a value outside the range with one inside it. A value out of range becomes 0 and is
    // not clamped: hour 24 loads as 0, not 23. 4294967295 is -1 when read as a signed 32-bit
    // number, so an upper bound alone would let it through.
    const Case cases[] = {{"Hour", 24, 0}, {"Hour", 23, 23}, {"Minute", 60, 0}, {"Minute", 59, 59},
                          {"Second", 4294967295u, 0}, {"Second", 30, 30}};
    for (Case c : cases) {
        StoreDword("Alarm Time", c.name, c.stored);
        LoadSettings(0);
        int32_t got = std::strcmp(c.name, "Hour") == 0     ? AlarmSettings.Hour
                      : std::strcmp(c.name, "Minute") == 0 ? AlarmSettings.Minute
                                                           : AlarmSettings.Second;
        EXPECT_EQ(got, c.loaded) << c.name << " " << c.stored;
    }
    StoreDword("Alarm Notification", "Notification", 7);
    LoadSettings(0);
    EXPECT_EQ(AlarmSettings.Notification, 7) << "no bound on the kind";
}

TEST_F(SettingsTest, AValueOfTheWrongTypeGivesTheDefault) {
    // The size of 3 counts the terminating zero, so the type is the one thing wrong with this
    // value. The next line tries the reverse, a number where text is expected.
    Store("Alarm Time", "Hour", REG_SZ, "12", 3);
    StoreDword("Alarm Notification", "FileName1", 5);
    std::strcpy(AlarmSettings.FileName1, "left over");
    LoadSettings(0);
    EXPECT_EQ(AlarmSettings.Hour, 0);
    EXPECT_STREQ(AlarmSettings.FileName1, "");
}

TEST_F(SettingsTest, TheMessageTextKeeps254CharactersAndDropsLongerOnes) {
    std::string text(254, 'm');
    std::strcpy(AlarmSettings.MessageText, text.c_str());
    SaveSettings();
    // Cleared so that the text compared below can have come from the registry alone.
    AlarmSettings = {};
    LoadSettings(0);
    EXPECT_EQ(std::string(AlarmSettings.MessageText), text);

    std::string longer(255, 'x');
    // One character over the limit, 256 bytes with its zero. The whole text is dropped, not cut to
    // 254 characters.
    Store("Alarm Notification", "MessageText", REG_SZ, longer.c_str(), 256);
    LoadSettings(0);
    EXPECT_STREQ(AlarmSettings.MessageText, "");

    // Without a terminating zero the text still ends inside the buffer,
    // also over a longer text that was there before.
    std::strcpy(AlarmSettings.FileName2, "a longer command line");
    Store("Alarm Notification", "FileName2", REG_SZ, "notepad", 7);
    LoadSettings(0);
    EXPECT_STREQ(AlarmSettings.FileName2, "notepad");
    // Exactly room for the seven letters and a zero. The fill of 'x' would show a missing
    // terminator, which a zeroed buffer would hide.
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    ReadSettingString("Alarm Notification", "FileName2", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "notepad");
}

TEST_F(SettingsTest, AResetOnlyLoadLeavesTheSettingsAndResetsTheWatch) {
    // The registry holds 6 and memory 9, so the hour tells whether a load read the store: it stays
    // 9 after LoadSettings(1) and becomes 6 after LoadSettings(0).
    StoreDword("Alarm Time", "Hour", 6);
    AlarmSettings.Hour = 9;
    SetField = 3;
    DateView = 4;
    WatchVisible = 1;
    LoadSettings(1);
    EXPECT_EQ(AlarmSettings.Hour, 9);
    EXPECT_EQ(SetField, 0);
    EXPECT_EQ(DateView, 0);
    EXPECT_EQ(WatchVisible, 1) << "only a full load hides the watch";
    LoadSettings(0);
    EXPECT_EQ(AlarmSettings.Hour, 6);
    EXPECT_EQ(WatchVisible, 0);
}

TEST_F(SettingsTest, ARegistryThatCannotBeWrittenChangesNothingAndSaysNothing) {
    // Saved once while writing is allowed, so the later attempt meets existing keys and values,
    // with hour 0 among them.
    SaveSettings();
    dawnrig::test::set_registry_read_only(true);
    AlarmSettings.Hour = 7;
    std::strcpy(AlarmSettings.MessageText, "wake up");
    SaveSettings();
    EXPECT_EQ(AlarmSettings.Hour, 7) << "memory keeps its value for the next try";
    dawnrig::test::set_registry_read_only(false);
    LoadSettings(0);
    EXPECT_EQ(AlarmSettings.Hour, 0) << "the write did not reach the file";
    EXPECT_STREQ(AlarmSettings.MessageText, "");
}

} // namespace
