// Shortcut menus: the popup windows of class "#32768" (one per open level,
// topmost, owned by the menu's owner, never active) and the modal loop that
// owns them. The loop holds the mouse capture, so every mouse event comes
// to it wherever it happens; keys come to it through the owner's thread,
// which stays active. Other messages are dispatched: timers keep running.
#include "comctl/frame_painter.h"
#include "shell/host_menu.h"
#include "user/menus.h"
#include "user/modal_loop.h"
#include "user/monitors.h"
#include "user/window.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <mutex>
#include <optional>

namespace layer::menus {
namespace {

// Takes one shortcut menu from a TrackRequest to the chosen command. track() keeps a Tracker on
// its stack and publishes it through the thread-local `current`, where the window procedure and
// EndMenu find it. Open levels form a stack: a submenu is pushed beside the selected row of the
// level before it, and keys act on the last one. The mouse and key handlers do not leave the loop
// themselves; they move the selection, push or pop levels and set `done`, which run() tests before
// it takes another message. The exported functions check the handles and turn the result into a
// return value or a posted message.
const char menu_class[] = "#32768";

// One open menu. `items` and `rows` run in parallel: rows[k] is the rectangle of items[k]. Both
// are filled when the level opens, so the level must be opened again to pick up a changed menu.
struct Level {
    HMENU menu = nullptr;
    HWND window = nullptr;
    std::vector<Item> items;
    std::vector<RECT> rows; // client coordinates
    int accelerator_x = 0;  // from a row's left
    // Index into both `items` and `rows`, and also the item's position in the menu; -1 when no row
    // is selected. Check for -1 before converting it to size_t.
    int selected = -1;
};

// State of one run of the menu, from track() until it returns.
struct Tracker {
    TrackRequest request;
    std::vector<Level> levels;
    bool done = false;
    // 0 stands for nothing chosen, so an item whose id is 0 cannot be told from a cancelled menu.
    UINT command = 0;
    bool outside = false;

    bool notify() const { return !(request.flags & TPM_NONOTIFY); }
};

// Null while the thread has no menu up. Each thread has its own, so menus on two threads do not
// meet, but a second one on the same thread is refused by track().
thread_local Tracker* current = nullptr;

// Serves both measuring and painting, so a row is drawn from the same text and marks it was
// measured with; only the highlight differs.
frame::MenuRow row_of(const Item& item, bool highlighted) {
    frame::MenuRow row;
    row.text = item.text;
    row.separator = item.separator();
    row.checked = (item.state & MF_CHECKED) != 0;
    row.radio = (item.type & MFT_RADIOCHECK) != 0;
    row.disabled = item.disabled();
    row.highlighted = highlighted;
    row.is_default = (item.state & MF_DEFAULT) != 0;
    row.submenu = item.submenu != nullptr;
    return row;
}

// Finds nothing while a window is being created, as its level gets the handle after
// CreateWindowExA returns, nor while it is being destroyed, as the level is popped first. Callers
// must accept null.
Level* level_of_window(HWND hwnd) {
    if (current == nullptr) return nullptr;
    for (Level& level : current->levels)
        if (level.window == hwnd) return &level;
    return nullptr;
}

void paint_level(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr) return;
    // Without a level nothing is drawn, but BeginPaint and EndPaint still run and validate the
    // window, so WM_PAINT does not keep coming back.
    if (Level* level = level_of_window(hwnd)) {
        RECT r;
        GetClientRect(hwnd, &r);
        frame::draw_raised_edge(dc, r);
        frame::fill(dc, r, COLOR_MENU);
        for (size_t k = 0; k < level->items.size(); ++k)
            frame::draw_menu_row(dc, level->rows[k],
                                 row_of(level->items[k], static_cast<int>(k) == level->selected),
                                 level->accelerator_x);
    }
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK menu_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: paint_level(hwnd); return 0;
    // paint_level fills the whole client area itself, so erasing first would just add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_NCHITTEST: return HTCLIENT;
    // A click must leave the owner active, as the keys reach the loop through the owner's thread.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_CANCELMODE: EndMenu(); return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

void register_menu_class() {
    // The class is shared by the process while menus may start on several threads, so call_once
    // guards the registration.
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = menu_window_proc;
        wc.lpszClassName = menu_class;
        register_system_class(wc);
    });
}

// Rows stacked from the top; the text and accelerator columns are shared
// by all rows of a level.
SIZE lay_out(Level& level) {
    frame::MenuLayout layout = frame::menu_layout();
    // The level has no window yet, so the rows are measured on a screen DC.
    HDC dc = GetDC(nullptr);
    std::vector<frame::RowSize> sizes;
    int label = 0, accelerator = 0;
    for (const Item& item : level.items) {
        sizes.push_back(frame::measure_menu_row(dc, row_of(item, false)));
        label = std::max(label, sizes.back().label);
        accelerator = std::max(accelerator, sizes.back().accelerator);
    }
    ReleaseDC(nullptr, dc);
    // With a check column of 20, label 60, gap 10, accelerator 30 and arrow column 15, inner is
    // 135. A frame of 3 makes the window 141 wide, with rows from x = 3 to 138. If no row has an
    // accelerator, the gap goes too and inner is 95.
    int inner = layout.check_column + label +
                (accelerator > 0 ? layout.accelerator_gap + accelerator : 0) + layout.arrow_column;
    int width = inner + 2 * layout.frame;
    int y = layout.frame;
    level.rows.clear();
    for (const frame::RowSize& s : sizes) {
        level.rows.push_back(RECT{layout.frame, y, layout.frame + inner, y + s.height});
        y += s.height;
    }
    level.accelerator_x = layout.check_column + label + layout.accelerator_gap;
    return SIZE{width, y + layout.frame};
}

// One axis of a placement: where `size` starting at `want` stays inside
// [low, limit). Running over the far edge first tries `other_side` (the
// other side of the point or the parent; none when below `low`).
int fit(int want, int size, int low, int limit, int other_side) {
    // For size 200 in [0, 1000), want 950 would end at 1150, so an other_side of 750 is taken.
    // INT_MIN as other_side lies below `low` and so means there is none.
    if (want + size > limit && other_side >= low) want = other_side;
    // When `size` is larger than the whole range, limit - size falls below `low`. The max keeps
    // the clamp bounds in order, which std::clamp requires, and the menu then starts at `low` and
    // runs over the far edge.
    return std::clamp(want, low, std::max(low, limit - size));
}

// A menu stays on the monitor of the point it opens at.
POINT place_top(const TrackRequest& r, SIZE size) {
    RECT screen = monitor_rect_at(r.at);
    int x = r.at.x, y = r.at.y;
    if (r.flags & TPM_CENTERALIGN)
        x -= size.cx / 2;
    else if (r.flags & TPM_RIGHTALIGN)
        x -= size.cx;
    if (r.flags & TPM_VCENTERALIGN)
        y -= size.cy / 2;
    else if (r.flags & TPM_BOTTOMALIGN)
        y -= size.cy;
    // Flipping to the other side of the point is offered for left and top alignment. Centred,
    // right and bottom aligned menus pass INT_MIN and are just pushed back inside the monitor.
    bool left_aligned = !(r.flags & (TPM_CENTERALIGN | TPM_RIGHTALIGN));
    bool top_aligned = !(r.flags & (TPM_VCENTERALIGN | TPM_BOTTOMALIGN));
    x = fit(x, size.cx, screen.left, screen.right, left_aligned ? r.at.x - size.cx : INT_MIN);
    y = fit(y, size.cy, screen.top, screen.bottom, top_aligned ? r.at.y - size.cy : INT_MIN);
    RECT menu{x, y, x + size.cx, y + size.cy}, overlap;
    // Tested after the fit, since moving the menu inside the monitor may be what brings it over
    // the excluded rectangle. An empty rectangle excludes nothing.
    if (!IsRectEmpty(&r.exclude) && IntersectRect(&overlap, &menu, &r.exclude)) {
        // TPM_VERTICAL moves the menu below the rectangle, or above it if there is no room. With
        // the rectangle from 480 to 500, a height of 300 and a screen bottom of 768, 500 + 300
        // does not fit, so y becomes 180.
        if (r.flags & TPM_VERTICAL)
            y = r.exclude.bottom + size.cy <= screen.bottom ? r.exclude.bottom
                                                        : r.exclude.top - size.cy;
        else
            x = r.exclude.right + size.cx <= screen.right ? r.exclude.right : r.exclude.left - size.cx;
    }
    return POINT{x, y};
}

// A submenu opens beside its item, its first row level with the item.
POINT place_beside(const Level& parent, int index, SIZE size) {
    RECT pr;
    GetWindowRect(parent.window, &pr);
    RECT screen = monitor_rect_at(POINT{pr.left, pr.top});
    int frame = frame::menu_layout().frame;
    // The submenu overlaps the parent by one frame width on either side. With the parent from 200
    // to 400, frame 3, size 150 and a screen limit of 500, 397 + 150 runs over, so it goes to 53
    // and ends at 203.
    int x = fit(pr.right - frame, size.cx, screen.left, screen.right, pr.left - size.cx + frame);
    // Taking off the frame lines up the first rows: for a parent top of 100 and a row top of 40,
    // the window starts at 137 and its own first row at 140. There is no flip here, just a shift
    // to stay on screen.
    int y = fit(pr.top + parent.rows[static_cast<size_t>(index)].top - frame, size.cy, screen.top, screen.bottom,
                INT_MIN);
    return POINT{x, y};
}

void send_select(Tracker& t, size_t level_index, bool by_mouse) {
    if (!t.notify()) return;
    const Level& level = t.levels[level_index];
    // Letting go of a row sends nothing; the owner hears of the next selection, or of the end of
    // the menu from track().
    if (level.selected < 0) return;
    const Item& item = level.items[static_cast<size_t>(level.selected)];
    UINT flags = 0;
    if (HMENU m = level.menu) {
        flags = GetMenuState(m, static_cast<UINT>(level.selected), MF_BYPOSITION) & 0xFFFF;
        // For a submenu GetMenuState puts the number of its items in the high byte, which would
        // read as stray MF_ flags in WM_MENUSELECT, so that byte is cleared.
        if (item.submenu != nullptr) flags = (flags & 0xFF) | MF_POPUP;
    }
    flags |= MF_HILITE | (by_mouse ? MF_MOUSESELECT : 0) | (t.request.system ? MF_SYSMENU : 0);
    // WM_MENUSELECT names a submenu by its position and a plain item by its id.
    UINT what = item.submenu != nullptr ? static_cast<UINT>(level.selected) : item.id;
    SendMessageA(t.request.owner, WM_MENUSELECT, MAKEWPARAM(what, flags),
                 reinterpret_cast<LPARAM>(level.menu));
}

void invalidate_row(const Level& level, int index) {
    if (index < 0 || level.window == nullptr) return;
    InvalidateRect(level.window, &level.rows[static_cast<size_t>(index)], FALSE);
}

void close_from(Tracker& t, size_t first) {
    while (t.levels.size() > first) {
        HWND w = t.levels.back().window;
        // The level goes before its window, so messages sent during DestroyWindow find no
        // half-closed level. The deepest window is closed first.
        t.levels.pop_back();
        if (w != nullptr) DestroyWindow(w);
    }
}

void select(Tracker& t, size_t level_index, int index, bool by_mouse) {
    Level& level = t.levels[level_index];
    // Mouse moves within one row end here, which spares repaints and repeated WM_MENUSELECT
    // messages.
    if (level.selected == index) return;
    invalidate_row(level, level.selected);
    level.selected = index;
    invalidate_row(level, index);
    send_select(t, level_index, by_mouse);
}

// Opens a level for `menu`; beside row `parent_row` of the level before it,
// or at the request's point for the first.
bool open_level(Tracker& t, HMENU menu, int parent_row, bool select_first) {
    const TrackRequest& r = t.request;
    // Sent before the items are read, so that the owner can fill or change the menu in its
    // handler.
    if (t.notify())
        SendMessageA(r.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                     MAKELPARAM(parent_row < 0 ? 0 : parent_row, r.system ? TRUE : FALSE));
    Level level;
    level.menu = menu;
    level.items = items_of(menu);
    // A menu that is still empty opens no window; for the first level this makes track() report it
    // as not shown.
    if (level.items.empty()) return false;
    SIZE size = lay_out(level);
    POINT at =
        t.levels.empty() ? place_top(r, size) : place_beside(t.levels.back(), parent_row, size);
    // The position is worked out before this push, while back() is still the parent. The push may
    // move the Level objects, so references into `levels` held by callers must not be used after
    // open_level.
    t.levels.push_back(std::move(level));
    HWND w = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, menu_class, "", WS_POPUP, at.x, at.y,
                             size.cx, size.cy, r.owner, nullptr, nullptr, nullptr);
    if (w == nullptr) {
        t.levels.pop_back();
        return false;
    }
    t.levels.back().window = w;
    ShowWindow(w, SW_SHOWNOACTIVATE);
    // Menus opened by key start on the first row that is not a separator, even a disabled one.
    if (select_first) {
        const auto& items = t.levels.back().items;
        auto first =
            std::find_if(items.begin(), items.end(), [](const Item& i) { return !i.separator(); });
        if (first != items.end())
            select(t, t.levels.size() - 1, static_cast<int>(first - items.begin()), false);
    }
    return true;
}

void open_submenu(Tracker& t, size_t level_index, bool select_first) {
    Level& level = t.levels[level_index];
    if (level.selected < 0) return;
    const Item& item = level.items[static_cast<size_t>(level.selected)];
    if (item.submenu == nullptr || item.disabled()) return;
    // The submenu is already open, so it stays as it is, with its own selection.
    if (t.levels.size() > level_index + 1 && t.levels[level_index + 1].menu == item.submenu) return;
    close_from(t, level_index + 1);
    open_level(t, item.submenu, level.selected, select_first);
}

// Ends the loop with the item's command, or opens its submenu. Disabled
// items do nothing.
void execute(Tracker& t, size_t level_index, bool select_first) {
    Level& level = t.levels[level_index];
    if (level.selected < 0) return;
    const Item& item = level.items[static_cast<size_t>(level.selected)];
    if (item.separator() || item.disabled()) return;
    if (item.submenu != nullptr) {
        open_submenu(t, level_index, select_first);
        return;
    }
    // The window stays up until run() sees `done` and track() closes the levels.
    t.command = item.id;
    t.done = true;
}

// The level and row under a screen point; the deepest level wins.
struct Spot {
    int level = -1;
    int row = -1;
};

Spot spot_at(const Tracker& t, POINT screen) {
    for (size_t k = t.levels.size(); k-- > 0;) {
        const Level& level = t.levels[k];
        RECT wr;
        GetWindowRect(level.window, &wr);
        if (!PtInRect(&wr, screen)) continue;
        // The popup has no border or caption, so its window corner is also the client origin that
        // `rows` are measured from.
        POINT p{screen.x - wr.left, screen.y - wr.top};
        for (size_t row = 0; row < level.rows.size(); ++row)
            if (PtInRect(&level.rows[row], p))
                return Spot{static_cast<int>(k), static_cast<int>(row)};
        // On the frame or between rows the point still belongs to this level, so levels beneath it
        // are not searched and a press there does not count as outside.
        return Spot{static_cast<int>(k), -1};
    }
    return Spot{};
}

void on_mouse_over(Tracker& t, POINT screen) {
    Spot s = spot_at(t, screen);
    if (s.level < 0) {
        // Off the menu: the deepest level lets go of a plain item.
        Level& deepest = t.levels.back();
        if (deepest.selected >= 0 &&
            deepest.items[static_cast<size_t>(deepest.selected)].submenu == nullptr)
            select(t, t.levels.size() - 1, -1, true);
        return;
    }
    size_t index = static_cast<size_t>(s.level);
    Level& level = t.levels[index];
    // Coming back to the row whose submenu is open keeps that submenu. Moving to another row, a
    // separator or the frame of this level closes the deeper ones.
    bool opened_here = t.levels.size() > index + 1 && level.selected == s.row && s.row >= 0;
    if (opened_here) return;
    int row = s.row >= 0 && !level.items[static_cast<size_t>(s.row)].separator() ? s.row : -1;
    close_from(t, index + 1);
    select(t, index, row, true);
    if (row >= 0) open_submenu(t, index, false);
}

bool chooses(const Tracker& t, UINT message) {
    if (message == WM_LBUTTONUP) return true;
    return message == WM_RBUTTONUP && (t.request.flags & TPM_RIGHTBUTTON);
}

void on_mouse(Tracker& t, const MSG& msg) {
    POINT screen = msg.pt;
    switch (msg.message) {
    case WM_MOUSEMOVE: on_mouse_over(t, screen); return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
        // A press off all levels ends the menu with no command. `outside` keeps what the request's
        // outside_press, if set, answers for it.
        if (spot_at(t, screen).level < 0) {
            bool twice = msg.message == WM_LBUTTONDBLCLK || msg.message == WM_RBUTTONDBLCLK ||
                         msg.message == WM_MBUTTONDBLCLK;
            // The double-click messages lie 2 above their presses, such as WM_LBUTTONDBLCLK 0x203
            // and WM_LBUTTONDOWN 0x201, so the callback sees a plain press.
            UINT press = twice ? msg.message - 2 : msg.message;
            t.outside = t.request.outside_press && t.request.outside_press(screen, press);
            t.done = true;
            return;
        }
        on_mouse_over(t, screen);
        return;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        if (!chooses(t, msg.message)) return;
        Spot s = spot_at(t, screen);
        // A release off the rows leaves the menu open, such as the release of the click that
        // brought it up.
        if (s.level < 0 || s.row < 0) return;
        size_t index = static_cast<size_t>(s.level);
        // The release may come without a move before it, so the selection is brought up to date
        // first. This can add or remove levels, hence the fresh lookup by index below.
        if (t.levels[index].selected != s.row) on_mouse_over(t, screen);
        if (t.levels[index].items[static_cast<size_t>(s.row)].submenu == nullptr)
            execute(t, index, false);
        return;
    }
    }
}

int next_row(const Level& level, int from, int step) {
    int count = static_cast<int>(level.items.size());
    int k = from;
    for (int tries = 0; tries < count; ++tries) {
        // Adding `count` keeps the remainder from going negative: with 5 rows, up from 0 gives (0
        // - 1 + 5) % 5 = 4. From -1 the search starts at the first or last row, which Home and End
        // rely on.
        k = k < 0 ? (step > 0 ? 0 : count - 1) : (k + step + count) % count;
        if (!level.items[static_cast<size_t>(k)].separator()) return k;
    }
    // Reached when there are separators alone; select() then clears the selection.
    return -1;
}

void on_character(Tracker& t, char ch) {
    size_t index = t.levels.size() - 1;
    Level& level = t.levels[index];
    // tolower is undefined for negative values, which characters above 127 give where char is
    // signed, hence the cast.
    char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::vector<int> matches;
    for (size_t k = 0; k < level.items.size(); ++k)
        if (!level.items[k].separator() && mnemonic_of(level.items[k].text) == wanted)
            matches.push_back(static_cast<int>(k));
    // A single match is chosen at once: a command ends the menu, a submenu opens on its first row,
    // and a disabled item is just selected.
    if (matches.size() == 1) {
        select(t, index, matches[0], false);
        execute(t, index, true);
        return;
    }
    if (matches.size() > 1) {
        // Several items share the letter: each press moves to the next.
        auto after = std::upper_bound(matches.begin(), matches.end(), level.selected);
        select(t, index, after != matches.end() ? *after : matches[0], false);
        return;
    }
    if (!t.notify()) return;
    UINT flags = MF_POPUP | (t.request.system ? MF_SYSMENU : 0);
    LRESULT answer =
        SendMessageA(t.request.owner, WM_MENUCHAR, MAKEWPARAM(static_cast<BYTE>(ch), flags),
                     reinterpret_cast<LPARAM>(level.menu));
    // The owner's answer holds a row position in the low word and the action in the high word. The
    // position comes from the program, so it is checked against the item count before use.
    int row = LOWORD(answer);
    switch (HIWORD(answer)) {
    case MNC_CLOSE: t.done = true; break;
    case MNC_EXECUTE:
        if (row < static_cast<int>(level.items.size())) {
            select(t, index, row, false);
            execute(t, index, true);
        }
        break;
    case MNC_SELECT:
        if (row < static_cast<int>(level.items.size())) select(t, index, row, false);
        break;
    }
}

void on_key(Tracker& t, const MSG& msg) {
    size_t index = t.levels.size() - 1;
    Level& level = t.levels[index];
    switch (msg.wParam) {
    case VK_DOWN: select(t, index, next_row(level, level.selected, 1), false); return;
    case VK_UP: select(t, index, next_row(level, level.selected, -1), false); return;
    case VK_HOME: select(t, index, next_row(level, -1, 1), false); return;
    case VK_END: select(t, index, next_row(level, -1, -1), false); return;
    case VK_RIGHT: open_submenu(t, index, true); return;
    // Left closes a submenu and is ignored on the first level, where Escape ends the menu instead.
    case VK_LEFT:
        if (index > 0) close_from(t, index);
        return;
    case VK_ESCAPE:
        if (index > 0)
            close_from(t, index);
        else
            t.done = true;
        return;
    case VK_RETURN: execute(t, index, true); return;
    case VK_MENU:
    case VK_F10: t.done = true; return;
    }
    // Other keys become WM_CHAR or WM_SYSCHAR messages, which the loop later hands to
    // on_character.
    TranslateMessage(&msg);
}

void run(Tracker& t) {
    HWND first = t.levels.front().window;
    SetCapture(first);
    // Losing the owner, the windows or the capture ends the menu.
    auto running = [&] {
        // Tested afresh on each turn, because a dispatched message or a notification can destroy
        // the owner or move the capture.
        if (!IsWindow(t.request.owner) || !IsWindow(first) || GetCapture() != first) t.done = true;
        return !t.done;
    };
    while (running()) {
        MSG msg;
        if (!modal::next_message(msg, first, t.request.owner, MSGF_MENU, running)) break;
        if (modal::is_mouse_message(msg.message)) {
            on_mouse(t, msg);
        } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            on_key(t, msg);
        } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
            on_character(t, static_cast<char>(msg.wParam));
        } else if (!modal::is_key_message(msg.message)) {
            // Key messages not handled above, such as releases, are dropped here, so the owner
            // does not see keys meant for the menu.
            DispatchMessageA(&msg);
        }
    }
    // If another window has taken the capture meanwhile, it must keep it.
    if (GetCapture() == first) ReleaseCapture();
}

} // namespace

TrackResult track(const TrackRequest& request) {
    TrackResult result;
    if (current != nullptr || !IsWindow(request.owner)) return result;
    register_menu_class();
    Tracker t;
    t.request = request;
    // Set before the owner is notified, so EndMenu works from those handlers as well; the loop
    // then ends at its first test.
    current = &t;
    if (t.notify()) {
        SendMessageA(request.owner, WM_ENTERMENULOOP, TRUE, 0);
        SendMessageA(request.owner, WM_INITMENU, reinterpret_cast<WPARAM>(request.menu), 0);
    }
    // The handlers of the messages above may have destroyed the owner.
    if (IsWindow(request.owner) && open_level(t, request.menu, -1, request.select_first)) {
        result.shown = true;
        run(t);
        result.command = t.done ? t.command : 0;
        result.outside = t.outside;
    }
    close_from(t, 0);
    // Must be cleared before `t` goes out of scope. As it comes before the closing messages, their
    // handlers can already open another menu on this thread.
    current = nullptr;
    if (t.notify() && IsWindow(request.owner)) {
        // Flags of 0xFFFF with a null menu tell the owner that the menu has closed.
        SendMessageA(request.owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessageA(request.owner, WM_EXITMENULOOP, TRUE, 0);
    }
    return result;
}

} // namespace layer::menus

using namespace layer::menus;

BOOL WINAPI TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS lptpm) {
    if (!IsMenu(hMenu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (lptpm != nullptr && lptpm->cbSize != sizeof(TPMPARAMS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    TrackRequest request;
    request.menu = hMenu;
    request.flags = uFlags;
    request.at = POINT{x, y};
    request.owner = hwnd;
    if (lptpm != nullptr) request.exclude = lptpm->rcExclude;
    request.system = is_system_menu(hMenu);
    TrackResult result;
    // A desktop's panel that shows the tray menu itself has asked for this one.
    if (std::optional<UINT> chosen = request.system ? std::nullopt : layer::shell::host_menu::track(hMenu, hwnd)) {
        // A value from the host counts as shown even when it is 0, for nothing chosen. Without a
        // value the layer's own menu runs, as it does for system menus.
        result.shown = true;
        result.command = *chosen;
    } else {
        result = track(request);
    }
    if (!result.shown) return FALSE;
    // The caller gets the id and no message is posted. 0 can mean either that nothing was chosen
    // or that the menu could not be shown.
    if (uFlags & TPM_RETURNCMD) return static_cast<BOOL>(result.command);
    // The command is posted, not sent, so the owner handles it after this call, once it reads its
    // queue again. System menus report through WM_SYSCOMMAND with the opening point.
    if (result.command != 0) {
        if (request.system)
            PostMessageA(hwnd, WM_SYSCOMMAND, result.command, MAKELPARAM(x, y));
        else
            PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(result.command, 0), 0);
    }
    return TRUE;
}

BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd,
                           const RECT* prcRect) {
    (void)nReserved;
    (void)prcRect; // ignored by the platform too
    return TrackPopupMenuEx(hMenu, uFlags, x, y, hWnd, nullptr);
}

// Ends just the calling thread's menu and drops a command already chosen. The windows stay until
// the loop sees `done`.
BOOL WINAPI EndMenu(void) {
    if (current == nullptr) return FALSE;
    current->done = true;
    current->command = 0;
    return TRUE;
}
