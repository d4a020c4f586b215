// The "SysHeader32" class: a row of captions, each a raised button. With
// HDS_BUTTONS a press shows the caption pushed in and, released over it,
// tells the parent with HDN_ITEMCLICK. A press within a few pixels of a
// caption's right edge drags that divider instead: HDN_BEGINTRACK (the
// parent may refuse), HDN_TRACK at each move, HDN_ENDTRACK at the release,
// and the new width through HDN_ITEMCHANGING and HDN_ITEMCHANGED, live with
// HDS_FULLDRAG and at the release without it. Every change of an item by
// HDM_SETITEM goes through those two notifications as well.
#include "comctl/controls.h"
#include "comctl/style_painter.h"
#include "user/window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace layer::controls {
namespace {

// Keeps one Header object per window in the window's extra bytes, and header_proc hands each
// message to it. Items live in a vector in display order, and every x position is the sum of the
// widths before it. hit_test decides between divider and caption, and mouse_down, mouse_move and
// mouse_up act on its answer, holding the mouse capture between press and release. Parent
// notifications are sent synchronously, so the parent can change the header before notify returns;
// indices are checked again after the calls that may refuse a change.
constexpr int object_slot = 0;
constexpr int divider_grip = 4; // pixels either side of a divider that grab it

// One caption. The defaults stand for whatever the mask of an insert leaves out, so an item
// inserted without HDI_WIDTH is 0 pixels wide and only its divider can be grabbed.
struct Item {
    std::string text;
    int width = 0;
    int format = HDF_LEFT | HDF_STRING;
    LPARAM param = 0;
    int image = 0;
    HBITMAP bitmap = nullptr;
};

class Header {
  public:
    explicit Header(HWND hwnd) : hwnd_(hwnd) {}
    LRESULT message(UINT msg, WPARAM wp, LPARAM lp);

  private:
    DWORD style() const { return static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)); }
    int count() const { return static_cast<int>(items_.size()); }
    bool valid(int i) const { return i >= 0 && i < count(); }
    // Falls back to a stock font for drawing and measuring, while WM_GETFONT still reports font_
    // itself, null until one is set. The header never deletes either font.
    HFONT font() const {
        return font_ != nullptr ? font_ : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    RECT item_rect(int i) const;
    int height() const;

    LRESULT notify(UINT code, int item, HDITEMA* data, int button = 0);
    LRESULT insert(int at, const HDITEMA* in);
    LRESULT remove(int at);
    LRESULT get(int at, HDITEMA* out) const;
    LRESULT set(int at, const HDITEMA* in);
    bool set_width(int at, int width);
    LRESULT layout(HDLAYOUT* l) const;
    LRESULT hit_test(HDHITTESTINFO* info) const;

    void mouse_down(POINT at, bool double_click);
    void mouse_move(POINT at);
    void mouse_up(POINT at);
    void cancel();
    int tracked_width(POINT at) const;
    void redraw() { InvalidateRect(hwnd_, nullptr, FALSE); }
    void paint();

    HWND hwnd_;
    std::vector<Item> items_;
    HFONT font_ = nullptr;
    LPARAM image_list_ = 0;
    int pressed_ = -1;  // the caption shown pushed in
    int pressing_ = -1; // the caption of a press under way
    int tracking_ = -1; // the item whose divider is being dragged
    // Mouse position and item width at the start of a drag; meaningful only while tracking_ is 0
    // or more.
    int track_from_x_ = 0;
    int track_from_width_ = 0;
};

// Sums the widths before the item: with widths 50 and 80, item 1 spans x 50 to 130. It indexes
// without a check, so the caller must test valid() first, as HDM_GETITEMRECT does.
RECT Header::item_rect(int i) const {
    RECT client;
    GetClientRect(hwnd_, &client);
    int x = 0;
    for (int k = 0; k < i; ++k)
        x += items_[static_cast<size_t>(k)].width;
    return RECT{x, 0, x + items_[static_cast<size_t>(i)].width, client.bottom};
}

// Measures on the screen's DC with the header's font. The 6 extra pixels are shared above and
// below the text: a font 13 high gives a header 19 high. The old font goes back before the DC is
// released.
int Header::height() const {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return tm.tmHeight + 6;
}

// Returns the parent's answer, where nonzero means refusal for the notifications that ask. Without
// a parent it returns 0, so changes and drags go ahead. The structure may sit on the stack because
// SendMessageA returns only when the parent is done with it.
LRESULT Header::notify(UINT code, int item, HDITEMA* data, int button) {
    HWND parent = GetParent(hwnd_);
    if (parent == nullptr) return 0;
    NMHEADERA nm{};
    nm.hdr.hwndFrom = hwnd_;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd_));
    nm.hdr.code = code;
    nm.iItem = item;
    nm.iButton = button;
    nm.pitem = data;
    return SendMessageA(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// Returns the index used, or -1 on a null item or negative index. An index past the end appends:
// 10 in a header of 3 becomes 3.
LRESULT Header::insert(int at, const HDITEMA* in) {
    if (in == nullptr || at < 0) return -1;
    at = std::min(at, count());
    Item item;
    if (in->mask & HDI_WIDTH) item.width = std::max(0, in->cxy);
    // LPSTR_TEXTCALLBACKA is a marker value, not an address of text, so it must never be read as a
    // string; such an item starts with empty text.
    if ((in->mask & HDI_TEXT) && in->pszText != nullptr && in->pszText != LPSTR_TEXTCALLBACKA)
        item.text = in->pszText;
    if (in->mask & HDI_FORMAT) item.format = in->fmt;
    if (in->mask & HDI_LPARAM) item.param = in->lParam;
    if (in->mask & HDI_IMAGE) item.image = in->iImage;
    if (in->mask & HDI_BITMAP) item.bitmap = in->hbm;
    items_.insert(items_.begin() + at, std::move(item));
    if (pressing_ >= at) ++pressing_;
    redraw();
    return at;
}

LRESULT Header::remove(int at) {
    if (!valid(at)) return FALSE;
    // A drag or press is remembered by index, and erasing shifts the later ones, so it is ended
    // before the erase.
    cancel();
    items_.erase(items_.begin() + at);
    redraw();
    return TRUE;
}

LRESULT Header::get(int at, HDITEMA* out) const {
    if (out == nullptr || !valid(at)) return FALSE;
    const Item& item = items_[static_cast<size_t>(at)];
    if (out->mask & HDI_WIDTH) out->cxy = item.width;
    // Copies into the caller's buffer and always terminates it: with cchTextMax 5, "Status" comes
    // back as "Stat". The size test also keeps cchTextMax - 1 from going negative before the cast.
    if ((out->mask & HDI_TEXT) && out->pszText != nullptr && out->cchTextMax > 0) {
        size_t n = std::min(item.text.size(), static_cast<size_t>(out->cchTextMax - 1));
        std::memcpy(out->pszText, item.text.data(), n);
        out->pszText[n] = '\0';
    }
    if (out->mask & HDI_FORMAT) out->fmt = item.format;
    if (out->mask & HDI_LPARAM) out->lParam = item.param;
    if (out->mask & HDI_IMAGE) out->iImage = item.image;
    if (out->mask & HDI_BITMAP) out->hbm = item.bitmap;
    // Captions are never reordered, so an item's order is its index.
    if (out->mask & HDI_ORDER) out->iOrder = at;
    return TRUE;
}

LRESULT Header::set(int at, const HDITEMA* in) {
    if (in == nullptr || !valid(at)) return FALSE;
    // The parent gets a copy, so what it writes there changes neither the caller's structure nor
    // the values stored below.
    HDITEMA asked = *in;
    if (notify(HDN_ITEMCHANGINGA, at, &asked)) return FALSE;
    // The parent may have deleted items while answering. The reference is taken only after this
    // check, since an insertion or deletion during the call could have left an earlier one
    // dangling.
    if (!valid(at)) return FALSE;
    Item& item = items_[static_cast<size_t>(at)];
    if (in->mask & HDI_WIDTH) item.width = std::max(0, in->cxy);
    // Here a null text clears the caption, while the callback marker leaves the old text in place.
    if ((in->mask & HDI_TEXT) && in->pszText != LPSTR_TEXTCALLBACKA)
        item.text = in->pszText != nullptr ? in->pszText : "";
    if (in->mask & HDI_FORMAT) item.format = in->fmt;
    if (in->mask & HDI_LPARAM) item.param = in->lParam;
    if (in->mask & HDI_IMAGE) item.image = in->iImage;
    if (in->mask & HDI_BITMAP) item.bitmap = in->hbm;
    redraw();
    asked = *in;
    notify(HDN_ITEMCHANGEDA, at, &asked);
    return TRUE;
}

// Skips an unchanged width, so a mouse move that leaves the width alone, or a release after a live
// drag, sends no pair of change notifications. False also means a bad index or a parent's refusal.
bool Header::set_width(int at, int width) {
    if (!valid(at) || items_[static_cast<size_t>(at)].width == width) return false;
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    item.cxy = width;
    return set(at, &item) != FALSE;
}

// The header takes the top of the rectangle, as high as its font needs.
LRESULT Header::layout(HDLAYOUT* l) const {
    if (l == nullptr || l->prc == nullptr || l->pwpos == nullptr) return FALSE;
    // Only fills in the caller's structures; the caller moves the window. For a rectangle from y 0
    // to 200 and a height of 19, cy is 19 and the rectangle's top becomes 19. A hidden header
    // takes 0 and leaves the rectangle whole.
    int h = (style() & HDS_HIDDEN) ? 0 : height();
    RECT& r = *l->prc;
    WINDOWPOS& pos = *l->pwpos;
    pos = WINDOWPOS{};
    pos.hwnd = hwnd_;
    pos.x = r.left;
    pos.y = r.top;
    pos.cx = r.right - r.left;
    pos.cy = h;
    pos.flags = (style() & HDS_HIDDEN) ? SWP_HIDEWINDOW : 0;
    r.top += h;
    return TRUE;
}

LRESULT Header::hit_test(HDHITTESTINFO* info) const {
    if (info == nullptr) return -1;
    RECT client;
    GetClientRect(hwnd_, &client);
    POINT p = info->pt;
    info->flags = 0;
    info->iItem = -1;
    if (p.x < client.left) info->flags |= HHT_TOLEFT;
    if (p.x >= client.right) info->flags |= HHT_TORIGHT;
    if (p.y < client.top) info->flags |= HHT_ABOVE;
    if (p.y >= client.bottom) info->flags |= HHT_BELOW;
    // Points outside the client area stop here with direction flags only. During a captured press
    // this is what tells mouse_move that the mouse has left the caption.
    if (info->flags != 0) return -1;
    // A divider wins over the caption it borders; of dividers on the same
    // spot, the last one's, so that a column dragged to nothing can be
    // dragged out again.
    int x = 0;
    int divider = -1;
    for (int i = 0; i < count(); ++i) {
        x += items_[static_cast<size_t>(i)].width;
        // No break, so the last match wins. With widths 100, 0 and 60, the dividers stand at 100,
        // 100 and 160, and x = 98 picks item 1, the one of no width.
        if (p.x >= x - divider_grip && p.x < x + divider_grip) divider = i;
    }
    if (divider >= 0) {
        info->flags = HHT_ONDIVIDER;
        info->iItem = divider;
        return divider;
    }
    x = 0;
    for (int i = 0; i < count(); ++i) {
        int w = items_[static_cast<size_t>(i)].width;
        if (p.x >= x && p.x < x + w) {
            info->flags = HHT_ONHEADER;
            info->iItem = i;
            return i;
        }
        x += w;
    }
    info->flags = HHT_NOWHERE;
    return -1;
}

// Works from the distance moved since the press, so the divider doesn't jump to the mouse. A drag
// begun at x = 78 on a width of 80 gives 102 at x = 100, and at x = -20 the -18 is raised to 0.
int Header::tracked_width(POINT at) const {
    return std::max(0, track_from_width_ + at.x - track_from_x_);
}

void Header::mouse_down(POINT at, bool double_click) {
    HDHITTESTINFO hit{};
    hit.pt = at;
    hit_test(&hit);
    if (hit.flags & HHT_ONDIVIDER) {
        if (double_click) {
            notify(HDN_DIVIDERDBLCLICKA, hit.iItem, nullptr);
            return;
        }
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        item.cxy = items_[static_cast<size_t>(hit.iItem)].width;
        // The parent can refuse the drag, and it can also delete or resize items while answering.
        // Hence the index check, and the starting width read afresh afterwards.
        if (notify(HDN_BEGINTRACKA, hit.iItem, &item)) return;
        if (!valid(hit.iItem)) return;
        tracking_ = hit.iItem;
        track_from_x_ = at.x;
        track_from_width_ = items_[static_cast<size_t>(hit.iItem)].width;
        // Capture keeps moves and the release coming when the mouse leaves the window.
        SetCapture(hwnd_);
        return;
    }
    if (!(hit.flags & HHT_ONHEADER)) return;
    if (double_click) notify(HDN_ITEMDBLCLICKA, hit.iItem, nullptr);
    // Without HDS_BUTTONS captions don't press, so no capture is taken and no HDN_ITEMCLICK
    // follows. With it, a double click also starts a press.
    if (!(style() & HDS_BUTTONS) || !IsWindow(hwnd_)) return;
    pressing_ = pressed_ = hit.iItem;
    SetCapture(hwnd_);
    redraw();
}

void Header::mouse_move(POINT at) {
    if (tracking_ >= 0) {
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        item.cxy = tracked_width(at);
        // A nonzero answer ends the drag; under HDS_FULLDRAG the width reached so far stays.
        if (notify(HDN_TRACKA, tracking_, &item)) {
            cancel();
            return;
        }
        if (style() & HDS_FULLDRAG) set_width(tracking_, tracked_width(at));
        return;
    }
    if (pressing_ < 0) return;
    HDHITTESTINFO hit{};
    hit.pt = at;
    hit_test(&hit);
    // A divider's grip doesn't count as the caption. With a first caption 100 wide, x = 95 shows
    // it pushed in and x = 96 lets it up. Coming back pushes it in again.
    int shown = (hit.flags & HHT_ONHEADER) && hit.iItem == pressing_ ? pressing_ : -1;
    if (shown == pressed_) return;
    pressed_ = shown;
    redraw();
}

void Header::mouse_up(POINT at) {
    if (tracking_ >= 0) {
        // The index and width are copied and tracking_ cleared first, because ReleaseCapture sends
        // WM_CAPTURECHANGED at once, and its handler resets the same fields.
        int item_index = tracking_;
        int width = tracked_width(at);
        tracking_ = -1;
        ReleaseCapture();
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        item.cxy = width;
        notify(HDN_ENDTRACKA, item_index, &item);
        // Without HDS_FULLDRAG this is the only step that stores the dragged width; with it, this
        // does nothing if the last move already set that width.
        set_width(item_index, width);
        return;
    }
    if (pressing_ < 0) return;
    int item = pressing_;
    // Must be read before the reset below, which would make the two equal at -1.
    bool click = pressed_ == pressing_;
    pressing_ = pressed_ = -1;
    ReleaseCapture();
    redraw();
    if (click) notify(HDN_ITEMCLICKA, item, nullptr);
}

// Drops a drag or press without telling the parent. The fields are cleared before the capture is
// released, and the capture is released only if this window still holds it.
void Header::cancel() {
    bool captured = tracking_ >= 0 || pressing_ >= 0;
    tracking_ = -1;
    if (pressed_ >= 0) redraw();
    pressing_ = pressed_ = -1;
    if (captured && GetCapture() == hwnd_) ReleaseCapture();
}

void Header::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    if (dc == nullptr) return;
    RECT client;
    GetClientRect(hwnd_, &client);
    HGDIOBJ old_font = SelectObject(dc, font());
    bool enabled = IsWindowEnabled(hwnd_) != FALSE;
    int x = 0;
    // Captions right of the update rectangle are not visited and those left of it are skipped, but
    // x must advance past the skipped ones.
    for (int i = 0; i < count() && x < ps.rcPaint.right; ++i) {
        const Item& item = items_[static_cast<size_t>(i)];
        RECT r{x, 0, x + item.width, client.bottom};
        x = r.right;
        if (r.right <= ps.rcPaint.left) continue;
        UINT align = (item.format & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                     : (item.format & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                                     : DT_LEFT;
        style_painter::paint_header_item(dc, r, item.text, align, i == pressed_, enabled);
    }
    // Past the last caption the bar goes on as an empty button.
    if (x < client.right)
        style_painter::paint_header_item(dc, RECT{x, 0, client.right, client.bottom}, {}, DT_LEFT,
                                         false, enabled);
    SelectObject(dc, old_font);
    EndPaint(hwnd_, &ps);
}

LRESULT Header::message(UINT msg, WPARAM wp, LPARAM lp) {
    // Decoded for every message but only meaningful for the mouse ones; elsewhere lp holds
    // something else.
    POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    switch (msg) {
    case WM_PAINT: paint(); return 0;
    // Captions and the strip after them span the whole client width, so a separate erase would
    // only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wp);
        if (LOWORD(lp)) redraw();
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_LBUTTONDOWN: mouse_down(at, false); return 0;
    case WM_LBUTTONDBLCLK: mouse_down(at, true); return 0;
    case WM_MOUSEMOVE: mouse_move(at); return 0;
    case WM_LBUTTONUP: mouse_up(at); return 0;
    // lp is the window gaining the capture. When another one takes it, no release will arrive
    // here, so the drag or press is dropped; there is nothing left to release.
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lp) != hwnd_) {
            tracking_ = -1;
            if (pressed_ >= 0) redraw();
            pressing_ = pressed_ = -1;
        }
        return 0;
    case WM_CANCELMODE: cancel(); return 0;
    case WM_ENABLE:
        if (!wp) cancel();
        redraw();
        return 0;
    case WM_SETCURSOR: {
        // For this message lp carries a hit-test code, not a position, so the mouse position is
        // fetched and converted. Away from dividers the default procedure picks the cursor.
        if (LOWORD(lp) != HTCLIENT) break;
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(hwnd_, &p);
        HDHITTESTINFO hit{};
        hit.pt = p;
        hit_test(&hit);
        if (!(hit.flags & HHT_ONDIVIDER)) break;
        SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
        return TRUE;
    }
    case HDM_GETITEMCOUNT: return count();
    case HDM_INSERTITEMA: return insert(static_cast<int>(wp), reinterpret_cast<const HDITEMA*>(lp));
    case HDM_DELETEITEM: return remove(static_cast<int>(wp));
    case HDM_GETITEMA: return get(static_cast<int>(wp), reinterpret_cast<HDITEMA*>(lp));
    case HDM_SETITEMA: return set(static_cast<int>(wp), reinterpret_cast<const HDITEMA*>(lp));
    case HDM_LAYOUT: return layout(reinterpret_cast<HDLAYOUT*>(lp));
    case HDM_HITTEST: return hit_test(reinterpret_cast<HDHITTESTINFO*>(lp));
    case HDM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lp);
        if (r == nullptr || !valid(static_cast<int>(wp))) return FALSE;
        *r = item_rect(static_cast<int>(wp));
        return TRUE;
    }
    case HDM_ORDERTOINDEX: return static_cast<LRESULT>(wp);
    case HDM_GETORDERARRAY: {
        auto* order = reinterpret_cast<int*>(lp);
        // The caller's array must be exactly as long as the number of items.
        if (order == nullptr || static_cast<int>(wp) != count()) return FALSE;
        for (int i = 0; i < count(); ++i)
            order[i] = i;
        return TRUE;
    }
    case HDM_SETIMAGELIST: {
        LPARAM old = image_list_;
        image_list_ = lp;
        return old;
    }
    case HDM_GETIMAGELIST: return image_list_;
    }
    return DefWindowProcA(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK header_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* header = reinterpret_cast<Header*>(GetWindowLongPtrA(hwnd, object_slot));
    // The object is made at WM_NCCREATE; messages that come before it find an empty slot and take
    // the default path.
    if (msg == WM_NCCREATE && header == nullptr) {
        SetWindowLongPtrA(hwnd, object_slot, reinterpret_cast<LONG_PTR>(new Header(hwnd)));
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    if (header == nullptr) return DefWindowProcA(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        // The slot is emptied before the delete, so a message arriving later, even from the
        // default procedure below, can't reach the freed object.
        SetWindowLongPtrA(hwnd, object_slot, 0);
        delete header;
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    return header->message(msg, wp, lp);
}

} // namespace

void register_header_class() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // CS_DBLCLKS is what makes the window receive WM_LBUTTONDBLCLK; without it neither
    // double-click notification would be sent.
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = header_proc;
    // Room for the Header pointer that header_proc keeps at object_slot.
    wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
    wc.lpszClassName = WC_HEADERA;
    register_system_class(wc);
}

} // namespace layer::controls
