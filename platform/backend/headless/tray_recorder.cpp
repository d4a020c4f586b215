// The headless tray's record of icons.
#include "backend/headless/tray_recorder.h"

#include <algorithm>
#include <mutex>

namespace layer::headless {
namespace {

// Keeps the tray's icons in one process-wide list, whose mutex is held for the whole of each
// change or read; window and id together are the key, and the list's order is the order of adding.
struct Record {
    std::mutex mutex;
    std::vector<TrayIcon> icons;
};

Record& record() {
    static Record r;
    return r;
}

// The iterator is good only while the caller holds the mutex.
auto find(std::vector<TrayIcon>& icons, HWND hwnd, UINT id) {
    return std::find_if(icons.begin(), icons.end(),
                        [&](const TrayIcon& i) { return i.hwnd == hwnd && i.id == id; });
}

} // namespace

// A 1024 x 768 screen gives left 0, top 740, right 1024, bottom 768.
RECT tray_strip(SIZE screen) { return RECT{0, screen.cy - 28, screen.cx, screen.cy}; }

bool tray_add(const TrayIcon& icon) {
    Record& r = record();
    std::lock_guard lock(r.mutex);
    if (find(r.icons, icon.hwnd, icon.id) != r.icons.end()) return false;
    r.icons.push_back(icon);
    return true;
}

bool tray_modify(const TrayIcon& icon) {
    Record& r = record();
    std::lock_guard lock(r.mutex);
    auto it = find(r.icons, icon.hwnd, icon.id);
    // An unknown icon is refused, not added; a known one keeps its place in the order.
    if (it == r.icons.end()) return false;
    *it = icon;
    return true;
}

void tray_delete(HWND hwnd, UINT id) {
    Record& r = record();
    std::lock_guard lock(r.mutex);
    auto it = find(r.icons, hwnd, id);
    if (it != r.icons.end()) r.icons.erase(it);
}

std::vector<TrayIcon> tray_icons() {
    Record& r = record();
    std::lock_guard lock(r.mutex);
    return r.icons;
}

} // namespace layer::headless
