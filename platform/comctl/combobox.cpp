// The "ComboBox" class as a drop-down list: a sunken field showing the
// chosen item, with the drop-down button at its right, over a list of
// class "ComboLBox" (combo_list.h) that keeps the items and the selection
// and drops below the field (above it when the screen has no room below).
// CBS_DROPDOWN and CBS_SIMPLE, which need an edit control, look and behave
// as drop-down lists for now.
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
#include "comctl/combo_list.h"
#include "comctl/controls.h"
#include "comctl/style_painter.h"
#include "user/window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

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

  private:
    DWORD style() const { return static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)); }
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
    RECT button_rect() const;
    RECT item_rect() const;
    std::string text_of(int i) const;

    LRESULT create(const CREATESTRUCTA& cs);
    int font_height() const;
    void measure();
    void fit_height();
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
    void mouse_down();
    void list_command(WPARAM wp, LPARAM lp);
    LRESULT dialog_code(const MSG* msg) const;
    LRESULT get_text(WPARAM size, LPSTR out) const;
    LRESULT set_text(LPCSTR text);
    LRESULT set_cursel(WPARAM wp);
    LRESULT set_item_height(WPARAM wp, LPARAM lp);
    LRESULT info(COMBOBOXINFO* out) const;

    HWND hwnd_;
    HWND list_ = nullptr;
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

RECT ComboBox::button_rect() const {
    RECT c;
    GetClientRect(hwnd_, &c);
    RECT inner{2, 2, std::max<LONG>(2, c.right - 2), std::max<LONG>(2, c.bottom - 2)};
    return RECT{std::max(inner.left, inner.right - GetSystemMetrics(SM_CXVSCROLL)), inner.top,
                inner.right, inner.bottom};
}

RECT ComboBox::item_rect() const {
    RECT c;
    GetClientRect(hwnd_, &c);
    RECT button = button_rect();
    return RECT{3, 3, std::max<LONG>(3, button.left - 1), std::max<LONG>(3, c.bottom - 3)};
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

LRESULT ComboBox::create(const CREATESTRUCTA& cs) {
    dropped_extent_ = cs.cy;
    DWORD s = static_cast<DWORD>(cs.style);
    // The list always has a scroll bar for when its items outnumber its
    // rows; it shows only then.
    DWORD list_style =
        WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_COMBOBOX;
    if (s & CBS_SORT) list_style |= LBS_SORT;
    if (s & CBS_HASSTRINGS) list_style |= LBS_HASSTRINGS;
    if (s & CBS_OWNERDRAWFIXED) list_style |= LBS_OWNERDRAWFIXED;
    if (s & CBS_OWNERDRAWVARIABLE) list_style |= LBS_OWNERDRAWVARIABLE;
    if (s & CBS_DISABLENOSCROLL) list_style |= LBS_DISABLENOSCROLL;
    list_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "ComboLBox", "", list_style, 0, 0,
                            std::max(cs.cx, 1), 100, hwnd_, nullptr, cs.hInstance, hwnd_);
    if (list_ == nullptr) return -1;
    measure();
    fit_height();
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

void ComboBox::fit_height() {
    RECT wr;
    GetWindowRect(hwnd_, &wr);
    if (wr.bottom - wr.top == field_height()) return;
    fitting_ = true;
    SetWindowPos(hwnd_, nullptr, 0, 0, wr.right - wr.left, field_height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    fitting_ = false;
}

// A new height is the dropped list's; the field keeps its own.
void ComboBox::window_pos_changing(WINDOWPOS* pos) {
    if (pos == nullptr || fitting_ || (pos->flags & SWP_NOSIZE)) return;
    if (pos->cy != field_height()) dropped_extent_ = pos->cy;
    pos->cy = field_height();
}

void ComboBox::set_font(HFONT font, bool redraw) {
    font_ = font;
    to_list(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (!owner_drawn()) field_item_height_ = font_height();
    fit_height();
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
    int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
    int y = wr.bottom;
    if (y + height > screen_h && wr.top - height >= 0) y = wr.top - height;
    int x = std::clamp(static_cast<int>(wr.left), 0, std::max(0, screen_w - width));
    return RECT{x, y, x + width, y + height};
}

// Where the list drops to; closed, its size is still the page of the
// keys that move a page.
void ComboBox::place_list() {
    RECT r = dropped_rect();
    SetWindowPos(list_, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE);
}

void ComboBox::open(bool button_held) {
    if (dropped_ || !IsWindow(list_) || !IsWindowEnabled(hwnd_)) return;
    HWND self = hwnd_;
    notify(CBN_DROPDOWN);
    if (!IsWindow(self) || dropped_ || !IsWindow(list_)) return;
    original_ = selection();
    place_list();
    // The choice at the top, or as near as the end of the list lets it.
    to_list(LB_SETTOPINDEX, static_cast<WPARAM>(std::max(original_, 0)));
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
    RECT client;
    GetClientRect(hwnd_, &client);
    HGDIOBJ old_font = SelectObject(dc, font());
    bool enabled = IsWindowEnabled(hwnd_) != FALSE;
    RECT inner = style_painter::paint_sunken_field(dc, client);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    HBRUSH bg = nullptr;
    if (HWND parent = GetParent(hwnd_))
        bg = reinterpret_cast<HBRUSH>(SendMessageA(parent, WM_CTLCOLORLISTBOX,
                                                   reinterpret_cast<WPARAM>(dc),
                                                   reinterpret_cast<LPARAM>(hwnd_)));
    if (bg == nullptr) bg = GetSysColorBrush(COLOR_WINDOW);
    if (!enabled) bg = GetSysColorBrush(COLOR_3DFACE);
    RECT button = button_rect();
    RECT area{inner.left, inner.top, button.left, inner.bottom};
    FillRect(dc, &area, bg);
    style_painter::paint_drop_button(dc, button, pressed_, enabled);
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
        if (!dropped_ && extended_ui_) {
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

void ComboBox::wheel(WPARAM wp, LPARAM lp) {
    if (dropped_) {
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

void ComboBox::mouse_down() {
    HWND self = hwnd_;
    if (GetFocus() != self) SetFocus(self);
    if (!IsWindow(self) || GetFocus() != self) return;
    if (dropped_)
        close(false);
    else
        open(true);
}

void ComboBox::list_command(WPARAM wp, LPARAM lp) {
    if (reinterpret_cast<HWND>(lp) != list_ || HIWORD(wp) != LBN_SELCHANGE || dropped_) return;
    invalidate();
    notify(CBN_SELCHANGE);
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
    if (size == 0 || out == nullptr) return 0;
    std::string text = text_of(shown());
    size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

// A drop-down list can only show one of its items.
LRESULT ComboBox::set_text(LPCSTR text) {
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
    invalidate();
    return in_range ? i : CB_ERR;
}

LRESULT ComboBox::set_item_height(WPARAM wp, LPARAM lp) {
    int h = static_cast<int>(lp);
    if (h <= 0 || h > 255) return CB_ERR;
    if (static_cast<int>(wp) != -1) return to_list(LB_SETITEMHEIGHT, 0, h);
    field_item_height_ = h;
    fit_height();
    invalidate();
    return CB_OKAY;
}

LRESULT ComboBox::info(COMBOBOXINFO* out) const {
    if (out == nullptr) return FALSE;
    out->rcItem = item_rect();
    out->rcButton = button_rect();
    out->stateButton = pressed_ ? STATE_SYSTEM_PRESSED : 0;
    out->hwndCombo = hwnd_;
    out->hwndItem = hwnd_;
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
    case WM_SIZE: invalidate(); return 0;
    case WM_WINDOWPOSCHANGING: window_pos_changing(reinterpret_cast<WINDOWPOS*>(lp)); return 0;
    case WM_SETFONT: set_font(reinterpret_cast<HFONT>(wp), LOWORD(lp) != 0); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_SETREDRAW:
        redraw_ = wp != 0;
        to_list(WM_SETREDRAW, wp);
        invalidate();
        return 0;
    case WM_ENABLE:
        if (!wp) close(false);
        invalidate();
        return 0;
    case WM_SETFOCUS:
        focused_ = true;
        invalidate();
        notify(CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS: {
        HWND self = hwnd_;
        close(false);
        if (!IsWindow(self)) return 0;
        focused_ = false;
        invalidate();
        notify(CBN_KILLFOCUS);
        return 0;
    }
    case WM_GETDLGCODE: return dialog_code(reinterpret_cast<const MSG*>(lp));
    case WM_KEYDOWN: key_down(wp, lp); return 0;
    case WM_SYSKEYDOWN:
        if (sys_key_down(wp)) return 0;
        break;
    case WM_CHAR: to_list(WM_CHAR, wp, lp); return 0;
    case WM_MOUSEWHEEL: wheel(wp, lp); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: mouse_down(); return 0;
    case WM_LBUTTONUP: released(); return 0;
    case WM_COMMAND: list_command(wp, lp); return 0;
    case WM_GETTEXT: return get_text(wp, reinterpret_cast<LPSTR>(lp));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(text_of(shown()).size());
    case WM_SETTEXT: return set_text(reinterpret_cast<LPCSTR>(lp));

    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_DELETESTRING:
    case CB_SELECTSTRING: {
        static constexpr struct {
            UINT cb, lb;
        } pairs[] = {{CB_ADDSTRING, LB_ADDSTRING},
                     {CB_INSERTSTRING, LB_INSERTSTRING},
                     {CB_DELETESTRING, LB_DELETESTRING},
                     {CB_SELECTSTRING, LB_SELECTSTRING}};
        UINT lb = 0;
        for (const auto& p : pairs)
            if (p.cb == msg) lb = p.lb;
        LRESULT r = to_list(lb, wp, lp);
        invalidate();
        return r;
    }
    case CB_RESETCONTENT:
        to_list(LB_RESETCONTENT);
        original_ = -1;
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
    case CB_GETDROPPEDSTATE: return dropped_;
    case CB_GETDROPPEDCONTROLRECT: {
        if (lp == 0) return CB_ERR;
        auto* r = reinterpret_cast<RECT*>(lp);
        if (dropped_)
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
    case CB_GETEDITSEL:
    case CB_SETEDITSEL:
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

} // namespace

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
