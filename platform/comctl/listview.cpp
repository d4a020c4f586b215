// The "SysListView32" class, in report view: rows of items under a
// "SysHeader32" of columns. Every view is laid out as the report view, the
// header shown only for LVS_REPORT.
//
// States live in the items. Every change of one goes through
// LVN_ITEMCHANGING (which may refuse it) and LVN_ITEMCHANGED with the
// item's whole state before and after, so a selection that moves tells
// the old row losing the focus, then losing the selection, then the new
// row gaining both, as the platform does. With LVS_EX_CHECKBOXES the state
// images 1 and 2 are an empty and a ticked box, toggled by a press on the
// box and by Space; that changes neither the selection nor the focus.
//
// Rows are kept as pointers so that inserting near the top of a long list
// moves pointers only; painting reaches the visible rows alone. The focused
// row's index and the number of selected rows are kept beside the rows, so
// that a parent asking for them on every change of a long list being
// filled does not walk it each time. In a
// dialog, WS_BORDER is the sunken client edge, as an edit's is: columns
// made to fill the list fit inside that edge alone.
#include "comctl/controls.h"
#include "comctl/style_painter.h"
#include "kernel/code_page.h"
#include "user/window.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace layer::controls {
namespace {

// Keeps the rows and columns of a list control in memory and answers its window messages.
// list_view_proc ties one ListView to each window, and ListView::message picks the method that
// does the work. Geometry derives from row_height_, header_height_, top_ and scroll_x_, which
// measure, layout and scroll_to keep in step. A notification runs the parent's code in the middle
// of a method, and that code may add, remove or reorder rows, so many methods check generation_,
// the index or the row's address again before going on. Changes only invalidate an area; paint
// fills it later.
constexpr int object_slot = 0;
constexpr int state_image_size = 16; // a state image, as large as a small icon
constexpr int indent_width = 16;     // one level of LVIF_INDENT
constexpr int label_margin = 2;      // text inside the first column's label
constexpr int cell_margin = 6;       // text inside the other columns' cells
constexpr int wheel_lines = 3;       // rows a notch of the wheel scrolls
// Milliseconds. A longer pause between two typed characters starts a new search string in
// character().
constexpr DWORD search_timeout = 1000;
// The two states that select_only gives and takes together. insert_item holds them back from a new
// row's first state, so that they pass through change_state.
constexpr UINT selection_bits = LVIS_SELECTED | LVIS_FOCUSED;

// A list may hold many thousands of rows: a row whose texts are all
// empty or asked for holds none.
struct Item {
    std::unique_ptr<std::vector<std::string>> texts; // [k] holds cell k
    LPARAM param = 0;
    unsigned callbacks = 0; // bit k: cell k asks the parent (LPSTR_TEXTCALLBACK)
    UINT state = 0;
    int image = 0;
    int indent = 0;
};

const std::string& held_text(const Item& item, int cell) {
    static const std::string none;
    auto k = static_cast<size_t>(cell);
    return item.texts != nullptr && k < item.texts->size() ? (*item.texts)[k] : none;
}

// The list's own copy of what the header was told. columns_ and the header's items share their
// indexes, so an insertion or a deletion has to be made in both.
struct Column {
    std::string text;
    int format = LVCFMT_LEFT;
    int width = 0;
    int subitem = 0;
    int image = 0;
};

// What a point of the client area is over.
struct Hit {
    // Stays -1 unless the flags name a part of a row. column may be set even so: a point in the
    // first column to the right of a short label has column 0 and no item.
    int item = -1;
    int column = -1;
    UINT flags = LVHT_NOWHERE;
};

// A button held down. It keeps the hit, point and keys of the moment of pressing, so that a click
// or a drag reports the row that was pressed, even if the pointer has moved since.
struct Press {
    enum Kind { none, left, right } kind = none;
    Hit hit;
    POINT at{};
    UINT keys = 0;
};

// Compares byte by byte and returns -1, 0 or 1. When one text is the beginning of the other the
// shorter comes first: "ab" is before "ABC". The casts to unsigned char are needed because tolower
// is undefined for negative values, which a plain char above 127 can be.
int case_compare(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int ca = std::tolower(static_cast<unsigned char>(a[i]));
        int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// An empty prefix matches every text. The length is checked first, so a text shorter than the
// prefix never matches.
bool starts_with_case(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    return case_compare(text.substr(0, prefix.size()), prefix) == 0;
}

UINT align_of(int format) {
    switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return DT_RIGHT;
    case LVCFMT_CENTER: return DT_CENTER;
    }
    return DT_LEFT;
}

int header_format(int format) {
    int f = HDF_STRING;
    switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: f |= HDF_RIGHT; break;
    case LVCFMT_CENTER: f |= HDF_CENTER; break;
    }
    return f;
}

// Cuts the text to fit and always ends it with a zero: with size 5, "abcdef" becomes "abcd". A
// null buffer or a size of zero or less leaves the output untouched, which also keeps size - 1
// from going negative.
void copy_text(const std::string& text, LPSTR out, int size) {
    if (out == nullptr || size <= 0) return;
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

class ListView {
  public:
    explicit ListView(HWND hwnd) : hwnd_(hwnd) {}
    LRESULT message(UINT msg, WPARAM wp, LPARAM lp);

  private:
    // Style and shape.
    DWORD style() const { return static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)); }
    bool single_selection() const { return (style() & LVS_SINGLESEL) != 0; }
    bool check_boxes() const { return (ex_style_ & LVS_EX_CHECKBOXES) != 0; }
    bool full_row() const { return (ex_style_ & LVS_EX_FULLROWSELECT) != 0; }
    // Decides whether each row leaves 16 pixels before its label. A state image list asks for this
    // room as well as the check boxes do.
    bool has_state_images() const { return check_boxes() || image_lists_[LVSIL_STATE] != 0; }
    bool shows_header() const {
        return (style() & LVS_TYPEMASK) == LVS_REPORT && !(style() & LVS_NOCOLUMNHEADER);
    }
    int count() const { return static_cast<int>(items_.size()); }
    bool valid(int i) const { return i >= 0 && i < count(); }
    // A null font_ means that none was set; the stock font then serves for measuring and painting
    // alike, so the two agree.
    HFONT font() const {
        return font_ != nullptr ? font_ : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    RECT client() const {
        RECT r{};
        GetClientRect(hwnd_, &r);
        return r;
    }
    // Counts whole rows only. A client height of 200 with a header of 20 and rows of 17 gives 180
    // / 17 = 10; the cut-off eleventh row is not counted, which is why the code that invalidates
    // goes one row further. It can be 0, so callers that step by a page raise it to 1.
    int per_page() const {
        return std::max(0, static_cast<int>(client().bottom - header_height_) / row_height_);
    }
    // In client coordinates. Rows above top_ get a position above the header's lower edge: with a
    // header of 20, rows of 17 and top_ 20, row 22 is at 54 and row 19 at 3.
    int row_top(int i) const { return header_height_ + (i - top_) * row_height_; }
    int total_width() const;
    int column_left(int c) const; // in client coordinates
    int column_at(int content_x) const;
    int label_left(const Item& item) const; // from the first column's left edge
    // The largest top_ that still fills the page: 100 rows with 10 to a page give 90. The page
    // counts as at least 1, so that in a window lower than one row the last row can still be
    // brought to the top.
    int max_top() const { return std::max(0, count() - std::max(1, per_page())); }
    int max_scroll_x() const {
        return std::max(0, total_width() - static_cast<int>(client().right));
    }
    int text_width(const std::string& text) const;

    // Notifications.
    LRESULT send_notify(NMHDR& hdr, UINT code);
    LRESULT notify_item(UINT code, int item, UINT fresh, UINT old, UINT changed, LPARAM param,
                        POINT at = POINT{});
    LRESULT notify_activate(UINT code, const Hit& hit, POINT at, UINT keys);
    LRESULT notify_header(NMHEADERA* nm);

    // Items.
    std::string cell_text(int i, int subitem);
    void store_text(Item& item, int subitem, LPCSTR text);
    LRESULT insert_item(const LVITEMA* in);
    LRESULT delete_item(int i);
    LRESULT delete_all();
    LRESULT set_item(const LVITEMA* in);
    LRESULT get_item(LVITEMA* out);
    LRESULT set_item_text(int i, const LVITEMA* in);
    LRESULT get_item_text(int i, LVITEMA* out);
    LRESULT set_item_state(int i, const LVITEMA* in);
    LRESULT next_item(int start, UINT flags) const;
    LRESULT find_item(int start, const LVFINDINFOA* info);
    LRESULT sort_items(PFNLVCOMPARE compare, LPARAM data);
    int sorted_position(const std::string& text) const;

    // States.
    bool change_state(int i, UINT state, UINT mask);
    void store_state(int i, UINT fresh);
    void recount_states();
    int focused() const { return focus_; }
    void deselect_all(int except);
    void select_only(int i);
    void toggle_check(int i);

    // Columns.
    LRESULT insert_column(int at, const LVCOLUMNA* in);
    LRESULT set_column(int at, const LVCOLUMNA* in);
    LRESULT get_column(int at, LVCOLUMNA* out) const;
    LRESULT delete_column(int at);
    LRESULT set_column_width(int at, int width);
    int fitting_width(int at, bool with_header);

    // Geometry.
    Hit hit_test(POINT p, bool subitems);
    LRESULT hit_test_message(LVHITTESTINFO* info, bool subitems);
    LRESULT item_rect(int i, RECT* r) const;
    LRESULT subitem_rect(int i, RECT* r) const;
    void measure();
    void layout();
    void place_header();
    void update_scroll_bars();
    void scroll_to(int top, int x);
    bool ensure_visible(int i, bool partial);
    LRESULT set_extended_style(DWORD mask, DWORD wanted);

    // Input.
    void key_down(WPARAM vk);
    void move_to(int target, bool focus_only);
    void character(WPARAM ch);
    void button_down(POINT at, WPARAM keys, bool right, bool double_click);
    void mouse_move(POINT at);
    void button_up(POINT at, bool right);
    void vertical_scroll(WPARAM wp);
    void horizontal_scroll(WPARAM wp);
    void wheel(WPARAM wp);
    void focus_changed(bool gained);

    // Painting.
    void invalidate_rows(int first, int last);
    // Reaches to the end of the page, past the last row, so that the space left by a removed row
    // is repainted as well.
    void invalidate_from(int first) { invalidate_rows(first, top_ + per_page() + 1); }
    void invalidate_all();
    void paint();
    void paint_row(HDC dc, int i, const RECT& area, bool enabled);

    HWND hwnd_;
    HWND header_ = nullptr;
    std::vector<std::unique_ptr<Item>> items_;
    std::vector<Column> columns_;
    unsigned generation_ = 0; // counts the changes of the rows' order
    int focus_ = -1;          // the row with LVIS_FOCUSED, or -1
    int selected_ = 0;        // the rows with LVIS_SELECTED
    DWORD ex_style_ = 0;
    HFONT font_ = nullptr;
    int row_height_ = 14;
    int header_height_ = 0;
    int char_width_ = 6;
    int top_ = 0;
    int scroll_x_ = 0;
    bool redraw_ = true;
    bool has_focus_ = false;
    bool in_layout_ = false;
    bool layout_again_ = false;
    COLORREF background_ = CLR_DEFAULT;
    COLORREF text_colour_ = CLR_DEFAULT;
    COLORREF text_background_ = CLR_DEFAULT;
    LPARAM image_lists_[3] = {0, 0, 0};
    UINT callback_mask_ = 0;
    int mark_ = -1;
    std::string search_;
    code_page::Assembler typed_;
    DWORD search_tick_ = 0;
    Press press_;
    // The part of the wheel's turning that has not yet made a whole notch, with its sign.
    int wheel_rest_ = 0;
};

// Geometry -------------------------------------------------------------

int ListView::total_width() const {
    int w = 0;
    for (const Column& c : columns_)
        w += c.width;
    return w;
}

// The sum of the widths before column c, less the scrolling, so it is negative for a column that
// begins left of the window. c may be at most the number of columns.
int ListView::column_left(int c) const {
    int x = -scroll_x_;
    for (int k = 0; k < c; ++k)
        x += columns_[static_cast<size_t>(k)].width;
    return x;
}

// Each column owns its left edge but not its right one, so a column of width 0 is never hit and a
// boundary belongs to the column after it. Returns -1 beside the columns.
int ListView::column_at(int content_x) const {
    int x = 0;
    for (size_t k = 0; k < columns_.size(); ++k) {
        if (content_x >= x && content_x < x + columns_[k].width) return static_cast<int>(k);
        x += columns_[k].width;
    }
    return -1;
}

// Indent, margin, then the state image if there is one: an indent of 2 with check boxes gives 32 +
// 2 + 16 = 50. hit_test, item_rect, fitting_width and paint_row all start from this value, so what
// is drawn and what reacts to the mouse coincide.
int ListView::label_left(const Item& item) const {
    int x = item.indent * indent_width + label_margin;
    if (has_state_images()) x += state_image_size;
    return x;
}

// Measures on a screen DC with the list's font, so it can be called outside painting. The old font
// goes back in before the DC is released.
int ListView::text_width(const std::string& text) const {
    if (text.empty()) return 0;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font());
    SIZE s{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &s);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return s.cx;
}

// Has to run again whenever the font, an image list or the check boxes change, and layout() after
// it, since the page size and scroll limits depend on the row height.
void ListView::measure() {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    int images = has_state_images() || image_lists_[LVSIL_SMALL] != 0 ? state_image_size : 0;
    // The extra pixel is the row's last line, where paint draws the grid. Text 13 high beside
    // images of 16 gives rows of 17.
    row_height_ = std::max<int>(tm.tmHeight, images) + 1;
    // At least 1, so that a step with the left or right arrow moves by something.
    char_width_ = std::max<int>(1, tm.tmAveCharWidth);
}

// Rows below the last one, and beside the columns, are nowhere; the
// first column's label is its text only, unless the whole row selects.
Hit ListView::hit_test(POINT p, bool subitems) {
    Hit hit;
    RECT c = client();
    UINT outside = 0;
    if (p.x < c.left) outside |= LVHT_TOLEFT;
    if (p.x >= c.right) outside |= LVHT_TORIGHT;
    if (p.y < c.top) outside |= LVHT_ABOVE;
    if (p.y >= c.bottom) outside |= LVHT_BELOW;
    // A point outside can carry two flags, such as above and to the left, but never a row.
    if (outside != 0) {
        hit.flags = outside;
        return hit;
    }
    if (p.y < header_height_) return hit;
    int row = top_ + (p.y - header_height_) / row_height_;
    if (row >= count() || columns_.empty()) return hit;
    std::string text = cell_text(row, 0);
    // cell_text may have asked the parent, who may have removed rows; the index is checked again
    // before the row is read.
    if (!valid(row)) return Hit{};
    const Item& item = *items_[static_cast<size_t>(row)];
    int x = p.x + scroll_x_;
    hit.column = column_at(x);
    int first_right = columns_[0].width;
    int state_left = item.indent * indent_width + label_margin;
    int text_left = label_left(item);
    // Tested before the full-row case, so that a press on the box stays a press on the box with
    // LVS_EX_FULLROWSELECT too. The bound first_right keeps a box cut off by a narrow column from
    // reacting beyond it.
    if (has_state_images() && x >= state_left && x < text_left && x < first_right) {
        hit.flags = LVHT_ONITEMSTATEICON;
    } else if (full_row()) {
        if (hit.column >= 0) hit.flags = LVHT_ONITEMLABEL;
    } else if (hit.column == 0) {
        // The same width that paint_row highlights. A text of 40 pixels with no indent or box runs
        // from 2 to 2 + 40 + 4 = 46, and is cut at the column's edge.
        int text_right = text_left + text_width(text) + 2 * label_margin;
        if (x >= text_left && x < std::min(first_right, text_right)) hit.flags = LVHT_ONITEMLABEL;
    } else if (subitems && hit.column > 0) {
        hit.flags = LVHT_ONITEMLABEL;
    }
    // LVHT_ONITEM combines the icon, label and state icon flags, so a row is reported only when
    // one of its parts was hit.
    if (hit.flags & LVHT_ONITEM) hit.item = row;
    return hit;
}

LRESULT ListView::hit_test_message(LVHITTESTINFO* info, bool subitems) {
    if (info == nullptr) return -1;
    Hit hit = hit_test(info->pt, subitems);
    info->flags = hit.flags;
    info->iItem = hit.item;
    if (subitems) info->iSubItem = hit.column;
    return hit.item;
}

// On entry r->left holds the LVIR code of the part wanted; it is read before the rectangle is
// overwritten. The icon part has no width, since the label starts right there. Taking the larger
// of label and first_right keeps the rectangle from turning inside out: a label at 18 in a column
// 10 wide gives an empty one at 18.
LRESULT ListView::item_rect(int i, RECT* r) const {
    if (r == nullptr || !valid(i)) return FALSE;
    const Item& item = *items_[static_cast<size_t>(i)];
    int left = column_left(0);
    int first_right = columns_.empty() ? left : left + columns_[0].width;
    int top = row_top(i);
    int bottom = top + row_height_;
    int label = left + label_left(item);
    switch (r->left) {
    case LVIR_BOUNDS: *r = RECT{left, top, left + total_width(), bottom}; break;
    case LVIR_ICON: *r = RECT{label, top, label, bottom}; break;
    case LVIR_LABEL: *r = RECT{label, top, std::max(label, first_right), bottom}; break;
    case LVIR_SELECTBOUNDS:
        *r = RECT{label, top, full_row() ? left + total_width() : std::max(label, first_right),
                  bottom};
        break;
    default: return FALSE;
    }
    return TRUE;
}

// On entry r->top holds the column. For column 0 the structure goes on untouched to item_rect,
// which finds its LVIR code in r->left.
LRESULT ListView::subitem_rect(int i, RECT* r) const {
    if (r == nullptr || !valid(i)) return FALSE;
    int sub = r->top;
    if (sub == 0) return item_rect(i, r);
    if (sub < 0 || sub >= static_cast<int>(columns_.size())) return FALSE;
    int left = column_left(sub);
    int top = row_top(i);
    *r = RECT{left, top, left + columns_[static_cast<size_t>(sub)].width, top + row_height_};
    return TRUE;
}

// Asks the header where it wants to be through HDM_LAYOUT and takes header_height_ from the
// answer, so it must run before anything that counts rows on the page. Scrolled by 30 in a client
// area 200 wide, the header is placed at -30 with a width of 230 and still ends at the right edge.
void ListView::place_header() {
    RECT c = client();
    if (!shows_header()) {
        header_height_ = 0;
        if (IsWindowVisible(header_)) ShowWindow(header_, SW_HIDE);
        return;
    }
    RECT area = c;
    WINDOWPOS pos{};
    HDLAYOUT l{&area, &pos};
    SendMessageA(header_, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&l));
    header_height_ = pos.cy;
    // The header scrolls with the rows: it starts where the columns start.
    SetWindowPos(header_, nullptr, pos.x - scroll_x_, pos.y, pos.cx + scroll_x_, pos.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Showing or hiding a bar changes the client area, which may call for the
// other bar: the layout goes round until it settles.
void ListView::layout() {
    // Changing a scroll bar can send WM_SIZE to this window before the call returns, and that
    // comes back here. The nested call leaves a note for the running loop to take another round.
    if (in_layout_) {
        layout_again_ = true;
        return;
    }
    in_layout_ = true;
    // Three rounds at most, so two bars that keep changing each other cannot hold the loop for
    // ever.
    for (int round = 0; round < 3; ++round) {
        layout_again_ = false;
        // The first placing gives the header height that max_top() needs; the second, after the
        // clamping, moves the header to the final scroll_x_.
        place_header();
        top_ = std::max(0, std::min(top_, max_top()));
        scroll_x_ = std::max(0, std::min(scroll_x_, max_scroll_x()));
        place_header();
        update_scroll_bars();
        if (!layout_again_) break;
    }
    in_layout_ = false;
}

// Rows scroll by whole rows, columns by pixels.
void ListView::update_scroll_bars() {
    if (!redraw_ || (style() & LVS_NOSCROLL)) return;
    SCROLLINFO v{};
    v.cbSize = sizeof v;
    v.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    v.nMin = 0;
    v.nMax = std::max(0, count() - 1);
    v.nPage = static_cast<UINT>(per_page());
    v.nPos = top_;
    SetScrollInfo(hwnd_, SB_VERT, &v, TRUE);
    SCROLLINFO h{};
    h.cbSize = sizeof h;
    h.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    h.nMin = 0;
    h.nMax = std::max(0, total_width() - 1);
    h.nPage = static_cast<UINT>(client().right);
    h.nPos = scroll_x_;
    SetScrollInfo(hwnd_, SB_HORZ, &h, TRUE);
}

// Takes any target and clamps it, so callers may pass values below zero or past the end. If
// nothing moves, nothing is repainted. The header has to be moved only for sideways scrolling.
void ListView::scroll_to(int top, int x) {
    top = std::max(0, std::min(top, max_top()));
    x = std::max(0, std::min(x, max_scroll_x()));
    if (top == top_ && x == scroll_x_) return;
    bool sideways = x != scroll_x_;
    top_ = top;
    scroll_x_ = x;
    if (sideways) place_header();
    update_scroll_bars();
    invalidate_all();
}

// Scrolls as little as possible: a row above the page becomes its first, a row below becomes its
// last. With top_ 0, a page of 10 and row 14, the new top is 14 - 10 + 1 = 5. With partial set, a
// row cut off by the lower edge counts as visible and stays where it is.
bool ListView::ensure_visible(int i, bool partial) {
    if (!valid(i)) return false;
    int page = per_page();
    if (i < top_) {
        scroll_to(i, scroll_x_);
    } else if (i >= top_ + std::max(1, page)) {
        bool partly_shown = row_top(i) < client().bottom;
        if (!(partial && partly_shown)) scroll_to(i - std::max(1, page) + 1, scroll_x_);
    }
    return true;
}

// Notifications ----------------------------------------------------------

LRESULT ListView::send_notify(NMHDR& hdr, UINT code) {
    HWND parent = GetParent(hwnd_);
    if (parent == nullptr) return 0;
    hdr.hwndFrom = hwnd_;
    hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd_));
    hdr.code = code;
    return SendMessageA(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

// The answer matters for LVN_ITEMCHANGING, where anything but 0 refuses the change, and for
// LVN_DELETEALLITEMS. The members not set here stay zero.
LRESULT ListView::notify_item(UINT code, int item, UINT fresh, UINT old, UINT changed, LPARAM param,
                              POINT at) {
    NMLISTVIEW nm{};
    nm.iItem = item;
    nm.uNewState = fresh;
    nm.uOldState = old;
    nm.uChanged = changed;
    nm.ptAction = at;
    nm.lParam = param;
    return send_notify(nm.hdr, code);
}

LRESULT ListView::notify_activate(UINT code, const Hit& hit, POINT at, UINT keys) {
    NMITEMACTIVATE nm{};
    nm.iItem = hit.item;
    // A hit beside the columns has column -1, which is reported as subitem 0.
    nm.iSubItem = std::max(0, hit.column);
    nm.ptAction = at;
    nm.lParam = valid(hit.item) ? items_[static_cast<size_t>(hit.item)]->param : 0;
    nm.uKeyFlags = keys;
    return send_notify(nm.hdr, code);
}

// The header's notifications go on to the parent, which may refuse a
// change; the list follows the widths and turns clicks into
// LVN_COLUMNCLICK.
LRESULT ListView::notify_header(NMHEADERA* nm) {
    HWND parent = GetParent(hwnd_);
    LRESULT answer = parent != nullptr ? SendMessageA(parent, WM_NOTIFY, nm->hdr.idFrom,
                                                      reinterpret_cast<LPARAM>(nm))
                                       : 0;
    if (!IsWindow(hwnd_)) return answer;
    int column = nm->iItem;
    switch (nm->hdr.code) {
    case HDN_ITEMCHANGEDA:
        if (nm->pitem != nullptr && (nm->pitem->mask & HDI_WIDTH) && column >= 0 &&
            column < static_cast<int>(columns_.size())) {
            columns_[static_cast<size_t>(column)].width = std::max(0, nm->pitem->cxy);
            layout();
            invalidate_all();
        }
        return 0;
    case HDN_ITEMCLICKA:
        if (!(style() & LVS_NOSORTHEADER)) {
            NMLISTVIEW lv{};
            lv.iItem = -1;
            lv.iSubItem = column;
            send_notify(lv.hdr, LVN_COLUMNCLICK);
        }
        return 0;
    case HDN_DIVIDERDBLCLICKA:
        // The caption is part of what the user wants to read.
        if (column >= 0 && column < static_cast<int>(columns_.size()))
            set_column_width(column, LVSCW_AUTOSIZE_USEHEADER);
        return 0;
    }
    return answer;
}

// Items ------------------------------------------------------------------

std::string ListView::cell_text(int i, int subitem) {
    if (!valid(i) || subitem < 0) return {};
    Item& item = *items_[static_cast<size_t>(i)];
    bool callback = subitem < 32 && (item.callbacks & (1u << subitem));
    if (!callback) return held_text(item, subitem);
    // Room for a whole text field of a record and more.
    char buffer[1024] = "";
    NMLVDISPINFOA nm{};
    nm.item.mask = LVIF_TEXT;
    nm.item.iItem = i;
    nm.item.iSubItem = subitem;
    nm.item.pszText = buffer;
    nm.item.cchTextMax = sizeof buffer;
    nm.item.lParam = item.param;
    unsigned before = generation_;
    send_notify(nm.hdr, LVN_GETDISPINFOA);
    std::string text = nm.item.pszText != nullptr && nm.item.pszText != LPSTR_TEXTCALLBACKA
                           ? std::string(nm.item.pszText)
                           : std::string{};
    if ((nm.item.mask & LVIF_DI_SETITEM) && before == generation_ && valid(i))
        store_text(*items_[static_cast<size_t>(i)], subitem, text.c_str());
    return text;
}

void ListView::store_text(Item& item, int subitem, LPCSTR text) {
    bool callback = text == LPSTR_TEXTCALLBACKA;
    std::string value = callback || text == nullptr ? std::string{} : std::string(text);
    if (subitem < 32) {
        if (callback)
            item.callbacks |= 1u << subitem;
        else
            item.callbacks &= ~(1u << subitem);
    }
    auto k = static_cast<size_t>(subitem);
    if (item.texts == nullptr || k >= item.texts->size()) {
        if (value.empty()) return;
        if (item.texts == nullptr) item.texts = std::make_unique<std::vector<std::string>>();
        item.texts->resize(k + 1);
    }
    (*item.texts)[k] = std::move(value);
}

int ListView::sorted_position(const std::string& text) const {
    bool descending = (style() & LVS_SORTDESCENDING) != 0;
    auto after = [&](const std::unique_ptr<Item>& other) {
        int order = case_compare(text, held_text(*other, 0));
        return descending ? order > 0 : order < 0;
    };
    auto it = std::find_if(items_.begin(), items_.end(), after);
    return static_cast<int>(it - items_.begin());
}

LRESULT ListView::insert_item(const LVITEMA* in) {
    if (in == nullptr || in->iSubItem != 0 || in->iItem < 0) return -1;
    auto item = std::make_unique<Item>();
    if (in->mask & LVIF_TEXT) store_text(*item, 0, in->pszText);
    if (in->mask & LVIF_PARAM) item->param = in->lParam;
    if (in->mask & LVIF_IMAGE) item->image = in->iImage;
    if (in->mask & LVIF_INDENT) item->indent = std::max(0, in->iIndent);
    UINT wanted = (in->mask & LVIF_STATE) ? in->state & in->stateMask : 0;
    item->state = wanted & ~selection_bits;
    if (check_boxes() && (item->state & LVIS_STATEIMAGEMASK) == 0)
        item->state |= INDEXTOSTATEIMAGEMASK(1);
    int at = (style() & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) ? sorted_position(held_text(*item, 0))
                                                                  : std::min(in->iItem, count());
    LPARAM param = item->param;
    Item* inserted = item.get();
    items_.insert(items_.begin() + at, std::move(item));
    ++generation_;
    if (focus_ >= at) ++focus_;
    if (mark_ >= at) ++mark_;
    update_scroll_bars();
    invalidate_from(at);
    notify_item(LVN_INSERTITEM, at, 0, 0, 0, param);
    if (wanted & selection_bits) {
        auto it = std::find_if(items_.begin(), items_.end(),
                               [&](const std::unique_ptr<Item>& p) { return p.get() == inserted; });
        if (it != items_.end())
            change_state(static_cast<int>(it - items_.begin()), wanted, selection_bits);
    }
    return at;
}

// The selection is not handed on; the focus stays at the deleted row's
// place, on the row that takes it.
LRESULT ListView::delete_item(int i) {
    if (!valid(i)) return FALSE;
    Item* doomed = items_[static_cast<size_t>(i)].get();
    unsigned before = generation_;
    notify_item(LVN_DELETEITEM, i, 0, 0, 0, doomed->param);
    if (before != generation_) {
        auto it = std::find_if(items_.begin(), items_.end(),
                               [&](const std::unique_ptr<Item>& p) { return p.get() == doomed; });
        if (it == items_.end()) return TRUE;
        i = static_cast<int>(it - items_.begin());
    }
    bool had_focus = (doomed->state & LVIS_FOCUSED) != 0;
    if (doomed->state & LVIS_SELECTED) --selected_;
    items_.erase(items_.begin() + i);
    ++generation_;
    if (had_focus) {
        focus_ = -1;
        if (count() > 0) {
            int heir = std::min(i, count() - 1);
            store_state(heir, items_[static_cast<size_t>(heir)]->state | LVIS_FOCUSED);
        }
    } else if (focus_ > i) {
        --focus_;
    }
    if (mark_ == i)
        mark_ = -1;
    else if (mark_ > i)
        --mark_;
    int old_top = top_;
    layout();
    // At the end the top row comes down, and every row shown with it.
    if (top_ != old_top)
        invalidate_all();
    else
        invalidate_from(std::min(i, std::max(0, count() - 1)));
    return TRUE;
}

// A parent that answers LVN_DELETEALLITEMS with TRUE does without the
// LVN_DELETEITEM of each row.
LRESULT ListView::delete_all() {
    if (items_.empty()) return TRUE;
    if (!notify_item(LVN_DELETEALLITEMS, -1, 0, 0, 0, 0)) {
        std::vector<LPARAM> params;
        params.reserve(items_.size());
        for (const auto& item : items_)
            params.push_back(item->param);
        for (size_t i = 0; i < params.size(); ++i)
            notify_item(LVN_DELETEITEM, static_cast<int>(i), 0, 0, 0, params[i]);
    }
    items_.clear();
    ++generation_;
    focus_ = -1;
    selected_ = 0;
    mark_ = -1;
    top_ = 0;
    layout();
    invalidate_all();
    return TRUE;
}

// Changes of the label, the data or the image go through LVN_ITEMCHANGING
// and LVN_ITEMCHANGED too, with the attributes in uChanged.
LRESULT ListView::set_item(const LVITEMA* in) {
    if (in == nullptr || !valid(in->iItem) || in->iSubItem < 0) return FALSE;
    int i = in->iItem;
    Item* item = items_[static_cast<size_t>(i)].get();
    if (in->iSubItem > 0) {
        if (in->mask & LVIF_TEXT) store_text(*item, in->iSubItem, in->pszText);
        invalidate_rows(i, i);
        return TRUE;
    }
    UINT changed = 0;
    if (in->mask & LVIF_TEXT) {
        bool callback = in->pszText == LPSTR_TEXTCALLBACKA;
        bool was_callback = (item->callbacks & 1u) != 0;
        if (callback != was_callback ||
            (!callback && held_text(*item, 0) != (in->pszText ? in->pszText : "")))
            changed |= LVIF_TEXT;
    }
    if ((in->mask & LVIF_PARAM) && item->param != in->lParam) changed |= LVIF_PARAM;
    if ((in->mask & LVIF_IMAGE) && item->image != in->iImage) changed |= LVIF_IMAGE;
    if ((in->mask & LVIF_INDENT) && item->indent != in->iIndent) changed |= LVIF_INDENT;
    if (changed != 0) {
        unsigned before = generation_;
        if (notify_item(LVN_ITEMCHANGING, i, 0, 0, changed, item->param)) return FALSE;
        if (before != generation_ || !valid(i)) return FALSE;
        if (changed & LVIF_TEXT) store_text(*item, 0, in->pszText);
        if (changed & LVIF_PARAM) item->param = in->lParam;
        if (changed & LVIF_IMAGE) item->image = in->iImage;
        if (changed & LVIF_INDENT) item->indent = std::max(0, in->iIndent);
        invalidate_rows(i, i);
        notify_item(LVN_ITEMCHANGED, i, 0, 0, changed, item->param);
        if (before != generation_ || !valid(i)) return TRUE;
    }
    if (in->mask & LVIF_STATE) return change_state(i, in->state, in->stateMask) ? TRUE : FALSE;
    return TRUE;
}

// Fills in what the mask asks for. The param, image and indent belong to the whole row and are
// given for subitem 0 only, while the state is given for any subitem.
LRESULT ListView::get_item(LVITEMA* out) {
    if (out == nullptr || !valid(out->iItem) || out->iSubItem < 0) return FALSE;
    if (out->mask & LVIF_TEXT)
        copy_text(cell_text(out->iItem, out->iSubItem), out->pszText, out->cchTextMax);
    // Fetching the text may have run the parent's code, so the row has to be found valid again
    // before the rest is read.
    if (!valid(out->iItem)) return FALSE;
    const Item& item = *items_[static_cast<size_t>(out->iItem)];
    if (out->mask & LVIF_STATE) out->state = item.state & out->stateMask;
    if (out->iSubItem != 0) return TRUE;
    if (out->mask & LVIF_PARAM) out->lParam = item.param;
    if (out->mask & LVIF_IMAGE) out->iImage = item.image;
    if (out->mask & LVIF_INDENT) out->iIndent = item.indent;
    return TRUE;
}

// Works on a copy, because the caller's structure is const and its mask and iItem need not be set;
// the subitem and the text are taken from it.
LRESULT ListView::set_item_text(int i, const LVITEMA* in) {
    if (in == nullptr) return FALSE;
    LVITEMA item = *in;
    item.mask = LVIF_TEXT;
    item.iItem = i;
    return set_item(&item);
}

// Returns the number of characters copied, not the full length: "hello" into a buffer of 4 gives
// "hel" and 3. Without a buffer the answer is 0.
LRESULT ListView::get_item_text(int i, LVITEMA* out) {
    if (out == nullptr || !valid(i) || out->iSubItem < 0) return 0;
    std::string text = cell_text(i, out->iSubItem);
    if (out->pszText == nullptr || out->cchTextMax <= 0) return 0;
    copy_text(text, out->pszText, out->cchTextMax);
    return static_cast<LRESULT>(std::strlen(out->pszText));
}

// Item -1 is every row; the focus can be taken from all but given to none,
// nor the selection to all of a single-selection list.
LRESULT ListView::set_item_state(int i, const LVITEMA* in) {
    if (in == nullptr) return FALSE;
    if (i != -1) return valid(i) && change_state(i, in->state, in->stateMask) ? TRUE : FALSE;
    UINT mask = in->stateMask;
    UINT state = in->state;
    if (state & LVIS_FOCUSED) mask &= ~LVIS_FOCUSED;
    if ((state & LVIS_SELECTED) && single_selection()) mask &= ~LVIS_SELECTED;
    bool all = true;
    for (int k = 0; k < count(); ++k)
        all = change_state(k, state, mask) && all;
    return all ? TRUE : FALSE;
}

LRESULT ListView::next_item(int start, UINT flags) const {
    UINT wanted = 0;
    if (flags & LVNI_FOCUSED) wanted |= LVIS_FOCUSED;
    if (flags & LVNI_SELECTED) wanted |= LVIS_SELECTED;
    if (flags & LVNI_CUT) wanted |= LVIS_CUT;
    if (flags & LVNI_DROPHILITED) wanted |= LVIS_DROPHILITED;
    // In report view the row above or below is the one before or after.
    int step = (flags & (LVNI_ABOVE | LVNI_TOLEFT)) ? -1 : 1;
    if ((flags & (LVNI_TOLEFT | LVNI_TORIGHT)) && !(flags & (LVNI_ABOVE | LVNI_BELOW))) return -1;
    int i = start;
    if (i < -1 || i >= count()) i = -1;
    if (i == -1 && step < 0) return -1;
    if (wanted & LVIS_FOCUSED) {
        bool ahead = step > 0 ? focus_ > i : focus_ >= 0 && focus_ < i;
        if (!ahead || (items_[static_cast<size_t>(focus_)]->state & wanted) != wanted) return -1;
        return focus_;
    }
    if ((wanted & LVIS_SELECTED) && selected_ == 0) return -1;
    for (i += step; i >= 0 && i < count(); i += step)
        if ((items_[static_cast<size_t>(i)]->state & wanted) == wanted) return i;
    return -1;
}

// Starts with the row after start. In a list of 5 with start 2 it looks at 3 and 4, and with
// LVFI_WRAP at 3, 4, 0, 1 and then 2 itself. LVFI_PARAM takes precedence over the text; texts are
// compared without regard to case.
LRESULT ListView::find_item(int start, const LVFINDINFOA* info) {
    if (info == nullptr || count() == 0) return -1;
    int from = start < -1 || start >= count() ? -1 : start;
    int n = count();
    int span = (info->flags & LVFI_WRAP) ? n : n - (from + 1);
    std::string wanted = (info->flags & (LVFI_STRING | LVFI_PARTIAL)) && info->psz != nullptr
                             ? std::string(info->psz)
                             : std::string{};
    for (int k = 1; k <= span; ++k) {
        int i = (from + k) % n;
        if (info->flags & LVFI_PARAM) {
            if (items_[static_cast<size_t>(i)]->param == info->lParam) return i;
            continue;
        }
        if (!(info->flags & (LVFI_STRING | LVFI_PARTIAL))) continue;
        std::string text = cell_text(i, 0);
        // Getting a callback text can shorten the list; the search ends rather than go on with an
        // index that is no longer there.
        if (!valid(i)) return -1;
        bool match = (info->flags & LVFI_PARTIAL) ? starts_with_case(text, wanted)
                                                  : case_compare(text, wanted) == 0;
        if (match) return i;
    }
    return -1;
}

LRESULT ListView::sort_items(PFNLVCOMPARE compare, LPARAM data) {
    if (compare == nullptr) return FALSE;
    std::vector<std::unique_ptr<Item>> sorted = std::move(items_);
    items_.clear();
    focus_ = -1;
    selected_ = 0;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const std::unique_ptr<Item>& a, const std::unique_ptr<Item>& b) {
                         return compare(a->param, b->param, data) < 0;
                     });
    // The comparison may have inserted rows of its own: they stay after.
    for (auto& extra : items_)
        sorted.push_back(std::move(extra));
    items_ = std::move(sorted);
    ++generation_;
    recount_states();
    mark_ = -1;
    invalidate_all();
    return TRUE;
}

// States -----------------------------------------------------------------

// Every change of a row's state goes through here, so that the kept
// focus and count follow.
void ListView::store_state(int i, UINT fresh) {
    Item& item = *items_[static_cast<size_t>(i)];
    UINT old = item.state;
    item.state = fresh;
    if ((old ^ fresh) & LVIS_SELECTED) selected_ += (fresh & LVIS_SELECTED) ? 1 : -1;
    if ((old ^ fresh) & LVIS_FOCUSED) {
        if (fresh & LVIS_FOCUSED)
            focus_ = i;
        else if (focus_ == i)
            focus_ = -1;
    }
}

// After the rows were reordered as a whole.
void ListView::recount_states() {
    focus_ = -1;
    selected_ = 0;
    for (int i = 0; i < count(); ++i) {
        UINT state = items_[static_cast<size_t>(i)]->state;
        if ((state & LVIS_FOCUSED) && focus_ < 0) focus_ = i;
        if (state & LVIS_SELECTED) ++selected_;
    }
}

// The parent may refuse the change, or change the list while it is asked:
// the row is found again by its record before the change is made.
bool ListView::change_state(int i, UINT state, UINT mask) {
    if (!valid(i)) return false;
    Item* item = items_[static_cast<size_t>(i)].get();
    UINT old = item->state;
    UINT fresh = (old & ~mask) | (state & mask);
    if (fresh == old) return true;
    unsigned before = generation_;
    if (notify_item(LVN_ITEMCHANGING, i, fresh, old, LVIF_STATE, item->param)) return false;
    auto locate = [&] {
        if (before == generation_) return valid(i);
        auto it = std::find_if(items_.begin(), items_.end(),
                               [&](const std::unique_ptr<Item>& p) { return p.get() == item; });
        if (it == items_.end()) return false;
        i = static_cast<int>(it - items_.begin());
        before = generation_;
        return true;
    };
    if (!locate()) return false;
    UINT gained = fresh & ~old;
    bool kept_elsewhere = false;
    if ((gained & LVIS_FOCUSED) && focus_ >= 0 && focus_ != i) {
        // Two rows never hold the focus: if the other keeps it, this one
        // goes without.
        if (!change_state(focus_, 0, LVIS_FOCUSED)) {
            mask &= ~LVIS_FOCUSED;
            kept_elsewhere = true;
        }
        if (!locate()) return false;
    }
    if ((gained & LVIS_SELECTED) && single_selection() && selected_ > 0) {
        for (int k = 0; k < count(); ++k) {
            if (k == i || !(items_[static_cast<size_t>(k)]->state & LVIS_SELECTED)) continue;
            change_state(k, 0, LVIS_SELECTED);
            if (!locate()) return false;
        }
    }
    old = item->state;
    fresh = (old & ~mask) | (state & mask);
    if (fresh == old) return !kept_elsewhere;
    store_state(i, fresh);
    invalidate_rows(i, i);
    notify_item(LVN_ITEMCHANGED, i, fresh, old, LVIF_STATE, item->param);
    return true;
}

void ListView::deselect_all(int except) {
    for (int k = 0; k < count() && selected_ > 0; ++k)
        if (k != except && (items_[static_cast<size_t>(k)]->state & LVIS_SELECTED))
            change_state(k, 0, LVIS_SELECTED);
}

// The old row gives up the focus, then every other row its selection, then
// the row takes both.
void ListView::select_only(int i) {
    if (!valid(i)) return;
    Item* item = items_[static_cast<size_t>(i)].get();
    int f = focused();
    if (f >= 0 && f != i) change_state(f, 0, LVIS_FOCUSED);
    auto it = std::find_if(items_.begin(), items_.end(),
                           [&](const std::unique_ptr<Item>& p) { return p.get() == item; });
    if (it == items_.end()) return;
    i = static_cast<int>(it - items_.begin());
    deselect_all(i);
    it = std::find_if(items_.begin(), items_.end(),
                      [&](const std::unique_ptr<Item>& p) { return p.get() == item; });
    if (it == items_.end()) return;
    i = static_cast<int>(it - items_.begin());
    change_state(i, selection_bits, selection_bits);
    mark_ = i;
}

void ListView::toggle_check(int i) {
    if (!valid(i)) return;
    // The state image index starts at bit 12: 0x2000 >> 12 is 2, a ticked box. Rows with another
    // image, or with none, do not toggle.
    UINT image = (items_[static_cast<size_t>(i)]->state & LVIS_STATEIMAGEMASK) >> 12;
    if (image != 1 && image != 2) return;
    change_state(i, INDEXTOSTATEIMAGEMASK(image == 1 ? 2 : 1), LVIS_STATEIMAGEMASK);
}

// Columns ----------------------------------------------------------------

LRESULT ListView::insert_column(int at, const LVCOLUMNA* in) {
    if (in == nullptr || at < 0) return -1;
    at = std::min(at, static_cast<int>(columns_.size()));
    Column c;
    c.subitem = at;
    if (in->mask & LVCF_FMT) c.format = in->fmt;
    if (in->mask & LVCF_WIDTH) c.width = std::max(0, in->cx);
    if ((in->mask & LVCF_TEXT) && in->pszText != nullptr && in->pszText != LPSTR_TEXTCALLBACKA)
        c.text = in->pszText;
    if (in->mask & LVCF_SUBITEM) c.subitem = std::max(0, in->iSubItem);
    if (in->mask & LVCF_IMAGE) c.image = in->iImage;
    // The first column is always left-aligned.
    if (at == 0) c.format &= ~LVCFMT_JUSTIFYMASK;
    columns_.insert(columns_.begin() + at, c);
    HDITEMA hd{};
    hd.mask = HDI_TEXT | HDI_FORMAT | HDI_WIDTH | HDI_LPARAM;
    hd.pszText = const_cast<LPSTR>(c.text.c_str());
    hd.fmt = header_format(c.format);
    hd.cxy = c.width;
    hd.lParam = c.subitem;
    SendMessageA(header_, HDM_INSERTITEMA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&hd));
    layout();
    invalidate_all();
    return at;
}

// Gathers for the header only what the mask names, then sends it in one message. A change of
// subitem or image concerns the list alone and sends none.
LRESULT ListView::set_column(int at, const LVCOLUMNA* in) {
    if (in == nullptr || at < 0 || at >= static_cast<int>(columns_.size())) return FALSE;
    Column& c = columns_[static_cast<size_t>(at)];
    HDITEMA hd{};
    if (in->mask & LVCF_FMT) {
        c.format = at == 0 ? in->fmt & ~LVCFMT_JUSTIFYMASK : in->fmt;
        hd.mask |= HDI_FORMAT;
        hd.fmt = header_format(c.format);
    }
    if ((in->mask & LVCF_TEXT) && in->pszText != LPSTR_TEXTCALLBACKA) {
        c.text = in->pszText != nullptr ? in->pszText : "";
        hd.mask |= HDI_TEXT;
        hd.pszText = const_cast<LPSTR>(c.text.c_str());
    }
    if (in->mask & LVCF_SUBITEM) c.subitem = std::max(0, in->iSubItem);
    if (in->mask & LVCF_IMAGE) c.image = in->iImage;
    if (in->mask & LVCF_WIDTH) {
        hd.mask |= HDI_WIDTH;
        hd.cxy = std::max(0, in->cx);
    }
    if (hd.mask != 0 && !SendMessageA(header_, HDM_SETITEMA, static_cast<WPARAM>(at),
                                      reinterpret_cast<LPARAM>(&hd)))
        return FALSE;
    // The width is stored once the header has agreed. The index is checked again and c is not used
    // here, because the header's notifications reach the parent, who may have changed the columns.
    if (in->mask & LVCF_WIDTH && at < static_cast<int>(columns_.size()))
        columns_[static_cast<size_t>(at)].width = std::max(0, in->cx);
    layout();
    invalidate_all();
    return TRUE;
}

LRESULT ListView::get_column(int at, LVCOLUMNA* out) const {
    if (out == nullptr || at < 0 || at >= static_cast<int>(columns_.size())) return FALSE;
    const Column& c = columns_[static_cast<size_t>(at)];
    if (out->mask & LVCF_FMT) out->fmt = c.format;
    if (out->mask & LVCF_WIDTH) out->cx = c.width;
    if (out->mask & LVCF_TEXT) copy_text(c.text, out->pszText, out->cchTextMax);
    if (out->mask & LVCF_SUBITEM) out->iSubItem = c.subitem;
    if (out->mask & LVCF_IMAGE) out->iImage = c.image;
    if (out->mask & LVCF_ORDER) out->iOrder = at;
    return TRUE;
}

// The list's column goes first, then the header's, and the layout last, since it needs the new
// total width and may have to reduce scroll_x_.
LRESULT ListView::delete_column(int at) {
    if (at < 0 || at >= static_cast<int>(columns_.size())) return FALSE;
    columns_.erase(columns_.begin() + at);
    SendMessageA(header_, HDM_DELETEITEM, static_cast<WPARAM>(at), 0);
    layout();
    invalidate_all();
    return TRUE;
}

// The widest text of the column and its margins; with the header, its
// caption too, and the last column reaches the right edge.
int ListView::fitting_width(int at, bool with_header) {
    const Column& c = columns_[static_cast<size_t>(at)];
    int subitem = at == 0 ? 0 : c.subitem;
    int widest = 0;
    for (int i = 0; i < count(); ++i) {
        int w = text_width(cell_text(i, subitem));
        if (at == 0)
            w += label_left(*items_[static_cast<size_t>(i)]) + 2 * label_margin;
        else
            w += 2 * cell_margin;
        widest = std::max(widest, w);
    }
    if (with_header) {
        widest = std::max(widest, text_width(c.text) + 2 * cell_margin);
        // column_left plus scroll_x_ is the column's place in the unscrolled content. A last
        // column starting at 220 in a client area of 300 gets at least 80.
        if (at == static_cast<int>(columns_.size()) - 1)
            widest =
                std::max(widest, static_cast<int>(client().right) - (column_left(at) + scroll_x_));
    }
    return widest;
}

// The two LVSCW values are negative and are replaced by a measured width before the clamping at 0.
// The change then goes through set_column, so the header stays in step.
LRESULT ListView::set_column_width(int at, int width) {
    if (at < 0 || at >= static_cast<int>(columns_.size())) return FALSE;
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER)
        width = fitting_width(at, width == LVSCW_AUTOSIZE_USEHEADER);
    LVCOLUMNA c{};
    c.mask = LVCF_WIDTH;
    c.cx = std::max(0, width);
    return set_column(at, &c);
}

// A mask of 0 means all bits; otherwise the bits outside it keep their value. Returns the style
// from before.
LRESULT ListView::set_extended_style(DWORD mask, DWORD wanted) {
    DWORD old = ex_style_;
    DWORD m = mask != 0 ? mask : 0xFFFFFFFFu;
    ex_style_ = (old & ~m) | (wanted & m);
    if (ex_style_ == old) return old;
    // Switching the boxes on gives an empty box to the rows without a state image; rows that have
    // one keep it. This is written directly, with no notification for each row.
    if ((ex_style_ & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES)) {
        for (auto& item : items_)
            if ((item->state & LVIS_STATEIMAGEMASK) == 0) item->state |= INDEXTOSTATEIMAGEMASK(1);
    }
    measure();
    layout();
    invalidate_all();
    return old;
}

// Input ------------------------------------------------------------------

void ListView::move_to(int target, bool focus_only) {
    if (!valid(target)) return;
    if (focus_only) {
        change_state(target, LVIS_FOCUSED, LVIS_FOCUSED);
        mark_ = target;
    } else {
        select_only(target);
    }
    ensure_visible(target, false);
}

// The parent is told first. The count, the focus and the page are read after that, because its
// handler may have changed the rows. Moving keys set a target for the common end of the method;
// the others finish in their own case.
void ListView::key_down(WPARAM vk) {
    NMLVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(vk);
    nm.flags = 0;
    send_notify(nm.hdr, LVN_KEYDOWN);
    if (!IsWindow(hwnd_)) return;
    bool control = GetKeyState(VK_CONTROL) < 0;
    int n = count();
    int f = focused();
    int page = std::max(1, per_page());
    int target = -1;
    switch (vk) {
    case VK_UP: target = f < 0 ? 0 : std::max(0, f - 1); break;
    case VK_DOWN: target = f < 0 ? 0 : std::min(n - 1, f + 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    case VK_PRIOR:
        // First to the top of the page, then a page up.
        if (f < 0 || f > top_)
            target = std::min(top_, n - 1);
        else
            target = std::max(0, f - std::max(1, page - 1));
        break;
    case VK_NEXT: {
        int bottom = std::min(n - 1, top_ + page - 1);
        // The mirror of the case above: with top_ 20 and a page of 10, the focus goes from 25 to
        // 29, the last whole row, and from there to 38, or to the last row if that comes sooner.
        if (f < 0 || f < bottom)
            target = bottom;
        else
            target = std::min(n - 1, f + std::max(1, page - 1));
        break;
    }
    case VK_LEFT: scroll_to(top_, scroll_x_ - char_width_); return;
    case VK_RIGHT: scroll_to(top_, scroll_x_ + char_width_); return;
    case VK_SPACE:
        if (f < 0) return;
        // With check boxes Space belongs to the box. Without them Ctrl+Space switches the
        // selection of the focused row, and plain Space selects that row alone.
        if (check_boxes())
            toggle_check(f);
        else if (control && !single_selection())
            change_state(
                f, (items_[static_cast<size_t>(f)]->state & LVIS_SELECTED) ? 0 : LVIS_SELECTED,
                LVIS_SELECTED);
        else
            select_only(f);
        return;
    case VK_RETURN: {
        NMHDR hdr{};
        send_notify(hdr, NM_RETURN);
        int now = focused();
        if (now >= 0 && IsWindow(hwnd_)) {
            Hit hit;
            hit.item = now;
            hit.column = 0;
            notify_activate(LVN_ITEMACTIVATE, hit, POINT{}, 0);
        }
        return;
    }
    default: return;
    }
    if (n == 0) return;
    // Moving by key ends a search, so the next letter typed begins a new one from the new row.
    search_.clear();
    move_to(target, control);
}

// Typing goes to the next row whose label starts with what was typed in
// quick succession; the same letter again goes on to the next such row.
void ListView::character(WPARAM ch) {
    auto c = static_cast<unsigned char>(ch);
    if (c < ' ') return;
    DWORD now = GetTickCount();
    if (now - search_tick_ > search_timeout) search_.clear();
    search_tick_ = now;
    if (c == ' ' && search_.empty()) return; // Space was the key's own work
    std::string letter = typed_.take(c);
    if (letter.empty()) return; // the rest of its bytes are to come
    search_ += letter;
    int n = count();
    if (n == 0) return;
    // The same letter again and again steps through the rows it starts;
    // a letter may be several bytes of the code page.
    const std::string first = search_.substr(0, code_page::char_length(search_, 0));
    bool one_letter = search_.size() % first.size() == 0;
    for (size_t at = 0; one_letter && at < search_.size(); at += first.size())
        one_letter = case_compare(search_.substr(at, first.size()), first) == 0;
    std::string prefix = one_letter ? first : search_;
    int f = focused();
    int start = one_letter ? f + 1 : std::max(f, 0);
    for (int k = 0; k < n; ++k) {
        int i = (start + k) % n;
        if (!starts_with_case(cell_text(i, 0), prefix)) continue;
        move_to(i, false);
        return;
    }
}

void ListView::button_down(POINT at, WPARAM keys, bool right, bool double_click) {
    if (GetFocus() != hwnd_) SetFocus(hwnd_);
    if (!IsWindow(hwnd_)) return;
    search_.clear();
    // Done after the focus has been taken, because NM_SETFOCUS lets the parent change the rows
    // under the pointer.
    Hit hit = hit_test(at, false);
    bool control = (keys & MK_CONTROL) != 0;
    bool shift = (keys & MK_SHIFT) != 0;
    UINT key_flags = (control ? LVKF_CONTROL : 0) | (shift ? LVKF_SHIFT : 0) |
                     (GetKeyState(VK_MENU) < 0 ? LVKF_ALT : 0);
    bool on_box = !right && hit.item >= 0 && (hit.flags & LVHT_ONITEMSTATEICON) && check_boxes();
    if (on_box) {
        toggle_check(hit.item);
    } else if (hit.item >= 0) {
        bool selected = (items_[static_cast<size_t>(hit.item)]->state & LVIS_SELECTED) != 0;
        // A right press on a selected row leaves the selection whole, so a context menu can apply
        // to all the selected rows.
        if (right && selected)
            change_state(hit.item, LVIS_FOCUSED, LVIS_FOCUSED);
        else if (!right && control && !single_selection())
            change_state(hit.item, selected ? LVIS_FOCUSED : selection_bits, selection_bits);
        else
            select_only(hit.item);
    } else if (!control && !shift) {
        deselect_all(-1);
    }
    if (!IsWindow(hwnd_)) return;
    // No press is recorded for the second press of a double click, so its release sends no further
    // NM_CLICK.
    if (double_click) {
        press_ = Press{};
        notify_activate(right ? NM_RDBLCLK : NM_DBLCLK, hit, at, key_flags);
        if (!right && !on_box && valid(hit.item) && IsWindow(hwnd_))
            notify_activate(LVN_ITEMACTIVATE, hit, at, key_flags);
        return;
    }
    press_.kind = right ? Press::right : Press::left;
    press_.hit = hit;
    press_.at = at;
    press_.keys = key_flags;
    // With the mouse captured the release arrives here even when it happens outside the window.
    SetCapture(hwnd_);
}

// Moving away with the button held starts a drag of the row: no click.
void ListView::mouse_move(POINT at) {
    if (press_.kind == Press::none) return;
    // A small tremble is still a click. Where the system's drag distance is 4, a move of 4 pixels
    // is let pass and one of 5 starts the drag.
    if (std::abs(at.x - press_.at.x) <= GetSystemMetrics(SM_CXDRAG) &&
        std::abs(at.y - press_.at.y) <= GetSystemMetrics(SM_CYDRAG))
        return;
    // Copied first, because ReleaseCapture sends WM_CAPTURECHANGED, which empties press_. From
    // here on the release finds no press and sends no click, also when the press was on a box or
    // on no row and no drag is reported.
    Press p = press_;
    press_ = Press{};
    ReleaseCapture();
    bool on_box = (p.hit.flags & LVHT_ONITEMSTATEICON) && check_boxes();
    if (valid(p.hit.item) && !on_box)
        notify_item(p.kind == Press::left ? LVN_BEGINDRAG : LVN_BEGINRDRAG, p.hit.item, 0, 0, 0,
                    items_[static_cast<size_t>(p.hit.item)]->param, p.at);
}

// The click is told at the release, for the row pressed; a right click
// then asks for the context menu unless the parent answered NM_RCLICK.
void ListView::button_up(POINT at, bool right) {
    // Ignores a release without its press: after a drag, after a double click, or when the other
    // button was pressed last.
    if (press_.kind != (right ? Press::right : Press::left)) return;
    Press p = press_;
    press_ = Press{};
    ReleaseCapture();
    if (!right) {
        notify_activate(NM_CLICK, p.hit, p.at, p.keys);
        return;
    }
    if (notify_activate(NM_RCLICK, p.hit, p.at, p.keys) || !IsWindow(hwnd_)) return;
    // The menu is asked for at the point of release, in screen coordinates as WM_CONTEXTMENU wants
    // them, while NM_RCLICK carries the point of the press.
    POINT screen = at;
    ClientToScreen(hwnd_, &screen);
    SendMessageA(hwnd_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd_),
                 MAKELPARAM(screen.x, screen.y));
}

// Computes a wish only; scroll_to does the clamping, so stepping above the first row or past the
// last page does no harm.
void ListView::vertical_scroll(WPARAM wp) {
    int page = std::max(1, per_page());
    int top = top_;
    switch (LOWORD(wp)) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = max_top(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        top = HIWORD(wp);
        // The word of wParam runs out past 65535 rows.
        if (count() > 0xFFFF) {
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_TRACKPOS;
            if (GetScrollInfo(hwnd_, SB_VERT, &si)) top = si.nTrackPos;
        }
        break;
    }
    default: return;
    }
    scroll_to(top, scroll_x_);
}

void ListView::horizontal_scroll(WPARAM wp) {
    int x = scroll_x_;
    int page = std::max(1, static_cast<int>(client().right));
    switch (LOWORD(wp)) {
    case SB_LINELEFT: x -= char_width_; break;
    case SB_LINERIGHT: x += char_width_; break;
    case SB_PAGELEFT: x -= page; break;
    case SB_PAGERIGHT: x += page; break;
    case SB_LEFT: x = 0; break;
    case SB_RIGHT: x = max_scroll_x(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: x = HIWORD(wp); break;
    default: return;
    }
    scroll_to(top_, x);
}

// Wheels with fine steps send less than WHEEL_DELTA (120) at a time. Three messages of 50 add up
// to 150: one notch scrolls 3 rows and 30 are kept. Turning forward is positive and moves towards
// the top.
void ListView::wheel(WPARAM wp) {
    wheel_rest_ += GET_WHEEL_DELTA_WPARAM(wp);
    int notches = wheel_rest_ / WHEEL_DELTA;
    if (notches == 0) return;
    wheel_rest_ -= notches * WHEEL_DELTA;
    scroll_to(top_ - notches * wheel_lines, scroll_x_);
}

// Only the visible rows that are selected or focused look different with and without the focus, so
// no others are repainted. A press is dropped on losing the focus and can then become neither
// click nor drag.
void ListView::focus_changed(bool gained) {
    has_focus_ = gained;
    if (!gained && press_.kind != Press::none) {
        press_ = Press{};
        if (GetCapture() == hwnd_) ReleaseCapture();
    }
    int last = std::min(count(), top_ + per_page() + 1);
    for (int i = top_; i < last; ++i)
        if (items_[static_cast<size_t>(i)]->state & selection_bits) invalidate_rows(i, i);
    NMHDR hdr{};
    send_notify(hdr, gained ? NM_SETFOCUS : NM_KILLFOCUS);
}

// Painting ---------------------------------------------------------------

void ListView::invalidate_rows(int first, int last) {
    if (!redraw_) return;
    first = std::max(first, top_);
    last = std::min(last, top_ + per_page() + 1);
    if (first > last) return;
    RECT c = client();
    RECT r{0, std::max<int>(header_height_, row_top(first)), c.right,
           std::min<int>(c.bottom, row_top(last + 1))};
    if (r.bottom > r.top) InvalidateRect(hwnd_, &r, FALSE);
}

void ListView::invalidate_all() {
    if (!redraw_) return;
    RECT c = client();
    RECT r{0, header_height_, c.right, c.bottom};
    if (r.bottom > r.top) InvalidateRect(hwnd_, &r, FALSE);
}

// Paints from back to front: the row's background, the highlight, the first column, the other
// columns, and the focus rectangle last so that nothing covers it. Callback texts are asked for
// here, and so only for rows that need painting.
void ListView::paint_row(HDC dc, int i, const RECT& area, bool enabled) {
    const Item& item = *items_[static_cast<size_t>(i)];
    RECT row{area.left, row_top(i), area.right, row_top(i) + row_height_};
    style_painter::ListColours plain = style_painter::list_colours(enabled);
    if (background_ != CLR_DEFAULT && background_ != CLR_NONE) plain.background = background_;
    if (text_colour_ != CLR_DEFAULT && enabled) plain.text = text_colour_;
    HBRUSH back = CreateSolidBrush(plain.background);
    FillRect(dc, &row, back);
    DeleteObject(back);
    if (columns_.empty()) return;

    int left = column_left(0);
    int first_right = left + columns_[0].width;
    int label = left + label_left(item);
    std::string text = cell_text(i, 0);
    // A selected row looks unselected while the list has no focus, unless LVS_SHOWSELALWAYS is
    // set, and in a disabled list in any case. Its state is not touched.
    bool selected =
        (item.state & LVIS_SELECTED) && enabled && (has_focus_ || (style() & LVS_SHOWSELALWAYS));
    style_painter::ListColours chosen = style_painter::list_selection_colours(has_focus_);
    RECT highlight{label, row.top, full_row() ? left + total_width() : first_right, row.bottom};
    if (!full_row())
        highlight.right = std::min<LONG>(first_right, label + text_width(text) + 2 * label_margin);
    // In a column narrower than its indent the right edge would lie left of the label; the
    // highlight is then empty.
    if (highlight.right < highlight.left) highlight.right = highlight.left;
    bool own_text_background = text_background_ != CLR_DEFAULT && text_background_ != CLR_NONE;
    if (selected) {
        HBRUSH b = CreateSolidBrush(chosen.background);
        FillRect(dc, &highlight, b);
        DeleteObject(b);
    }

    // The first column: the box, then the label.
    int saved = SaveDC(dc);
    // Keeps the box and the label of a narrow first column from running into the second. The saved
    // DC brings back the old clipping afterwards.
    IntersectClipRect(dc, left, row.top, first_right, row.bottom);
    UINT image = (item.state & LVIS_STATEIMAGEMASK) >> 12;
    if (check_boxes() && (image == 1 || image == 2)) {
        int box_left = left + item.indent * indent_width + label_margin +
                       (state_image_size - style_painter::check_box_size + 1) / 2;
        int box_top = row.top + (row_height_ - style_painter::check_box_size) / 2;
        RECT box{box_left, box_top, box_left + style_painter::check_box_size,
                 box_top + style_painter::check_box_size};
        style_painter::paint_check_box(dc, box, image == 2 ? BST_CHECKED : BST_UNCHECKED, false,
                                       enabled);
    }
    if (own_text_background && !selected) {
        RECT behind{label, row.top, first_right, row.bottom};
        HBRUSH b = CreateSolidBrush(text_background_);
        FillRect(dc, &behind, b);
        DeleteObject(b);
    }
    style_painter::paint_list_text(
        dc, RECT{label + label_margin, row.top, first_right - label_margin, row.bottom}, text,
        DT_LEFT, selected ? chosen.text : plain.text);
    RestoreDC(dc, saved);

    int x = first_right;
    // Stops at the first column right of the area to paint. x moves on before the hidden columns
    // to the left are skipped, so the next column still starts at the right place.
    for (size_t k = 1; k < columns_.size() && x < area.right; ++k) {
        const Column& c = columns_[k];
        RECT cell{x, row.top, x + c.width, row.bottom};
        x = cell.right;
        if (cell.right <= area.left || c.width <= 0) continue;
        // The text background is left out where the full-row highlight already lies, or it would
        // cover it.
        if (own_text_background && !(selected && full_row())) {
            HBRUSH b = CreateSolidBrush(text_background_);
            FillRect(dc, &cell, b);
            DeleteObject(b);
        }
        std::string sub = cell_text(i, c.subitem);
        if (!valid(i)) return;
        style_painter::paint_list_text(
            dc, RECT{cell.left + cell_margin, cell.top, cell.right - cell_margin, cell.bottom}, sub,
            align_of(c.format), selected && full_row() ? chosen.text : plain.text);
    }
    if ((item.state & LVIS_FOCUSED) && has_focus_) style_painter::paint_list_focus(dc, highlight);
}

void ListView::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    if (dc == nullptr) return;
    // BeginPaint and EndPaint still run, since otherwise Windows would keep sending WM_PAINT. What
    // is missed here is painted when WM_SETREDRAW invalidates the window.
    if (!redraw_) {
        EndPaint(hwnd_, &ps);
        return;
    }
    RECT c = client();
    RECT items_area{0, header_height_, c.right, c.bottom};
    RECT area;
    if (!IntersectRect(&area, &items_area, &ps.rcPaint)) {
        EndPaint(hwnd_, &ps);
        return;
    }
    HGDIOBJ old_font = SelectObject(dc, font());
    bool enabled = IsWindowEnabled(hwnd_) != FALSE;
    // first rounds down and end rounds up, so rows touched only in part are painted too. With a
    // header of 20 and rows of 17, an area from 40 to 60 gives top_ + 20 / 17 = top_ + 1 and top_
    // + 56 / 17 = top_ + 3: two rows.
    int first = top_ + (area.top - header_height_) / row_height_;
    int end =
        std::min(count(), top_ + (area.bottom - header_height_ + row_height_ - 1) / row_height_);
    for (int i = first; i < end; ++i)
        paint_row(dc, i, area, enabled);
    // The space under the last row is filled separately. The background is not erased beforehand,
    // so rows and rest together have to cover the whole area.
    int rows_bottom = std::max<int>(area.top, row_top(std::max(first, end)));
    if (rows_bottom < area.bottom) {
        style_painter::ListColours plain = style_painter::list_colours(enabled);
        if (background_ != CLR_DEFAULT && background_ != CLR_NONE) plain.background = background_;
        RECT rest{area.left, rows_bottom, area.right, area.bottom};
        HBRUSH b = CreateSolidBrush(plain.background);
        FillRect(dc, &rest, b);
        DeleteObject(b);
    }
    // Drawn after the rows, since they would cover it. The lines go on below the last row, at each
    // row's last pixel line and each column's last pixel.
    if (ex_style_ & LVS_EX_GRIDLINES) {
        HBRUSH grid = CreateSolidBrush(style_painter::list_grid_colour());
        for (int y = header_height_ + row_height_ - 1; y < area.bottom; y += row_height_) {
            if (y < area.top) continue;
            RECT line{area.left, y, area.right, y + 1};
            FillRect(dc, &line, grid);
        }
        int x = -scroll_x_;
        for (const Column& col : columns_) {
            x += col.width;
            RECT line{x - 1, area.top, x, area.bottom};
            if (line.right > area.left && line.left < area.right) FillRect(dc, &line, grid);
        }
        DeleteObject(grid);
    }
    SelectObject(dc, old_font);
    EndPaint(hwnd_, &ps);
}

// Messages ---------------------------------------------------------------

LRESULT ListView::message(UINT msg, WPARAM wp, LPARAM lp) {
    POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    switch (msg) {
    case WM_CREATE: {
        DWORD s = style();
        DWORD header_style =
            WS_CHILD | HDS_HORZ | HDS_FULLDRAG | ((s & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS);
        header_ = CreateWindowExA(
            0, WC_HEADERA, "", header_style, 0, 0, 0, 0, hwnd_, nullptr,
            reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hwnd_, GWLP_HINSTANCE)), nullptr);
        if (header_ == nullptr) return -1;
        SendMessageA(header_, WM_SETFONT, reinterpret_cast<WPARAM>(font()), FALSE);
        measure();
        layout();
        return 0;
    }
    case WM_DESTROY: delete_all(); return DefWindowProcA(hwnd_, msg, wp, lp);
    case WM_SIZE:
        layout();
        invalidate_all();
        return 0;
    case WM_PAINT: paint(); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wp);
        SendMessageA(header_, WM_SETFONT, reinterpret_cast<WPARAM>(font()), LOWORD(lp));
        measure();
        layout();
        if (LOWORD(lp)) InvalidateRect(hwnd_, nullptr, FALSE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_SETREDRAW:
        redraw_ = wp != FALSE;
        if (redraw_) {
            layout();
            InvalidateRect(hwnd_, nullptr, TRUE);
        }
        return 0;
    case WM_STYLECHANGED:
        if (static_cast<int>(wp) == GWL_STYLE) {
            DWORD hs = static_cast<DWORD>(GetWindowLongA(header_, GWL_STYLE));
            DWORD fresh = (style() & LVS_NOSORTHEADER) ? hs & ~HDS_BUTTONS : hs | HDS_BUTTONS;
            if (fresh != hs) SetWindowLongA(header_, GWL_STYLE, static_cast<LONG>(fresh));
            layout();
            InvalidateRect(hwnd_, nullptr, FALSE);
        }
        return 0;
    case WM_ENABLE:
        EnableWindow(header_, wp != FALSE);
        InvalidateRect(hwnd_, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: focus_changed(true); return 0;
    case WM_KILLFOCUS: focus_changed(false); return 0;
    case WM_KEYDOWN: key_down(wp); return 0;
    case WM_CHAR: character(wp); return 0;
    case WM_LBUTTONDOWN: button_down(at, wp, false, false); return 0;
    case WM_LBUTTONDBLCLK: button_down(at, wp, false, true); return 0;
    case WM_RBUTTONDOWN: button_down(at, wp, true, false); return 0;
    case WM_RBUTTONDBLCLK: button_down(at, wp, true, true); return 0;
    case WM_MOUSEMOVE: mouse_move(at); return 0;
    case WM_LBUTTONUP: button_up(at, false); return 0;
    case WM_RBUTTONUP: button_up(at, true); return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lp) != hwnd_) press_ = Press{};
        return 0;
    case WM_VSCROLL: vertical_scroll(wp); return 0;
    case WM_HSCROLL: horizontal_scroll(wp); return 0;
    case WM_MOUSEWHEEL: wheel(wp); return 0;
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        if (hdr != nullptr && hdr->hwndFrom == header_)
            return notify_header(reinterpret_cast<NMHEADERA*>(lp));
        return 0;
    }

    case LVM_GETBKCOLOR:
        return background_ == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : background_;
    case LVM_SETBKCOLOR:
        background_ = static_cast<COLORREF>(lp);
        invalidate_all();
        return TRUE;
    case LVM_GETTEXTCOLOR:
        return text_colour_ == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : text_colour_;
    case LVM_SETTEXTCOLOR:
        text_colour_ = static_cast<COLORREF>(lp);
        invalidate_all();
        return TRUE;
    case LVM_GETTEXTBKCOLOR:
        return text_background_ == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : text_background_;
    case LVM_SETTEXTBKCOLOR:
        text_background_ = static_cast<COLORREF>(lp);
        invalidate_all();
        return TRUE;
    case LVM_GETIMAGELIST: return wp <= LVSIL_STATE ? image_lists_[wp] : 0;
    case LVM_SETIMAGELIST: {
        if (wp > LVSIL_STATE) return 0;
        LPARAM old = image_lists_[wp];
        image_lists_[wp] = lp;
        measure();
        layout();
        invalidate_all();
        return old;
    }
    case LVM_GETITEMCOUNT: return count();
    case LVM_GETITEMA: return get_item(reinterpret_cast<LVITEMA*>(lp));
    case LVM_SETITEMA: return set_item(reinterpret_cast<const LVITEMA*>(lp));
    case LVM_INSERTITEMA: return insert_item(reinterpret_cast<const LVITEMA*>(lp));
    case LVM_DELETEITEM: return delete_item(static_cast<int>(wp));
    case LVM_DELETEALLITEMS: return delete_all();
    case LVM_GETCALLBACKMASK: return callback_mask_;
    case LVM_SETCALLBACKMASK: callback_mask_ = static_cast<UINT>(wp); return TRUE;
    case LVM_GETNEXTITEM: return next_item(static_cast<int>(wp), LOWORD(lp));
    case LVM_FINDITEMA:
        return find_item(static_cast<int>(wp), reinterpret_cast<const LVFINDINFOA*>(lp));
    case LVM_GETITEMRECT: return item_rect(static_cast<int>(wp), reinterpret_cast<RECT*>(lp));
    case LVM_GETSUBITEMRECT: return subitem_rect(static_cast<int>(wp), reinterpret_cast<RECT*>(lp));
    case LVM_GETSTRINGWIDTHA: return lp != 0 ? text_width(reinterpret_cast<LPCSTR>(lp)) : 0;
    case LVM_HITTEST: return hit_test_message(reinterpret_cast<LVHITTESTINFO*>(lp), false);
    case LVM_SUBITEMHITTEST: return hit_test_message(reinterpret_cast<LVHITTESTINFO*>(lp), true);
    case LVM_ENSUREVISIBLE: return ensure_visible(static_cast<int>(wp), LOWORD(lp) != 0);
    case LVM_SCROLL: {
        int dy = static_cast<int>(lp);
        int rows = (dy + (dy >= 0 ? row_height_ / 2 : -row_height_ / 2)) / row_height_;
        scroll_to(top_ + rows, scroll_x_ + static_cast<int>(wp));
        return TRUE;
    }
    case LVM_REDRAWITEMS: invalidate_rows(static_cast<int>(wp), static_cast<int>(lp)); return TRUE;
    case LVM_UPDATE: invalidate_rows(static_cast<int>(wp), static_cast<int>(wp)); return TRUE;
    case LVM_ARRANGE: return TRUE;
    case LVM_GETCOLUMNA: return get_column(static_cast<int>(wp), reinterpret_cast<LVCOLUMNA*>(lp));
    case LVM_SETCOLUMNA:
        return set_column(static_cast<int>(wp), reinterpret_cast<const LVCOLUMNA*>(lp));
    case LVM_INSERTCOLUMNA:
        return insert_column(static_cast<int>(wp), reinterpret_cast<const LVCOLUMNA*>(lp));
    case LVM_DELETECOLUMN: return delete_column(static_cast<int>(wp));
    case LVM_GETCOLUMNWIDTH: return wp < columns_.size() ? columns_[wp].width : 0;
    case LVM_SETCOLUMNWIDTH:
        return set_column_width(static_cast<int>(wp), static_cast<short>(LOWORD(lp)));
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(header_);
    case LVM_GETVIEWRECT: {
        auto* r = reinterpret_cast<RECT*>(lp);
        if (r == nullptr) return FALSE;
        *r = RECT{-scroll_x_, header_height_ - top_ * row_height_, total_width() - scroll_x_,
                  header_height_ + (count() - top_) * row_height_};
        return TRUE;
    }
    case LVM_GETTOPINDEX: return top_;
    case LVM_GETCOUNTPERPAGE: return per_page();
    case LVM_GETORIGIN: return FALSE;
    case LVM_SETITEMSTATE:
        return set_item_state(static_cast<int>(wp), reinterpret_cast<const LVITEMA*>(lp));
    case LVM_GETITEMSTATE:
        return valid(static_cast<int>(wp)) ? items_[wp]->state & static_cast<UINT>(lp) : 0;
    case LVM_GETITEMTEXTA:
        return get_item_text(static_cast<int>(wp), reinterpret_cast<LVITEMA*>(lp));
    case LVM_SETITEMTEXTA:
        return set_item_text(static_cast<int>(wp), reinterpret_cast<const LVITEMA*>(lp));
    case LVM_SETITEMCOUNT: items_.reserve(wp); return TRUE;
    case LVM_SORTITEMS:
        return sort_items(reinterpret_cast<PFNLVCOMPARE>(lp), static_cast<LPARAM>(wp));
    case LVM_GETSELECTEDCOUNT: return selected_;
    case LVM_GETISEARCHSTRINGA:
        if (lp != 0)
            copy_text(search_, reinterpret_cast<LPSTR>(lp), static_cast<int>(search_.size()) + 1);
        return static_cast<LRESULT>(search_.size());
    case LVM_SETEXTENDEDLISTVIEWSTYLE:
        return set_extended_style(static_cast<DWORD>(wp), static_cast<DWORD>(lp));
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return ex_style_;
    case LVM_GETCOLUMNORDERARRAY: {
        auto* order = reinterpret_cast<int*>(lp);
        if (order == nullptr || wp != columns_.size()) return FALSE;
        for (size_t k = 0; k < columns_.size(); ++k)
            order[k] = static_cast<int>(k);
        return TRUE;
    }
    case LVM_GETHOTITEM: return -1;
    case LVM_GETSELECTIONMARK: return mark_;
    case LVM_SETSELECTIONMARK: {
        int old = mark_;
        mark_ = valid(static_cast<int>(lp)) ? static_cast<int>(lp) : -1;
        return old;
    }
    }
    return DefWindowProcA(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK list_view_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* list = reinterpret_cast<ListView*>(GetWindowLongPtrA(hwnd, object_slot));
    if (msg == WM_NCCREATE && list == nullptr) {
        SetWindowLongPtrA(hwnd, object_slot, reinterpret_cast<LONG_PTR>(new ListView(hwnd)));
        use_dialog_border(hwnd);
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

} // namespace

void register_list_view_class() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // Without CS_DBLCLKS Windows would send no double-click messages, and LVN_ITEMACTIVATE would
    // be left to the Return key.
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = list_view_proc;
    // Room in each window for the one pointer that list_view_proc keeps at object_slot. Windows
    // fills it with zero, which is how a window without its object is recognised.
    wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
    wc.lpszClassName = WC_LISTVIEWA;
    register_system_class(wc);
}

} // namespace layer::controls
