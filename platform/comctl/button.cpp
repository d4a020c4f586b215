// The "button" class: push buttons, the default push button, check boxes,
// radio buttons (either also push-like: a push button that stays down while
// checked), group boxes and owner-drawn buttons. Presses come from
// AbstractButton; this file holds what each kind does with them and the
// messages of the class; the pixels are the style painter's. A completed
// click tells the parent with WM_COMMAND and BN_CLICKED.
//
// The content is the text, or with BS_BITMAP or BS_ICON the image given by
// BM_SETIMAGE (one image; BM_GETIMAGE answers for its own type only),
// placed by BS_LEFT/BS_RIGHT/BS_CENTER and BS_TOP/BS_BOTTOM/BS_VCENTER,
// on several lines with BS_MULTILINE. Check boxes, radio buttons and group
// boxes ask the parent for WM_CTLCOLORSTATIC and stand on its brush in its
// text and background colours; push buttons, push-like ones included, ask
// for WM_CTLCOLORBTN and keep the system's colours, as the platform's do.
// BS_FLAT flattens push buttons only.
//
// An owner-drawn button is drawn by its parent: WM_DRAWITEM comes with the
// whole button at WM_PAINT (ODA_DRAWENTIRE) and, as the state changes, at
// once with the part that changed (ODA_SELECT, ODA_FOCUS), as owners of
// such buttons expect.
#include "comctl/abstract_button.h"
#include "comctl/controls.h"
#include "comctl/style_painter.h"
#include "user/dialogs.h"
#include "user/window.h"

#include <algorithm>
#include <string>

namespace layer::controls {
namespace {

constexpr int object_slot = 0;

class Button final : public AbstractButton {
  public:
    explicit Button(HWND hwnd) : AbstractButton(hwnd) {}
    LRESULT message(UINT msg, WPARAM wp, LPARAM lp);

  private:
    DWORD style() const { return static_cast<DWORD>(GetWindowLongA(hwnd(), GWL_STYLE)); }
    DWORD type() const { return style() & BS_TYPEMASK; }
    bool is_push() const {
        DWORD t = type();
        return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_PUSHBOX;
    }
    bool is_check_box() const {
        DWORD t = type();
        return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
    }
    bool is_radio() const { return type() == BS_RADIOBUTTON || type() == BS_AUTORADIOBUTTON; }
    bool is_group_box() const { return type() == BS_GROUPBOX; }
    // A check box or radio button with BS_PUSHLIKE: a push button that
    // stays down while checked.
    bool is_push_like() const { return (is_check_box() || is_radio()) && (style() & BS_PUSHLIKE); }
    bool looks_like_push() const { return is_push() || is_push_like(); }
    bool is_owner_drawn() const { return type() == BS_OWNERDRAW; }
    bool notifies_double_clicks() const {
        return is_owner_drawn() || is_radio() || type() == BS_USERBUTTON || (style() & BS_NOTIFY);
    }

    void pressed_changed() override;
    void focus_changed(bool gained, HWND other) override;
    void activate() override;
    bool can_be_pressed() const override { return !is_group_box(); }

    void notify(WORD code);
    void set_check(WPARAM check);
    void uncheck_rest_of_group();
    void set_style(WPARAM style, bool redraw);
    void click();
    LRESULT dialog_code() const;
    void redraw() { InvalidateRect(hwnd(), nullptr, FALSE); }
    void draw_item(UINT action, HDC dc);
    UINT content_format() const;
    bool shows_image() const;
    RECT paint_content(HDC dc, const RECT& area, const std::string& text, bool enabled);
    LRESULT set_image(WPARAM type, LPARAM image);
    LRESULT image(WPARAM type) const;
    void paint();
    void paint_push_look(HDC dc, const RECT& client, const std::string& text);
    void paint_check_or_radio(HDC dc, const RECT& client, const std::string& text);
    void paint_group_box(HDC dc, const RECT& client, const std::string& text, HBRUSH background);

    int check_ = BST_UNCHECKED;
    HFONT font_ = nullptr;
    HANDLE image_ = nullptr; // BM_SETIMAGE's; the program keeps it
    UINT image_type_ = IMAGE_BITMAP;
};

std::string text_of(HWND hwnd) {
    int n = GetWindowTextLengthA(hwnd);
    if (n <= 0) return {};
    std::string s(static_cast<size_t>(n) + 1, '\0');
    s.resize(static_cast<size_t>(GetWindowTextA(hwnd, s.data(), n + 1)));
    return s;
}

HWND parent_of(HWND hwnd) {
    return GetParent(hwnd);
}

void Button::notify(WORD code) {
    HWND parent = parent_of(hwnd());
    if (parent == nullptr) return;
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd()), code),
                 reinterpret_cast<LPARAM>(hwnd()));
}

void Button::pressed_changed() {
    if (is_owner_drawn())
        draw_item(ODA_SELECT, nullptr);
    else
        redraw();
}

void Button::focus_changed(bool gained, HWND other) {
    if (is_owner_drawn())
        draw_item(ODA_FOCUS, nullptr);
    else
        redraw();
    if (is_push()) dialogs::push_button_focus(hwnd(), gained, other);
    if (style() & BS_NOTIFY) notify(gained ? BN_SETFOCUS : BN_KILLFOCUS);
}

void Button::activate() {
    switch (type()) {
    case BS_AUTOCHECKBOX: set_check(check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
    case BS_AUTO3STATE: set_check((check_ + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
        set_check(BST_CHECKED);
        uncheck_rest_of_group();
        break;
    }
    notify(BN_CLICKED);
}

void Button::set_check(WPARAM check) {
    if (!is_check_box() && !is_radio()) return;
    bool three_states = type() == BS_3STATE || type() == BS_AUTO3STATE;
    int fresh = check == BST_INDETERMINATE && three_states ? BST_INDETERMINATE
                : check != BST_UNCHECKED                   ? BST_CHECKED
                                                           : BST_UNCHECKED;
    if (type() == BS_AUTORADIOBUTTON) {
        // In a group of automatic radio buttons only the checked one is a
        // tab stop, so Tab comes into the group at the choice.
        DWORD s = style();
        DWORD wanted = fresh == BST_CHECKED ? s | WS_TABSTOP : s & ~WS_TABSTOP;
        if (wanted != s) SetWindowLongA(hwnd(), GWL_STYLE, static_cast<LONG>(wanted));
    }
    if (fresh == check_) return;
    check_ = fresh;
    redraw();
}

void Button::uncheck_rest_of_group() {
    HWND parent = parent_of(hwnd());
    if (parent == nullptr) return;
    HWND dialog = dialogs::top_dialog_of(parent);
    for (HWND c : dialogs::group_of(dialog != nullptr ? dialog : parent, hwnd())) {
        if (c == hwnd()) continue;
        if ((GetWindowLongA(c, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
            (SendMessageA(c, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            SendMessageA(c, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// Only the kind changes; the other style bits stay.
void Button::set_style(WPARAM wanted, bool redraw_now) {
    DWORD s = style();
    DWORD fresh = (s & ~BS_TYPEMASK) | (static_cast<DWORD>(wanted) & BS_TYPEMASK);
    if (fresh == s) return;
    SetWindowLongA(hwnd(), GWL_STYLE, static_cast<LONG>(fresh));
    if (redraw_now) redraw();
}

// As the platform documents BM_CLICK: the button gets a press and a
// release of the left mouse button.
void Button::click() {
    if (!IsWindowEnabled(hwnd())) return;
    SendMessageA(hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageA(hwnd(), WM_LBUTTONUP, 0, 0);
}

LRESULT Button::dialog_code() const {
    switch (type()) {
    case BS_PUSHBUTTON:
    case BS_PUSHBOX: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    }
    return DLGC_BUTTON;
}

void Button::draw_item(UINT action, HDC dc) {
    bool own_dc = dc == nullptr;
    if (own_dc) {
        if (!IsWindowVisible(hwnd())) return;
        dc = GetDC(hwnd());
        if (dc == nullptr) return;
    }
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd()));
    dis.itemAction = action;
    // What a button tells its owner: pushed, focused, disabled. ODS_DEFAULT
    // is a menu's; ODS_NOACCEL and ODS_NOFOCUSRECT hide keyboard cues,
    // which the classic look always shows.
    dis.itemState = (is_pressed() ? ODS_SELECTED : 0) | (has_focus() ? ODS_FOCUS : 0) |
                    (IsWindowEnabled(hwnd()) ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd();
    dis.hDC = dc;
    GetClientRect(hwnd(), &dis.rcItem);
    HGDIOBJ old_font = font_ != nullptr ? SelectObject(dc, font_) : nullptr;
    if (HWND parent = parent_of(hwnd())) {
        // The owner's colours for the DC; the brush is not used.
        SendMessageA(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(hwnd()));
        SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    }
    if (old_font != nullptr) SelectObject(dc, old_font);
    if (own_dc) ReleaseDC(hwnd(), dc);
}

// DrawTextA's flags for the content: BS_LEFT, BS_RIGHT, BS_CENTER (push
// buttons default to the middle, the others to the left), BS_TOP,
// BS_BOTTOM, BS_VCENTER (the default), BS_MULTILINE.
UINT Button::content_format() const {
    DWORD s = style();
    UINT format = 0;
    switch (s & BS_CENTER) {
    case BS_LEFT: format |= DT_LEFT; break;
    case BS_RIGHT: format |= DT_RIGHT; break;
    case BS_CENTER: format |= DT_CENTER; break;
    default: format |= looks_like_push() ? DT_CENTER : DT_LEFT; break;
    }
    switch (s & BS_VCENTER) {
    case BS_TOP: format |= DT_TOP; break;
    case BS_BOTTOM: format |= DT_BOTTOM; break;
    default: format |= DT_VCENTER; break;
    }
    format |= (s & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    return format;
}

bool Button::shows_image() const {
    DWORD s = style();
    return image_ != nullptr && ((image_type_ == IMAGE_BITMAP && (s & BS_BITMAP)) ||
                                 (image_type_ == IMAGE_ICON && (s & BS_ICON)));
}

RECT Button::paint_content(HDC dc, const RECT& area, const std::string& text, bool enabled) {
    if (shows_image())
        return style_painter::paint_button_image(dc, area, image_, image_type_, content_format(),
                                                 enabled);
    if (text.empty()) return RECT{area.left, area.top, area.left, area.top};
    return style_painter::paint_button_text(dc, area, text, content_format(), enabled);
}

LRESULT Button::set_image(WPARAM type, LPARAM image) {
    if (type != IMAGE_BITMAP && type != IMAGE_ICON) return 0;
    HANDLE old = image_;
    image_ = reinterpret_cast<HANDLE>(image);
    image_type_ = static_cast<UINT>(type);
    redraw();
    return reinterpret_cast<LRESULT>(old);
}

LRESULT Button::image(WPARAM type) const {
    return type == image_type_ ? reinterpret_cast<LRESULT>(image_) : 0;
}

void Button::paint_push_look(HDC dc, const RECT& client, const std::string& text) {
    style_painter::PushButtonLook look;
    look.pressed = is_pressed();
    look.is_default = type() == BS_DEFPUSHBUTTON;
    look.focused = has_focus();
    look.enabled = IsWindowEnabled(hwnd()) != FALSE;
    look.checked = !is_push() && check_ != BST_UNCHECKED;
    look.flat = (style() & BS_FLAT) != 0;
    style_painter::paint_push_face(dc, client, look);
    // Push buttons keep the system's colours, whatever the parent chose.
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetBkMode(dc, TRANSPARENT);
    paint_content(dc, style_painter::push_label_area(client, look), text, look.enabled);
    if (look.focused)
        style_painter::paint_focus_rect(dc, style_painter::push_focus_rect(client, look));
}

void Button::paint_check_or_radio(HDC dc, const RECT& client, const std::string& text) {
    bool enabled = IsWindowEnabled(hwnd()) != FALSE;
    int size = is_radio() ? style_painter::radio_button_size : style_painter::check_box_size;
    bool text_left = (style() & BS_LEFTTEXT) != 0;
    // The box stands level with the first line of a label at the top or
    // the last of one at the bottom, else in the middle.
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    int line = std::max<int>(tm.tmHeight, size);
    int top = (client.bottom - size) / 2;
    switch (style() & BS_VCENTER) {
    case BS_TOP: top = (line - size) / 2; break;
    case BS_BOTTOM: top = client.bottom - line + (line - size) / 2; break;
    }
    int box_left = text_left ? client.right - size : 0;
    RECT box{box_left, top, box_left + size, top + size};
    if (is_radio())
        style_painter::paint_radio_button(dc, box, check_ == BST_CHECKED, is_pressed(), enabled);
    else
        style_painter::paint_check_box(dc, box, check_, is_pressed(), enabled);
    RECT area = text_left ? RECT{0, 0, box_left - 4, client.bottom}
                          : RECT{size + 4, 0, client.right, client.bottom};
    RECT drawn = paint_content(dc, area, text, enabled);
    if (has_focus() && (!text.empty() || shows_image())) {
        InflateRect(&drawn, 1, 1);
        IntersectRect(&drawn, &drawn, &client);
        style_painter::paint_focus_rect(dc, drawn);
    }
}

void Button::paint_group_box(HDC dc, const RECT& client, const std::string& text,
                             HBRUSH background) {
    style_painter::Align align = style_painter::Align::left;
    switch (style() & BS_CENTER) {
    case BS_CENTER: align = style_painter::Align::center; break;
    case BS_RIGHT: align = style_painter::Align::right; break;
    }
    style_painter::paint_group_box(dc, client, text, IsWindowEnabled(hwnd()) != FALSE, background,
                                   align);
}

void Button::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd(), &ps);
    if (dc == nullptr) return;
    RECT client;
    GetClientRect(hwnd(), &client);
    if (is_owner_drawn()) {
        draw_item(ODA_DRAWENTIRE, dc);
        EndPaint(hwnd(), &ps);
        return;
    }
    std::string text = text_of(hwnd());
    HGDIOBJ old_font = font_ != nullptr ? SelectObject(dc, font_) : nullptr;
    HWND parent = parent_of(hwnd());
    if (looks_like_push()) {
        // The brush is not used: a push button has several colours.
        if (parent != nullptr)
            SendMessageA(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                         reinterpret_cast<LPARAM>(hwnd()));
        paint_push_look(dc, client, text);
    } else {
        // The other kinds stand on their parent's background, as statics
        // do, in the text and background colours it sets; a group box
        // only frames the controls inside it, which lie under it, and
        // leaves them alone.
        HBRUSH background = parent == nullptr
                                ? nullptr
                                : reinterpret_cast<HBRUSH>(SendMessageA(
                                      parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                      reinterpret_cast<LPARAM>(hwnd())));
        if (is_group_box()) {
            paint_group_box(dc, client, text, background);
        } else {
            if (background != nullptr) FillRect(dc, &client, background);
            paint_check_or_radio(dc, client, text);
        }
    }
    if (old_font != nullptr) SelectObject(dc, old_font);
    EndPaint(hwnd(), &ps);
}

LRESULT Button::message(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: paint(); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wp);
        if (LOWORD(lp)) redraw();
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(hwnd(), msg, wp, lp);
        redraw();
        return r;
    }
    case WM_ENABLE:
        handle_input(msg, wp, lp);
        redraw();
        return 0;
    case WM_GETDLGCODE: return dialog_code();
    case WM_NCHITTEST:
        if (is_group_box()) return HTTRANSPARENT;
        break;
    case WM_LBUTTONDBLCLK:
        if (notifies_double_clicks()) {
            notify(BN_DOUBLECLICKED);
            return 0;
        }
        handle_input(msg, wp, lp);
        return 0;
    case BM_GETCHECK: return check_;
    case BM_SETCHECK: set_check(wp); return 0;
    case BM_GETSTATE:
        return check_ | (is_pressed() ? BST_PUSHED : 0) | (has_focus() ? BST_FOCUS : 0);
    case BM_SETSTATE: set_pressed(wp != 0); return 0;
    case BM_SETSTYLE: set_style(wp, LOWORD(lp) != 0); return 0;
    case BM_CLICK: click(); return 0;
    case BM_SETIMAGE: return set_image(wp, lp);
    case BM_GETIMAGE: return image(wp);
    default:
        if (handle_input(msg, wp, lp)) return 0;
    }
    return DefWindowProcA(hwnd(), msg, wp, lp);
}

LRESULT CALLBACK button_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* button = reinterpret_cast<Button*>(GetWindowLongPtrA(hwnd, object_slot));
    if (msg == WM_NCCREATE && button == nullptr) {
        SetWindowLongPtrA(hwnd, object_slot, reinterpret_cast<LONG_PTR>(new Button(hwnd)));
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    if (button == nullptr) return DefWindowProcA(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, object_slot, 0);
        delete button;
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    return button->message(msg, wp, lp);
}

} // namespace

void register_button_class() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
    wc.lpfnWndProc = button_proc;
    wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
    wc.lpszClassName = "button";
    register_system_class(wc);
}

} // namespace layer::controls
