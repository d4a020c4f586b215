// The "msctls_hotkey32" class: a field that takes the next key combination
// typed into it and shows it by the keyboard's names ("Ctrl + Alt + F5",
// "None"). While only Ctrl, Shift or Alt are held it shows them alone
// ("Ctrl + Alt + "), and lets go of them when they are released without a
// key. Backspace, Delete or Space alone clear it. Tab and Esc stay the
// dialog's. Combinations that HKM_SETRULES forbids take its replacement
// modifiers instead. Each change the user makes is told to the parent with
// EN_CHANGE, as an edit control does. Its window text is what it shows.
//
// Alt combinations come as system keys: the control keeps them, and the
// character they make, so that Alt+X picks no mnemonic of the dialog and
// opens no menu.
#include "comctl/controls.h"
#include "comctl/style_painter.h"
#include "user/window.h"

#include <algorithm>
#include <string>

namespace layer::controls {
namespace {

constexpr int object_slot = 0;
constexpr WORD en_change = 0x0300;

bool is_modifier(UINT vk) {
    switch (vk) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU: return true;
    }
    return false;
}

BYTE modifier_flag(UINT vk) {
    switch (vk) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT: return HOTKEYF_SHIFT;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL: return HOTKEYF_CONTROL;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU: return HOTKEYF_ALT;
    }
    return 0;
}

BYTE held_modifiers() {
    BYTE mods = 0;
    if (GetKeyState(VK_SHIFT) < 0) mods |= HOTKEYF_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) mods |= HOTKEYF_CONTROL;
    if (GetKeyState(VK_MENU) < 0) mods |= HOTKEYF_ALT;
    return mods;
}

// Keys of the grey block and the keypad's extras, which a standard keyboard
// sends with the extended flag: the answer when a key message carries no
// scan code.
bool extended_by_default(UINT vk) {
    switch (vk) {
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_DIVIDE:
    case VK_NUMLOCK:
    case VK_CANCEL:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS: return true;
    }
    return false;
}

bool is_extended(UINT vk, LPARAM lp) {
    if ((lp >> 16) & 0xFF) return (lp & (1L << 24)) != 0;
    return extended_by_default(vk);
}

// The HKCOMB_* flag of a set of modifiers.
WORD combination_of(BYTE mods) {
    bool s = mods & HOTKEYF_SHIFT, c = mods & HOTKEYF_CONTROL, a = mods & HOTKEYF_ALT;
    if (s && c && a) return HKCOMB_SCA;
    if (s && c) return HKCOMB_SC;
    if (s && a) return HKCOMB_SA;
    if (c && a) return HKCOMB_CA;
    if (s) return HKCOMB_S;
    if (c) return HKCOMB_C;
    if (a) return HKCOMB_A;
    return HKCOMB_NONE;
}

std::string key_name(UINT vk, bool extended) {
    UINT scan = MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
    LONG lp = static_cast<LONG>((scan & 0xFF) << 16) | (extended ? (1L << 24) : 0);
    char name[64] = "";
    GetKeyNameTextA(lp, name, sizeof name);
    return name;
}

class HotKey {
  public:
    explicit HotKey(HWND hwnd) : hwnd_(hwnd) {}
    LRESULT message(UINT msg, WPARAM wp, LPARAM lp);

  private:
    std::string text() const;
    void set(BYTE vk, BYTE mods, bool by_user);
    void key_down(UINT vk, LPARAM lp);
    void key_up(UINT vk);
    void swallow_character(UINT msg);
    void paint();
    void redraw() { InvalidateRect(hwnd_, nullptr, FALSE); }

    HWND hwnd_;
    BYTE vk_ = 0;
    BYTE mods_ = 0;
    // Only modifiers are held so far; released, they leave "None".
    bool composing_ = false;
    WORD forbidden_ = 0;
    BYTE replacement_ = 0;
    HFONT font_ = nullptr;
    bool focused_ = false;
};

std::string HotKey::text() const {
    if (vk_ == 0 && (mods_ & (HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT)) == 0) return "None";
    std::string s;
    if (mods_ & HOTKEYF_CONTROL) s += key_name(VK_CONTROL, false) + " + ";
    if (mods_ & HOTKEYF_SHIFT) s += key_name(VK_SHIFT, false) + " + ";
    if (mods_ & HOTKEYF_ALT) s += key_name(VK_MENU, false) + " + ";
    if (vk_ != 0) s += key_name(vk_, (mods_ & HOTKEYF_EXT) != 0);
    return s;
}

void HotKey::set(BYTE vk, BYTE mods, bool by_user) {
    if (vk == vk_ && mods == mods_) return;
    vk_ = vk;
    mods_ = mods;
    redraw();
    if (!by_user) return;
    HWND self = hwnd_;
    if (HWND parent = GetParent(hwnd_))
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(self), en_change),
                     reinterpret_cast<LPARAM>(self));
}

void HotKey::key_down(UINT vk, LPARAM lp) {
    if (is_modifier(vk)) {
        if (!composing_ && vk_ != 0 && (lp & (1L << 30))) return; // a held modifier's repeat
        composing_ = true;
        set(0, static_cast<BYTE>(held_modifiers() | modifier_flag(vk)), true);
        return;
    }
    BYTE mods = held_modifiers();
    composing_ = false;
    if (mods == 0 && (vk == VK_BACK || vk == VK_DELETE || vk == VK_SPACE)) {
        set(0, 0, true);
        return;
    }
    if (forbidden_ & combination_of(mods)) mods = replacement_;
    if (is_extended(vk, lp)) mods |= HOTKEYF_EXT;
    set(static_cast<BYTE>(vk), mods, true);
}

void HotKey::key_up(UINT vk) {
    if (!is_modifier(vk) || !composing_) return;
    BYTE mods = static_cast<BYTE>(held_modifiers() & ~modifier_flag(vk));
    if (mods == 0) composing_ = false;
    set(0, mods, true);
}

// The character a key made is already queued by the time the key comes
// here (and taking it may bring in the input after it, so the key is seen
// to first); taking it out keeps a system character from reaching the dialog's
// mnemonics.
void HotKey::swallow_character(UINT msg) {
    MSG pending;
    UINT character = msg == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    PeekMessageA(&pending, hwnd_, character, character, PM_REMOVE);
}

void HotKey::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    if (dc == nullptr) return;
    RECT client;
    GetClientRect(hwnd_, &client);
    bool enabled = IsWindowEnabled(hwnd_) != FALSE;
    HGDIOBJ old_font = font_ != nullptr ? SelectObject(dc, font_) : nullptr;
    COLORREF old_colour = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    style_painter::paint_text_field(dc, client, text(),
                                    GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_3DFACE),
                                    enabled, focused_ && enabled);
    SetTextColor(dc, old_colour);
    if (old_font != nullptr) SelectObject(dc, old_font);
    EndPaint(hwnd_, &ps);
}

LRESULT HotKey::message(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE:
        // The field is always sunken, whatever the style asked; WS_BORDER is
        // that edge, as an edit's is, not a black frame around it.
        SetWindowLongA(hwnd_, GWL_STYLE, GetWindowLongA(hwnd_, GWL_STYLE) & ~WS_BORDER);
        SetWindowLongA(hwnd_, GWL_EXSTYLE, GetWindowLongA(hwnd_, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
        SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        return 0;
    case WM_PAINT: paint(); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wp);
        if (LOWORD(lp)) redraw();
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_ENABLE: redraw(); return 0;
    case WM_SETFOCUS:
        focused_ = true;
        redraw();
        return 0;
    case WM_KILLFOCUS:
        focused_ = false;
        if (composing_) {
            composing_ = false;
            set(0, 0, true);
        }
        redraw();
        return 0;
    case WM_LBUTTONDOWN:
        if (GetFocus() != hwnd_) SetFocus(hwnd_);
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (wp == VK_TAB || wp == VK_ESCAPE) break;
        key_down(static_cast<UINT>(wp), lp);
        swallow_character(msg);
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (wp == VK_TAB || wp == VK_ESCAPE) break;
        key_up(static_cast<UINT>(wp));
        return 0;
    case WM_CHAR:
    case WM_SYSCHAR: return 0;
    // The window's text is what it shows.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(text().size());
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<char*>(lp);
        if (out == nullptr || wp == 0) return 0;
        std::string s = text();
        size_t n = std::min(s.size(), static_cast<size_t>(wp) - 1);
        s.copy(out, n);
        out[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_SETTEXT: return TRUE;
    case HKM_SETHOTKEY:
        composing_ = false;
        set(LOBYTE(LOWORD(wp)), HIBYTE(LOWORD(wp)), false);
        return 0;
    case HKM_GETHOTKEY: return MAKEWORD(vk_, mods_);
    case HKM_SETRULES:
        forbidden_ = static_cast<WORD>(wp);
        replacement_ = static_cast<BYTE>(LOWORD(lp));
        return 0;
    }
    return DefWindowProcA(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK hotkey_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* control = reinterpret_cast<HotKey*>(GetWindowLongPtrA(hwnd, object_slot));
    if (msg == WM_NCCREATE && control == nullptr) {
        SetWindowLongPtrA(hwnd, object_slot, reinterpret_cast<LONG_PTR>(new HotKey(hwnd)));
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    if (control == nullptr) return DefWindowProcA(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, object_slot, 0);
        delete control;
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    return control->message(msg, wp, lp);
}

} // namespace

void register_hotkey_class() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = hotkey_proc;
    wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
    wc.lpszClassName = HOTKEY_CLASSA;
    register_system_class(wc);
}

} // namespace layer::controls
