// The key table: X key symbols on the left, the platform's virtual keys on
// the right. Letters and digits are computed; both Shift, Control and Alt
// keys give the generic codes, as the platform's WM_KEYDOWN does. A key is
// named by its first symbol in the layout group active for it; one whose
// symbol has no code here (the German ü, a dead key, a Cyrillic letter)
// takes the code of the US key at its place.
#include "backend/x11/keymap.h"

#include "win32.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace layer::x11 {
namespace {

// One pairing, searched from the top in both directions. Where several symbols share a virtual
// key, the row that comes first decides what key_symbol returns, so the order of the table
// matters.
struct Key {
    KeySym symbol;
    UINT vk;
};

//  X key symbol          virtual key
const Key keys[] = {
    {XK_BackSpace, 0x08},    {XK_Tab, 0x09},         {XK_ISO_Left_Tab, 0x09}, {XK_Clear, 0x0C},
    {XK_Return, 0x0D},       {XK_KP_Enter, 0x0D},    {XK_Shift_L, 0x10},      {XK_Shift_R, 0x10},
    {XK_Control_L, 0x11},    {XK_Control_R, 0x11},   {XK_Alt_L, 0x12},        {XK_Alt_R, 0x12},
    {XK_Meta_L, 0x12},       {XK_ISO_Level3_Shift, 0x12}, {XK_Pause, 0x13},   {XK_Caps_Lock, 0x14},
    {XK_Escape, 0x1B},       {XK_space, 0x20},       {XK_Prior, 0x21},        {XK_Next, 0x22},
    {XK_End, 0x23},          {XK_Home, 0x24},        {XK_Left, 0x25},         {XK_Up, 0x26},
    {XK_Right, 0x27},        {XK_Down, 0x28},        {XK_Select, 0x29},       {XK_Print, 0x2C},
    {XK_Execute, 0x2B},      {XK_Insert, 0x2D},      {XK_Delete, 0x2E},       {XK_Help, 0x2F},
    {XK_Super_L, 0x5B},      {XK_Super_R, 0x5C},     {XK_Menu, 0x5D},
    {XK_KP_0, 0x60},         {XK_KP_1, 0x61},        {XK_KP_2, 0x62},         {XK_KP_3, 0x63},
    {XK_KP_4, 0x64},         {XK_KP_5, 0x65},        {XK_KP_6, 0x66},         {XK_KP_7, 0x67},
    {XK_KP_8, 0x68},         {XK_KP_9, 0x69},        {XK_KP_Multiply, 0x6A},  {XK_KP_Add, 0x6B},
    {XK_KP_Separator, 0x6C}, {XK_KP_Subtract, 0x6D}, {XK_KP_Decimal, 0x6E},   {XK_KP_Divide, 0x6F},
    {XK_KP_Insert, 0x2D},    {XK_KP_End, 0x23},      {XK_KP_Down, 0x28},      {XK_KP_Next, 0x22},
    {XK_KP_Left, 0x25},      {XK_KP_Begin, 0x0C},    {XK_KP_Right, 0x27},     {XK_KP_Home, 0x24},
    {XK_KP_Up, 0x26},        {XK_KP_Prior, 0x21},    {XK_KP_Delete, 0x2E},
    {XK_Num_Lock, 0x90},     {XK_Scroll_Lock, 0x91},
    {XK_semicolon, 0xBA},    {XK_equal, 0xBB},       {XK_comma, 0xBC},        {XK_minus, 0xBD},
    {XK_period, 0xBE},       {XK_slash, 0xBF},       {XK_grave, 0xC0},        {XK_bracketleft, 0xDB},
    {XK_backslash, 0xDC},    {XK_bracketright, 0xDD}, {XK_apostrophe, 0xDE},
};

// Relies on the keypad's symbols lying in one unbroken range, digits and navigation keys alike.
bool is_keypad(KeySym s) { return s >= XK_KP_Space && s <= XK_KP_Equal; }

// The keyboard's keycodes are the kernel's plus 8 (evdev, as servers use
// today); the kernel's codes of the main block are the scan codes of set 1.
UINT virtual_key_at_place(unsigned keycode) {
    constexpr unsigned evdev_offset = 8, last_main_block = 0x58;
    if (keycode <= evdev_offset || keycode - evdev_offset > last_main_block) return 0;
    return MapVirtualKeyA(keycode - evdev_offset, MAPVK_VSC_TO_VK);
}

} // namespace

// The symbol at `level` of the event's key in the layout group active for it.
KeySym symbol_at(XKeyEvent& event, int level) {
    KeyCode code = static_cast<KeyCode>(event.keycode);
    KeySym s = XkbKeycodeToKeysym(event.display, code, XkbGroupForCoreState(event.state), level);
    return s != NoSymbol ? s : XkbKeycodeToKeysym(event.display, code, 0, level);
}

UINT virtual_key(XKeyEvent& event) {
    KeySym s = symbol_at(event, 0);
    if (is_keypad(s) && (event.state & Mod2Mask)) {
        KeySym digit = symbol_at(event, 1);
        if (is_keypad(digit)) s = digit;
    }
    if (s >= XK_a && s <= XK_z) return static_cast<UINT>('A' + (s - XK_a));
    if (s >= XK_A && s <= XK_Z) return static_cast<UINT>('A' + (s - XK_A));
    if (s >= XK_0 && s <= XK_9) return static_cast<UINT>('0' + (s - XK_0));
    if (s >= XK_F1 && s <= XK_F24) return static_cast<UINT>(0x70 + (s - XK_F1));
    for (const Key& k : keys)
        if (k.symbol == s) return k.vk;
    return virtual_key_at_place(event.keycode);
}

// Undoes virtual_key with the same ranges, except that a letter comes back as its lower-case
// symbol. HotkeyGrabs::grab turns the result into a key code.
KeySym key_symbol(UINT vk) {
    if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9') return XK_0 + (vk - '0');
    if (vk >= 0x70 && vk <= 0x87) return XK_F1 + (vk - 0x70);
    // The first row wins: 0x0D gives XK_Return, not XK_KP_Enter, and 0x10 gives the left Shift.
    for (const Key& k : keys)
        if (k.vk == vk) return k.symbol;
    return NoSymbol;
}

} // namespace layer::x11
