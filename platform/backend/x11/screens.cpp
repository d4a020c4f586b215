#include "backend/x11/screens.h"

#include <cmath>

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <climits>

namespace layer::x11 {
namespace {

RECT moved(const RECT& r, LONG dx, LONG dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

bool overlaps(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::vector<long> cardinals(const Connection& c, XWindow w, Atom property, long count) {
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char* data = nullptr;
    std::vector<long> values;
    // A window gone meanwhile fails its read: the caller traps the errors.
    int status = XGetWindowProperty(c.display, w, property, 0, count, False, AnyPropertyType, &type, &format, &n,
                                    &after, &data);
    if (status == Success && data != nullptr && format == 32) {
        const long* v = reinterpret_cast<const long*>(data);
        values.assign(v, v + n);
    }
    if (data != nullptr) XFree(data);
    return values;
}

// The struts of a panel, as rectangles of the root it keeps for itself
// (_NET_WM_STRUT_PARTIAL: left, right, top, bottom, then the start and
// end of each along its edge; _NET_WM_STRUT: the first four, whole edges).
struct Strut {
    RECT area;
    int edge; // 0 left, 1 right, 2 top, 3 bottom
};

void add_struts(const std::vector<long>& s, bool partial, int width, int height, std::vector<Strut>* out) {
    if (s.size() < 4) return;
    auto along = [&](size_t i, LONG whole) -> std::pair<LONG, LONG> {
        if (!partial || s.size() < 12) return {0, whole};
        return {static_cast<LONG>(s[i]), static_cast<LONG>(s[i + 1]) + 1};
    };
    if (s[0] > 0) {
        auto [a, b] = along(4, height);
        out->push_back(Strut{RECT{0, a, static_cast<LONG>(s[0]), b}, 0});
    }
    if (s[1] > 0) {
        auto [a, b] = along(6, height);
        out->push_back(Strut{RECT{static_cast<LONG>(width - s[1]), a, width, b}, 1});
    }
    if (s[2] > 0) {
        auto [a, b] = along(8, width);
        out->push_back(Strut{RECT{a, 0, b, static_cast<LONG>(s[2])}, 2});
    }
    if (s[3] > 0) {
        auto [a, b] = along(10, width);
        out->push_back(Strut{RECT{a, static_cast<LONG>(height - s[3]), b, height}, 3});
    }
}

} // namespace

namespace {
LONG divided(LONG v, double scale) { return static_cast<LONG>(std::floor(v / scale)); }
} // namespace

POINT ScreenLayout::to_program(POINT x, double scale) const {
    const RECT& origin = monitors[primary].rect;
    return POINT{divided(x.x - origin.left, scale), divided(x.y - origin.top, scale)};
}

RECT ScreenLayout::to_program(const RECT& x, double scale) const {
    const RECT& origin = monitors[primary].rect;
    return RECT{divided(x.left - origin.left, scale), divided(x.top - origin.top, scale),
                divided(x.right - origin.left, scale), divided(x.bottom - origin.top, scale)};
}

RECT ScreenLayout::to_x(const RECT& p) const {
    const RECT& origin = monitors[primary].rect;
    return moved(p, origin.left, origin.top);
}

std::vector<Monitor> ScreenLayout::program_monitors(double scale) const {
    std::vector<Monitor> all;
    for (const Area& a : monitors)
        all.push_back(Monitor{to_program(a.rect, scale), to_program(a.work, scale), a.primary});
    return all;
}

const ScreenLayout::Area& ScreenLayout::area_at(POINT x) const {
    const Area* best = &monitors[primary];
    long long nearest = LLONG_MAX;
    for (const Area& a : monitors) {
        long long dx = x.x < a.rect.left ? a.rect.left - x.x : x.x >= a.rect.right ? x.x - a.rect.right + 1 : 0;
        long long dy = x.y < a.rect.top ? a.rect.top - x.y : x.y >= a.rect.bottom ? x.y - a.rect.bottom + 1 : 0;
        if (dx * dx + dy * dy < nearest) nearest = dx * dx + dy * dy, best = &a;
    }
    return *best;
}

ScreenReader::ScreenReader(const Connection& c) : c_(c) {
    net_workarea_ = XInternAtom(c_.display, "_NET_WORKAREA", False);
    net_current_desktop_ = XInternAtom(c_.display, "_NET_CURRENT_DESKTOP", False);
    net_client_list_ = XInternAtom(c_.display, "_NET_CLIENT_LIST", False);
    strut_ = XInternAtom(c_.display, "_NET_WM_STRUT", False);
    strut_partial_ = XInternAtom(c_.display, "_NET_WM_STRUT_PARTIAL", False);
    int error_base = 0, major = 0, minor = 0;
    if (XRRQueryExtension(c_.display, &randr_event_, &error_base) && XRRQueryVersion(c_.display, &major, &minor) &&
        (major > 1 || (major == 1 && minor >= 5)))
        return;
    randr_event_ = -1;
}

void ScreenReader::watch() {
    if (randr_event_ >= 0)
        XRRSelectInput(c_.display, c_.root,
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
}

bool ScreenReader::changes(XEvent& e) {
    if (randr_event_ >= 0 && (e.type == randr_event_ + RRScreenChangeNotify || e.type == randr_event_ + RRNotify)) {
        XRRUpdateConfiguration(&e);
        return true;
    }
    if (e.xany.window != c_.root) return false;
    if (e.type == ConfigureNotify) return true;
    return e.type == PropertyNotify && (e.xproperty.atom == net_workarea_ || e.xproperty.atom == net_client_list_ ||
                                        e.xproperty.atom == net_current_desktop_);
}

ScreenLayout ScreenReader::read() const {
    ScreenLayout layout;
    XWindowAttributes root{};
    XGetWindowAttributes(c_.display, c_.root, &root);
    int width = root.width, height = root.height;
    if (randr_event_ >= 0) {
        int count = 0;
        XRRMonitorInfo* found = XRRGetMonitors(c_.display, c_.root, True, &count);
        for (int i = 0; i < count; ++i) {
            RECT r{found[i].x, found[i].y, found[i].x + found[i].width, found[i].y + found[i].height};
            if (r.right <= r.left || r.bottom <= r.top) continue;
            if (found[i].primary && !layout.monitors.empty() && !layout.monitors[layout.primary].primary)
                layout.primary = layout.monitors.size();
            layout.monitors.push_back(ScreenLayout::Area{r, r, found[i].primary != 0});
        }
        if (found != nullptr) XRRFreeMonitors(found);
    }
    if (layout.monitors.empty()) {
        RECT all{0, 0, width, height};
        layout.monitors.push_back(ScreenLayout::Area{all, all, true});
    }
    layout.monitors[layout.primary].primary = true;

    // The panels: the window manager's clients, or the root's children
    // when none keeps a list.
    std::vector<Strut> struts;
    // One trap for all the reads: a client may go while they are made.
    begin_trap(c_.display);
    std::vector<long> clients = cardinals(c_, c_.root, net_client_list_, 4096);
    if (clients.empty()) {
        XWindow root_return, parent, *children = nullptr;
        unsigned n = 0;
        if (XQueryTree(c_.display, c_.root, &root_return, &parent, &children, &n))
            for (unsigned i = 0; i < n; ++i) clients.push_back(static_cast<long>(children[i]));
        if (children != nullptr) XFree(children);
    }
    for (long w : clients) {
        std::vector<long> partial = cardinals(c_, static_cast<XWindow>(w), strut_partial_, 12);
        if (!partial.empty()) add_struts(partial, true, width, height, &struts);
        else add_struts(cardinals(c_, static_cast<XWindow>(w), strut_, 4), false, width, height, &struts);
    }
    std::vector<long> desktop = cardinals(c_, c_.root, net_current_desktop_, 1);
    size_t current = desktop.empty() ? 0 : static_cast<size_t>(desktop[0]);
    std::vector<long> areas = cardinals(c_, c_.root, net_workarea_, 4 * 64);
    end_trap(c_.display);
    if (areas.size() < 4 * (current + 1)) current = 0;

    for (ScreenLayout::Area& m : layout.monitors) {
        RECT& work = m.work;
        for (const Strut& s : struts) {
            if (!overlaps(s.area, m.rect)) continue;
            switch (s.edge) {
            case 0: work.left = std::max(work.left, s.area.right); break;
            case 1: work.right = std::min(work.right, s.area.left); break;
            case 2: work.top = std::max(work.top, s.area.bottom); break;
            case 3: work.bottom = std::min(work.bottom, s.area.top); break;
            }
        }
        if (areas.size() >= 4 * (current + 1)) {
            const long* a = &areas[4 * current];
            RECT net{static_cast<LONG>(a[0]), static_cast<LONG>(a[1]), static_cast<LONG>(a[0] + a[2]),
                     static_cast<LONG>(a[1] + a[3])};
            if (overlaps(net, work))
                work = RECT{std::max(work.left, net.left), std::max(work.top, net.top),
                            std::min(work.right, net.right), std::min(work.bottom, net.bottom)};
        }
        // A panel wider than the monitor leaves it whole.
        if (work.right <= work.left || work.bottom <= work.top) work = m.rect;
    }
    return layout;
}

} // namespace layer::x11
