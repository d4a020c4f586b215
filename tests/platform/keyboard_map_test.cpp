// The keyboard layout: virtual keys to scan codes and the names of keys,
// with the keypad keys that share scan codes with the navigation keys.
#include "dawnrig_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the lParam of a key message: the scan code from bit 16, the extended flag in bit 24 and
// the "either side" flag in bit 25. Scan code 0x47 with the extended flag gives 0x01470000.
std::string KeyName(UINT scan, bool extended, bool either_side = false) {
    // The "?" shows whether the buffer was written: a key without a name must leave an empty
    // string, or the length check below fails with 0 against 1.
    char name[64] = "?";
    LONG lp = static_cast<LONG>(scan << 16) | (extended ? 1L << 24 : 0) | (either_side ? 1L << 25 : 0);
    int n = GetKeyNameTextA(lp, name, sizeof name);
    EXPECT_EQ(n, static_cast<int>(std::string(name).size()));
    return name;
}

TEST(KeyboardMap, VirtualKeysHaveTheScanCodesAndNamesOfAUsKeyboard) {
    // Keypad and navigation keys share a scan code, and the extended flag picks the name: 0x47 is
    // "Num 7" without it and "Home" with it.
    struct Case {
        UINT vk;
        UINT scan;
        const char* name;     // without the extended flag
        const char* ext_name; // with it
    };
    const Case cases[] = {
        {'A', 0x1E, "A", "A"},
        {'7', 0x08, "7", "7"},
        {VK_F5, 0x3F, "F5", "F5"},
        {VK_SPACE, 0x39, "Space", "Space"},
        {VK_ESCAPE, 0x01, "Esc", "Esc"},
        {VK_OEM_2, 0x35, "/", "Num /"},
        {VK_HOME, 0x47, "Num 7", "Home"},
        {VK_NUMPAD7, 0x47, "Num 7", "Home"},
        {VK_DELETE, 0x53, "Num Del", "Delete"},
        {VK_DECIMAL, 0x53, "Num Del", "Delete"},
        {VK_NEXT, 0x51, "Num 3", "Page Down"},
        {VK_INSERT, 0x52, "Num 0", "Insert"},
        {VK_LEFT, 0x4B, "Num 4", "Left"},
        {VK_RETURN, 0x1C, "Enter", "Num Enter"},
        {VK_CONTROL, 0x1D, "Ctrl", "Right Ctrl"},
        {VK_APPS, 0x5D, "", "Application"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext_name);
        EXPECT_EQ(MapVirtualKeyA(c.vk, MAPVK_VK_TO_VSC), c.scan);
        EXPECT_EQ(KeyName(c.scan, false), c.name);
        EXPECT_EQ(KeyName(c.scan, true), c.ext_name);
    }
    // The way back is ambiguous for 0x47, and the navigation key wins over VK_NUMPAD7.
    EXPECT_EQ(MapVirtualKeyA(0x47, MAPVK_VSC_TO_VK), static_cast<UINT>(VK_HOME));
    EXPECT_EQ(MapVirtualKeyA(0x1E, MAPVK_VSC_TO_VK), static_cast<UINT>('A'));
    EXPECT_EQ(MapVirtualKeyA(VK_NUMPAD7, MAPVK_VK_TO_CHAR), static_cast<UINT>('7'));
    // A virtual key without a scan code maps to 0.
    EXPECT_EQ(MapVirtualKeyA(0xFF, MAPVK_VK_TO_VSC), 0u);
    EXPECT_EQ(KeyName(0x7F, true), "") << "no key there";
}

TEST(KeyboardMap, TheEitherSideFlagNamesRightShiftCtrlAndAltAsTheLeftOnes) {
    // Right Shift has a scan code of its own, while right Ctrl and Alt share the left key's code
    // and differ by the extended flag. The either-side flag drops the distinction for all three.
    EXPECT_EQ(KeyName(0x36, false), "Right Shift");
    EXPECT_EQ(KeyName(0x36, false, true), "Shift");
    EXPECT_EQ(KeyName(0x1D, true, true), "Ctrl");
    EXPECT_EQ(KeyName(0x38, true, true), "Alt");
    char small[4];
    // Four bytes hold three characters and the terminator. The result counts only the characters
    // copied, not the full length of "Home".
    EXPECT_EQ(GetKeyNameTextA(0x47 << 16 | 1 << 24, small, sizeof small), 3) << "cut to the buffer";
    EXPECT_STREQ(small, "Hom");
}

} // namespace
