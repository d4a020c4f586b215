// The "ListBox" class with a single selection, and "ComboLBox", the same
// list dropped from a combo box or shown under its edit (combo_list.h).
// Multiple and extended selections, several columns, tab stops, LBS_NODATA
// and variable item heights (LBS_OWNERDRAWVARIABLE is measured once, as a
// fixed height) are not there.
//
// Items live in one vector and only the visible rows are drawn; with
// WM_SETREDRAW off nothing is drawn or scrolled at all, so filling a list
// with thousands of items costs little. The vertical scroll bar is the
// window's standard one (WS_VSCROLL), kept up to date with SetScrollInfo.
//
// Owner drawing follows the platform: WM_MEASUREITEM once at creation,
// WM_DRAWITEM for each row at WM_PAINT (ODA_DRAWENTIRE), and at once with
// the part that changed as the selection (ODA_SELECT) or the focus
// (ODA_FOCUS) moves. A press of the mouse selects the row under it and
// follows the pointer while held, scrolling at the edges; LBN_SELCHANGE
// comes when the press ends on another row than it started from, or when
// a key moves the selection. A press cut short by the loss of the capture
// puts the selection back and sends LBN_SELCANCEL.
#include "comctl/combo_list.h"
#include "comctl/controls.h"
#include "comctl/style_painter.h"
#include "kernel/code_page.h"
#include "user/window.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace layer::controls {
namespace {

constexpr int object_slot = 0;
constexpr UINT_PTR scroll_timer = 1;
constexpr UINT scroll_period = 50;
constexpr int wheel_lines = 3;
constexpr LRESULT hit_border = 18; // HTBORDER

struct Item {
    std::string text;
    ULONG_PTR data = 0;
};

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

int floor_div(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

class ListBox {
  public:
    ListBox(HWND hwnd, HWND combo) : hwnd_(hwnd), combo_(combo) {}
    ~ListBox() {
        for (Item* item : items_)
            delete item;
    }
    ListBox(const ListBox&) = delete;
    ListBox& operator=(const ListBox&) = delete;
    LRESULT message(UINT msg, WPARAM wp, LPARAM lp);
    void open(bool button_held);
    void close();

  private:
    DWORD style() const { return static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)); }
    bool owner_drawn() const {
        return (style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    }
    bool has_strings() const { return !owner_drawn() || (style() & LBS_HASSTRINGS); }
    bool notifies() const { return combo_ != nullptr || (style() & LBS_NOTIFY); }
    // The list of a drop-down combo box, as against a CBS_SIMPLE one's,
    // which is a child shown for good and pressed as a list box is.
    bool drops() const { return combo_ != nullptr && !(style() & WS_CHILD); }
    int count() const { return static_cast<int>(items_.size()); }
    bool valid(int i) const { return i >= 0 && i < count(); }
    // Whose name the list speaks in, and who draws and hears it.
    HWND control() const { return combo_ != nullptr ? combo_ : hwnd_; }
    HWND owner() const { return GetParent(control()); }
    UINT control_id() const { return static_cast<UINT>(GetDlgCtrlID(control())); }
    HFONT font() const {
        return font_ != nullptr ? font_ : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }

    int client_height() const;
    int page() const;
    int max_top() const { return std::max(0, count() - page()); }
    RECT row_rect(int i) const;
    int row_at(int y) const { return top_ + floor_div(y, item_height_); }

    LRESULT insert(LPARAM lp, int at);
    int sorted_position(const Item& item);
    LRESULT remove(int i);
    void reset();
    int find(WPARAM start, LPARAM what, bool exact) const;
    LRESULT get_text(int i, LPSTR out) const;
    LRESULT text_length(int i) const;

    bool set_selection(int i);
    void choose(int i);
    LRESULT set_cursel(int i);
    LRESULT set_caret(int i, bool partly);
    void set_top(int top);
    void clamp_top();
    void show_item(int i);
    void update_scroll_bar();
    void scroll(WPARAM wp);
    void wheel(WPARAM wp);

    void item_changed(int i, UINT action);
    void focus_changed();
    void invalidate_all();
    HBRUSH background(HDC dc);
    void draw_item(HDC dc, int i, UINT action, HBRUSH background);
    void paint();
    int font_height();
    void measure();
    void set_font(HFONT font, bool redraw);
    LRESULT set_item_height(LPARAM lp);
    int integral_height(int requested);
    void fit_integral_height();
    void window_pos_changing(WINDOWPOS* pos);

    void key_down(WPARAM vk);
    void character(char ch);
    void mouse_down(POINT at, bool twice);
    void mouse_up();
    void track(int y);
    void capture_lost();
    void stop_scroll_timer();
    void dropped_mouse(UINT msg, POINT at, WPARAM keys);
    bool frame_press(POINT at);
    void hot(int y);
    void notify(int code);
    void create(const CREATESTRUCTA& cs);

    HWND hwnd_;
    HWND combo_; // the combo box this list drops from, or null
    // Owned plain pointers: an insertion among many items moves them as
    // one block of memory.
    std::vector<Item*> items_;
    int selection_ = -1;
    int caret_ = 0; // the row with the focus rectangle
    int top_ = 0;
    int item_height_ = 13;
    HFONT font_ = nullptr;
    bool focused_ = false;
    bool redraw_ = true;
    bool has_vscroll_ = false;
    int requested_height_ = 0; // the window's height before fitting whole rows
    bool fitting_ = false;
    std::string typed_; // what was typed in quick succession
    code_page::Assembler letter_bytes_;
    DWORD typed_at_ = 0;
    int wheel_rest_ = 0;
    // A press of the left button in progress.
    bool pressing_ = false;
    int press_from_ = -1;
    int last_y_ = 0;
    bool scroll_timer_on_ = false;
    // A dropped list.
    bool open_ = false;
    bool button_held_ = false;
    bool in_frame_press_ = false;
};

int ListBox::client_height() const {
    RECT c;
    GetClientRect(hwnd_, &c);
    return c.bottom;
}

int ListBox::page() const {
    return std::max(1, client_height() / item_height_);
}

RECT ListBox::row_rect(int i) const {
    RECT c;
    GetClientRect(hwnd_, &c);
    int y = (i - top_) * item_height_;
    return RECT{0, y, c.right, y + item_height_};
}

// Content.

LRESULT ListBox::insert(LPARAM lp, int at) {
    Item item;
    if (has_strings())
        item.text = lp != 0 ? reinterpret_cast<LPCSTR>(lp) : "";
    else
        item.data = static_cast<ULONG_PTR>(lp);
    HWND self = hwnd_;
    if (at < 0) at = (style() & LBS_SORT) ? sorted_position(item) : count();
    if (!IsWindow(self)) return LB_ERR; // an owner asked to compare destroyed it
    items_.insert(items_.begin() + at, new Item(std::move(item)));
    if (selection_ >= at) ++selection_;
    if (caret_ >= at && count() > 1) ++caret_;
    update_scroll_bar();
    if (at < top_ + page() + 1) invalidate_all();
    return at;
}

// After the items that compare equal, so that equal items keep the order
// they came in. Items without strings are compared by their owner.
int ListBox::sorted_position(const Item& item) {
    if (has_strings()) {
        auto at =
            std::upper_bound(items_.begin(), items_.end(), item, [](const Item& a, const Item* b) {
                return strcasecmp(a.text.c_str(), b->text.c_str()) < 0;
            });
        return static_cast<int>(at - items_.begin());
    }
    HWND o = owner(), self = hwnd_;
    int low = 0, high = count();
    while (low < high && o != nullptr) {
        int mid = (low + high) / 2;
        COMPAREITEMSTRUCT c{};
        c.CtlType = combo_ != nullptr ? ODT_COMBOBOX : ODT_LISTBOX;
        c.CtlID = control_id();
        c.hwndItem = control();
        c.itemID1 = static_cast<UINT>(-1);
        c.itemData1 = item.data;
        c.itemID2 = static_cast<UINT>(mid);
        c.itemData2 = items_[static_cast<size_t>(mid)]->data;
        c.dwLocaleId = 0x0409;
        LRESULT r = SendMessageA(o, WM_COMPAREITEM, c.CtlID, reinterpret_cast<LPARAM>(&c));
        if (!IsWindow(self)) return 0;
        if (r < 0)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

LRESULT ListBox::remove(int i) {
    if (!valid(i)) return LB_ERR;
    delete items_[static_cast<size_t>(i)];
    items_.erase(items_.begin() + i);
    if (selection_ == i)
        selection_ = -1;
    else if (selection_ > i)
        --selection_;
    if (caret_ > i || caret_ >= count()) caret_ = std::max(0, caret_ - 1);
    clamp_top();
    invalidate_all();
    return count();
}

void ListBox::reset() {
    for (Item* item : items_)
        delete item;
    items_.clear();
    selection_ = -1;
    caret_ = 0;
    top_ = 0;
    typed_.clear();
    update_scroll_bar();
    invalidate_all();
}

// From the item after `start` round to `start` itself; -1 searches from
// the top. Texts match from their start (or whole, when exact) without
// regard to case; items without strings match by their data.
int ListBox::find(WPARAM start, LPARAM what, bool exact) const {
    int n = count();
    if (n == 0) return LB_ERR;
    int from = static_cast<int>(start);
    if (from < -1 || from >= n) from = -1;
    std::string key = has_strings() && what != 0 ? reinterpret_cast<LPCSTR>(what) : "";
    for (int k = 1; k <= n; ++k) {
        const Item& item = *items_[static_cast<size_t>((from + k) % n)];
        bool match = !has_strings() ? item.data == static_cast<ULONG_PTR>(what)
                     : exact        ? strcasecmp(item.text.c_str(), key.c_str()) == 0
                                    : starts_with(item.text, key);
        if (match) return (from + k) % n;
    }
    return LB_ERR;
}

LRESULT ListBox::get_text(int i, LPSTR out) const {
    if (!valid(i) || out == nullptr) return LB_ERR;
    const Item& item = *items_[static_cast<size_t>(i)];
    if (!has_strings()) {
        std::memcpy(out, &item.data, sizeof item.data);
        return sizeof item.data;
    }
    std::memcpy(out, item.text.c_str(), item.text.size() + 1);
    return static_cast<LRESULT>(item.text.size());
}

LRESULT ListBox::text_length(int i) const {
    if (!valid(i)) return LB_ERR;
    if (!has_strings()) return sizeof(ULONG_PTR);
    return static_cast<LRESULT>(items_[static_cast<size_t>(i)]->text.size());
}

// Selection and scrolling.

// The caret follows the selection. True when the selection changed.
bool ListBox::set_selection(int i) {
    int old = selection_, old_caret = caret_;
    if (i == old && (i < 0 || i == caret_)) return false;
    selection_ = i;
    if (i >= 0) caret_ = i;
    if (old != i) item_changed(old, ODA_SELECT);
    if (old_caret != caret_ && old_caret != old && focused_) item_changed(old_caret, ODA_FOCUS);
    if (i >= 0) item_changed(i, ODA_SELECT);
    return old != i;
}

// A choice of the user's: shown, and told.
void ListBox::choose(int i) {
    if (!valid(i)) return;
    bool changed = set_selection(i);
    show_item(i);
    if (changed) notify(LBN_SELCHANGE);
}

LRESULT ListBox::set_cursel(int i) {
    if (i == -1) {
        set_selection(-1);
        return LB_ERR;
    }
    if (!valid(i)) return LB_ERR;
    set_selection(i);
    show_item(i);
    return i;
}

LRESULT ListBox::set_caret(int i, bool partly) {
    if (!valid(i)) return LB_ERR;
    int old = caret_;
    caret_ = i;
    if (old != i && focused_) {
        item_changed(old, ODA_FOCUS);
        item_changed(i, ODA_FOCUS);
    }
    if (!partly || i < top_ || i > top_ + page()) show_item(i);
    return LB_OKAY;
}

void ListBox::set_top(int top) {
    top = std::clamp(top, 0, max_top());
    if (top == top_) return;
    top_ = top;
    update_scroll_bar();
    invalidate_all();
}

void ListBox::clamp_top() {
    int top = std::clamp(top_, 0, max_top());
    if (top != top_) {
        top_ = top;
        invalidate_all();
    }
    update_scroll_bar();
}

void ListBox::show_item(int i) {
    if (i < top_)
        set_top(i);
    else if (i >= top_ + page())
        set_top(i - page() + 1);
}

void ListBox::update_scroll_bar() {
    if (!has_vscroll_ || !redraw_) return;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (style() & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = std::max(0, count() - 1);
    si.nPage = static_cast<UINT>(page());
    si.nPos = top_;
    SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
}

void ListBox::scroll(WPARAM wp) {
    int step = std::max(1, page() - 1);
    switch (LOWORD(wp)) {
    case SB_LINEUP: set_top(top_ - 1); break;
    case SB_LINEDOWN: set_top(top_ + 1); break;
    case SB_PAGEUP: set_top(top_ - step); break;
    case SB_PAGEDOWN: set_top(top_ + step); break;
    case SB_TOP: set_top(0); break;
    case SB_BOTTOM: set_top(max_top()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The message carries 16 bits of the place; the bar has all of it.
        int at = HIWORD(wp);
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_TRACKPOS;
        if (count() > 0xFFFF && GetScrollInfo(hwnd_, SB_VERT, &si)) at = si.nTrackPos;
        set_top(at);
        break;
    }
    }
}

void ListBox::wheel(WPARAM wp) {
    wheel_rest_ += GET_WHEEL_DELTA_WPARAM(wp);
    int notches = wheel_rest_ / WHEEL_DELTA;
    wheel_rest_ -= notches * WHEEL_DELTA;
    set_top(top_ - notches * std::min(wheel_lines, page()));
}

// Drawing.

// A row whose look changed: owner-drawn rows are drawn at once, with what
// changed; the others at the next WM_PAINT.
void ListBox::item_changed(int i, UINT action) {
    if (!valid(i) || !redraw_) return;
    RECT r = row_rect(i);
    if (r.bottom <= 0 || r.top >= client_height()) return;
    if (!owner_drawn() || !IsWindowVisible(hwnd_)) {
        InvalidateRect(hwnd_, &r, FALSE);
        return;
    }
    HDC dc = GetDC(hwnd_);
    if (dc == nullptr) return;
    HGDIOBJ old_font = SelectObject(dc, font());
    draw_item(dc, i, action, background(dc));
    SelectObject(dc, old_font);
    ReleaseDC(hwnd_, dc);
}

void ListBox::focus_changed() {
    if (valid(caret_)) {
        item_changed(caret_, ODA_FOCUS);
    } else if (redraw_) {
        RECT r = row_rect(0);
        InvalidateRect(hwnd_, &r, FALSE);
    }
}

void ListBox::invalidate_all() {
    if (redraw_) InvalidateRect(hwnd_, nullptr, FALSE);
}

// The parent's colours for the list, through WM_CTLCOLORLISTBOX.
HBRUSH ListBox::background(HDC dc) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    HBRUSH brush = nullptr;
    if (HWND o = owner())
        brush = reinterpret_cast<HBRUSH>(SendMessageA(
            o, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd_)));
    return brush != nullptr ? brush : GetSysColorBrush(COLOR_WINDOW);
}

void ListBox::draw_item(HDC dc, int i, UINT action, HBRUSH bg) {
    RECT r = row_rect(i);
    bool selected = i == selection_;
    bool focus = focused_ && i == caret_ && combo_ == nullptr;
    bool enabled = IsWindowEnabled(control()) != FALSE;
    if (owner_drawn()) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = combo_ != nullptr ? ODT_COMBOBOX : ODT_LISTBOX;
        dis.CtlID = control_id();
        dis.itemID = static_cast<UINT>(i);
        dis.itemAction = action;
        dis.itemState =
            (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
        dis.hwndItem = control();
        dis.hDC = dc;
        dis.rcItem = r;
        dis.itemData = valid(i) ? items_[static_cast<size_t>(i)]->data : 0;
        if (HWND o = owner())
            SendMessageA(o, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    style_painter::ListItemLook look;
    look.selected = selected;
    look.focused = focus;
    look.enabled = enabled;
    style_painter::paint_list_item(dc, r, valid(i) ? items_[static_cast<size_t>(i)]->text : "",
                                   look, bg);
}

void ListBox::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    if (dc == nullptr) return;
    RECT client;
    GetClientRect(hwnd_, &client);
    HGDIOBJ old_font = SelectObject(dc, font());
    HBRUSH bg = background(dc);
    int first = top_ + std::max(0, static_cast<int>(ps.rcPaint.top)) / item_height_;
    int last = top_ + std::max(0, static_cast<int>(ps.rcPaint.bottom) - 1) / item_height_;
    for (int i = first; i <= last && i < count(); ++i)
        draw_item(dc, i, ODA_DRAWENTIRE, bg);
    int below = (count() - top_) * item_height_;
    if (below < client.bottom) {
        RECT rest{0, std::max(below, 0), client.right, client.bottom};
        FillRect(dc, &rest, bg);
    }
    // An empty list with the focus still shows where it is.
    if (count() == 0 && focused_ && combo_ == nullptr) {
        if (owner_drawn()) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_LISTBOX;
            dis.CtlID = control_id();
            dis.itemID = static_cast<UINT>(-1);
            dis.itemAction = ODA_FOCUS;
            dis.itemState = ODS_FOCUS;
            dis.hwndItem = hwnd_;
            dis.hDC = dc;
            dis.rcItem = row_rect(0);
            if (HWND o = owner())
                SendMessageA(o, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        } else {
            style_painter::ListItemLook look;
            look.focused = true;
            style_painter::paint_list_item(dc, row_rect(0), "", look, bg);
        }
    }
    SelectObject(dc, old_font);
    EndPaint(hwnd_, &ps);
}

int ListBox::font_height() {
    HDC dc = GetDC(hwnd_);
    if (dc == nullptr) return item_height_;
    HGDIOBJ old = SelectObject(dc, font());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    return std::max(1, static_cast<int>(tm.tmHeight));
}

// A combo box measures for its list itself.
void ListBox::measure() {
    item_height_ = font_height();
    if (!owner_drawn() || combo_ != nullptr) return;
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_LISTBOX;
    mis.CtlID = control_id();
    RECT c;
    GetClientRect(hwnd_, &c);
    mis.itemWidth = static_cast<UINT>(c.right);
    mis.itemHeight = static_cast<UINT>(item_height_);
    if (HWND o = owner())
        SendMessageA(o, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    if (mis.itemHeight > 0 && mis.itemHeight <= 255)
        item_height_ = static_cast<int>(mis.itemHeight);
}

// The font sets the height of the rows, unless their owner measured them.
void ListBox::set_font(HFONT font, bool redraw) {
    font_ = font;
    if (!owner_drawn()) {
        int h = font_height();
        if (h != item_height_) {
            item_height_ = h;
            fit_integral_height();
            clamp_top();
        }
    }
    if (redraw) invalidate_all();
}

LRESULT ListBox::set_item_height(LPARAM lp) {
    int h = LOWORD(lp);
    if (h <= 0 || h > 255) return LB_ERR;
    if (h != item_height_) {
        item_height_ = h;
        fit_integral_height();
        clamp_top();
        invalidate_all();
    }
    return LB_OKAY;
}

// Without LBS_NOINTEGRALHEIGHT the window shows whole rows only: its
// height is cut down to the last whole row (from the height last asked
// for, so a change of font starts from there again).
int ListBox::integral_height(int requested) {
    RECT wr, cr;
    GetWindowRect(hwnd_, &wr);
    GetClientRect(hwnd_, &cr);
    int frame = (wr.bottom - wr.top) - cr.bottom;
    int rows = (requested - frame) / item_height_;
    return rows > 0 ? rows * item_height_ + frame : requested;
}

void ListBox::fit_integral_height() {
    if (combo_ != nullptr || (style() & LBS_NOINTEGRALHEIGHT) || requested_height_ <= 0) return;
    RECT wr;
    GetWindowRect(hwnd_, &wr);
    int want = integral_height(requested_height_);
    if (want == wr.bottom - wr.top) return;
    fitting_ = true;
    SetWindowPos(hwnd_, nullptr, 0, 0, wr.right - wr.left, want,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    fitting_ = false;
}

void ListBox::window_pos_changing(WINDOWPOS* pos) {
    if (pos == nullptr || fitting_ || (pos->flags & SWP_NOSIZE) || combo_ != nullptr ||
        (style() & LBS_NOINTEGRALHEIGHT))
        return;
    requested_height_ = pos->cy;
    pos->cy = integral_height(pos->cy);
}

// Input.

void ListBox::key_down(WPARAM vk) {
    int from = selection_ >= 0 ? selection_ : -1;
    if (combo_ == nullptr && (style() & LBS_WANTKEYBOARDINPUT)) {
        HWND o = owner();
        HWND self = hwnd_;
        LRESULT r = o == nullptr ? -1
                                 : SendMessageA(o, WM_VKEYTOITEM, MAKEWPARAM(vk, caret_),
                                                reinterpret_cast<LPARAM>(hwnd_));
        if (!IsWindow(self) || r == -2) return;
        if (r >= 0 && valid(static_cast<int>(r))) from = static_cast<int>(r);
    }
    if (count() == 0) return;
    // Without a selection the first key selects the row with the caret.
    int base = from >= 0 ? from : caret_;
    int step = from >= 0 ? 1 : 0;
    int target;
    switch (vk) {
    case VK_UP:
    case VK_LEFT: target = base - step; break;
    case VK_DOWN:
    case VK_RIGHT: target = base + step; break;
    case VK_PRIOR: target = base - std::max(1, page() - 1); break;
    case VK_NEXT: target = base + std::max(1, page() - 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count() - 1; break;
    default: return;
    }
    choose(std::clamp(target, 0, count() - 1));
}

// Typing goes to the next item that starts with the letter; letters typed
// in quick succession spell a prefix to find; the same letter typed again
// and again steps through the items that start with it.
void ListBox::character(char ch) {
    if (combo_ == nullptr && (style() & LBS_WANTKEYBOARDINPUT) && !has_strings()) {
        HWND o = owner();
        HWND self = hwnd_;
        LRESULT r = o == nullptr
                        ? -1
                        : SendMessageA(o, WM_CHARTOITEM, MAKEWPARAM(static_cast<BYTE>(ch), caret_),
                                       reinterpret_cast<LPARAM>(hwnd_));
        if (IsWindow(self) && r >= 0) choose(static_cast<int>(r));
        return;
    }
    if (!has_strings() || static_cast<unsigned char>(ch) < ' ') return;
    DWORD now = GetTickCount();
    if (now - typed_at_ > 2 * GetDoubleClickTime()) typed_.clear();
    typed_at_ = now;
    // A letter of several bytes counts once its last byte is in.
    std::string letter = letter_bytes_.take(static_cast<unsigned char>(ch));
    if (letter.empty()) return;
    typed_ += letter;
    bool repeated = typed_.size() % letter.size() == 0;
    for (size_t at = 0; repeated && at < typed_.size(); at += letter.size())
        repeated = strncasecmp(typed_.c_str() + at, letter.c_str(), letter.size()) == 0;
    int found =
        typed_.size() == 1 || repeated
            ? find(static_cast<WPARAM>(selection_), reinterpret_cast<LPARAM>(letter.c_str()), false)
            : find(static_cast<WPARAM>(std::max(selection_ - 1, -1)),
                   reinterpret_cast<LPARAM>(typed_.c_str()), false);
    if (found >= 0) choose(found);
}

void ListBox::mouse_down(POINT at, bool twice) {
    HWND self = hwnd_;
    // A combo box's list leaves the focus to the combo box's edit.
    HWND focus = GetFocus();
    if (combo_ != nullptr) {
        if (focus != combo_ && !IsChild(combo_, focus)) SetFocus(combo_);
    } else if (focus != self) {
        SetFocus(self);
    }
    if (!IsWindow(self)) return;
    if (twice) {
        int i = row_at(at.y);
        if (!valid(i) || at.y < 0 || at.y >= client_height()) return;
        choose(i);
        if (IsWindow(self) && notifies()) notify(LBN_DBLCLK);
        return;
    }
    pressing_ = true;
    press_from_ = selection_;
    SetCapture(hwnd_);
    track(at.y);
}

// The row under the pointer is selected; above or below the list it
// scrolls, a row at a time, for as long as the pointer stays there.
void ListBox::track(int y) {
    last_y_ = y;
    bool outside = y < 0 || y >= client_height();
    if (outside != scroll_timer_on_) {
        scroll_timer_on_ = outside;
        if (outside)
            SetTimer(hwnd_, scroll_timer, scroll_period, nullptr);
        else
            KillTimer(hwnd_, scroll_timer);
    }
    if (count() == 0) return;
    int i = y < 0 ? top_ - 1 : y >= client_height() ? top_ + page() : row_at(y);
    i = std::clamp(i, 0, count() - 1);
    set_selection(i);
    show_item(i);
}

void ListBox::stop_scroll_timer() {
    if (!scroll_timer_on_) return;
    scroll_timer_on_ = false;
    KillTimer(hwnd_, scroll_timer);
}

void ListBox::mouse_up() {
    if (!pressing_) return;
    pressing_ = false;
    stop_scroll_timer();
    if (GetCapture() == hwnd_) ReleaseCapture();
    if (selection_ != press_from_) notify(LBN_SELCHANGE);
}

void ListBox::capture_lost() {
    if (!pressing_) return;
    pressing_ = false;
    stop_scroll_timer();
    set_selection(valid(press_from_) ? press_from_ : -1);
    if (valid(press_from_)) show_item(press_from_);
    notify(LBN_SELCANCEL);
}

void ListBox::hot(int y) {
    int i = row_at(y);
    if (valid(i) && y >= 0 && y < client_height()) set_selection(i);
}

// A press on the list's own frame (its scroll bar) goes to the frame, as
// if the list did not hold the capture; the capture comes back after.
bool ListBox::frame_press(POINT at) {
    POINT screen = at;
    ClientToScreen(hwnd_, &screen);
    RECT wr;
    GetWindowRect(hwnd_, &wr);
    if (!PtInRect(&wr, screen)) return false;
    LRESULT hit = SendMessageA(hwnd_, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    if (hit == HTCLIENT || hit == HTNOWHERE || hit == HTERROR || hit == hit_border) return true;
    HWND self = hwnd_;
    in_frame_press_ = true;
    SendMessageA(hwnd_, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y));
    if (!IsWindow(self)) return true;
    in_frame_press_ = false;
    if (open_ && GetCapture() != hwnd_) SetCapture(hwnd_);
    return true;
}

// The mouse over a dropped list, which holds the capture: the row under
// the pointer is the selection; a release on a row chooses it, a press
// anywhere off the list ends it without a choice.
void ListBox::dropped_mouse(UINT msg, POINT at, WPARAM keys) {
    RECT client;
    GetClientRect(hwnd_, &client);
    bool inside = PtInRect(&client, at) != FALSE;
    switch (msg) {
    case WM_MOUSEMOVE:
        if (button_held_ && (keys & MK_LBUTTON) && at.x >= client.left && at.x < client.right &&
            (at.y < 0 || at.y >= client.bottom)) {
            track(at.y); // dragged past the top or the bottom: scrolls
            return;
        }
        stop_scroll_timer();
        if (inside) hot(at.y);
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (inside) {
            button_held_ = true;
            hot(at.y);
            return;
        }
        if (frame_press(at)) return;
        combo_list_ended(combo_, false); // may destroy the list
        return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: {
        POINT screen = at;
        ClientToScreen(hwnd_, &screen);
        RECT wr;
        GetWindowRect(hwnd_, &wr);
        if (!PtInRect(&wr, screen)) combo_list_ended(combo_, false);
        return;
    }
    case WM_LBUTTONUP:
        if (button_held_) {
            button_held_ = false;
            combo_list_released(combo_);
        }
        stop_scroll_timer();
        if (inside && valid(row_at(at.y))) {
            hot(at.y);
            combo_list_ended(combo_, true); // may destroy the list
        }
        return;
    }
}

void ListBox::open(bool button_held) {
    open_ = true;
    button_held_ = button_held;
    typed_.clear();
    SetCapture(hwnd_);
}

void ListBox::close() {
    open_ = false;
    button_held_ = false;
    stop_scroll_timer();
    if (GetCapture() == hwnd_) ReleaseCapture();
}

void ListBox::notify(int code) {
    bool selection_code = code == LBN_SELCHANGE || code == LBN_DBLCLK || code == LBN_SELCANCEL;
    if (selection_code && !notifies()) return;
    HWND target = combo_ != nullptr ? combo_ : GetParent(hwnd_);
    if (target == nullptr) return;
    SendMessageA(target, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), static_cast<WORD>(code)),
                 reinterpret_cast<LPARAM>(hwnd_));
}

void ListBox::create(const CREATESTRUCTA& cs) {
    has_vscroll_ = (cs.style & WS_VSCROLL) != 0;
    redraw_ = (cs.style & LBS_NOREDRAW) == 0;
    requested_height_ = cs.cy;
    measure();
    fit_integral_height();
    update_scroll_bar();
}

LRESULT ListBox::message(UINT msg, WPARAM wp, LPARAM lp) {
    POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    switch (msg) {
    case WM_CREATE: create(*reinterpret_cast<const CREATESTRUCTA*>(lp)); return 0;
    case WM_PAINT: paint(); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
        clamp_top();
        invalidate_all();
        return 0;
    case WM_WINDOWPOSCHANGING: window_pos_changing(reinterpret_cast<WINDOWPOS*>(lp)); return 0;
    case WM_SETFONT: set_font(reinterpret_cast<HFONT>(wp), LOWORD(lp) != 0); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_SETREDRAW:
        redraw_ = wp != 0;
        if (redraw_) {
            update_scroll_bar();
            invalidate_all();
        }
        return 0;
    case WM_ENABLE:
        if (!wp && pressing_) mouse_up();
        invalidate_all();
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        focused_ = true;
        focus_changed();
        notify(LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        focused_ = false;
        focus_changed();
        notify(LBN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN: key_down(wp); return 0;
    case WM_CHAR: character(static_cast<char>(wp)); return 0;
    case WM_VSCROLL: scroll(wp); return 0;
    case WM_MOUSEWHEEL: wheel(wp); return 0;
    case WM_TIMER:
        if (wp == scroll_timer) {
            if (pressing_ || button_held_)
                track(last_y_);
            else
                stop_scroll_timer();
            return 0;
        }
        break;
    case WM_MOUSEACTIVATE:
        if (drops()) return MA_NOACTIVATE;
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        if (open_) {
            dropped_mouse(msg, at, wp);
            return 0;
        }
        if (drops()) return 0;
        if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK)
            mouse_down(at, msg == WM_LBUTTONDBLCLK);
        else if (msg == WM_MOUSEMOVE && pressing_)
            track(at.y);
        else if (msg == WM_LBUTTONUP)
            mouse_up();
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lp) == hwnd_ || in_frame_press_) return 0;
        if (open_) {
            open_ = false;
            stop_scroll_timer();
            combo_list_ended(combo_, false);
            return 0;
        }
        capture_lost();
        return 0;

    case LB_ADDSTRING: return insert(lp, -1);
    case LB_INSERTSTRING: {
        int at_index = static_cast<int>(wp);
        if (at_index == -1) at_index = count();
        if (at_index < 0 || at_index > count()) return LB_ERR;
        return insert(lp, at_index);
    }
    case LB_DELETESTRING: return remove(static_cast<int>(wp));
    case LB_RESETCONTENT: reset(); return LB_OKAY;
    case LB_GETCOUNT: return count();
    case LB_SETCURSEL: return set_cursel(static_cast<int>(wp));
    case LB_GETCURSEL: return selection_;
    case LB_GETSEL:
        return valid(static_cast<int>(wp)) ? static_cast<int>(wp) == selection_ : LB_ERR;
    case LB_GETTEXT: return get_text(static_cast<int>(wp), reinterpret_cast<LPSTR>(lp));
    case LB_GETTEXTLEN: return text_length(static_cast<int>(wp));
    case LB_SETITEMDATA:
        if (!valid(static_cast<int>(wp))) return LB_ERR;
        items_[wp]->data = static_cast<ULONG_PTR>(lp);
        return TRUE;
    case LB_GETITEMDATA:
        if (!valid(static_cast<int>(wp))) return LB_ERR;
        return static_cast<LRESULT>(items_[wp]->data);
    case LB_FINDSTRING: return find(wp, lp, false);
    case LB_FINDSTRINGEXACT: return find(wp, lp, true);
    case LB_SELECTSTRING: {
        int i = find(wp, lp, false);
        return i < 0 ? LB_ERR : set_cursel(i);
    }
    case LB_SETTOPINDEX:
        if (!valid(static_cast<int>(wp)) && !(wp == 0 && count() == 0)) return LB_ERR;
        set_top(static_cast<int>(wp));
        return LB_OKAY;
    case LB_GETTOPINDEX: return top_;
    case LB_GETITEMHEIGHT: return item_height_;
    case LB_SETITEMHEIGHT: return set_item_height(lp);
    case LB_GETITEMRECT:
        if (!valid(static_cast<int>(wp)) || lp == 0) return LB_ERR;
        *reinterpret_cast<RECT*>(lp) = row_rect(static_cast<int>(wp));
        return 1;
    case LB_ITEMFROMPOINT: {
        if (count() == 0) return MAKELONG(0, 1);
        RECT client;
        GetClientRect(hwnd_, &client);
        // Off the list, the nearest row in view.
        int i = row_at(at.y);
        bool off = !PtInRect(&client, at) || !valid(i);
        int last = std::min(count() - 1, row_at(std::max(0, static_cast<int>(client.bottom) - 1)));
        if (!PtInRect(&client, at)) i = std::clamp(i, top_, std::max(top_, last));
        return MAKELONG(std::clamp(i, 0, count() - 1), off ? 1 : 0);
    }
    case LB_SETCARETINDEX: return set_caret(static_cast<int>(wp), LOWORD(lp) != 0);
    case LB_GETCARETINDEX: return caret_;
    case LB_INITSTORAGE:
        items_.reserve(items_.size() + wp);
        return static_cast<LRESULT>(items_.capacity());
    case LB_SETSEL:
    case LB_GETSELCOUNT:
    case LB_GETSELITEMS:
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX:
    case LB_SETANCHORINDEX:
    case LB_GETANCHORINDEX:
    case LB_SETCOUNT:
    case LB_DIR:
    case LB_ADDFILE: return LB_ERR;
    case LB_SETTABSTOPS: return FALSE;
    case LB_GETHORIZONTALEXTENT:
    case LB_SETHORIZONTALEXTENT:
    case LB_SETCOLUMNWIDTH: return 0;
    }
    return DefWindowProcA(hwnd_, msg, wp, lp);
}

ListBox* object_of(HWND hwnd) {
    return reinterpret_cast<ListBox*>(GetWindowLongPtrA(hwnd, object_slot));
}

LRESULT CALLBACK dispatch(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, HWND combo) {
    ListBox* list = object_of(hwnd);
    if (msg == WM_NCCREATE && list == nullptr) {
        SetWindowLongPtrA(hwnd, object_slot, reinterpret_cast<LONG_PTR>(new ListBox(hwnd, combo)));
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    if (list == nullptr) return DefWindowProcA(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, object_slot, 0);
        delete list;
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    return list->message(msg, wp, lp);
}

LRESULT CALLBACK listbox_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return dispatch(hwnd, msg, wp, lp, nullptr);
}

// The combo box is the creation parameter.
LRESULT CALLBACK combo_list_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    HWND combo = nullptr;
    if (msg == WM_NCCREATE && lp != 0)
        combo = static_cast<HWND>(reinterpret_cast<const CREATESTRUCTA*>(lp)->lpCreateParams);
    return dispatch(hwnd, msg, wp, lp, combo);
}

} // namespace

void open_combo_list(HWND list, bool button_held) {
    if (ListBox* l = object_of(list)) l->open(button_held);
}

void close_combo_list(HWND list) {
    if (ListBox* l = object_of(list)) l->close();
}

void register_listbox_classes() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = listbox_proc;
    wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
    wc.lpszClassName = "ListBox";
    register_system_class(wc);
    wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
    wc.lpfnWndProc = combo_list_proc;
    wc.lpszClassName = "ComboLBox";
    register_system_class(wc);
}

} // namespace layer::controls
