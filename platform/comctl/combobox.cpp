// The "ComboBox" class: a sunken field with the drop-down button at its
// right, over a list of class "ComboLBox" (combo_list.h) that keeps the
// items and the selection and drops below the field (above it when the
// screen has no room below). As a drop-down list (CBS_DROPDOWNLIST) the
// field shows the chosen item; CBS_DROPDOWN puts an edit control in the
// field (combo_edit.h), and CBS_SIMPLE has the edit without a button and
// the list always shown under it, as high as the window lets it.
//
// The field's height follows the font (its row and 6 pixels); the height
// the window is given, in its template or by SetWindowPos, is the extent
// of the dropped list. With the list closed the arrows, Home, End, Page Up
// and Page Down and typing change the choice at once, with CBN_SELCHANGE.
// A press on the field, F4 or Alt+Up/Down open the list (CBN_DROPDOWN
// first, for the parent to fill it). While open, the row under the pointer
// and the keys move the list's selection without a notification; a
// release on a row, Enter, F4 or Alt+Up/Down choose it, and Esc, a press
// outside, the loss of the focus or of the capture go back to the choice
// from before. Closing sends CBN_SELENDOK or CBN_SELENDCANCEL, hides the
// list, sends CBN_CLOSEUP, and then CBN_SELCHANGE if the choice changed.
// As on the platform, CB_SETCURSEL and the other calls notify nothing.
//
// With an edit, the combo box hands it the focus and has it as one
// control with it (CBN_SETFOCUS, CBN_KILLFOCUS); the text is the edit's.
// Typing tells CBN_EDITUPDATE before the edit shows the change and
// CBN_EDITCHANGE after, and the choice becomes the item of exactly that
// text, or none; WM_SETTEXT does the same without the notifications. The
// list opens on the item of the text, or else the first that starts with
// it. A choice, made in the list or by the arrow keys, is put in the edit,
// selected; with the list open the keys show theirs in the edit at once,
// and Esc puts the text from before back.
#include "comctl/combo_edit.h"
#include "comctl/combo_list.h"
#include "comctl/controls.h"
#include "comctl/letter_case.h"
#include "comctl/style_painter.h"
#include "user/monitors.h"
#include "user/window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace layer::controls {
namespace {

constexpr int object_slot = 0;
constexpr int field_frame = 6; // the sunken edge and a pixel around the row

class ComboBox {
  public:
    explicit ComboBox(HWND hwnd) : hwnd_(hwnd) {}
    LRESULT message(UINT msg, WPARAM wp, LPARAM lp);
    void close(bool chosen);
    void released();
    bool edit_key(UINT msg, WPARAM vk, LPARAM lp);
    LRESULT edit_dialog_code(const MSG* msg) const;
    void edit_focus(bool gained, HWND other);

  private:
    DWORD style() const { return static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)); }
    bool simple() const { return (style() & CBS_DROPDOWNLIST) == CBS_SIMPLE; }
    bool has_focus() const {
        HWND f = GetFocus();
        return f != nullptr && (f == hwnd_ || f == edit_);
    }
    bool owner_drawn() const {
        return (style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
    }
    bool has_strings() const { return !owner_drawn() || (style() & CBS_HASSTRINGS); }
    LRESULT to_list(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const {
        return IsWindow(list_) ? SendMessageA(list_, msg, wp, lp) : CB_ERR;
    }
    int count() const { return std::max(0, static_cast<int>(to_list(LB_GETCOUNT))); }
    int selection() const { return static_cast<int>(to_list(LB_GETCURSEL)); }
    // What the field shows: while the list is open, the choice it opened on.
    int shown() const { return dropped_ ? original_ : selection(); }
    HFONT font() const {
        return font_ != nullptr ? font_ : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    int field_height() const { return field_item_height_ + field_frame; }
    RECT field_rect() const;
    RECT button_rect() const;
    RECT item_rect() const;
    std::string text_of(int i) const;
    std::string edit_text() const;
    std::string fit_case(std::string text) const;
    void fill_edit(const std::string& text, bool select_all);
    void show_choice_in_edit();
    int match(const std::string& text, bool prefix_too) const;

    LRESULT create(const CREATESTRUCTA& cs);
    int font_height() const;
    void measure();
    int list_frame() const;
    int shown_list_height(int extent) const;
    int window_height(int extent) const;
    void fit_height();
    void layout();
    void window_pos_changing(WINDOWPOS* pos);
    void set_font(HFONT font, bool redraw);
    void notify(int code);
    void invalidate() {
        if (redraw_) InvalidateRect(hwnd_, nullptr, FALSE);
    }

    RECT dropped_rect() const;
    void place_list();
    void open(bool button_held);
    void toggle();
    void paint();

    void key_down(WPARAM vk, LPARAM lp);
    bool sys_key_down(WPARAM vk);
    void wheel(WPARAM wp, LPARAM lp);
    void mouse_down(POINT at);
    void focus_left();
    void list_command(WPARAM wp, LPARAM lp);
    void edit_command(WORD code);
    LRESULT dialog_code(const MSG* msg) const;
    LRESULT get_text(WPARAM size, LPSTR out) const;
    LRESULT set_text(LPCSTR text);
    LRESULT set_cursel(WPARAM wp);
    LRESULT add_string(UINT lb, WPARAM wp, LPARAM lp);
    LRESULT set_edit_sel(LPARAM lp);
    LRESULT set_item_height(WPARAM wp, LPARAM lp);
    LRESULT info(COMBOBOXINFO* out) const;

    HWND hwnd_;
    HWND list_ = nullptr;
    HWND edit_ = nullptr;       // CBS_DROPDOWN's and CBS_SIMPLE's
    bool filling_ = false;      // the edit's text is ours, not the user's
    std::string original_text_; // the edit's, when the list opened
    bool keys_filled_ = false;  // since it opened, the keys put their items in the edit
    HFONT font_ = nullptr;
    int field_item_height_ = 13;
    int dropped_extent_ = 0; // the height asked for, the list's included
    int dropped_width_ = 0;
    bool fitting_ = false;
    bool focused_ = false;
    bool dropped_ = false;
    int original_ = -1;
    bool extended_ui_ = false;
    bool pressed_ = false; // the button, while the press that opened the list lasts
    bool redraw_ = true;
    int wheel_rest_ = 0;
};

ComboBox* object_of(HWND hwnd) {
    return reinterpret_cast<ComboBox*>(GetWindowLongPtrA(hwnd, object_slot));
}

// The sunken field: the whole window but for a simple combo box's list.
RECT ComboBox::field_rect() const {
    RECT c;
    GetClientRect(hwnd_, &c);
    if (simple()) c.bottom = std::min<LONG>(c.bottom, field_height());
    return c;
}

RECT ComboBox::button_rect() const {
    RECT c = field_rect();
    RECT inner{2, 2, std::max<LONG>(2, c.right - 2), std::max<LONG>(2, c.bottom - 2)};
    if (simple()) return RECT{inner.right, inner.top, inner.right, inner.bottom};
    return RECT{std::max(inner.left, inner.right - GetSystemMetrics(SM_CXVSCROLL)), inner.top,
                inner.right, inner.bottom};
}

// The chosen item's place, or the edit's.
RECT ComboBox::item_rect() const {
    RECT c = field_rect();
    RECT button = button_rect();
    LONG right = simple() ? c.right - 3 : button.left - 1;
    return RECT{3, 3, std::max<LONG>(3, right), std::max<LONG>(3, c.bottom - 3)};
}

std::string ComboBox::text_of(int i) const {
    if (i < 0 || !has_strings()) return {};
    LRESULT n = to_list(LB_GETTEXTLEN, static_cast<WPARAM>(i));
    if (n < 0) return {};
    std::string s(static_cast<size_t>(n) + 1, '\0');
    to_list(LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    return s;
}

std::string ComboBox::edit_text() const {
    int n = GetWindowTextLengthA(edit_);
    std::string text(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
    text.resize(static_cast<size_t>(std::max(GetWindowTextA(edit_, text.data(), n + 1), 0)));
    return text;
}

std::string ComboBox::fit_case(std::string text) const {
    if (edit_ == nullptr) return text;
    if (style() & CBS_UPPERCASE) return in_upper_case(std::move(text));
    if (style() & CBS_LOWERCASE) return in_lower_case(std::move(text));
    return text;
}

// Without CBN_EDITUPDATE and CBN_EDITCHANGE: the user did not type it.
void ComboBox::fill_edit(const std::string& text, bool select_all) {
    if (edit_ == nullptr) return;
    HWND edit = edit_;
    filling_ = true;
    if (edit_text() != text) SetWindowTextA(edit, text.c_str());
    if (IsWindow(edit) && select_all) SendMessageA(edit, EM_SETSEL, 0, -1);
    filling_ = false;
}

void ComboBox::show_choice_in_edit() {
    int i = selection();
    if (i >= 0) fill_edit(text_of(i), true);
}

// The item of the text, or with `prefix_too` the first that starts with
// it; -1 for none.
int ComboBox::match(const std::string& text, bool prefix_too) const {
    if (text.empty() || !has_strings()) return -1;
    auto key = reinterpret_cast<LPARAM>(text.c_str());
    int i = static_cast<int>(to_list(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), key));
    if (i < 0 && prefix_too)
        i = static_cast<int>(to_list(LB_FINDSTRING, static_cast<WPARAM>(-1), key));
    return std::max(i, -1);
}

LRESULT ComboBox::create(const CREATESTRUCTA& cs) {
    dropped_extent_ = cs.cy;
    DWORD s = static_cast<DWORD>(cs.style);
    bool is_simple = (s & CBS_DROPDOWNLIST) == CBS_SIMPLE;
    bool with_edit = is_simple || (s & CBS_DROPDOWNLIST) == CBS_DROPDOWN;
    // The list always has a scroll bar for when its items outnumber its
    // rows; it shows only then.
    DWORD list_style = WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_COMBOBOX;
    list_style |= is_simple ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_BORDER;
    if (s & CBS_SORT) list_style |= LBS_SORT;
    if (s & CBS_HASSTRINGS) list_style |= LBS_HASSTRINGS;
    if (s & CBS_OWNERDRAWFIXED) list_style |= LBS_OWNERDRAWFIXED;
    if (s & CBS_OWNERDRAWVARIABLE) list_style |= LBS_OWNERDRAWVARIABLE;
    if (s & CBS_DISABLENOSCROLL) list_style |= LBS_DISABLENOSCROLL;
    DWORD list_ex_style = is_simple ? WS_EX_CLIENTEDGE : WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    HMENU list_id = is_simple ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(combo_list_id)) : nullptr;
    list_ = CreateWindowExA(list_ex_style, "ComboLBox", "", list_style, 0, 0, std::max(cs.cx, 1), 100, hwnd_,
                            list_id, cs.hInstance, hwnd_);
    if (list_ == nullptr) return -1;
    if (with_edit) {
        DWORD edit_style = WS_CHILD | WS_VISIBLE | ES_LEFT | (s & WS_DISABLED);
        if (s & CBS_AUTOHSCROLL) edit_style |= ES_AUTOHSCROLL;
        if (s & CBS_UPPERCASE) edit_style |= ES_UPPERCASE;
        if (s & CBS_LOWERCASE) edit_style |= ES_LOWERCASE;
        if (s & CBS_OEMCONVERT) edit_style |= ES_OEMCONVERT;
        const char* text =
            cs.lpszName != nullptr && !IS_INTRESOURCE(cs.lpszName) ? cs.lpszName : "";
        edit_ = CreateWindowExA(0, "Edit", text, edit_style, 0, 0, 1, 1, hwnd_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(combo_edit_id)),
                                cs.hInstance, nullptr);
        if (edit_ == nullptr) return -1;
        SendMessageA(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font()), FALSE);
    }
    measure();
    fit_height();
    layout();
    return 0;
}

int ComboBox::font_height() const {
    HDC dc = GetDC(hwnd_);
    if (dc == nullptr) return field_item_height_;
    HGDIOBJ old = SelectObject(dc, font());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    return std::max(1, static_cast<int>(tm.tmHeight));
}

// The owner of an owner-drawn combo box measures the field (item -1) and
// the list's rows (item 0), once.
void ComboBox::measure() {
    int h = font_height();
    field_item_height_ = h;
    int row = h;
    HWND parent = GetParent(hwnd_);
    if (owner_drawn() && parent != nullptr) {
        RECT c;
        GetClientRect(hwnd_, &c);
        for (int item : {-1, 0}) {
            MEASUREITEMSTRUCT mis{};
            mis.CtlType = ODT_COMBOBOX;
            mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd_));
            mis.itemID = static_cast<UINT>(item);
            mis.itemWidth = static_cast<UINT>(c.right);
            mis.itemHeight = static_cast<UINT>(h);
            SendMessageA(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
            if (mis.itemHeight == 0 || mis.itemHeight > 255) continue;
            (item < 0 ? field_item_height_ : row) = static_cast<int>(mis.itemHeight);
        }
    }
    to_list(LB_SETITEMHEIGHT, 0, row);
}

int ComboBox::list_frame() const {
    RECT wr, cr;
    GetWindowRect(list_, &wr);
    GetClientRect(list_, &cr);
    return (wr.bottom - wr.top) - cr.bottom;
}

// A simple combo box's list fills the height under the field, in whole
// rows (at least one) unless CBS_NOINTEGRALHEIGHT.
int ComboBox::shown_list_height(int extent) const {
    int frame = list_frame();
    int room = extent - field_height();
    if (style() & CBS_NOINTEGRALHEIGHT) return std::max(room, frame);
    int row = std::max(1, static_cast<int>(to_list(LB_GETITEMHEIGHT)));
    return std::max(1, (room - frame) / row) * row + frame;
}

int ComboBox::window_height(int extent) const {
    return simple() ? field_height() + shown_list_height(extent) : field_height();
}

void ComboBox::fit_height() {
    RECT wr;
    GetWindowRect(hwnd_, &wr);
    int height = window_height(dropped_extent_);
    if (wr.bottom - wr.top == height) return;
    fitting_ = true;
    SetWindowPos(hwnd_, nullptr, 0, 0, wr.right - wr.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    fitting_ = false;
}

// The edit over the item's place; a simple combo box's list under the
// field.
void ComboBox::layout() {
    if (edit_ != nullptr) {
        RECT r = item_rect();
        SetWindowPos(edit_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (simple() && IsWindow(list_)) {
        RECT c;
        GetClientRect(hwnd_, &c);
        int top = field_height();
        SetWindowPos(list_, nullptr, 0, top, c.right, std::max<int>(0, c.bottom - top),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// A new height is the dropped list's; the field keeps its own. A simple
// combo box is as high as asked, to the list's last whole row.
void ComboBox::window_pos_changing(WINDOWPOS* pos) {
    if (pos == nullptr || fitting_ || (pos->flags & SWP_NOSIZE)) return;
    if (simple()) {
        dropped_extent_ = pos->cy;
        pos->cy = window_height(pos->cy);
        return;
    }
    if (pos->cy != field_height()) dropped_extent_ = pos->cy;
    pos->cy = field_height();
}

void ComboBox::set_font(HFONT font, bool redraw) {
    font_ = font;
    to_list(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (edit_ != nullptr) SendMessageA(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
    if (!owner_drawn()) field_item_height_ = font_height();
    fit_height();
    layout();
    if (redraw) invalidate();
}

void ComboBox::notify(int code) {
    HWND parent = GetParent(hwnd_);
    if (parent == nullptr) return;
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), static_cast<WORD>(code)),
                 reinterpret_cast<LPARAM>(hwnd_));
}

// As wide as the field, as high as the rows it has (at least one) up to
// the extent, in whole rows unless CBS_NOINTEGRALHEIGHT.
RECT ComboBox::dropped_rect() const {
    RECT wr;
    GetWindowRect(hwnd_, &wr);
    int row = std::max(1, static_cast<int>(to_list(LB_GETITEMHEIGHT)));
    int frame = 2 * GetSystemMetrics(SM_CYBORDER);
    int room = dropped_extent_ - field_height();
    int height;
    if (style() & CBS_NOINTEGRALHEIGHT) {
        height = std::max(room, row + frame);
    } else {
        int rows = std::clamp((room - frame) / row, 1, std::max(count(), 1));
        height = rows * row + frame;
    }
    int width = std::max(static_cast<int>(wr.right - wr.left), dropped_width_);
    RECT screen = layer::monitor_rect_at(POINT{wr.left, wr.top}); // the field's monitor
    int y = wr.bottom;
    if (y + height > screen.bottom && wr.top - height >= screen.top) y = wr.top - height;
    int x = std::clamp(static_cast<int>(wr.left), static_cast<int>(screen.left),
                       std::max(static_cast<int>(screen.left), static_cast<int>(screen.right) - width));
    return RECT{x, y, x + width, y + height};
}

// Where the list drops to; closed, its size is still the page of the
// keys that move a page.
void ComboBox::place_list() {
    if (simple()) return;
    RECT r = dropped_rect();
    SetWindowPos(list_, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE);
}

void ComboBox::open(bool button_held) {
    if (simple() || dropped_ || !IsWindow(list_) || !IsWindowEnabled(hwnd_)) return;
    HWND self = hwnd_;
    notify(CBN_DROPDOWN);
    if (!IsWindow(self) || dropped_ || !IsWindow(list_)) return;
    original_ = selection();
    if (edit_ != nullptr) {
        original_text_ = edit_text();
        keys_filled_ = false;
        int i = match(original_text_, true);
        if (i >= 0) to_list(LB_SETCURSEL, static_cast<WPARAM>(i));
    }
    place_list();
    // The choice at the top, or as near as the end of the list lets it.
    to_list(LB_SETTOPINDEX, static_cast<WPARAM>(std::max(selection(), 0)));
    ShowWindow(list_, SW_SHOWNA);
    dropped_ = true;
    pressed_ = button_held;
    invalidate();
    open_combo_list(list_, button_held);
}

void ComboBox::close(bool chosen) {
    if (!dropped_) return;
    HWND self = hwnd_;
    dropped_ = false;
    pressed_ = false;
    close_combo_list(list_);
    if (!chosen) to_list(LB_SETCURSEL, static_cast<WPARAM>(original_));
    bool changed = selection() != original_;
    if (chosen)
        show_choice_in_edit();
    else if (keys_filled_)
        fill_edit(original_text_, true);
    if (!IsWindow(self)) return;
    notify(chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (!IsWindow(self)) return;
    if (IsWindow(list_)) ShowWindow(list_, SW_HIDE);
    invalidate();
    notify(CBN_CLOSEUP);
    if (!IsWindow(self)) return;
    if (chosen && changed) notify(CBN_SELCHANGE);
}

void ComboBox::released() {
    if (!pressed_) return;
    pressed_ = false;
    invalidate();
}

void ComboBox::toggle() {
    if (dropped_)
        close(true);
    else
        open(false);
}

void ComboBox::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    if (dc == nullptr) return;
    RECT field = field_rect();
    HGDIOBJ old_font = SelectObject(dc, font());
    bool enabled = IsWindowEnabled(hwnd_) != FALSE;
    RECT inner = style_painter::paint_sunken_field(dc, field);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    // Around an edit, the colour the parent gives the edit.
    HBRUSH bg = nullptr;
    if (HWND parent = GetParent(hwnd_))
        bg = reinterpret_cast<HBRUSH>(
            SendMessageA(parent, edit_ != nullptr ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX,
                         reinterpret_cast<WPARAM>(dc),
                         reinterpret_cast<LPARAM>(edit_ != nullptr ? edit_ : hwnd_)));
    if (bg == nullptr) bg = GetSysColorBrush(COLOR_WINDOW);
    if (!enabled) bg = GetSysColorBrush(COLOR_3DFACE);
    RECT button = button_rect();
    RECT area{inner.left, inner.top, button.left, inner.bottom};
    FillRect(dc, &area, bg);
    if (!simple()) style_painter::paint_drop_button(dc, button, pressed_, enabled);
    if (edit_ != nullptr) {
        SelectObject(dc, old_font);
        EndPaint(hwnd_, &ps);
        return;
    }
    RECT item = item_rect();
    int i = shown();
    bool highlight = focused_ && enabled;
    if (owner_drawn()) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd_));
        dis.itemID = static_cast<UINT>(i);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = ODS_COMBOBOXEDIT | (highlight ? ODS_SELECTED | ODS_FOCUS : 0) |
                        (enabled ? 0 : ODS_DISABLED);
        dis.hwndItem = hwnd_;
        dis.hDC = dc;
        dis.rcItem = item;
        dis.itemData = i >= 0 ? static_cast<ULONG_PTR>(to_list(LB_GETITEMDATA, i)) : 0;
        if (HWND parent = GetParent(hwnd_))
            SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    } else {
        style_painter::ListItemLook look;
        look.selected = highlight;
        look.focused = highlight;
        look.enabled = enabled;
        style_painter::paint_list_item(dc, item, text_of(i), look, bg);
    }
    SelectObject(dc, old_font);
    EndPaint(hwnd_, &ps);
}

void ComboBox::key_down(WPARAM vk, LPARAM lp) {
    switch (vk) {
    case VK_F4:
        if (!extended_ui_) toggle();
        return;
    case VK_RETURN: close(true); return;
    case VK_ESCAPE: close(false); return;
    case VK_DOWN:
        if (!dropped_ && extended_ui_ && !simple()) {
            open(false);
            return;
        }
        break;
    }
    // The list moves its selection; closed, it tells us (list_command).
    if (!dropped_ && (vk == VK_PRIOR || vk == VK_NEXT) && IsWindow(list_)) place_list();
    to_list(WM_KEYDOWN, vk, lp);
}

bool ComboBox::sys_key_down(WPARAM vk) {
    if (vk != VK_UP && vk != VK_DOWN) return false;
    toggle();
    return true;
}

// The keys of the list reach an edit's combo box from the edit: the
// arrows and the page keys move the choice, or the open list's selection;
// F4 and Alt+Up/Down open and close a drop-down's list, and Enter and Esc
// end it. Home, End and the rest stay the edit's.
bool ComboBox::edit_key(UINT msg, WPARAM vk, LPARAM lp) {
    if (msg == WM_SYSKEYDOWN) return !simple() && sys_key_down(vk);
    switch (vk) {
    case VK_F4:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: key_down(vk, lp); return true;
    }
    return false;
}

// Enter and Esc end an open list rather than press the dialog's buttons.
LRESULT ComboBox::edit_dialog_code(const MSG* msg) const {
    if (msg != nullptr && dropped_ && msg->message == WM_KEYDOWN &&
        (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        return DLGC_WANTMESSAGE;
    return 0;
}

// The pair has the focus while the combo box or its edit does; the combo
// box takes it only to give it to the edit.
void ComboBox::edit_focus(bool gained, HWND other) {
    if (gained) {
        if (focused_) return;
        focused_ = true;
        invalidate();
        notify(CBN_SETFOCUS);
        return;
    }
    if (other == hwnd_ || other == edit_) return;
    focus_left();
}

void ComboBox::focus_left() {
    if (!focused_) return;
    HWND self = hwnd_;
    close(false);
    if (!IsWindow(self)) return;
    focused_ = false;
    invalidate();
    notify(CBN_KILLFOCUS);
}

void ComboBox::wheel(WPARAM wp, LPARAM lp) {
    if (dropped_ || simple()) {
        to_list(WM_MOUSEWHEEL, wp, lp);
        return;
    }
    // A notch is a step of the choice, up when turned away.
    wheel_rest_ += GET_WHEEL_DELTA_WPARAM(wp);
    int notches = wheel_rest_ / WHEEL_DELTA;
    wheel_rest_ -= notches * WHEEL_DELTA;
    HWND self = hwnd_, list = list_;
    for (int k = 0; k < std::abs(notches) && IsWindow(self); ++k)
        SendMessageA(list, WM_KEYDOWN, notches > 0 ? VK_UP : VK_DOWN, 0);
}

// With an edit, only the button opens the list.
void ComboBox::mouse_down(POINT at) {
    HWND self = hwnd_;
    if (!has_focus()) SetFocus(self);
    if (!IsWindow(self) || !has_focus()) return;
    RECT button = button_rect();
    if (edit_ != nullptr && (simple() || !PtInRect(&button, at))) return;
    if (dropped_)
        close(false);
    else
        open(true);
}

// The list's and the edit's notifications.
void ComboBox::list_command(WPARAM wp, LPARAM lp) {
    if (edit_ != nullptr && reinterpret_cast<HWND>(lp) == edit_) {
        edit_command(HIWORD(wp));
        return;
    }
    if (reinterpret_cast<HWND>(lp) != list_) return;
    if (HIWORD(wp) == LBN_DBLCLK && simple()) {
        notify(CBN_DBLCLK);
        return;
    }
    if (HIWORD(wp) != LBN_SELCHANGE) return;
    if (dropped_) {
        // Keys in the open list show their row in the edit at once.
        if (edit_ != nullptr) {
            show_choice_in_edit();
            keys_filled_ = true;
        }
        return;
    }
    HWND self = hwnd_;
    invalidate();
    show_choice_in_edit();
    if (IsWindow(self)) notify(CBN_SELCHANGE);
}

// What the user typed: the choice is the item of that text or none; in
// the open list, the row of the text or of its start.
void ComboBox::edit_command(WORD code) {
    if (filling_) return;
    if (code == EN_UPDATE) {
        notify(CBN_EDITUPDATE);
        return;
    }
    if (code != EN_CHANGE) return;
    std::string text = edit_text();
    int i = match(text, dropped_);
    if (!dropped_ || i >= 0) to_list(LB_SETCURSEL, static_cast<WPARAM>(i));
    if (dropped_ && i >= 0) to_list(LB_SETTOPINDEX, static_cast<WPARAM>(i));
    notify(CBN_EDITCHANGE);
}

// Enter and Esc belong to the open list, not to the dialog's buttons.
LRESULT ComboBox::dialog_code(const MSG* msg) const {
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (msg != nullptr && dropped_ && msg->message == WM_KEYDOWN &&
        (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        code |= DLGC_WANTMESSAGE;
    return code;
}

LRESULT ComboBox::get_text(WPARAM size, LPSTR out) const {
    if (edit_ != nullptr)
        return SendMessageA(edit_, WM_GETTEXT, size, reinterpret_cast<LPARAM>(out));
    if (size == 0 || out == nullptr) return 0;
    std::string text = text_of(shown());
    size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

// A drop-down list can only show one of its items; an edit shows any text,
// and the choice follows it as it follows typing.
LRESULT ComboBox::set_text(LPCSTR text) {
    if (edit_ != nullptr) {
        std::string fitted = fit_case(text != nullptr ? text : "");
        HWND self = hwnd_;
        fill_edit(fitted, false);
        if (!IsWindow(self)) return TRUE;
        to_list(LB_SETCURSEL, static_cast<WPARAM>(match(fitted, false)));
        if (dropped_) original_ = selection();
        return TRUE;
    }
    if (text == nullptr) return CB_ERR;
    LRESULT i =
        to_list(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    if (i < 0) return CB_ERR;
    to_list(LB_SETCURSEL, static_cast<WPARAM>(i));
    invalidate();
    return TRUE;
}

// Out of range, the selection is cleared (and CB_ERR returned), as the
// platform documents.
LRESULT ComboBox::set_cursel(WPARAM wp) {
    int i = static_cast<int>(wp);
    bool in_range = i >= 0 && i < count();
    to_list(LB_SETCURSEL, in_range ? wp : static_cast<WPARAM>(-1));
    if (dropped_) original_ = in_range ? i : -1;
    fill_edit(in_range ? text_of(i) : std::string(), true);
    invalidate();
    return in_range ? i : CB_ERR;
}

// CBS_UPPERCASE and CBS_LOWERCASE hold for the items as for the edit.
LRESULT ComboBox::add_string(UINT lb, WPARAM wp, LPARAM lp) {
    std::string text;
    if (edit_ != nullptr && has_strings() && lp != 0) {
        text = fit_case(reinterpret_cast<LPCSTR>(lp));
        lp = reinterpret_cast<LPARAM>(text.c_str());
    }
    LRESULT r = to_list(lb, wp, lp);
    invalidate();
    return r;
}

// The start and the end in the low and the high word, -1 for none and
// for the end of the text.
LRESULT ComboBox::set_edit_sel(LPARAM lp) {
    if (edit_ == nullptr) return CB_ERR;
    auto start = static_cast<short>(LOWORD(lp)), end = static_cast<short>(HIWORD(lp));
    SendMessageA(edit_, EM_SETSEL, static_cast<WPARAM>(static_cast<INT_PTR>(start)), end);
    return TRUE;
}

LRESULT ComboBox::set_item_height(WPARAM wp, LPARAM lp) {
    int h = static_cast<int>(lp);
    if (h <= 0 || h > 255) return CB_ERR;
    if (static_cast<int>(wp) != -1) {
        LRESULT r = to_list(LB_SETITEMHEIGHT, 0, h);
        if (simple()) {
            fit_height();
            layout();
        }
        return r;
    }
    field_item_height_ = h;
    fit_height();
    layout();
    invalidate();
    return CB_OKAY;
}

LRESULT ComboBox::info(COMBOBOXINFO* out) const {
    if (out == nullptr) return FALSE;
    out->rcItem = item_rect();
    out->rcButton = button_rect();
    out->stateButton = simple() ? STATE_SYSTEM_INVISIBLE : pressed_ ? STATE_SYSTEM_PRESSED : 0;
    out->hwndCombo = hwnd_;
    out->hwndItem = edit_ != nullptr ? edit_ : hwnd_;
    out->hwndList = list_;
    return TRUE;
}

LRESULT ComboBox::message(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: return create(*reinterpret_cast<const CREATESTRUCTA*>(lp));
    case WM_DESTROY:
        if (IsWindow(list_)) DestroyWindow(list_);
        list_ = nullptr;
        return 0;
    case WM_PAINT: paint(); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
        layout();
        invalidate();
        return 0;
    case WM_WINDOWPOSCHANGING: window_pos_changing(reinterpret_cast<WINDOWPOS*>(lp)); return 0;
    case WM_SETFONT: set_font(reinterpret_cast<HFONT>(wp), LOWORD(lp) != 0); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_SETREDRAW:
        redraw_ = wp != 0;
        to_list(WM_SETREDRAW, wp);
        if (edit_ != nullptr) SendMessageA(edit_, WM_SETREDRAW, wp, 0);
        invalidate();
        return 0;
    case WM_ENABLE:
        if (!wp) close(false);
        if (edit_ != nullptr) EnableWindow(edit_, wp != 0);
        if (simple()) EnableWindow(list_, wp != 0);
        invalidate();
        return 0;
    case WM_SETFOCUS:
        if (edit_ != nullptr) {
            // Coming into the pair selects the whole text, as tabbing into
            // a field does.
            SendMessageA(edit_, EM_SETSEL, 0, -1);
            SetFocus(edit_);
            return 0;
        }
        focused_ = true;
        invalidate();
        notify(CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (edit_ != nullptr && reinterpret_cast<HWND>(wp) == edit_) return 0;
        focus_left();
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        // The edit's colours are the parent's, as the list's are.
        if (HWND parent = GetParent(hwnd_)) return SendMessageA(parent, msg, wp, lp);
        break;
    case WM_GETDLGCODE: return dialog_code(reinterpret_cast<const MSG*>(lp));
    case WM_KEYDOWN: key_down(wp, lp); return 0;
    case WM_SYSKEYDOWN:
        if (sys_key_down(wp)) return 0;
        break;
    case WM_CHAR: to_list(WM_CHAR, wp, lp); return 0;
    case WM_MOUSEWHEEL: wheel(wp, lp); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: mouse_down(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}); return 0;
    case WM_LBUTTONUP: released(); return 0;
    case WM_COMMAND: list_command(wp, lp); return 0;
    case WM_GETTEXT: return get_text(wp, reinterpret_cast<LPSTR>(lp));
    case WM_GETTEXTLENGTH:
        if (edit_ != nullptr) return SendMessageA(edit_, WM_GETTEXTLENGTH, 0, 0);
        return static_cast<LRESULT>(text_of(shown()).size());
    case WM_SETTEXT: return set_text(reinterpret_cast<LPCSTR>(lp));

    case CB_ADDSTRING: return add_string(LB_ADDSTRING, wp, lp);
    case CB_INSERTSTRING: return add_string(LB_INSERTSTRING, wp, lp);
    case CB_SELECTSTRING: {
        LRESULT r = to_list(LB_SELECTSTRING, wp, lp);
        if (r >= 0) fill_edit(text_of(static_cast<int>(r)), true);
        invalidate();
        return r;
    }
    case CB_DELETESTRING: {
        LRESULT r = to_list(LB_DELETESTRING, wp, lp);
        invalidate();
        return r;
    }
    case CB_RESETCONTENT:
        to_list(LB_RESETCONTENT);
        original_ = -1;
        fill_edit("", false);
        invalidate();
        return CB_OKAY;
    case CB_GETCOUNT: return to_list(LB_GETCOUNT);
    case CB_GETCURSEL: return to_list(LB_GETCURSEL);
    case CB_SETCURSEL: return set_cursel(wp);
    case CB_GETLBTEXT: return to_list(LB_GETTEXT, wp, lp);
    case CB_GETLBTEXTLEN: return to_list(LB_GETTEXTLEN, wp);
    case CB_SETITEMDATA: return to_list(LB_SETITEMDATA, wp, lp);
    case CB_GETITEMDATA: return to_list(LB_GETITEMDATA, wp);
    case CB_FINDSTRING: return to_list(LB_FINDSTRING, wp, lp);
    case CB_FINDSTRINGEXACT: return to_list(LB_FINDSTRINGEXACT, wp, lp);
    case CB_GETTOPINDEX: return to_list(LB_GETTOPINDEX);
    case CB_SETTOPINDEX: return to_list(LB_SETTOPINDEX, wp);
    case CB_INITSTORAGE: return to_list(LB_INITSTORAGE, wp, lp);
    case CB_SHOWDROPDOWN:
        if (wp)
            open(false);
        else
            close(false);
        return TRUE;
    case CB_GETDROPPEDSTATE: return dropped_ || simple(); // a simple one's list is always shown
    case CB_GETDROPPEDCONTROLRECT: {
        if (lp == 0) return CB_ERR;
        auto* r = reinterpret_cast<RECT*>(lp);
        if (dropped_ || simple())
            GetWindowRect(list_, r);
        else
            *r = dropped_rect();
        return TRUE;
    }
    case CB_SETITEMHEIGHT: return set_item_height(wp, lp);
    case CB_GETITEMHEIGHT:
        return static_cast<int>(wp) == -1 ? field_item_height_ : to_list(LB_GETITEMHEIGHT);
    case CB_SETEXTENDEDUI: extended_ui_ = wp != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return extended_ui_;
    case CB_GETDROPPEDWIDTH: {
        RECT r = dropped_rect();
        return r.right - r.left;
    }
    case CB_SETDROPPEDWIDTH: {
        dropped_width_ = static_cast<int>(wp);
        RECT r = dropped_rect();
        return r.right - r.left;
    }
    case CB_GETCOMBOBOXINFO: return info(reinterpret_cast<COMBOBOXINFO*>(lp));
    case CB_LIMITTEXT:
        if (edit_ == nullptr) return CB_ERR;
        SendMessageA(edit_, EM_LIMITTEXT, wp, 0);
        return TRUE;
    case CB_GETEDITSEL: return edit_ != nullptr ? SendMessageA(edit_, EM_GETSEL, wp, lp) : CB_ERR;
    case CB_SETEDITSEL: return set_edit_sel(lp);
    case CB_DIR: return CB_ERR;
    case CB_GETHORIZONTALEXTENT:
    case CB_SETHORIZONTALEXTENT: return 0;
    }
    return DefWindowProcA(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK combobox_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    ComboBox* combo = object_of(hwnd);
    if (msg == WM_NCCREATE && combo == nullptr) {
        SetWindowLongPtrA(hwnd, object_slot, reinterpret_cast<LONG_PTR>(new ComboBox(hwnd)));
        // The scroll bar a template gives belongs to the dropped list, which
        // always has one; the field itself shows none.
        LONG style = GetWindowLongA(hwnd, GWL_STYLE);
        if (style & (WS_VSCROLL | WS_HSCROLL)) {
            SetWindowLongA(hwnd, GWL_STYLE, style & ~(WS_VSCROLL | WS_HSCROLL));
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    if (combo == nullptr) return DefWindowProcA(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, object_slot, 0);
        delete combo;
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    return combo->message(msg, wp, lp);
}

bool is_combo_box(HWND hwnd) {
    char cls[16] = "";
    return hwnd != nullptr && GetClassNameA(hwnd, cls, sizeof cls) > 0 &&
           strcasecmp(cls, "ComboBox") == 0 && object_of(hwnd) != nullptr;
}

} // namespace

HWND combo_of_edit(HWND edit) {
    if (GetDlgCtrlID(edit) != combo_edit_id) return nullptr;
    HWND parent = GetParent(edit);
    return is_combo_box(parent) ? parent : nullptr;
}

bool combo_edit_key(HWND combo, UINT msg, WPARAM vk, LPARAM lp) {
    ComboBox* c = is_combo_box(combo) ? object_of(combo) : nullptr;
    return c != nullptr && c->edit_key(msg, vk, lp);
}

LRESULT combo_edit_dialog_code(HWND combo, const MSG* msg) {
    ComboBox* c = is_combo_box(combo) ? object_of(combo) : nullptr;
    return c != nullptr ? c->edit_dialog_code(msg) : 0;
}

void combo_edit_focus(HWND combo, bool gained, HWND other) {
    if (ComboBox* c = is_combo_box(combo) ? object_of(combo) : nullptr)
        c->edit_focus(gained, other);
}

void combo_list_ended(HWND combo, bool chosen) {
    if (ComboBox* c = object_of(combo)) c->close(chosen);
}

void combo_list_released(HWND combo) {
    if (ComboBox* c = object_of(combo)) c->released();
}

void register_combobox_class() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = combobox_proc;
    wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
    wc.lpszClassName = "ComboBox";
    register_system_class(wc);
}

} // namespace layer::controls

BOOL WINAPI GetComboBoxInfo(HWND hwndCombo, PCOMBOBOXINFO pcbi) {
    if (pcbi == nullptr || pcbi->cbSize != sizeof(COMBOBOXINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsWindow(hwndCombo)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessageA(hwndCombo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(pcbi)) != 0;
}
