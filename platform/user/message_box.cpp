// MessageBoxA: a modal dialog made at run time from a template laid out
// for its text (wrapped), its icon and its buttons, in "MS Sans Serif" 8
// like every dialog of the time. It is a window of the calling thread with
// its own modal loop, so a worker thread can show one; the owner, and with
// MB_TASKMODAL every top-level window of the thread, is disabled while it
// is open. Each box is traced (`msgbox`: caption, style, text, answer) and
// recorded for the test API. On the headless backend nobody could answer,
// so a box is answered at once with its default button (0 while a quit
// request waits for the thread, as the loop would end on it) and written
// to standard error, unless the test API has scripted an answer: then the
// box is shown and its button pressed as soon as its loop is idle.
#include "user/message_box_recorder.h"

#include "backend/backend.h"
#include "comctl/style_painter.h"
#include "gdi/fonts.h"
#include "kernel/trace.h"
#include "user/dialogs.h"
#include "user/queue.h"
#include "user/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace layer::message_boxes {
namespace {

struct Button {
    int id;
    const char* text;
};

std::vector<Button> buttons_for(UINT style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    }
    return {{IDOK, "OK"}};
}

int default_answer(UINT style, const std::vector<Button>& buttons) {
    size_t index = (style & MB_DEFMASK) >> 8;
    return buttons[index < buttons.size() ? index : 0].id;
}

constexpr int text_id = 0xFFFF;

// Dialog units of the layout.
constexpr int margin = 7;
constexpr int button_width = 50;
constexpr int button_height = 14;
constexpr int button_gap = 4;

struct Box {
    std::string caption;
    std::string text;
    UINT style = 0;
    std::vector<Button> buttons;
    int default_id = IDOK;
    RECT icon{}; // dialog units; empty without an icon

    bool has(int id) const {
        return std::any_of(buttons.begin(), buttons.end(),
                           [&](const Button& b) { return b.id == id; });
    }
};

UINT icon_of(UINT style) {
    UINT icon = style & MB_ICONMASK;
    return icon == MB_ICONHAND || icon == MB_ICONQUESTION || icon == MB_ICONEXCLAMATION ||
                   icon == MB_ICONASTERISK
               ? icon
               : 0;
}

LOGFONTA box_font() {
    LOGFONTA lf{};
    lf.lfHeight = -MulDiv(8, 96, 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    return lf;
}

// Little-endian words for the template.
class TemplateWriter {
  public:
    void word(uint32_t v) {
        bytes_.push_back(static_cast<BYTE>(v & 0xFF));
        bytes_.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
    }
    void dword(uint32_t v) {
        word(v & 0xFFFF);
        word(v >> 16);
    }
    void text(std::string_view s) {
        for (char c : s)
            word(static_cast<unsigned char>(c)); // the texts here are ASCII
        word(0);
    }
    void align4() {
        while (bytes_.size() % 4 != 0)
            bytes_.push_back(0);
    }
    void item(DWORD style, const RECT& r, int id, WORD atom, std::string_view title) {
        align4();
        dword(style);
        dword(0);
        for (LONG v : {r.left, r.top, r.right - r.left, r.bottom - r.top})
            word(static_cast<uint16_t>(v));
        word(static_cast<uint16_t>(id));
        word(0xFFFF);
        word(atom);
        text(title);
        word(0);
    }
    std::vector<BYTE>& bytes() { return bytes_; }

  private:
    std::vector<BYTE> bytes_;
};

// Lays the box out and writes its template. The caption and the text are
// set at WM_INITDIALOG: the template needs no text but the buttons'.
std::vector<BYTE> make_template(Box& box) {
    LOGFONTA lf = box_font();
    HFONT font = CreateFontIndirectA(&lf);
    SIZE units = gdi::dialog_base_units(font);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // Measured as the static control lays it out (its breaks, a word too
    // wide broken at the edge), so that the box holds what the control shows.
    RECT measured{0, 0, GetSystemMetrics(SM_CXSCREEN) * 5 / 8, 0};
    DrawTextA(dc, box.text.c_str(), -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    int widest = measured.right - measured.left;
    SIZE caption{};
    GetTextExtentPoint32A(dc, box.caption.c_str(), static_cast<int>(box.caption.size()), &caption);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);

    // Pixels to dialog units, rounded up so that nothing is cut.
    auto across = [&](int px) { return (px * 4 + units.cx - 1) / units.cx; };
    auto down = [&](int px) { return (px * 8 + units.cy - 1) / units.cy; };

    int icon_w = 0, icon_h = 0;
    if (icon_of(box.style)) {
        icon_w = across(style_painter::message_icon_size);
        icon_h = down(style_painter::message_icon_size);
        box.icon = RECT{margin, margin, margin + icon_w, margin + icon_h};
    }
    int text_left = icon_w > 0 ? margin + icon_w + margin : margin;
    int text_w = across(std::max(widest, 1));
    int text_h = down(std::max<int>(measured.bottom - measured.top, tm.tmHeight));
    int text_top = icon_h > text_h ? margin + (icon_h - text_h) / 2 : margin;
    int content_bottom = std::max(icon_h > 0 ? margin + icon_h : 0, text_top + text_h);

    int count = static_cast<int>(box.buttons.size());
    int row = count * button_width + (count - 1) * button_gap;
    int width = std::max({text_left + text_w + margin, row + 2 * margin, across(caption.cx + 48)});
    int buttons_top = content_bottom + margin;
    int height = buttons_top + button_height + margin;

    DWORD style =
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER | DS_3DLOOK;
    DWORD ex_style = (box.style & (MB_SYSTEMMODAL | MB_TOPMOST)) ? WS_EX_TOPMOST : 0;
    if (box.style & MB_SETFOREGROUND) style |= DS_SETFOREGROUND;
    TemplateWriter w;
    w.dword(style);
    w.dword(ex_style);
    w.word(static_cast<uint16_t>(count + 1));
    for (int v : {0, 0, width, height})
        w.word(static_cast<uint16_t>(v));
    w.word(0); // no menu
    w.word(0); // the dialog class
    w.word(0); // no caption yet
    w.word(8);
    w.text("MS Sans Serif");
    w.item(WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX,
           RECT{text_left, text_top, text_left + text_w, text_top + text_h}, text_id, 0x0082, "");
    int x = (width - row) / 2;
    for (int i = 0; i < count; ++i) {
        const Button& b = box.buttons[static_cast<size_t>(i)];
        DWORD button_style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                             (b.id == box.default_id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        w.item(button_style, RECT{x, buttons_top, x + button_width, buttons_top + button_height},
               b.id, 0x0080, b.text);
        x += button_width + button_gap;
    }
    return std::move(w.bytes());
}

Box* box_of(HWND dialog) {
    return reinterpret_cast<Box*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

INT_PTR on_init(HWND dialog, Box* box) {
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(box));
    SetWindowTextA(dialog, box->caption.c_str());
    SetDlgItemTextA(dialog, text_id, box->text.c_str());
    SendMessageA(dialog, WM_NEXTDLGCTL,
                 reinterpret_cast<WPARAM>(GetDlgItem(dialog, box->default_id)), TRUE);
    return FALSE; // the focus is chosen
}

INT_PTR on_paint(HWND dialog, Box* box) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    if (dc != nullptr && !IsRectEmpty(&box->icon)) {
        RECT r = box->icon;
        MapDialogRect(dialog, &r);
        style_painter::paint_message_icon(dc, r.left, r.top, icon_of(box->style));
    }
    EndPaint(dialog, &ps);
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
    return TRUE;
}

// Esc and the close box are Cancel; a box with only OK takes them as OK,
// and one without either ignores them.
INT_PTR on_command(HWND dialog, Box* box, int id) {
    if (id == IDCANCEL && !box->has(IDCANCEL)) {
        if (box->buttons.size() != 1 || box->buttons[0].id != IDOK) return TRUE;
        id = IDOK;
    }
    if (box->has(id)) EndDialog(dialog, id);
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
    return TRUE;
}

INT_PTR CALLBACK box_proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) return on_init(dialog, reinterpret_cast<Box*>(lp));
    Box* box = box_of(dialog);
    if (box == nullptr) return FALSE;
    switch (msg) {
    case WM_PAINT: return on_paint(dialog, box);
    case WM_COMMAND: return on_command(dialog, box, LOWORD(wp));
    }
    return FALSE;
}

// The calling thread's enabled top-level windows, now disabled.
std::vector<HWND> disable_thread_windows() {
    std::vector<HWND> disabled;
    for (HWND h : top_level_windows()) {
        WindowPtr w = find_window(h);
        if (!w || w->thread_id != current_thread_id() || !IsWindowEnabled(h)) continue;
        EnableWindow(h, FALSE);
        disabled.push_back(h);
    }
    return disabled;
}

int show(HWND owner, Box& box, std::optional<int> scripted) {
    std::vector<HWND> disabled;
    if (box.style & MB_TASKMODAL) disabled = disable_thread_windows();
    std::vector<BYTE> bytes = make_template(box);
    int answer = 0;
    if (auto t = dialogs::parse_template(bytes.data(), bytes.size())) {
        HWND dialog = dialogs::create_dialog(nullptr, *t, owner, box_proc,
                                             reinterpret_cast<LPARAM>(&box), false);
        bool pressed = false;
        // A scripted answer presses its button, as a user would.
        auto answer_when_idle = [&](HWND d) {
            if (!scripted || pressed) return false;
            pressed = true;
            if (HWND button = GetDlgItem(d, *scripted))
                SendMessageA(button, BM_CLICK, 0, 0);
            else
                EndDialog(d, *scripted);
            return true;
        };
        if (dialog != nullptr)
            answer = static_cast<int>(dialogs::run_modal(dialog, answer_when_idle));
    }
    for (HWND h : disabled)
        if (IsWindow(h)) EnableWindow(h, TRUE);
    return answer;
}

bool quit_waiting() {
    QueuePtr q = queue_of_thread(current_thread_id());
    if (!q) return false;
    std::lock_guard lock(q->mutex);
    return q->quit;
}

std::string one_line(const std::string& text) {
    std::string out = text;
    std::replace(out.begin(), out.end(), '\r', ' ');
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

} // namespace
} // namespace layer::message_boxes

using namespace layer;
using namespace layer::message_boxes;

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    Box box;
    box.caption = lpCaption != nullptr ? lpCaption : "Error";
    box.text = lpText != nullptr ? lpText : "";
    box.style = uType;
    box.buttons = buttons_for(uType);
    box.default_id = default_answer(uType, box.buttons);
    HWND owner = hWnd != nullptr && IsWindow(hWnd) ? hWnd : nullptr;

    std::optional<int> scripted = take_scripted_answer();
    int answer;
    if (!scripted && std::string_view(backend().name()) == "headless") {
        // The box's loop would end at once on the quit request waiting for
        // the thread, and leave it there; without a loop it must end too,
        // or a caller that shows boxes until one is answered otherwise
        // would never see the quit.
        answer = quit_waiting() ? 0 : box.default_id;
        std::fprintf(stderr, "message box: %s: %s\n", one_line(box.caption).c_str(),
                     one_line(box.text).c_str());
    } else {
        answer = show(owner, box, scripted);
    }
    record(Shown{box.caption, box.text, uType, answer});
    char style[16], result[16];
    std::snprintf(style, sizeof style, "0x%X", uType);
    std::snprintf(result, sizeof result, "%d", answer);
    trace::emit("msgbox", {box.caption, style, box.text, result});
    return answer;
}
