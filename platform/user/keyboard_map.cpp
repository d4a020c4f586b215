// The keyboard layout: scan codes and key names of a standard US keyboard
// (scan code set 1), for MapVirtualKeyA and GetKeyNameTextA. The keys of
// the numeric keypad share their scan codes with the navigation keys; the
// extended-key flag tells them apart, as on the platform.
#include "win32.h"

#include <cstring>
#include <iterator>

namespace {

// Translates between scan codes, virtual keys, characters and key names by searching two constant
// tables. key_of_scan finds a row by its scan code; scan_of_vk goes the other way, with a second
// table for virtual keys that no row lists. MapVirtualKeyA uses one lookup for each direction and
// chains both when it wants a character, while GetKeyNameTextA starts from the scan code packed in
// a key message's lParam. No state is kept between calls, so their order does not matter.
struct Key {
    UINT scan;
    // 0 in the rows 0x5B to 0x5D, whose keys exist only with the extended flag; name is null there
    // too.
    UINT vk;          // without the extended flag
    const char* name;
    UINT ext_vk;      // with it; 0 when the scan code has no extended key
    const char* ext_name;
};

// Sorted by scan code.
constexpr Key keys[] = {
    {0x01, VK_ESCAPE, "Esc", 0, nullptr},
    {0x02, '1', "1", 0, nullptr},
    {0x03, '2', "2", 0, nullptr},
    {0x04, '3', "3", 0, nullptr},
    {0x05, '4', "4", 0, nullptr},
    {0x06, '5', "5", 0, nullptr},
    {0x07, '6', "6", 0, nullptr},
    {0x08, '7', "7", 0, nullptr},
    {0x09, '8', "8", 0, nullptr},
    {0x0A, '9', "9", 0, nullptr},
    {0x0B, '0', "0", 0, nullptr},
    {0x0C, VK_OEM_MINUS, "-", 0, nullptr},
    {0x0D, VK_OEM_PLUS, "=", 0, nullptr},
    {0x0E, VK_BACK, "Backspace", 0, nullptr},
    {0x0F, VK_TAB, "Tab", 0, nullptr},
    {0x10, 'Q', "Q", 0, nullptr},
    {0x11, 'W', "W", 0, nullptr},
    {0x12, 'E', "E", 0, nullptr},
    {0x13, 'R', "R", 0, nullptr},
    {0x14, 'T', "T", 0, nullptr},
    {0x15, 'Y', "Y", 0, nullptr},
    {0x16, 'U', "U", 0, nullptr},
    {0x17, 'I', "I", 0, nullptr},
    {0x18, 'O', "O", 0, nullptr},
    {0x19, 'P', "P", 0, nullptr},
    {0x1A, VK_OEM_4, "[", 0, nullptr},
    {0x1B, VK_OEM_6, "]", 0, nullptr},
    {0x1C, VK_RETURN, "Enter", VK_RETURN, "Num Enter"},
    {0x1D, VK_CONTROL, "Ctrl", VK_CONTROL, "Right Ctrl"},
    {0x1E, 'A', "A", 0, nullptr},
    {0x1F, 'S', "S", 0, nullptr},
    {0x20, 'D', "D", 0, nullptr},
    {0x21, 'F', "F", 0, nullptr},
    {0x22, 'G', "G", 0, nullptr},
    {0x23, 'H', "H", 0, nullptr},
    {0x24, 'J', "J", 0, nullptr},
    {0x25, 'K', "K", 0, nullptr},
    {0x26, 'L', "L", 0, nullptr},
    {0x27, VK_OEM_1, ";", 0, nullptr},
    {0x28, VK_OEM_7, "'", 0, nullptr},
    {0x29, VK_OEM_3, "`", 0, nullptr},
    {0x2A, VK_SHIFT, "Shift", 0, nullptr},
    {0x2B, VK_OEM_5, "\\", 0, nullptr},
    {0x2C, 'Z', "Z", 0, nullptr},
    {0x2D, 'X', "X", 0, nullptr},
    {0x2E, 'C', "C", 0, nullptr},
    {0x2F, 'V', "V", 0, nullptr},
    {0x30, 'B', "B", 0, nullptr},
    {0x31, 'N', "N", 0, nullptr},
    {0x32, 'M', "M", 0, nullptr},
    {0x33, VK_OEM_COMMA, ",", 0, nullptr},
    {0x34, VK_OEM_PERIOD, ".", 0, nullptr},
    {0x35, VK_OEM_2, "/", VK_DIVIDE, "Num /"},
    {0x36, VK_RSHIFT, "Right Shift", 0, nullptr},
    {0x37, VK_MULTIPLY, "Num *", VK_SNAPSHOT, "Prnt Scrn"},
    {0x38, VK_MENU, "Alt", VK_MENU, "Right Alt"},
    {0x39, VK_SPACE, "Space", 0, nullptr},
    {0x3A, VK_CAPITAL, "Caps Lock", 0, nullptr},
    {0x3B, VK_F1, "F1", 0, nullptr},
    {0x3C, VK_F2, "F2", 0, nullptr},
    {0x3D, VK_F3, "F3", 0, nullptr},
    {0x3E, VK_F4, "F4", 0, nullptr},
    {0x3F, VK_F5, "F5", 0, nullptr},
    {0x40, VK_F6, "F6", 0, nullptr},
    {0x41, VK_F7, "F7", 0, nullptr},
    {0x42, VK_F8, "F8", 0, nullptr},
    {0x43, VK_F9, "F9", 0, nullptr},
    {0x44, VK_F10, "F10", 0, nullptr},
    {0x45, VK_PAUSE, "Pause", VK_NUMLOCK, "Num Lock"},
    {0x46, VK_SCROLL, "Scroll Lock", VK_CANCEL, "Break"},
    {0x47, VK_HOME, "Num 7", VK_HOME, "Home"},
    {0x48, VK_UP, "Num 8", VK_UP, "Up"},
    {0x49, VK_PRIOR, "Num 9", VK_PRIOR, "Page Up"},
    {0x4A, VK_SUBTRACT, "Num -", 0, nullptr},
    {0x4B, VK_LEFT, "Num 4", VK_LEFT, "Left"},
    {0x4C, VK_CLEAR, "Num 5", 0, nullptr},
    {0x4D, VK_RIGHT, "Num 6", VK_RIGHT, "Right"},
    {0x4E, VK_ADD, "Num +", 0, nullptr},
    {0x4F, VK_END, "Num 1", VK_END, "End"},
    {0x50, VK_DOWN, "Num 2", VK_DOWN, "Down"},
    {0x51, VK_NEXT, "Num 3", VK_NEXT, "Page Down"},
    {0x52, VK_INSERT, "Num 0", VK_INSERT, "Insert"},
    {0x53, VK_DELETE, "Num Del", VK_DELETE, "Delete"},
    {0x54, VK_SNAPSHOT, "Sys Req", 0, nullptr},
    {0x56, VK_OEM_102, "\\", 0, nullptr},
    {0x57, VK_F11, "F11", 0, nullptr},
    {0x58, VK_F12, "F12", 0, nullptr},
    {0x5B, 0, nullptr, VK_LWIN, "Left Windows"},
    {0x5C, 0, nullptr, VK_RWIN, "Right Windows"},
    {0x5D, 0, nullptr, VK_APPS, "Application"},
};

// The strict comparison also rules out duplicates: of two rows with one scan code the later would
// be unreachable, since key_of_scan stops at the first match.
constexpr bool sorted() {
    for (size_t i = 1; i < std::size(keys); ++i)
        if (keys[i - 1].scan >= keys[i].scan) return false;
    return true;
}
static_assert(sorted(), "one row per scan code");

// The result points into the static table; it is null for a gap such as 0x55.
const Key* key_of_scan(UINT scan) {
    for (const Key& k : keys)
        if (k.scan == scan) return &k;
    return nullptr;
}

// Virtual keys whose scan code is not the row's own key: the keypad digits
// (the keypad with Num Lock on), and the sided modifiers.
struct Alias {
    UINT vk;
    UINT scan;
};
constexpr Alias aliases[] = {
    {VK_NUMPAD0, 0x52}, {VK_NUMPAD1, 0x4F}, {VK_NUMPAD2, 0x50}, {VK_NUMPAD3, 0x51},
    {VK_NUMPAD4, 0x4B}, {VK_NUMPAD5, 0x4C}, {VK_NUMPAD6, 0x4D}, {VK_NUMPAD7, 0x47},
    {VK_NUMPAD8, 0x48}, {VK_NUMPAD9, 0x49}, {VK_DECIMAL, 0x53}, {VK_LSHIFT, 0x2A},
    {VK_LCONTROL, 0x1D}, {VK_RCONTROL, 0x1D}, {VK_LMENU, 0x38},  {VK_RMENU, 0x38},
};

// Tries aliases, then plain keys, then extended keys, and this order decides when a key occurs
// twice: VK_SNAPSHOT is the extended key of 0x37 but the plain key of 0x54, so it gives 0x54.
// VK_DIVIDE is found in the last pass and gives 0x35. The result does not tell whether the key is
// extended.
UINT scan_of_vk(UINT vk) {
    for (const Alias& a : aliases)
        if (a.vk == vk) return a.scan;
    // The zero test keeps virtual key 0 from matching row 0x5B; the next loop needs its own for
    // rows without an extended key.
    for (const Key& k : keys)
        if (k.vk == vk && k.vk != 0) return k.scan;
    for (const Key& k : keys)
        if (k.ext_vk == vk && k.ext_vk != 0) return k.scan;
    return 0;
}

} // namespace

UINT WINAPI MapVirtualKeyA(UINT uCode, UINT uMapType) {
    switch (uMapType) {
    case MAPVK_VK_TO_VSC: return scan_of_vk(uCode);
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX: {
        const Key* k = key_of_scan(uCode & 0xFF);
        if (k == nullptr) return 0;
        // The plain key wins, so 0x35 gives VK_OEM_2 and not VK_DIVIDE; 0x5B has no plain key and
        // gives VK_LWIN.
        UINT vk = k->vk != 0 ? k->vk : k->ext_vk;
        // The table has generic codes for Ctrl, Alt and left Shift but VK_RSHIFT for the right
        // one. The sided form must therefore name the left keys, and the other form must fold 0x36
        // into VK_SHIFT.
        if (uMapType == MAPVK_VSC_TO_VK_EX) {
            if (vk == VK_SHIFT) vk = VK_LSHIFT;
            else if (vk == VK_CONTROL) vk = VK_LCONTROL;
            else if (vk == VK_MENU) vk = VK_LMENU;
        } else if (vk == VK_RSHIFT) {
            vk = VK_SHIFT;
        }
        return vk;
    }
    case MAPVK_VK_TO_CHAR: {
        if ((uCode >= '0' && uCode <= '9') || (uCode >= 'A' && uCode <= 'Z')) return uCode;
        if (uCode >= VK_NUMPAD0 && uCode <= VK_NUMPAD9) return '0' + (uCode - VK_NUMPAD0);
        const Key* k = key_of_scan(scan_of_vk(uCode));
        // A key whose name is one character makes that character: VK_OEM_1 leads to 0x27, named
        // ";". Longer names such as "F1" fail the test of name[1], which relies on no name in the
        // table being empty.
        if (k != nullptr && k->vk == uCode && k->name != nullptr && k->name[1] == 0) return static_cast<UINT>(k->name[0]);
        switch (uCode) {
        case VK_SPACE: return ' ';
        case VK_RETURN: return '\r';
        case VK_BACK: return '\b';
        case VK_TAB: return '\t';
        case VK_ESCAPE: return 0x1B;
        case VK_MULTIPLY: return '*';
        case VK_ADD: return '+';
        case VK_SUBTRACT: return '-';
        case VK_DIVIDE: return '/';
        case VK_DECIMAL: return '.';
        }
        return 0;
    }
    }
    return 0;
}

int WINAPI GetKeyNameTextA(LONG lParam, LPSTR lpString, int cchSize) {
    if (lpString == nullptr || cchSize <= 0) return 0;
    // Emptied first, so that a failed lookup still leaves a terminated string.
    lpString[0] = 0;
    // Bits 16 to 23 are the scan code and bit 24 the extended flag: 0x011C0000 is 0x1C with the
    // flag, "Num Enter".
    UINT scan = (static_cast<DWORD>(lParam) >> 16) & 0xFF;
    bool extended = (lParam & (1L << 24)) != 0;
    bool either_side = (lParam & (1L << 25)) != 0;
    const Key* k = key_of_scan(scan);
    if (k == nullptr) return 0;
    const char* name = extended && k->ext_name != nullptr ? k->ext_name : k->name;
    // Bit 25 asks for a name without the side, so 0x36 becomes "Shift"; 0x2A already has that
    // name.
    if (either_side) {
        if (scan == 0x36) name = "Shift";
        else if (scan == 0x1D) name = "Ctrl";
        else if (scan == 0x38) name = "Alt";
    }
    if (name == nullptr) return 0;
    int n = static_cast<int>(std::strlen(name));
    // One byte is kept for the terminator: with cchSize 4, "Num Enter" is cut to "Num" and 3 is
    // returned.
    if (n > cchSize - 1) n = cchSize - 1;
    std::memcpy(lpString, name, static_cast<size_t>(n));
    lpString[n] = 0;
    return n;
}
