// The "edit" class: a single-line text field. The text is the control's
// own (WM_SETTEXT and WM_GETTEXT read and write it), with a selection from
// an anchor to the caret, a one-step undo that groups a run of typing or of
// deleting, and horizontal scrolling that keeps the caret in sight. Every
// change of the text, by the user or the program, tells the parent with
// EN_UPDATE before it shows and EN_CHANGE after. Editing keys and the
// context menu go through WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR and WM_UNDO
// sent to the control itself, so a subclass sees them all.
//
// ES_MULTILINE is taken as a single line. In a dialog, WS_BORDER is drawn
// as the sunken client edge, as dialogs of the classic look show their
// fields. The pixels of the text and the selection are the style painter's.
// As the field of a combo box it passes the keys of the list to the combo
// box (combo_edit.h).
//
// Positions are byte offsets, as the ANSI calls count them, but every one
// the control takes is a character boundary of the code page: the caret
// and the selection move, delete and cut by whole characters, and a
// character typed as several WM_CHAR bytes goes in once it is complete.
// A text holding bytes that are not UTF-8 is shown and kept as it is
// until the user edits it; then it becomes the UTF-8 of what was shown.
#include "comctl/combo_edit.h"
#include "comctl/controls.h"
#include "comctl/letter_case.h"
#include "comctl/style_painter.h"
#include "kernel/code_page.h"
#include "user/window.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace layer::controls {
namespace {

// Turns window messages into edits of one string and its selection, and draws the result.
// edit_proc finds the Edit object in the window's extra bytes and passes the message to
// Edit::message. Typing, pasting and deleting meet in replace_selection, which ends in changed;
// moves of the caret meet in select. Pixel positions come from prefix_, so after a change of text,
// font or masking refresh_widths has to run before scrolling, caret placing or painting.
// Notifications run the parent's code, which may destroy the control and with it the object, so
// later steps first test a local copy of the window handle.
constexpr int object_slot = 0;
constexpr size_t default_limit = 0x7FFF;
// The limit that EM_LIMITTEXT sets when it is given 0.
constexpr size_t largest_limit = 0x7FFFFFFE;
constexpr UINT_PTR drag_timer = 0xED17; // scrolls while a drag is held past an end
constexpr UINT drag_period = 100;

namespace cp = code_page;

// Word moves and double clicks split the text at these two characters alone, so punctuation counts
// as part of a word.
bool is_space(char c) {
    return c == ' ' || c == '\t';
}

// The position in `now` of the boundary that is as many characters in as
// `at` is in `before`.
size_t same_character(std::string_view before, std::string_view now, size_t at) {
    size_t n = 0;
    for (size_t i = 0; i < at && i < before.size(); i = cp::next(before, i))
        ++n;
    size_t j = 0;
    while (n-- > 0 && j < now.size())
        j = cp::next(now, j);
    return j;
}

class Edit {
  public:
    explicit Edit(HWND hwnd) : hwnd_(hwnd) {}
    LRESULT message(UINT msg, WPARAM wp, LPARAM lp);

  private:
    // A whole copy of the text with its selection, so that undo can restore both without knowing
    // what the change was.
    struct Snapshot {
        std::string text;
        size_t anchor, caret;
    };
    // The kind of keystroke that may join the previous undo step. Pastes, WM_CLEAR and
    // EM_REPLACESEL pass none, which never joins.
    enum class Run { none, typing, deleting };

    DWORD style() const { return static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)); }
    bool has(DWORD bits) const { return (style() & bits) != 0; }
    bool read_only() const { return has(ES_READONLY); }
    // Masking needs both the style bit and a character to show; with either missing the text is
    // shown as it is.
    bool password() const { return has(ES_PASSWORD) && password_char_ != 0; }
    // The anchor stays where a selection began and the caret moves, so either may be the smaller;
    // code that needs an ordered range goes through these two.
    size_t selection_begin() const { return std::min(anchor_, caret_); }
    size_t selection_end() const { return std::max(anchor_, caret_); }
    bool has_selection() const { return anchor_ != caret_; }

    // Geometry, in client coordinates.
    void measure();
    void refresh_widths();
    RECT format_rect() const;
    int width(size_t from, size_t to) const { return prefix_[to] - prefix_[from]; }
    int char_width(std::string_view ch) const;
    size_t next(size_t at) const { return cp::next(text_, at); }
    size_t previous(size_t at) const { return cp::previous(text_, at); }
    int origin() const;
    int x_of(size_t index) const;
    size_t index_at(int x) const;
    bool scroll_to_caret(bool jump);
    void place_caret();

    // Changes.
    void create(const CREATESTRUCTA& cs);
    void notify(WORD code);
    void changed();
    void select(size_t anchor, size_t caret, bool jump = true);
    bool replace_selection(std::string fresh, Run run, bool undoable);
    void remember_for_undo(Run run, Snapshot before);
    bool undo();
    void set_text(const char* text);
    std::string fit_case(std::string text) const;

    // Input.
    void character(char ch);
    void key_down(UINT vk);
    void move_caret(size_t target, bool extend);
    size_t word_left(size_t from) const;
    size_t word_right(size_t from) const;
    void backspace();
    void delete_forward();
    void mouse_down(POINT at, bool extend);
    void drag_to(int x);
    void end_drag();
    void double_click(POINT at);
    void context_menu(LPARAM lp);

    // The clipboard.
    void copy();
    void paste();
    void clear();

    void set_focus(bool gained);
    void paint();
    LRESULT get_sel(DWORD* start, DWORD* end) const;
    void set_sel(WPARAM start, LPARAM end);
    LRESULT get_line(WPARAM line, LPARAM buffer) const;
    void set_margins(WPARAM which, LPARAM sizes);
    void set_password_char(char ch);
    void redraw() { InvalidateRect(hwnd_, nullptr, FALSE); }

    HWND hwnd_;
    HWND combo_ = nullptr; // the combo box this is the field of, or null
    std::string text_;
    size_t anchor_ = 0;
    size_t caret_ = 0;
    size_t first_ = 0; // the first character in view
    size_t limit_ = default_limit;
    bool modified_ = false;
    bool focused_ = false;
    bool dragging_ = false;
    char password_char_ = '*';
    HFONT font_ = nullptr;
    std::array<int, 256> char_widths_{};
    mutable std::map<std::string, int, std::less<>> wide_widths_; // characters of several bytes
    cp::Assembler typed_;
    std::vector<int> prefix_{0}; // x of each character boundary from the text's start
    int line_height_ = 0;
    int average_width_ = 0;
    int left_margin_ = 1;
    int right_margin_ = 1;
    // Holds the state to swap in at the next undo; empty when there is nothing to undo, as after
    // WM_SETTEXT.
    std::optional<Snapshot> undo_;
    Run run_ = Run::none;
    size_t run_at_ = 0; // where the run's next keystroke continues it
};

// Geometry.

void Edit::measure() {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font_ != nullptr ? static_cast<HGDIOBJ>(font_)
                                                    : GetStockObject(SYSTEM_FONT));
    for (int c = 0; c < 256; ++c) {
        char ch = static_cast<char>(c);
        SIZE s{};
        GetTextExtentPoint32A(dc, &ch, 1, &s);
        char_widths_[static_cast<size_t>(c)] = s.cx;
    }
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    line_height_ = tm.tmHeight;
    average_width_ = tm.tmAveCharWidth;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    wide_widths_.clear();
    refresh_widths();
}

int Edit::char_width(std::string_view ch) const {
    if (ch.size() == 1) return char_widths_[static_cast<unsigned char>(ch[0])];
    auto it = wide_widths_.find(ch);
    if (it != wide_widths_.end()) return it->second;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font_ != nullptr ? static_cast<HGDIOBJ>(font_)
                                                    : GetStockObject(SYSTEM_FONT));
    SIZE size{};
    GetTextExtentPoint32A(dc, ch.data(), static_cast<int>(ch.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return wide_widths_.emplace(std::string(ch), size.cx).first->second;
}

// Inside a character's bytes the x stays at its start.
void Edit::refresh_widths() {
    prefix_.assign(text_.size() + 1, 0);
    for (size_t i = 0; i < text_.size();) {
        size_t n = cp::char_length(text_, i);
        int w = password() ? char_widths_[static_cast<unsigned char>(password_char_)]
                           : char_width(std::string_view(text_).substr(i, n));
        for (size_t k = 1; k < n; ++k)
            prefix_[i + k] = prefix_[i];
        prefix_[i + n] = prefix_[i] + w;
        i += n;
    }
}

// The line's rectangle: inside the margins, centred from top to bottom.
RECT Edit::format_rect() const {
    RECT client;
    GetClientRect(hwnd_, &client);
    // A client height of 20 with a line of 16 gives a top of 2. In a field lower than its line the
    // top stays at 0, so the bottom of the text is cut off and not its top.
    int top = std::max(0, (client.bottom - line_height_) / 2);
    // The right side is held at or beyond the left margin, so the room is never negative, even in
    // a very narrow field.
    return RECT{left_margin_, top, std::max<int>(left_margin_, client.right - right_margin_),
                top + line_height_};
}

// Where the first character in view starts; a text that fits is aligned
// as the style asks.
int Edit::origin() const {
    RECT r = format_rect();
    int room = r.right - r.left;
    int all = width(0, text_.size());
    // The same test for a fitting text as in scroll_to_caret. With a left of 1, a right of 101 and
    // a text 40 wide, centring starts at 1 + (100 - 40) / 2 = 31 and right alignment at 101 - 40 -
    // 1 = 60, which leaves one pixel for a caret at the end.
    if (first_ == 0 && all < room) {
        if (has(ES_RIGHT)) return r.right - all - 1;
        if (has(ES_CENTER)) return r.left + (room - all) / 2;
    }
    return r.left;
}

int Edit::x_of(size_t index) const {
    // May lie left of the field for characters scrolled out of view; painting relies on that by
    // starting the text at x_of(0) and clipping.
    return origin() + prefix_[index] - prefix_[first_];
}

// The character boundary nearest to x.
size_t Edit::index_at(int x) const {
    int at = x_of(0);
    for (size_t i = 0; i < text_.size(); i = next(i)) {
        int w = width(i, next(i));
        if (2 * (x - at) < w) return i;
        at += w;
    }
    return text_.size();
}

// Scrolls so that the caret is in view: by a quarter of the field at a
// time when `jump`, as typing past an edge does, else just enough.
// True when the view moved.
bool Edit::scroll_to_caret(bool jump) {
    size_t before = first_;
    RECT r = format_rect();
    int room = r.right - r.left;
    if (width(0, text_.size()) < room) {
        first_ = 0;
    } else if (caret_ < first_) {
        size_t j = caret_;
        if (jump)
            while (j > 0 && width(previous(j), caret_) <= room / 4)
                j = previous(j);
        first_ = j;
    } else if (width(first_, caret_) > room || (has(ES_AUTOHSCROLL) && width(first_, caret_) == room)) {
        // Without ES_AUTOHSCROLL a text as wide as the line fits, the caret
        // after it standing in the margin; with it, the caret gets room.
        int wanted = jump ? room * 3 / 4 : room - 1;
        while (first_ < caret_ && width(first_, caret_) > wanted)
            first_ = next(first_);
    }
    first_ = std::min(first_, text_.size());
    return first_ != before;
}

void Edit::place_caret() {
    // A thread's message queue has one caret, shared by its windows, so it is moved only while
    // this control has the focus.
    if (focused_) SetCaretPos(x_of(caret_), format_rect().top);
}

// Changes.

void Edit::create(const CREATESTRUCTA& cs) {
    // The text is taken before measure, which also computes its prefix sums. The initial text
    // sends no notification. A name that is a resource number is not a string pointer and is not
    // read as one.
    if (cs.lpszName != nullptr && !IS_INTRESOURCE(cs.lpszName)) text_ = cs.lpszName;
    combo_ = combo_of_edit(hwnd_);
    measure();
}

void Edit::notify(WORD code) {
    HWND parent = GetParent(hwnd_);
    if (parent == nullptr) return;
    // SendMessageA returns after the parent has handled the notification, so on return the text
    // may have been changed again or the window destroyed.
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), code),
                 reinterpret_cast<LPARAM>(hwnd_));
}

// The text changed: the window's record follows (not a password's), the
// parent hears of it before and after it shows.
void Edit::changed() {
    // Has to be first: the new text needs its own sums before anything below turns an index into a
    // position.
    refresh_widths();
    if (!password()) DefWindowProcA(hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text_.c_str()));
    scroll_to_caret(true);
    // The handler of EN_UPDATE may destroy the control, which deletes this object; the copy on the
    // stack can still be tested then, while hwnd_ cannot.
    HWND self = hwnd_;
    notify(EN_UPDATE);
    if (!IsWindow(self)) return;
    redraw();
    UpdateWindow(hwnd_);
    place_caret();
    // Last, so that no member is touched after the parent's code has run.
    notify(EN_CHANGE);
}

void Edit::select(size_t anchor, size_t caret, bool jump) {
    anchor = cp::floor(text_, anchor);
    caret = cp::floor(text_, caret);
    run_ = Run::none;
    bool showed_selection = has_selection();
    anchor_ = anchor;
    caret_ = caret;
    bool scrolled = scroll_to_caret(jump);
    if (scrolled || showed_selection || has_selection()) redraw();
    place_caret();
}

// A keystroke that goes on where the last of its kind ended (no move or
// selection between them) joins its undo step.
void Edit::remember_for_undo(Run run, Snapshot before) {
    bool continues = run != Run::none && run == run_ && undo_ &&
                     (selection_begin() == run_at_ || selection_end() == run_at_);
    if (!continues) undo_ = std::move(before);
}

// Puts `fresh` in place of the selection, as much of it as the limit and,
// without ES_AUTOHSCROLL, the field's width allow; EN_MAXTEXT tells of
// what did not fit. False when nothing changed.
bool Edit::replace_selection(std::string fresh, Run run, bool undoable) {
    Snapshot before{text_, anchor_, caret_};
    if (!cp::valid(text_)) {
        // The first edit of stored bytes that are not UTF-8 keeps what they showed.
        std::string shown = cp::as_utf8(text_);
        anchor_ = same_character(text_, shown, anchor_);
        caret_ = same_character(text_, shown, caret_);
        run_at_ = same_character(text_, shown, run_at_);
        first_ = same_character(text_, shown, first_);
        text_ = std::move(shown);
        refresh_widths();
    }
    size_t begin = selection_begin(), end = selection_end();
    size_t kept = text_.size() - (end - begin);
    size_t room = limit_ > kept ? limit_ - kept : 0;
    bool cut_short = fresh.size() > room;
    if (cut_short) fresh.resize(cp::fit(fresh, room));
    if (!has(ES_AUTOHSCROLL) && !fresh.empty()) {
        RECT r = format_rect();
        int others = width(0, begin) + width(end, text_.size());
        int used = 0;
        size_t fits = 0;
        for (size_t i = 0; i < fresh.size(); i = cp::next(fresh, i)) {
            std::string_view ch = std::string_view(fresh).substr(i, cp::char_length(fresh, i));
            used += password() ? char_widths_[static_cast<unsigned char>(password_char_)]
                               : char_width(ch);
            if (others + used > r.right - r.left) break;
            fits = i + ch.size();
        }
        if (fits < fresh.size()) {
            fresh.resize(fits);
            cut_short = true;
        }
    }
    if ((cut_short && fresh.empty()) || (fresh.empty() && begin == end)) {
        if (text_ != before.text) {
            text_ = std::move(before.text);
            anchor_ = before.anchor;
            caret_ = before.caret;
            refresh_widths();
        }
        if (cut_short) notify(EN_MAXTEXT);
        return false;
    }
    if (undoable)
        remember_for_undo(run, std::move(before));
    else
        undo_.reset();
    text_.replace(begin, end - begin, fresh);
    anchor_ = caret_ = begin + fresh.size();
    run_ = run;
    run_at_ = caret_;
    modified_ = true;
    HWND self = hwnd_;
    changed();
    if (cut_short && IsWindow(self)) notify(EN_MAXTEXT);
    return true;
}

// The text and selection before the last change come back; a second undo
// takes the change again.
bool Edit::undo() {
    if (!undo_ || read_only()) return false;
    // The current state is saved before it is overwritten and then takes the snapshot's place, so
    // repeated undo switches between two states.
    Snapshot now{text_, anchor_, caret_};
    text_ = undo_->text;
    anchor_ = std::min(undo_->anchor, text_.size());
    caret_ = std::min(undo_->caret, text_.size());
    undo_ = now;
    // Typing after an undo starts its own step and does not join the run that was taken back.
    run_ = Run::none;
    modified_ = true;
    changed();
    return true;
}

// WM_SETTEXT: the program's text, whatever the limit; the caret goes to
// the start and the change cannot be undone.
void Edit::set_text(const char* text) {
    text_ = text != nullptr ? text : "";
    anchor_ = caret_ = first_ = 0;
    undo_.reset();
    run_ = Run::none;
    modified_ = false;
    changed();
}

// Applied to typed and pasted text; text set by the program keeps its case. With both styles set,
// upper case wins.
std::string Edit::fit_case(std::string text) const {
    if (has(ES_UPPERCASE)) return in_upper_case(std::move(text));
    if (has(ES_LOWERCASE)) return in_lower_case(std::move(text));
    return text;
}

// Input.

void Edit::character(char byte) {
    std::string ch = typed_.take(static_cast<unsigned char>(byte));
    if (ch.empty()) return; // the start of a character of several bytes
    switch (ch[0]) {
    case 0x01: select(0, text_.size()); return; // Ctrl+A
    case 0x03: SendMessageA(hwnd_, WM_COPY, 0, 0); return;
    case 0x16: SendMessageA(hwnd_, WM_PASTE, 0, 0); return;
    case 0x18: SendMessageA(hwnd_, WM_CUT, 0, 0); return;
    case 0x1A: SendMessageA(hwnd_, WM_UNDO, 0, 0); return;
    case 0x08: backspace(); return;
    }
    if (static_cast<unsigned char>(ch[0]) < 0x20) return; // Enter, Tab and Esc are the dialog's
    if (read_only() || (has(ES_NUMBER) && (ch[0] < '0' || ch[0] > '9'))) {
        MessageBeep(MB_OK);
        return;
    }
    // A lone byte of the high half is a Windows-1252 character, kept as UTF-8.
    replace_selection(fit_case(cp::as_utf8(ch)), Run::typing, true);
}

// Skips the spaces before the caret, then the word before them. In "one two", 7 goes to 4 and 4
// goes to 0.
size_t Edit::word_left(size_t from) const {
    while (from > 0 && is_space(text_[from - 1]))
        --from;
    while (from > 0 && !is_space(text_[from - 1]))
        --from;
    return from;
}

// Skips the rest of the word, then the spaces after it, and so stops at the start of the next
// word: in "one two", 0 goes to 4.
size_t Edit::word_right(size_t from) const {
    while (from < text_.size() && !is_space(text_[from]))
        ++from;
    while (from < text_.size() && is_space(text_[from]))
        ++from;
    return from;
}

void Edit::move_caret(size_t target, bool extend) {
    select(extend ? anchor_ : target, target);
}

void Edit::key_down(UINT vk) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    switch (vk) {
    case VK_LEFT:
    case VK_UP:
        if (control)
            move_caret(word_left(caret_), shift);
        else if (has_selection() && !shift)
            move_caret(selection_begin(), false);
        else
            move_caret(previous(caret_), shift);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        if (control)
            move_caret(word_right(caret_), shift);
        else if (has_selection() && !shift)
            move_caret(selection_end(), false);
        else
            move_caret(next(caret_), shift);
        break;
    case VK_HOME: move_caret(0, shift); break;
    case VK_END: move_caret(text_.size(), shift); break;
    case VK_DELETE:
        if (shift)
            SendMessageA(hwnd_, WM_CUT, 0, 0);
        else
            delete_forward();
        break;
    case VK_INSERT:
        if (shift && !control) SendMessageA(hwnd_, WM_PASTE, 0, 0);
        if (control && !shift) SendMessageA(hwnd_, WM_COPY, 0, 0);
        break;
    case VK_APPS: SendMessageA(hwnd_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd_), -1); break;
    }
}

// Without a selection, the character before the caret (Backspace) or after
// it (Delete) is the one that goes.
void Edit::backspace() {
    if (read_only()) {
        MessageBeep(MB_OK);
        return;
    }
    if (!has_selection()) {
        if (caret_ == 0) return;
        anchor_ = previous(caret_);
    }
    replace_selection("", Run::deleting, true);
}

void Edit::delete_forward() {
    if (read_only()) {
        MessageBeep(MB_OK);
        return;
    }
    if (!has_selection()) {
        if (caret_ >= text_.size()) return;
        anchor_ = next(caret_);
    }
    replace_selection("", Run::deleting, true);
}

void Edit::mouse_down(POINT at, bool extend) {
    HWND self = hwnd_;
    if (!focused_) SetFocus(hwnd_);
    // Moving the focus runs code of other windows and of the parent, which may destroy this
    // control or move the focus elsewhere; no drag starts then. focused_ is up to date here
    // because WM_SETFOCUS is handled before SetFocus returns.
    if (!IsWindow(self) || !focused_) return;
    size_t index = index_at(at.x);
    // Scrolls as little as possible, so that the text does not jump away under the pointer.
    select(extend ? anchor_ : index, index, false);
    dragging_ = true;
    SetCapture(hwnd_);
}

// Past an end of the field the selection goes one character further out
// each time, so a held drag scrolls the text into view.
void Edit::drag_to(int x) {
    if (!dragging_) return;
    RECT r = format_rect();
    size_t target;
    if (x < r.left) {
        target = previous(first_);
    } else if (x >= r.right) {
        size_t last = first_;
        while (last < text_.size() && x_of(next(last)) < r.right)
            last = next(last);
        target = next(last);
    } else {
        target = index_at(x);
    }
    select(anchor_, target, false);
    if (x < r.left || x >= r.right)
        SetTimer(hwnd_, drag_timer, drag_period, nullptr);
    else
        KillTimer(hwnd_, drag_timer);
}

void Edit::end_drag() {
    if (!dragging_) return;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this control.
    dragging_ = false;
    KillTimer(hwnd_, drag_timer);
    if (GetCapture() == hwnd_) ReleaseCapture();
}

void Edit::double_click(POINT at) {
    if (text_.empty()) return;
    // The character under the pointer.
    size_t i = 0;
    while (next(i) < text_.size() && x_of(next(i)) <= at.x)
        i = next(i);
    bool space = is_space(text_[i]);
    size_t begin = i, end = i;
    while (begin > 0 && is_space(text_[begin - 1]) == space)
        --begin;
    while (end < text_.size() && is_space(text_[end]) == space)
        ++end;
    select(begin, end);
}

// The classic menu of a text field, each item greyed where it cannot act.
void Edit::context_menu(LPARAM lp) {
    HWND self = hwnd_;
    if (!focused_) SetFocus(hwnd_);
    if (!IsWindow(self)) return;
    POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    // A position of -1 means that the menu was asked for by the keyboard; it then opens under the
    // caret.
    if (lp == -1) {
        at = POINT{x_of(caret_), format_rect().bottom};
        ClientToScreen(hwnd_, &at);
    }
    bool editable = !read_only();
    bool selected = has_selection();
    bool hidden = password();
    // An empty text counts as all selected here, which is why the last item also tests that there
    // is text.
    bool all = selection_begin() == 0 && selection_end() == text_.size();
    struct Item {
        UINT id;
        const char* text;
        bool enabled;
    } items[] = {
        {WM_UNDO, "&Undo", editable && undo_.has_value()},
        {0, nullptr, false},
        {WM_CUT, "Cu&t", editable && selected && !hidden},
        {WM_COPY, "&Copy", selected && !hidden},
        {WM_PASTE, "&Paste", editable && IsClipboardFormatAvailable(CF_TEXT)},
        {WM_CLEAR, "&Delete", editable && selected},
        {0, nullptr, false},
        {EM_SETSEL, "Select &All", !text_.empty() && !all},
    };
    HMENU menu = CreatePopupMenu();
    for (const Item& item : items) {
        if (item.text == nullptr)
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuA(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED), item.id,
                        item.text);
    }
    // TPM_RETURNCMD gives the chosen item as the result, 0 for none. The ids are the messages to
    // send, and just EM_SETSEL needs arguments of its own. Messages are handled while the menu is
    // open, so the window is tested again afterwards.
    UINT chosen = static_cast<UINT>(TrackPopupMenu(
        menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, 0, hwnd_, nullptr));
    DestroyMenu(menu);
    if (chosen == 0 || !IsWindow(self)) return;
    if (chosen == EM_SETSEL)
        SendMessageA(self, EM_SETSEL, 0, -1);
    else
        SendMessageA(self, chosen, 0, 0);
}

// The clipboard.

void Edit::copy() {
    if (!has_selection() || password()) return;
    std::string part = text_.substr(selection_begin(), selection_end() - selection_begin());
    if (!OpenClipboard(hwnd_)) return;
    EmptyClipboard();
    // SetClipboardData asks for movable memory, and CF_TEXT for a closing zero, hence the extra
    // byte.
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, part.size() + 1)) {
        auto* p = static_cast<char*>(GlobalLock(block));
        std::copy(part.begin(), part.end(), p);
        p[part.size()] = 0;
        GlobalUnlock(block);
        // On success the system owns the block and it must not be freed here; on failure it is
        // still ours.
        if (SetClipboardData(CF_TEXT, block) == nullptr) GlobalFree(block);
    }
    CloseClipboard();
}

// One line goes into the field: the text up to its first line break.
void Edit::paste() {
    if (read_only()) return;
    std::string text;
    bool found = false;
    if (!OpenClipboard(hwnd_)) return;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        SIZE_T size = GlobalSize(block);
        if (const char* p = static_cast<const char*>(GlobalLock(block))) {
            text.assign(p, strnlen(p, size));
            found = true;
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    if (!found) return;
    text.resize(std::min(text.find_first_of("\r\n"), text.size()));
    replace_selection(fit_case(cp::as_utf8(text)), Run::none, true);
}

void Edit::clear() {
    if (read_only() || !has_selection()) return;
    replace_selection("", Run::none, true);
}

void Edit::set_focus(bool gained) {
    if (gained == focused_) return;
    typed_.reset();
    focused_ = gained;
    if (gained) {
        CreateCaret(hwnd_, nullptr, 1, line_height_);
        place_caret();
        ShowCaret(hwnd_);
    } else {
        end_drag();
        DestroyCaret();
    }
    if (has_selection() && !has(ES_NOHIDESEL)) redraw();
    notify(gained ? EN_SETFOCUS : EN_KILLFOCUS);
}

// The field's colours are the parent's answer to WM_CTLCOLOREDIT, or to
// WM_CTLCOLORSTATIC when the field is read-only or disabled; disabled text
// is grey whatever the answer.
void Edit::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    if (dc == nullptr) return;
    RECT client;
    GetClientRect(hwnd_, &client);
    bool enabled = IsWindowEnabled(hwnd_) != FALSE;
    bool static_look = !enabled || read_only();
    HWND parent = GetParent(hwnd_);
    auto brush = reinterpret_cast<HBRUSH>(SendMessageA(
        parent != nullptr ? parent : hwnd_, static_look ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
        reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd_)));
    if (brush == nullptr) brush = GetSysColorBrush(static_look ? COLOR_3DFACE : COLOR_WINDOW);
    FillRect(dc, &client, brush);
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    HGDIOBJ old_font = SelectObject(dc, font_ != nullptr ? static_cast<HGDIOBJ>(font_)
                                                         : GetStockObject(SYSTEM_FONT));
    RECT r = format_rect();
    IntersectClipRect(dc, r.left, client.top, r.right, client.bottom);
    bool show_selection = enabled && (focused_ || has(ES_NOHIDESEL));
    size_t begin = show_selection ? selection_begin() : 0;
    size_t end = show_selection ? selection_end() : 0;
    std::string shown = text_;
    if (password()) {
        // One mark a character: the selection counts marks.
        shown.assign(cp::count(text_), password_char_);
        begin = cp::count(std::string_view(text_).substr(0, begin));
        end = cp::count(std::string_view(text_).substr(0, end));
    }
    style_painter::paint_field_text(dc, POINT{x_of(0), r.top}, shown, begin, end);
    SelectObject(dc, old_font);
    EndPaint(hwnd_, &ps);
}

LRESULT Edit::get_sel(DWORD* start, DWORD* end) const {
    auto b = static_cast<DWORD>(selection_begin()), e = static_cast<DWORD>(selection_end());
    if (start != nullptr) *start = b;
    if (end != nullptr) *end = e;
    // The result packs both ends into 16-bit halves, so it is -1 when either exceeds 0xFFFF; the
    // pointers still receive the full values.
    return b > 0xFFFF || e > 0xFFFF ? -1 : MAKELRESULT(b, e);
}

// A start of -1 takes the selection away; an end below 0 is the text's end.
void Edit::set_sel(WPARAM start, LPARAM end) {
    auto s = static_cast<INT_PTR>(start);
    if (s == -1) {
        select(caret_, caret_);
        return;
    }
    size_t from = s < 0 ? text_.size() : static_cast<size_t>(s);
    size_t to = end < 0 ? text_.size() : static_cast<size_t>(end);
    // The start becomes the anchor and the end the caret, in the order given: 5 and 2 select the
    // same characters as 2 and 5, but leave the caret at 2. From 0 to -1 selects the whole text.
    select(from, to);
}

// EM_GETLINE: the buffer's first word is its size; no zero is added.
LRESULT Edit::get_line(WPARAM line, LPARAM buffer) const {
    auto* out = reinterpret_cast<char*>(buffer);
    if (line != 0 || out == nullptr) return 0;
    WORD size;
    std::memcpy(&size, out, sizeof size);
    size_t n = cp::fit(text_, size);
    std::memcpy(out, text_.data(), n);
    return static_cast<LRESULT>(n);
}

void Edit::set_margins(WPARAM which, LPARAM sizes) {
    int left = LOWORD(sizes), right = HIWORD(sizes);
    if (which == EC_USEFONTINFO) {
        // An average width of 7 gives margins of 2; one of 2 would give 0 and is raised to 1. The
        // value asking for this is then replaced by the two flags, so both margins are set.
        left = right = std::max(1, average_width_ / 3);
        which = EC_LEFTMARGIN | EC_RIGHTMARGIN;
    }
    if (which & EC_LEFTMARGIN) left_margin_ = left;
    if (which & EC_RIGHTMARGIN) right_margin_ = right;
    scroll_to_caret(false);
    redraw();
    place_caret();
}

// Keeps the style bit in step with the character, as password() needs both. Masking changes the
// widths, so the sums, the view and the caret follow.
void Edit::set_password_char(char ch) {
    password_char_ = ch;
    DWORD s = style();
    DWORD wanted = ch != 0 ? s | ES_PASSWORD : s & ~ES_PASSWORD;
    if (wanted != s) SetWindowLongA(hwnd_, GWL_STYLE, static_cast<LONG>(wanted));
    refresh_widths();
    scroll_to_caret(false);
    redraw();
    place_caret();
}

LRESULT Edit::message(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: create(*reinterpret_cast<const CREATESTRUCTA*>(lp)); return 0;
    case WM_DESTROY:
        if (focused_) DestroyCaret();
        return 0;
    case WM_PAINT: paint(); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
        scroll_to_caret(false);
        redraw();
        place_caret();
        return 0;
    case WM_ENABLE:
        if (!wp) end_drag();
        redraw();
        return 0;
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wp);
        measure();
        set_margins(EC_USEFONTINFO, 0);
        if (focused_) {
            CreateCaret(hwnd_, nullptr, 1, line_height_);
            place_caret();
            ShowCaret(hwnd_);
        }
        if (LOWORD(lp)) redraw();
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_SETTEXT: set_text(reinterpret_cast<const char*>(lp)); return TRUE;
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<char*>(lp);
        if (out == nullptr || wp == 0) return 0;
        size_t n = cp::fit(text_, static_cast<size_t>(wp) - 1);
        std::memcpy(out, text_.data(), n);
        out[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(text_.size());
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (combo_ != nullptr)
            code |= combo_edit_dialog_code(combo_, reinterpret_cast<const MSG*>(lp));
        return code;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        HWND self = hwnd_, combo = combo_;
        set_focus(msg == WM_SETFOCUS);
        if (combo != nullptr && IsWindow(self))
            combo_edit_focus(combo, msg == WM_SETFOCUS, reinterpret_cast<HWND>(wp));
        return 0;
    }
    case WM_CHAR: character(static_cast<char>(wp)); return 0;
    case WM_KEYDOWN:
        if (combo_ != nullptr && combo_edit_key(combo_, msg, wp, lp)) return 0;
        key_down(static_cast<UINT>(wp));
        return 0;
    case WM_SYSKEYDOWN:
        if (combo_ != nullptr && combo_edit_key(combo_, msg, wp, lp)) return 0;
        if (wp == VK_F10 && GetKeyState(VK_SHIFT) < 0) {
            context_menu(-1);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        mouse_down(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)},
                   (wp & MK_SHIFT) || GetKeyState(VK_SHIFT) < 0);
        return 0;
    case WM_LBUTTONDBLCLK: double_click(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}); return 0;
    case WM_MOUSEMOVE: drag_to(GET_X_LPARAM(lp)); return 0;
    case WM_LBUTTONUP: end_drag(); return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lp) != hwnd_) {
            dragging_ = false;
            KillTimer(hwnd_, drag_timer);
        }
        return 0;
    case WM_TIMER:
        if (wp != drag_timer) break;
        if (dragging_) {
            POINT at;
            GetCursorPos(&at);
            ScreenToClient(hwnd_, &at);
            drag_to(at.x);
        }
        return 0;
    case WM_RBUTTONUP: {
        POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        ClientToScreen(hwnd_, &at);
        SendMessageA(hwnd_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd_),
                     MAKELPARAM(at.x, at.y));
        return 0;
    }
    case WM_CONTEXTMENU: context_menu(lp); return 0;
    case WM_SETCURSOR:
        if (LOWORD(lp) == HTCLIENT) {
            HWND parent = GetParent(hwnd_);
            if (parent != nullptr && SendMessageA(parent, WM_SETCURSOR, wp, lp)) return TRUE;
            SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
            return TRUE;
        }
        break;
    case WM_CUT:
        if (read_only() || password()) return 0;
        copy();
        clear();
        return 0;
    case WM_COPY: copy(); return 0;
    case WM_PASTE: paste(); return 0;
    case WM_CLEAR: clear(); return 0;
    case WM_UNDO:
    case EM_UNDO: return undo() ? TRUE : FALSE;
    case EM_CANUNDO: return undo_.has_value() ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
        undo_.reset();
        run_ = Run::none;
        return 0;
    case EM_GETSEL: return get_sel(reinterpret_cast<DWORD*>(wp), reinterpret_cast<DWORD*>(lp));
    case EM_SETSEL: set_sel(wp, lp); return 0;
    case EM_REPLACESEL:
        replace_selection(
            reinterpret_cast<const char*>(lp) != nullptr ? reinterpret_cast<const char*>(lp) : "",
            Run::none, wp != FALSE);
        return 0;
    case EM_LIMITTEXT: limit_ = wp == 0 ? largest_limit : static_cast<size_t>(wp); return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(limit_);
    case EM_GETMODIFY: return modified_ ? TRUE : FALSE;
    case EM_SETMODIFY: modified_ = wp != FALSE; return 0;
    case EM_SCROLLCARET:
        if (scroll_to_caret(true)) redraw();
        place_caret();
        return TRUE;
    case EM_GETLINECOUNT: return 1;
    case EM_LINEINDEX: return static_cast<INT_PTR>(wp) == -1 || wp == 0 ? 0 : -1;
    case EM_LINEFROMCHAR: return 0;
    case EM_LINELENGTH:
        if (static_cast<INT_PTR>(wp) == -1)
            return static_cast<LRESULT>(text_.size() - (selection_end() - selection_begin()));
        return static_cast<LRESULT>(text_.size());
    case EM_GETLINE: return get_line(wp, lp);
    case EM_GETFIRSTVISIBLELINE: return static_cast<LRESULT>(first_);
    case EM_SETREADONLY: {
        DWORD s = style();
        DWORD wanted = wp ? s | ES_READONLY : s & ~ES_READONLY;
        if (wanted != s) {
            SetWindowLongA(hwnd_, GWL_STYLE, static_cast<LONG>(wanted));
            redraw();
        }
        return TRUE;
    }
    case EM_SETPASSWORDCHAR: set_password_char(static_cast<char>(wp)); return 0;
    case EM_GETPASSWORDCHAR: return password() ? static_cast<unsigned char>(password_char_) : 0;
    case EM_SETMARGINS: set_margins(wp, lp); return 0;
    case EM_GETMARGINS: return MAKELRESULT(left_margin_, right_margin_);
    case EM_GETRECT:
        if (auto* r = reinterpret_cast<RECT*>(lp)) *r = format_rect();
        return 0;
    case EM_POSFROMCHAR:
        if (wp >= text_.size()) return -1;
        return MAKELRESULT(x_of(wp), format_rect().top);
    case EM_CHARFROMPOS: return MAKELRESULT(index_at(GET_X_LPARAM(lp)), 0);
    }
    return DefWindowProcA(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK edit_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* edit = reinterpret_cast<Edit*>(GetWindowLongPtrA(hwnd, object_slot));
    // Messages that arrive before this one, or after WM_NCDESTROY, find no object and get the
    // default handling.
    if (msg == WM_NCCREATE && edit == nullptr) {
        SetWindowLongPtrA(hwnd, object_slot, reinterpret_cast<LONG_PTR>(new Edit(hwnd)));
        use_dialog_border(hwnd);
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    if (edit == nullptr) return DefWindowProcA(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        // The slot is cleared before the object is deleted, so that a later message cannot reach
        // it.
        SetWindowLongPtrA(hwnd, object_slot, 0);
        delete edit;
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    return edit->message(msg, wp, lp);
}

} // namespace

void register_edit_class() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and selecting a word by double
    // click would not work.
    wc.style = CS_DBLCLKS | CS_PARENTDC | CS_GLOBALCLASS;
    wc.lpfnWndProc = edit_proc;
    // Room for the one pointer that edit_proc keeps at object_slot.
    wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
    wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
    wc.lpszClassName = "edit";
    register_system_class(wc);
}

} // namespace layer::controls
