// The tab control, "SysTabControl32": one row of tabs above a panel, each
// tab its image from the control's image list and its label. Tabs that do
// not fit are cut off at the right edge: there are no scroll arrows, and
// TCS_MULTILINE, TCS_BOTTOM and TCS_VERTICAL still give the one row on top.
//
// A click on a tab, or Left, Right, Home and End while the control has the
// focus, select another tab: the parent hears TCN_SELCHANGING first (a
// nonzero answer keeps the selection) and TCN_SELCHANGE after; TCM_SETCURSEL
// selects without a word. Every click ends with NM_CLICK. The selected tab
// is the focused one, except with TCS_BUTTONS, where the arrows move only
// the focus and Space or Enter selects. Points off the tabs are
// HTTRANSPARENT, so what lies under the panel gets them. The pixels are the
// style painter's; this file holds the geometry.
#include "comctl/controls.h"
#include "comctl/style_painter.h"
#include "user/window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace layer::controls {
namespace {

// Runs a row of tabs as a window class: the window procedure hands messages to an object kept in
// the window's extra bytes, made at WM_NCCREATE and deleted at WM_NCDESTROY. Changes to labels,
// images, font or sizes only store the value and invalidate; layout() later works out the
// rectangles afresh, and painting, hit tests and size queries call it before they read them.
// Clicks and keys go through select_by_user(), which asks and tells the parent, while
// set_selection() changes the index silently. The parent runs inside those notifications and may
// destroy the control, so code that goes on afterwards first tests a saved window handle with
// IsWindow.
constexpr int object_slot = 0;

// Room above and left of the row for the selected tab, which stands two
// pixels higher and wider on each side than the others.
constexpr int tab_rise = 2;
constexpr int tab_widen = 2;
// The panel's raised edge and the margin inside it.
constexpr int display_inset = 4;
// Between buttons (TCS_BUTTONS), across and below.
constexpr int button_gap = 3;
// Between image and label, counted only when a tab has both.
constexpr int icon_gap = 3;

// One tab. Its rectangle is derived data, out of date after a change until layout() runs again.
struct TabItem {
    std::string text;
    // Index into the control's image list; a negative value means no image.
    int image = -1;
    DWORD state = 0;
    // Empty until an item is set with TCIF_PARAM, then extra_bytes_ long.
    std::vector<BYTE> data; // TCIF_PARAM: the item's extra bytes
    RECT rect{};            // in the row, as TCM_GETITEMRECT gives it
};

class TabControl {
  public:
    explicit TabControl(HWND hwnd) : hwnd_(hwnd) {}
    LRESULT message(UINT msg, WPARAM wp, LPARAM lp);

  private:
    DWORD style() const { return static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)); }
    bool buttons() const { return (style() & TCS_BUTTONS) != 0; }
    int count() const { return static_cast<int>(items_.size()); }
    bool valid(int i) const { return i >= 0 && i < count(); }
    // Without a font of its own the control measures and paints with the stock GUI font, while
    // WM_GETFONT still answers null.
    HFONT font() const {
        return font_ != nullptr ? font_ : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    void redraw() { InvalidateRect(hwnd_, nullptr, TRUE); }

    void layout();
    // Tabs start two pixels down, which leaves room for the selected one to rise; buttons do not
    // rise and start at the top.
    int row_top() const { return buttons() ? 0 : tab_rise; }
    // Needs a valid index and rectangles fresh from layout().
    RECT drawn_rect(int i) const;
    int hit_test(POINT at, UINT* flags);
    RECT display_rect(RECT window, bool larger);

    LRESULT notify(UINT code);
    bool select_by_user(int i);
    int set_selection(int i);
    void set_focus_item(int i);

    int insert(int at, const TCITEMA* item);
    bool set_item(int i, const TCITEMA* item);
    bool get_item(int i, TCITEMA* item) const;
    bool erase(int i);
    void remove_image(int image);

    void mouse_down(POINT at);
    void key_down(WPARAM vk, LPARAM lp);

    void paint();
    void paint_item(HDC dc, int i);
    SIZE icon_size() const;

    HWND hwnd_;
    std::vector<TabItem> items_;
    // Index of the selected tab, -1 for none. insert() and erase() shift it so that it stays on
    // the same tab.
    int selected_ = -1;
    // Index of the tab with the focus, -1 for none, shifted in the same way as the selection.
    int focus_item_ = -1;
    HIMAGELIST images_ = nullptr;
    HFONT font_ = nullptr;
    bool has_focus_ = false;
    // Set by a button press and cleared by the release, so a release without a press here sends no
    // NM_CLICK.
    bool clicked_ = false;
    SIZE padding_{6, 3};
    SIZE item_size_{0, 0}; // TCM_SETITEMSIZE; 0 for the natural size
    // Zero or less sets no minimum.
    int min_width_ = -1;
    int row_height_ = 0;
    // Bytes of caller data per item. It can change only while there are no items, so stored data
    // and later reads agree on the length.
    size_t extra_bytes_ = sizeof(LPARAM);
    DWORD ex_style_ = 0;
};

// Gives 0 by 0 without an image list or when the list can't tell its size, so callers can use the
// result without a test of their own.
SIZE TabControl::icon_size() const {
    int cx = 0, cy = 0;
    if (images_ != nullptr && !ImageList_GetIconSize(images_, &cx, &cy)) cx = cy = 0;
    return SIZE{cx, cy};
}

// Item widths from the labels in the control's font; the row's height from
// the taller of the font and the images.
void TabControl::layout() {
    // If no DC can be had, the text measures stay zero and the items still get rectangles from
    // padding, images and fixed sizes.
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = dc != nullptr ? SelectObject(dc, font()) : nullptr;
    TEXTMETRICA tm{};
    if (dc != nullptr) GetTextMetricsA(dc, &tm);
    SIZE icon = icon_size();
    // With a 13-pixel font, 16-pixel images and a vertical padding of 3, the row is 16 + 6 + 1 =
    // 23 high; without images it is 20.
    row_height_ = item_size_.cy > 0 ? item_size_.cy
                                    : std::max<int>(tm.tmHeight, icon.cy) + 2 * padding_.cy + 1;
    // A set width counts only with one of these styles; a set height, above, counts without them.
    bool fixed = (style() & (TCS_FIXEDWIDTH | TCS_OWNERDRAWFIXED)) && item_size_.cx > 0;
    // The first tab starts two pixels in, so that when it is selected and widened its left edge
    // lands on 0 and is not cut off.
    int x = buttons() ? 0 : tab_widen;
    for (TabItem& item : items_) {
        int width;
        if (fixed) {
            width = item_size_.cx;
        } else {
            SIZE text = dc != nullptr && !item.text.empty()
                            ? style_painter::label_extent(dc, item.text)
                            : SIZE{0, 0};
            bool image = images_ != nullptr && item.image >= 0;
            // With a horizontal padding of 6, a 30-pixel label and a 16-pixel image this is 12 +
            // 30 + 16 + 3 = 61; the image alone gives 28.
            width = 2 * padding_.cx + text.cx + (image ? icon.cx : 0) +
                    (image && text.cx > 0 ? icon_gap : 0);
        }
        // The minimum applies to fixed widths too.
        if (min_width_ > 0) width = std::max(width, min_width_);
        // The right edge is exclusive and is the next tab's left edge, so tabs touch without
        // sharing a pixel; buttons leave button_gap between them.
        item.rect = RECT{x, row_top(), x + width, row_top() + row_height_};
        x += width + (buttons() ? button_gap : 0);
    }
    if (dc != nullptr) {
        // The old font goes back in before the DC is released, so the control's font is not left
        // selected in it.
        SelectObject(dc, old);
        ReleaseDC(hwnd_, dc);
    }
}

// Where a tab is drawn: the selected one higher and wider, reaching one
// row into the panel.
RECT TabControl::drawn_rect(int i) const {
    // For example, a selected tab with the rectangle 2, 2, 63, 25 is drawn at 0, 0, 65, 26. The
    // stored rectangle stays as it is, since TCM_GETITEMRECT reports that one.
    RECT r = items_[size_t(i)].rect;
    if (!buttons() && i == selected_) {
        InflateRect(&r, tab_widen, 0);
        r.top -= tab_rise;
        r.bottom += 1;
    }
    return r;
}

// Gives the index of the tab at a client point, or -1. flags may be null when the caller wants
// only the index.
int TabControl::hit_test(POINT at, UINT* flags) {
    // A query can come after a change and before the next paint, so the rectangles are worked out
    // anew here.
    layout();
    if (flags != nullptr) *flags = TCHT_NOWHERE;
    // The selected tab lies over its neighbours.
    int found = -1;
    if (valid(selected_)) {
        RECT r = drawn_rect(selected_);
        if (PtInRect(&r, at)) found = selected_;
    }
    // The loop does not run when the selected tab was hit, so a point in its widened edge goes to
    // it and not to the neighbour beneath.
    for (int i = 0; i < count() && found < 0; ++i)
        if (PtInRect(&items_[size_t(i)].rect, at)) found = i;
    if (found < 0 || flags == nullptr) return found;
    // The image zone is measured from the drawn left edge: with that at 0, a padding of 6 and a
    // 16-pixel image, x up to 21 counts as the image and 22 as the label.
    RECT r = drawn_rect(found);
    SIZE icon = icon_size();
    bool image = images_ != nullptr && items_[size_t(found)].image >= 0;
    *flags = image && at.x < r.left + padding_.cx + icon.cx ? TCHT_ONITEMICON : TCHT_ONITEMLABEL;
    return found;
}

// The panel's inside from the control's rectangle, or the other way round.
RECT TabControl::display_rect(RECT r, bool larger) {
    layout();
    // With a row 20 high this is 2 + 20 + 4 = 26 for tabs and 20 + 3 = 23 for buttons. Both
    // directions use the same amounts, so one undoes the other.
    int top = buttons() ? row_height_ + button_gap : row_top() + row_height_ + display_inset;
    int side = buttons() ? 0 : display_inset;
    if (larger) return RECT{r.left - side, r.top - top, r.right + side, r.bottom + side};
    return RECT{r.left + side, r.top + top, r.right - side, r.bottom - side};
}

// Sends and waits for the parent's answer; without a parent the answer is 0, which
// select_by_user() takes as consent. The control may be gone on return.
LRESULT TabControl::notify(UINT code) {
    HWND parent = GetParent(hwnd_);
    if (parent == nullptr) return 0;
    NMHDR h{hwnd_, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd_)), code};
    return SendMessageA(parent, WM_NOTIFY, h.idFrom, reinterpret_cast<LPARAM>(&h));
}

// The parent may refuse, or destroy the control meanwhile: false when the
// selection did not change.
bool TabControl::select_by_user(int i) {
    // Picking the tab that is already selected sends neither notification.
    if (!valid(i) || i == selected_) return false;
    // The object is deleted along with its window, so the handle is copied to the stack to be
    // tested after the parent has run.
    HWND self = hwnd_;
    if (notify(TCN_SELCHANGING) != 0 || !IsWindow(self)) return false;
    set_selection(i);
    notify(TCN_SELCHANGE);
    // True also tells the caller that the object still exists and its members may be used.
    return IsWindow(self) != FALSE;
}

// Sends nothing to the parent and returns the previous index. The range is not tested here;
// callers do that first.
int TabControl::set_selection(int i) {
    int old = selected_;
    if (i == selected_) return old;
    selected_ = i;
    // With buttons the focus is left alone; mouse_down() moves it separately after a click has
    // selected.
    if (!buttons()) focus_item_ = i;
    redraw();
    return old;
}

void TabControl::set_focus_item(int i) {
    if (focus_item_ == i) return;
    focus_item_ = i;
    redraw();
}

int TabControl::insert(int at, const TCITEMA* item) {
    if (item == nullptr || at < 0) return -1;
    // An index past the end appends: 99 with three tabs becomes 3.
    at = std::min(at, count());
    // The item goes in with its defaults first, so that set_item() finds a valid index and fills
    // in just the fields named in the mask.
    items_.insert(items_.begin() + at, TabItem{});
    set_item(at, item);
    // The first tab becomes selected and focused at once, with no notification.
    if (count() == 1) {
        selected_ = 0;
        focus_item_ = 0;
    } else {
        // With tab 2 selected, an insertion at 1 or 2 makes it 3, still the same tab. A -1 is
        // below every accepted position and stays.
        if (selected_ >= at) ++selected_;
        if (focus_item_ >= at) ++focus_item_;
    }
    redraw();
    return at;
}

bool TabControl::set_item(int i, const TCITEMA* item) {
    if (item == nullptr || !valid(i)) return false;
    TabItem& t = items_[size_t(i)];
    // A text pointer of -1 leaves the stored label as it was; a null pointer empties it.
    if ((item->mask & TCIF_TEXT) && item->pszText != reinterpret_cast<LPSTR>(-1))
        t.text = item->pszText != nullptr ? item->pszText : "";
    if (item->mask & TCIF_IMAGE) t.image = item->iImage;
    if (item->mask & TCIF_PARAM) {
        // The caller's bytes begin at lParam and may run on past it, so its structure must hold
        // extra_bytes_ from there on.
        t.data.assign(extra_bytes_, 0);
        std::memcpy(t.data.data(), &item->lParam, extra_bytes_);
    }
    // Only bits in the mask change: state 1 with mask 2 and new state 2 becomes 3.
    if (item->mask & TCIF_STATE)
        t.state = (t.state & ~item->dwStateMask) | (item->dwState & item->dwStateMask);
    redraw();
    return true;
}

bool TabControl::get_item(int i, TCITEMA* item) const {
    if (item == nullptr || !valid(i)) return false;
    const TabItem& t = items_[size_t(i)];
    if ((item->mask & TCIF_TEXT) && item->pszText != nullptr && item->cchTextMax > 0) {
        // One place is kept for the terminator: a buffer of 5 gets "Gene" from "General".
        size_t n = std::min(t.text.size(), static_cast<size_t>(item->cchTextMax - 1));
        std::memcpy(item->pszText, t.text.data(), n);
        item->pszText[n] = '\0';
    }
    if (item->mask & TCIF_IMAGE) item->iImage = t.image;
    if (item->mask & TCIF_PARAM) {
        // Cleared first, so an item that was never given data reads as zeros. The caller's buffer
        // must have room for extra_bytes_ from lParam on.
        std::memset(&item->lParam, 0, extra_bytes_);
        std::memcpy(&item->lParam, t.data.data(), std::min(t.data.size(), extra_bytes_));
    }
    if (item->mask & TCIF_STATE) item->dwState = t.state & item->dwStateMask;
    return true;
}

bool TabControl::erase(int i) {
    if (!valid(i)) return false;
    items_.erase(items_.begin() + i);
    // When tab 1 goes, index 1 becomes -1, 3 becomes 2 and 0 stays. Deleting the selected tab thus
    // leaves none selected; no neighbour takes its place.
    auto shift = [&](int& index) { index = index == i ? -1 : index > i ? index - 1 : index; };
    shift(selected_);
    shift(focus_item_);
    redraw();
    return true;
}

void TabControl::remove_image(int image) {
    if (images_ != nullptr) ImageList_Remove(images_, image);
    // The list closes the gap, so the tabs' indexes follow: with image 2 removed, 2 becomes -1 and
    // 5 becomes 4.
    for (TabItem& t : items_)
        t.image = t.image == image ? -1 : t.image > image ? t.image - 1 : t.image;
    redraw();
}

void TabControl::mouse_down(POINT at) {
    HWND self = hwnd_;
    clicked_ = true;
    int hit = hit_test(at, nullptr);
    DWORD s = style();
    // Tabs take the focus on a click, buttons only with TCS_FOCUSONBUTTONDOWN, and TCS_FOCUSNEVER
    // overrules both.
    bool takes_focus = !(s & TCS_FOCUSNEVER) && (!(s & TCS_BUTTONS) || (s & TCS_FOCUSONBUTTONDOWN));
    if (hit >= 0 && takes_focus && GetFocus() != self) {
        SetFocus(self);
        // A focus change runs other windows' handlers, and one of them may destroy this control.
        if (!IsWindow(self)) return;
    }
    if (hit < 0) return;
    // buttons() reads the window through a member, so it comes second: it is reached only when the
    // control has survived the selection.
    if (select_by_user(hit) && buttons()) set_focus_item(hit);
}

void TabControl::key_down(WPARAM vk, LPARAM lp) {
    HWND self = hwnd_;
    HWND parent = GetParent(hwnd_);
    if (parent != nullptr) {
        // The parent hears of the key before the control acts on it, and its answer is not used.
        NMTCKEYDOWN k{};
        k.hdr = NMHDR{hwnd_, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd_)), TCN_KEYDOWN};
        k.wVKey = static_cast<WORD>(vk);
        k.flags = HIWORD(lp);
        SendMessageA(parent, WM_NOTIFY, k.hdr.idFrom, reinterpret_cast<LPARAM>(&k));
        if (!IsWindow(self)) return;
    }
    // With neither a focused nor a selected tab this is -1, so Right goes to tab 0 and Left to -2,
    // which is refused below.
    int from = focus_item_ >= 0 ? focus_item_ : selected_;
    int target = -1;
    switch (vk) {
    case VK_LEFT: target = from - 1; break;
    case VK_RIGHT: target = from + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count() - 1; break;
    case VK_SPACE:
    case VK_RETURN:
        if (buttons()) select_by_user(focus_item_);
        return;
    default: return;
    }
    // Stops the arrows at both ends without wrapping, and covers Home and End in an empty control.
    if (!valid(target)) return;
    if (buttons())
        set_focus_item(target);
    else
        select_by_user(target);
}

// Relies on paint() having run layout() and selected the font into the DC.
void TabControl::paint_item(HDC dc, int i) {
    const TabItem& item = items_[size_t(i)];
    bool selected = i == selected_;
    bool enabled = IsWindowEnabled(hwnd_) != FALSE;
    RECT drawn = drawn_rect(i);
    if (buttons())
        style_painter::paint_tab_button(dc, drawn, selected || (item.state & TCIS_BUTTONPRESSED),
                                        (style() & TCS_FLATBUTTONS) != 0);
    else
        style_painter::paint_tab(dc, drawn);

    // The label sits in the tab's row; the selected tab's a pixel higher,
    // as it stands out of the row, a pressed button's a pixel lower.
    RECT content = item.rect;
    content.top += 1;
    if (selected) OffsetRect(&content, buttons() ? 1 : 0, buttons() ? 1 : -1);

    // The frame is already painted; the parent draws the rest, so image, label and focus rectangle
    // below are skipped.
    if (style() & TCS_OWNERDRAWFIXED) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_TAB;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd_));
        dis.itemID = static_cast<UINT>(i);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (selected ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED) |
                        (has_focus_ && i == focus_item_ ? ODS_FOCUS : 0);
        dis.hwndItem = hwnd_;
        dis.hDC = dc;
        dis.rcItem = content;
        // The parent gets at most the first LPARAM's worth of the item's data; where there is
        // less, the remaining bytes stay zero.
        LPARAM data = 0;
        std::memcpy(&data, item.data.data(), std::min(item.data.size(), sizeof data));
        dis.itemData = static_cast<ULONG_PTR>(data);
        if (HWND parent = GetParent(hwnd_))
            SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }

    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SIZE icon = icon_size();
    bool image =
        images_ != nullptr && item.image >= 0 && item.image < ImageList_GetImageCount(images_);
    SIZE text = item.text.empty() ? SIZE{0, 0} : style_painter::label_extent(dc, item.text);
    int group = (image ? icon.cx : 0) + (image && text.cx > 0 ? icon_gap : 0) + text.cx;
    int inner = content.right - content.left;
    // Image and label are centred as one group: 49 pixels in a tab of 100 start 25 in. A group too
    // wide for its tab starts at the padding and runs over on the right.
    int x = content.left + std::max<int>(padding_.cx, (inner - group) / 2);
    if (style() & (TCS_FORCEICONLEFT | TCS_FORCELABELLEFT)) x = content.left + padding_.cx;
    int height = content.bottom - content.top;
    // Taken before x moves past the image, so the focus rectangle can span image and label.
    RECT label{x, content.top, x + group, content.bottom};
    if (image) {
        int iy = content.top + (height - icon.cy) / 2;
        ImageList_Draw(images_, item.image, dc, x, iy, ILD_TRANSPARENT);
        x += icon.cx + (text.cx > 0 ? icon_gap : 0);
    }
    RECT text_area{x, content.top, x + text.cx, content.bottom};
    if (item.state & TCIS_HIGHLIGHTED) {
        RECT band{text_area.left - 1, content.top + (height - tm.tmHeight) / 2 - 1,
                  text_area.right + 1, content.top + (height + tm.tmHeight) / 2 + 1};
        style_painter::paint_tab_highlight(dc, band);
    }
    // The DC serves the other tabs too, so the old colour is put back after the label.
    COLORREF old = SetTextColor(
        dc, GetSysColor(item.state & TCIS_HIGHLIGHTED ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
    RECT drawn_text =
        style_painter::paint_label(dc, text_area, item.text, style_painter::Align::left, enabled);
    SetTextColor(dc, old);
    if (has_focus_ && i == focus_item_ && !(style() & TCS_FOCUSNEVER)) {
        RECT focus{label.left, std::min(drawn_text.top, content.top + (height - icon.cy) / 2),
                   label.right, std::max(drawn_text.bottom, content.top + (height + icon.cy) / 2)};
        InflateRect(&focus, 3, 1);
        // Clips the focus rectangle to stay clear of the tab's drawn edges, even when the label is
        // wider than the tab.
        RECT inside = drawn;
        InflateRect(&inside, -2, -1);
        IntersectRect(&focus, &focus, &inside);
        style_painter::paint_focus_rect(dc, focus);
    }
}

void TabControl::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    if (dc == nullptr) return;
    layout();
    RECT client;
    GetClientRect(hwnd_, &client);
    // WM_ERASEBKGND does nothing but claim the work is done, so the whole background has to be
    // filled here.
    FillRect(dc, &client, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1)));
    if (!buttons())
        style_painter::paint_tab_panel(
            dc, RECT{0, row_top() + row_height_, client.right, client.bottom});
    HGDIOBJ old_font = SelectObject(dc, font());
    // The selected tab comes last because it overlaps its neighbours and the panel's top row.
    for (int i = 0; i < count(); ++i)
        if (i != selected_) paint_item(dc, i);
    if (valid(selected_)) paint_item(dc, selected_);
    SelectObject(dc, old_font);
    EndPaint(hwnd_, &ps);
}

LRESULT TabControl::message(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: paint(); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
    case WM_ENABLE:
    case WM_STYLECHANGED:
    case WM_SYSCOLORCHANGE: redraw(); return 0;
    case WM_SETFONT:
        // The font is only borrowed: nothing here deletes it, so it must outlive its use by the
        // control.
        font_ = reinterpret_cast<HFONT>(wp);
        if (LOWORD(lp)) redraw();
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        has_focus_ = msg == WM_SETFOCUS;
        redraw();
        return 0;
    case WM_NCHITTEST: {
        POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        ScreenToClient(hwnd_, &at);
        return hit_test(at, nullptr) >= 0 ? HTCLIENT : HTTRANSPARENT;
    }
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick presses arrives as a double click;
    // handled as a press, it is not lost.
    case WM_LBUTTONDBLCLK: mouse_down(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}); return 0;
    case WM_LBUTTONUP:
        if (clicked_) {
            // Cleared before the call, as the object may no longer exist after it.
            clicked_ = false;
            notify(NM_CLICK);
        }
        return 0;
    case WM_RBUTTONUP: notify(NM_RCLICK); return 0;
    case WM_KEYDOWN: key_down(wp, lp); return 0;

    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(images_);
    case TCM_SETIMAGELIST: {
        // The old list goes back to the caller and is not destroyed here.
        HIMAGELIST old = images_;
        images_ = reinterpret_cast<HIMAGELIST>(lp);
        redraw();
        return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETITEMCOUNT: return count();
    case TCM_GETITEMA: return get_item(static_cast<int>(wp), reinterpret_cast<TCITEMA*>(lp));
    case TCM_SETITEMA: return set_item(static_cast<int>(wp), reinterpret_cast<const TCITEMA*>(lp));
    case TCM_INSERTITEMA: return insert(static_cast<int>(wp), reinterpret_cast<const TCITEMA*>(lp));
    case TCM_DELETEITEM: return erase(static_cast<int>(wp));
    case TCM_DELETEALLITEMS:
        items_.clear();
        selected_ = focus_item_ = -1;
        redraw();
        return TRUE;
    case TCM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lp);
        int i = static_cast<int>(wp);
        if (r == nullptr || !valid(i)) return FALSE;
        layout();
        *r = items_[size_t(i)].rect;
        return TRUE;
    }
    case TCM_GETCURSEL: return selected_;
    case TCM_SETCURSEL: {
        int i = static_cast<int>(wp);
        // An index out of range answers -1 and keeps the selection.
        if (!valid(i)) return -1;
        return set_selection(i);
    }
    case TCM_GETCURFOCUS: return focus_item_;
    case TCM_SETCURFOCUS: {
        int i = static_cast<int>(wp);
        if (!valid(i)) return 0;
        if (buttons())
            set_focus_item(i);
        else
            select_by_user(i);
        return 0;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lp);
        return info != nullptr ? hit_test(info->pt, &info->flags) : -1;
    }
    case TCM_SETITEMEXTRA:
        if (!items_.empty() || static_cast<INT_PTR>(wp) < 0) return FALSE;
        extra_bytes_ = static_cast<size_t>(wp);
        return TRUE;
    case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lp);
        if (r != nullptr) *r = display_rect(*r, wp != 0);
        return 0;
    }
    case TCM_SETITEMSIZE: {
        layout();
        // The old size has to be read before the new one is stored; an empty control reports a
        // width of 0.
        int width = valid(0) ? items_[0].rect.right - items_[0].rect.left : 0;
        LRESULT old = MAKELONG(width, row_height_);
        // Both halves are signed, and layout() treats zero or less as not set.
        item_size_ = SIZE{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        redraw();
        return old;
    }
    case TCM_REMOVEIMAGE: remove_image(static_cast<int>(wp)); return 0;
    case TCM_SETPADDING:
        padding_ = SIZE{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        redraw();
        return 0;
    case TCM_GETROWCOUNT: return 1;
    case TCM_GETTOOLTIPS: return 0;
    case TCM_SETTOOLTIPS: return 0;
    case TCM_SETMINTABWIDTH: {
        int old = min_width_;
        min_width_ = static_cast<int>(lp);
        redraw();
        return old;
    }
    case TCM_DESELECTALL:
        // A nonzero wParam spares the tab with the focus.
        for (int i = 0; i < count(); ++i)
            if (!(wp && i == focus_item_)) items_[size_t(i)].state &= ~TCIS_BUTTONPRESSED;
        redraw();
        return 0;
    case TCM_HIGHLIGHTITEM: {
        int i = static_cast<int>(wp);
        if (!valid(i)) return FALSE;
        DWORD& state = items_[size_t(i)].state;
        state = LOWORD(lp) ? state | TCIS_HIGHLIGHTED : state & ~TCIS_HIGHLIGHTED;
        redraw();
        return TRUE;
    }
    case TCM_SETEXTENDEDSTYLE: {
        // wParam masks the bits that change; none means all of them.
        DWORD old = ex_style_;
        // With mask 1 and a value of 3 only bit 0 is set; bit 1 keeps its old state.
        auto mask = wp != 0 ? static_cast<DWORD>(wp) : ~DWORD{0};
        ex_style_ = (ex_style_ & ~mask) | (static_cast<DWORD>(lp) & mask);
        return old;
    }
    case TCM_GETEXTENDEDSTYLE: return ex_style_;
    }
    return DefWindowProcA(hwnd_, msg, wp, lp);
}

// Messages that come before WM_NCCREATE or after WM_NCDESTROY find no object and get the default
// handling.
LRESULT CALLBACK tab_control_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* tab = reinterpret_cast<TabControl*>(GetWindowLongPtrA(hwnd, object_slot));
    if (msg == WM_NCCREATE && tab == nullptr) {
        SetWindowLongPtrA(hwnd, object_slot, reinterpret_cast<LONG_PTR>(new TabControl(hwnd)));
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    if (tab == nullptr) return DefWindowProcA(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        // The slot is emptied before the object goes, so a later message can't reach a deleted
        // one.
        SetWindowLongPtrA(hwnd, object_slot, 0);
        delete tab;
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    return tab->message(msg, wp, lp);
}

} // namespace

void register_tab_control_class() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
    wc.lpfnWndProc = tab_control_proc;
    // Room for the object pointer that the window procedure keeps at object_slot.
    wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
    wc.lpszClassName = WC_TABCONTROLA;
    register_system_class(wc);
}

} // namespace layer::controls
