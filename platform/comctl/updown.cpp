// The "msctls_updown32" class: two arrow buttons that step a position
// within a range. Every step asks the parent first with UDN_DELTAPOS (a
// nonzero answer refuses it, a changed iDelta is taken), moves the position
// (wrapping with UDS_WRAP, else stopping at the ends), and then reports
// with WM_VSCROLL, or WM_HSCROLL with UDS_HORZ, and SB_THUMBPOSITION; the
// end of a press gives SB_ENDSCROLL. The parent hears of steps at an end
// too, as programs that count the presses of an unmoving control expect.
//
// A buddy window, named with UDM_SETBUDDY or the previous sibling with
// UDS_AUTOBUDDY, shows the position as text with UDS_SETBUDDYINT (and is
// read back before each step, so what the user typed is stepped from),
// is narrowed to make room with UDS_ALIGNRIGHT or UDS_ALIGNLEFT, and with
// UDS_ARROWKEYS is subclassed so that its Up and Down keys step the
// control; its own procedure goes back when the buddy changes or either
// window goes.
//
// A held arrow repeats after a delay, on the thread's timers, and steps by
// the acceleration table's increment for the time it has been held.
#include "comctl/controls.h"
#include "comctl/style_painter.h"
#include "user/window.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace layer::controls {
namespace {

constexpr int object_slot = 0;
constexpr UINT_PTR repeat_timer = 1;
constexpr UINT repeat_delay = 500;    // ms from the press to the first repeat
constexpr UINT repeat_interval = 100; // ms between repeats

enum class Part { none, up, down };

class UpDown;
UpDown* object_of(HWND hwnd);

// The buddies whose procedure an up-down control has replaced, by buddy.
struct Link {
    HWND updown = nullptr; // null once the control has let go
    WNDPROC old_proc = nullptr;
};

std::mutex& links_lock() {
    static std::mutex m;
    return m;
}

std::unordered_map<HWND, Link>& links() {
    static auto* map = new std::unordered_map<HWND, Link>;
    return *map;
}

LRESULT CALLBACK buddy_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

class UpDown {
  public:
    explicit UpDown(HWND hwnd) : hwnd_(hwnd) {}
    LRESULT message(UINT msg, WPARAM wp, LPARAM lp);

    // From the buddy's procedure.
    void arrow_key(UINT vk, bool down, LPARAM lp);
    void buddy_gone() { buddy_ = nullptr; }

  private:
    DWORD style() const { return static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)); }
    bool horizontal() const { return (style() & UDS_HORZ) != 0; }
    // A buddy not subclassed may go without a word; it is forgotten then.
    HWND buddy() {
        if (buddy_ != nullptr && !IsWindow(buddy_)) buddy_ = nullptr;
        return buddy_;
    }
    bool int_buddy() { return buddy() != nullptr && (style() & UDS_SETBUDDYINT); }
    int low() const { return std::min(lower_, upper_); }
    int high() const { return std::max(lower_, upper_); }
    int clamp(int pos) const { return std::max(low(), std::min(high(), pos)); }
    // Steps need an enabled control and a range that is not empty.
    bool usable() const { return IsWindowEnabled(hwnd_) && lower_ != upper_; }

    void create(const CREATESTRUCTA* cs);
    HWND set_buddy(HWND buddy);
    void subclass_buddy();
    void release_buddy();
    void align_buddy();

    bool read_buddy();
    void write_buddy();
    LRESULT get_pos(BOOL* error);
    int set_pos(int pos);
    void set_range(int lower, int upper);

    Part part_at(POINT at) const;
    int increment() const;
    bool step(Part part);
    void scrolled(WORD code);
    void press(Part part);
    void drag(POINT at);
    void repeat();
    void end_press(bool release_capture);
    void set_pressed(Part part);

    RECT arrows_rect(HDC dc);
    void paint();
    void redraw() { InvalidateRect(hwnd_, nullptr, FALSE); }

    HWND hwnd_;
    HWND buddy_ = nullptr;
    // The platform's default range runs from 100 at the bottom to 0 at the
    // top: Up decreases it until a program sets a range.
    int lower_ = 100;
    int upper_ = 0;
    int pos_ = 0;
    int base_ = 10;
    std::vector<UDACCEL> accels_{{0, 1}, {2, 5}, {5, 20}};

    Part pressed_ = Part::none; // the look
    Part mouse_held_ = Part::none;
    Part key_held_ = Part::none;
    bool first_repeat_ = false;
    DWORD press_start_ = 0;
};

UpDown* object_of(HWND hwnd) {
    return reinterpret_cast<UpDown*>(GetWindowLongPtrA(hwnd, object_slot));
}

HWND parent_of(HWND hwnd) {
    return GetParent(hwnd);
}

std::string text_of(HWND hwnd) {
    int n = GetWindowTextLengthA(hwnd);
    if (n <= 0) return {};
    std::string s(static_cast<size_t>(n) + 1, '\0');
    s.resize(static_cast<size_t>(GetWindowTextA(hwnd, s.data(), n + 1)));
    return s;
}

// The window just above `hwnd` among its siblings: the control made before
// it in a dialog.
HWND previous_sibling(HWND hwnd) {
    std::lock_guard lock(window_lock());
    WindowPtr w = find_window(hwnd);
    if (!w || !w->is_child()) return nullptr;
    WindowPtr parent = find_window(w->parent);
    if (!parent) return nullptr;
    const auto& list = parent->children;
    for (size_t i = 1; i < list.size(); ++i)
        if (list[i] == hwnd) return list[i - 1];
    return nullptr;
}

RECT rect_in_parent(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    HWND parent = GetParent(hwnd);
    if (parent != nullptr && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD))
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void UpDown::create(const CREATESTRUCTA* cs) {
    // Made without a width, the control is as wide as a scroll bar's arrow.
    if (cs->cx == 0)
        SetWindowPos(hwnd_, nullptr, 0, 0, GetSystemMetrics(SM_CXVSCROLL), cs->cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (cs->style & UDS_AUTOBUDDY) set_buddy(previous_sibling(hwnd_));
}

HWND UpDown::set_buddy(HWND buddy) {
    HWND old = buddy_;
    if (buddy != nullptr && !IsWindow(buddy)) buddy = nullptr;
    if (buddy == old) return old;
    release_buddy();
    buddy_ = buddy;
    if (buddy_ == nullptr) return old;
    if (style() & UDS_ARROWKEYS) subclass_buddy();
    if (style() & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT)) align_buddy();
    return old;
}

void UpDown::subclass_buddy() {
    std::lock_guard lock(links_lock());
    auto it = links().find(buddy_);
    if (it != links().end()) {
        // Left in place by an earlier control under someone else's
        // subclass: take it up again.
        it->second.updown = hwnd_;
        return;
    }
    auto old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(buddy_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(buddy_proc)));
    links()[buddy_] = Link{hwnd_, old};
}

// The buddy's own procedure goes back, unless another subclass has come on
// top of ours since; then ours stays in the chain and only passes messages on.
void UpDown::release_buddy() {
    if (buddy_ == nullptr) return;
    std::lock_guard lock(links_lock());
    auto it = links().find(buddy_);
    buddy_ = nullptr;
    if (it == links().end() || it->second.updown != hwnd_) return;
    HWND buddy = it->first;
    if (GetWindowLongPtrA(buddy, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(buddy_proc)) {
        SetWindowLongPtrA(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.old_proc));
        links().erase(it);
    } else {
        it->second.updown = nullptr;
    }
}

// The control takes the buddy's height and its place at one side; the buddy
// gives up the control's width. With a client edge on the buddy the control
// draws the rest of that edge around its arrows, so the two look one field.
void UpDown::align_buddy() {
    RECT b = rect_in_parent(buddy_);
    RECT me = rect_in_parent(hwnd_);
    int width = me.right - me.left;
    if (width <= 0) width = GetSystemMetrics(SM_CXVSCROLL);
    width = std::min(width, static_cast<int>(b.right - b.left));
    int height = b.bottom - b.top;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (style() & UDS_ALIGNLEFT) {
        SetWindowPos(hwnd_, nullptr, b.left, b.top, width, height, flags);
        SetWindowPos(buddy_, nullptr, b.left + width, b.top, b.right - b.left - width, height,
                     flags);
    } else {
        SetWindowPos(hwnd_, nullptr, b.right - width, b.top, width, height, flags);
        SetWindowPos(buddy_, nullptr, b.left, b.top, b.right - b.left - width, height, flags);
    }
}

// The buddy's text as a number in the control's base: decimal with
// optional thousands separators, or hexadecimal with an optional "0x".
bool parse_number(const std::string& text, int base, int* value) {
    std::string digits;
    for (char c : text)
        if (c != ',' && c != ' ') digits += c;
    if (digits.empty()) return false;
    const char* start = digits.c_str();
    if (base == 16 && digits.size() > 2 && digits[0] == '0' &&
        (digits[1] == 'x' || digits[1] == 'X'))
        start += 2;
    char* end = nullptr;
    long long v = std::strtoll(start, &end, base);
    if (end == start || *end != '\0') return false;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    *value = static_cast<int>(v);
    return true;
}

std::string format_number(int value, int base, bool thousands) {
    char buffer[32];
    if (base == 16) {
        std::snprintf(buffer, sizeof buffer, "0x%04X", static_cast<unsigned>(value));
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%d", value);
    std::string_view digits = buffer;
    if (!thousands) return std::string(digits);
    std::string s;
    if (digits[0] == '-') {
        s += '-';
        digits.remove_prefix(1);
    }
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) s += ',';
        s += digits[i];
    }
    return s;
}

bool UpDown::read_buddy() {
    if (!int_buddy()) return true;
    int value;
    if (!parse_number(text_of(buddy_), base_, &value) || value < low() || value > high())
        return false;
    pos_ = value;
    return true;
}

void UpDown::write_buddy() {
    if (!int_buddy()) return;
    std::string text = format_number(pos_, base_, !(style() & UDS_NOTHOUSANDS));
    if (text != text_of(buddy_)) SetWindowTextA(buddy_, text.c_str());
}

// With a buddy that shows the position, its text is read first; an error is
// text that is no number of the range, and leaves the position as it was.
LRESULT UpDown::get_pos(BOOL* error) {
    bool ok = read_buddy();
    if (error != nullptr) *error = ok ? FALSE : TRUE;
    return pos_;
}

int UpDown::set_pos(int pos) {
    int old = pos_;
    pos_ = clamp(pos);
    write_buddy();
    return old;
}

void UpDown::set_range(int lower, int upper) {
    bool was_usable = usable();
    lower_ = lower;
    upper_ = upper;
    if (was_usable != usable()) redraw();
}

Part UpDown::part_at(POINT at) const {
    RECT client;
    GetClientRect(hwnd_, &client);
    if (!PtInRect(&client, at)) return Part::none;
    if (horizontal()) return at.x < client.right / 2 ? Part::down : Part::up;
    return at.y < client.bottom / 2 ? Part::up : Part::down;
}

int UpDown::increment() const {
    DWORD held_seconds = (GetTickCount() - press_start_) / 1000;
    int inc = 1;
    for (const UDACCEL& a : accels_)
        if (a.nSec <= held_seconds) inc = static_cast<int>(a.nInc);
    return inc;
}

// One step, as a press or a key asks. False when the control went away
// while its parent had the word.
bool UpDown::step(Part part) {
    HWND self = hwnd_;
    read_buddy();
    pos_ = clamp(pos_);
    // Up moves towards the upper end, whichever way round the range is.
    int inc = increment();
    int delta = (part == Part::up) == (upper_ >= lower_) ? inc : -inc;
    HWND parent = parent_of(hwnd_);
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = hwnd_;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd_));
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = pos_;
    nm.iDelta = delta;
    LRESULT refused = parent == nullptr ? 0
                                        : SendMessageA(parent, WM_NOTIFY, nm.hdr.idFrom,
                                                       reinterpret_cast<LPARAM>(&nm));
    if (!IsWindow(self)) return false;
    if (!refused) {
        long long wanted = static_cast<long long>(pos_) + nm.iDelta;
        bool wrap = (style() & UDS_WRAP) != 0;
        if (wanted > high())
            pos_ = wrap ? low() : high();
        else if (wanted < low())
            pos_ = wrap ? high() : low();
        else
            pos_ = static_cast<int>(wanted);
        write_buddy();
    }
    scrolled(SB_THUMBPOSITION);
    return IsWindow(self) != FALSE;
}

void UpDown::scrolled(WORD code) {
    HWND parent = parent_of(hwnd_);
    if (parent == nullptr) return;
    SendMessageA(parent, horizontal() ? WM_HSCROLL : WM_VSCROLL,
                 MAKEWPARAM(code, static_cast<WORD>(pos_)), reinterpret_cast<LPARAM>(hwnd_));
}

void UpDown::set_pressed(Part part) {
    if (pressed_ == part) return;
    pressed_ = part;
    redraw();
}

void UpDown::press(Part part) {
    if (part == Part::none || mouse_held_ != Part::none || !usable()) return;
    HWND self = hwnd_;
    // The focus stays with, or goes to, the field the arrows serve.
    if (buddy() != nullptr && GetFocus() != buddy_) SetFocus(buddy_);
    if (!IsWindow(self)) return;
    mouse_held_ = part;
    press_start_ = GetTickCount();
    SetCapture(hwnd_);
    set_pressed(part);
    if (!step(part)) return;
    if (mouse_held_ != part) return; // the parent ended it meanwhile
    first_repeat_ = true;
    SetTimer(hwnd_, repeat_timer, repeat_delay, nullptr);
}

// Off its arrow the press shows released and does not repeat; back on,
// it goes on.
void UpDown::drag(POINT at) {
    if (mouse_held_ == Part::none) return;
    set_pressed(part_at(at) == mouse_held_ ? mouse_held_ : Part::none);
}

void UpDown::repeat() {
    if (mouse_held_ == Part::none) {
        KillTimer(hwnd_, repeat_timer);
        return;
    }
    if (first_repeat_) {
        first_repeat_ = false;
        SetTimer(hwnd_, repeat_timer, repeat_interval, nullptr);
    }
    if (pressed_ == mouse_held_) step(mouse_held_);
}

void UpDown::end_press(bool release_capture) {
    if (mouse_held_ == Part::none) return;
    mouse_held_ = Part::none;
    KillTimer(hwnd_, repeat_timer);
    if (release_capture && GetCapture() == hwnd_) ReleaseCapture();
    set_pressed(key_held_);
    scrolled(SB_ENDSCROLL);
}

// The Up and Down keys, in the buddy or in the control itself. The key's
// repeats step again, accelerated for as long as it is held; the arrow
// shows pressed until the key comes up.
void UpDown::arrow_key(UINT vk, bool down, LPARAM lp) {
    Part part = vk == VK_UP ? Part::up : Part::down;
    if (!down) {
        if (key_held_ != part) return;
        key_held_ = Part::none;
        if (mouse_held_ == Part::none) set_pressed(Part::none);
        scrolled(SB_ENDSCROLL);
        return;
    }
    if (!usable() || mouse_held_ != Part::none) return;
    bool repeated = (lp & (1L << 30)) != 0 && key_held_ == part;
    if (!repeated) press_start_ = GetTickCount();
    if (GetKeyState(static_cast<int>(vk)) >= 0) {
        // Sent by a program, not typed: no key up will follow, so the press
        // is over with its step.
        if (step(part)) scrolled(SB_ENDSCROLL);
        return;
    }
    key_held_ = part;
    set_pressed(part);
    step(part);
}

// The arrows' area: inside the rest of the buddy's client edge when the
// control stands beside it.
RECT UpDown::arrows_rect(HDC dc) {
    RECT r;
    GetClientRect(hwnd_, &r);
    DWORD s = style();
    if (buddy() == nullptr || !(s & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT)) ||
        !(GetWindowLongA(buddy_, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
        return r;
    UINT sides = BF_TOP | BF_BOTTOM | ((s & UDS_ALIGNLEFT) ? BF_LEFT : BF_RIGHT);
    if (dc != nullptr)
        style_painter::paint_partial_sunken_edge(dc, r, sides);
    else {
        r.top += 2;
        r.bottom -= 2;
        if (s & UDS_ALIGNLEFT)
            r.left += 2;
        else
            r.right -= 2;
    }
    return r;
}

void UpDown::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    if (dc == nullptr) return;
    RECT r = arrows_rect(dc);
    bool enabled = usable();
    using style_painter::Arrow;
    if (horizontal()) {
        int mid = r.left + (r.right - r.left) / 2;
        style_painter::paint_arrow_button(dc, RECT{r.left, r.top, mid, r.bottom}, Arrow::left,
                                          pressed_ == Part::down, enabled);
        style_painter::paint_arrow_button(dc, RECT{mid, r.top, r.right, r.bottom}, Arrow::right,
                                          pressed_ == Part::up, enabled);
    } else {
        int mid = r.top + (r.bottom - r.top) / 2;
        style_painter::paint_arrow_button(dc, RECT{r.left, r.top, r.right, mid}, Arrow::up,
                                          pressed_ == Part::up, enabled);
        style_painter::paint_arrow_button(dc, RECT{r.left, mid, r.right, r.bottom}, Arrow::down,
                                          pressed_ == Part::down, enabled);
    }
    EndPaint(hwnd_, &ps);
}

LRESULT UpDown::message(UINT msg, WPARAM wp, LPARAM lp) {
    POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    switch (msg) {
    case WM_CREATE: create(reinterpret_cast<const CREATESTRUCTA*>(lp)); return 0;
    case WM_DESTROY:
        KillTimer(hwnd_, repeat_timer);
        release_buddy();
        return 0;
    case WM_PAINT: paint(); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: press(part_at(at)); return 0;
    case WM_MOUSEMOVE: drag(at); return 0;
    case WM_LBUTTONUP: end_press(true); return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lp) != hwnd_) end_press(false);
        return 0;
    case WM_TIMER:
        if (wp == repeat_timer) repeat();
        return 0;
    case WM_ENABLE:
        if (!wp) end_press(true);
        redraw();
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if ((wp == VK_UP || wp == VK_DOWN) && (style() & UDS_ARROWKEYS)) {
            arrow_key(static_cast<UINT>(wp), msg == WM_KEYDOWN, lp);
            return 0;
        }
        break;
    case WM_GETDLGCODE: return (style() & UDS_ARROWKEYS) ? DLGC_WANTARROWS : 0;

    case UDM_SETRANGE:
        set_range(static_cast<short>(HIWORD(lp)), static_cast<short>(LOWORD(lp)));
        return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(upper_), static_cast<WORD>(lower_));
    case UDM_SETRANGE32: set_range(static_cast<int>(wp), static_cast<int>(lp)); return 0;
    case UDM_GETRANGE32:
        if (wp != 0) *reinterpret_cast<int*>(wp) = lower_;
        if (lp != 0) *reinterpret_cast<int*>(lp) = upper_;
        return 0;
    case UDM_SETPOS: return set_pos(static_cast<short>(LOWORD(lp)));
    case UDM_SETPOS32: return set_pos(static_cast<int>(lp));
    case UDM_GETPOS: {
        BOOL error = FALSE;
        LRESULT pos = get_pos(&error);
        return MAKELONG(static_cast<WORD>(pos), error ? 1 : 0);
    }
    case UDM_GETPOS32: return get_pos(reinterpret_cast<BOOL*>(lp));
    case UDM_SETBUDDY: return reinterpret_cast<LRESULT>(set_buddy(reinterpret_cast<HWND>(wp)));
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(buddy());
    case UDM_SETACCEL: {
        auto* table = reinterpret_cast<const UDACCEL*>(lp);
        if (wp == 0 || table == nullptr) return FALSE;
        accels_.assign(table, table + wp);
        return TRUE;
    }
    case UDM_GETACCEL: {
        auto* out = reinterpret_cast<UDACCEL*>(lp);
        if (out != nullptr)
            for (size_t i = 0; i < wp && i < accels_.size(); ++i)
                out[i] = accels_[i];
        return static_cast<LRESULT>(accels_.size());
    }
    case UDM_SETBASE: {
        if (wp != 10 && wp != 16) return 0;
        int old = base_;
        base_ = static_cast<int>(wp);
        return old;
    }
    case UDM_GETBASE: return base_;
    }
    return DefWindowProcA(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK buddy_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Link link;
    {
        std::lock_guard lock(links_lock());
        auto it = links().find(hwnd);
        if (it == links().end()) return DefWindowProcA(hwnd, msg, wp, lp);
        link = it->second;
    }
    UpDown* updown = link.updown != nullptr ? object_of(link.updown) : nullptr;
    switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
        if ((wp == VK_UP || wp == VK_DOWN) && updown != nullptr) {
            updown->arrow_key(static_cast<UINT>(wp), msg == WM_KEYDOWN, lp);
            return 0;
        }
        break;
    case WM_GETDLGCODE:
        if (updown != nullptr)
            return CallWindowProcA(link.old_proc, hwnd, msg, wp, lp) | DLGC_WANTARROWS;
        break;
    case WM_NCDESTROY: {
        {
            std::lock_guard lock(links_lock());
            links().erase(hwnd);
        }
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(link.old_proc));
        if (updown != nullptr) updown->buddy_gone();
        break;
    }
    }
    return CallWindowProcA(link.old_proc, hwnd, msg, wp, lp);
}

LRESULT CALLBACK updown_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    UpDown* updown = object_of(hwnd);
    if (msg == WM_NCCREATE && updown == nullptr) {
        SetWindowLongPtrA(hwnd, object_slot, reinterpret_cast<LONG_PTR>(new UpDown(hwnd)));
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    if (updown == nullptr) return DefWindowProcA(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, object_slot, 0);
        delete updown;
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    return updown->message(msg, wp, lp);
}

} // namespace

void register_updown_class() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
    wc.lpfnWndProc = updown_proc;
    wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
    wc.lpszClassName = UPDOWN_CLASSA;
    register_system_class(wc);
}

} // namespace layer::controls

HWND WINAPI CreateUpDownControl(DWORD dwStyle, int x, int y, int cx, int cy, HWND hParent, int nID,
                                HINSTANCE hInst, HWND hBuddy, int nUpper, int nLower, int nPos) {
    HWND hwnd = CreateWindowExA(0, UPDOWN_CLASSA, nullptr, dwStyle, x, y, cx, cy, hParent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(nID)), hInst, nullptr);
    if (hwnd == nullptr) return nullptr;
    if (hBuddy != nullptr) SendMessageA(hwnd, UDM_SETBUDDY, reinterpret_cast<WPARAM>(hBuddy), 0);
    SendMessageA(hwnd, UDM_SETRANGE, 0, MAKELPARAM(nUpper, nLower));
    SendMessageA(hwnd, UDM_SETPOS, 0, MAKELPARAM(nPos, 0));
    return hwnd;
}
