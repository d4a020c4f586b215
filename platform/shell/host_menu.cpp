// The tracking thread waits for the host's answer in a message loop of
// its own, so that its timers and other windows go on meanwhile, as in
// the layer's own menu loop; the answer wakes it with a WM_NULL.
#include "shell/host_menu.h"

#include <map>
#include <mutex>

namespace layer::shell::host_menu {
namespace {

struct Expected {
    std::function<void(std::vector<Row>)> show;
    UINT preset = 0;
    bool look = false;
    bool shown = false;
    std::optional<UINT> chosen;
};

struct State {
    std::mutex mutex;
    std::map<HWND, Expected> expected;
    // Asked for while the one before is answered but not yet returned.
    std::map<HWND, Expected> next;
};

// Under the lock: the menu of the window is done with.
void finish(State& s, HWND hwnd) {
    s.expected.erase(hwnd);
    auto it = s.next.find(hwnd);
    if (it == s.next.end()) return;
    s.expected[hwnd] = std::move(it->second);
    s.next.erase(it);
}

State& state() {
    static State* s = new State; // the backend may answer while statics go
    return *s;
}

std::vector<Row> rows_of(HMENU menu, int depth) {
    std::vector<Row> rows;
    int count = GetMenuItemCount(menu);
    for (int k = 0; k < count; ++k) {
        char text[256] = "";
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text;
        if (!GetMenuItemInfoA(menu, static_cast<UINT>(k), TRUE, &info)) continue;
        Row row;
        row.separator = (info.fType & MFT_SEPARATOR) != 0;
        row.command = info.wID;
        row.label = text;
        row.enabled = (info.fState & MFS_GRAYED) == 0;
        row.checked = (info.fState & MFS_CHECKED) != 0;
        row.radio = (info.fType & MFT_RADIOCHECK) != 0;
        if (info.hSubMenu != nullptr && depth < 8) {
            row.command = 0;
            row.children = rows_of(info.hSubMenu, depth + 1);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool has_command(const std::vector<Row>& rows, UINT command) {
    for (const Row& r : rows)
        if ((!r.separator && r.children.empty() && r.enabled && r.command == command) || has_command(r.children, command))
            return true;
    return false;
}

} // namespace

void expect(HWND hwnd, std::function<void(std::vector<Row>)> show, UINT preset, bool look) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Expected e{std::move(show), preset, look, false, std::nullopt};
    auto it = s.expected.find(hwnd);
    if (it == s.expected.end() || !it->second.shown) s.expected[hwnd] = std::move(e);
    else if (it->second.chosen) s.next[hwnd] = std::move(e);
    // else the one with the host goes on
}

bool pending(HWND hwnd) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.expected.find(hwnd);
    return (it != s.expected.end() && !(it->second.shown && it->second.chosen)) || s.next.count(hwnd) != 0;
}

void answer(HWND hwnd, UINT command) {
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        auto it = s.expected.find(hwnd);
        if (it == s.expected.end()) return;
        if (!it->second.shown) {
            finish(s, hwnd); // closed before it was asked for
            return;
        }
        it->second.chosen = command;
    }
    PostMessageA(hwnd, WM_NULL, 0, 0);
}

std::optional<UINT> track(HMENU menu, HWND owner) {
    State& s = state();
    if (!pending(owner)) return std::nullopt; // the common case: a menu on the screen
    std::vector<Row> rows = rows_of(menu, 0);
    std::function<void(std::vector<Row>)> show;
    bool look = false;
    {
        std::lock_guard lock(s.mutex);
        auto it = s.expected.find(owner);
        if (it == s.expected.end() || it->second.shown) return std::nullopt;
        if (it->second.preset != 0) {
            UINT preset = it->second.preset;
            finish(s, owner);
            return has_command(rows, preset) ? preset : 0;
        }
        look = it->second.look;
        show = it->second.show;
        if (look) finish(s, owner);
        else it->second.shown = true;
    }
    show(std::move(rows));
    if (look) return 0;
    for (;;) {
        {
            std::lock_guard lock(s.mutex);
            auto it = s.expected.find(owner);
            if (it == s.expected.end()) return 0;
            if (it->second.chosen) {
                UINT chosen = *it->second.chosen;
                finish(s, owner);
                return chosen;
            }
        }
        MSG msg;
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // The quit message is the main loop's: the menu ends without a choice.
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            std::lock_guard lock(s.mutex);
            finish(s, owner);
            return 0;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

} // namespace layer::shell::host_menu
