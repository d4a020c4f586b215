// The screen as the program sees it: the monitors (RandR's, or the whole
// root), each with its work area (less the panels' struts and outside
// _NET_WORKAREA), read in X pixels in one place; and the one place where
// X's root coordinates turn into the program's and back. The program's
// origin is the primary monitor's top left corner, as on the platform,
// so a window centred on "the screen" is centred on the primary monitor.
#pragma once

#include "backend/backend.h"
#include "backend/x11/connection.h"

#include <vector>

namespace layer::x11 {

struct ScreenLayout {
    struct Area {
        RECT rect; // X pixels
        RECT work; // X pixels
        bool primary;
    };
    std::vector<Area> monitors; // never empty once read
    size_t primary = 0;

    // Root coordinates to the program's at the desktop's scale (from the
    // primary's corner, then divided), and device pixels from the
    // program's origin back to the root's.
    POINT to_program(POINT x, double scale) const;
    RECT to_program(const RECT& x, double scale) const;
    RECT to_x(const RECT& p) const;

    // The monitors in the program's units, at the desktop's scale.
    std::vector<Monitor> program_monitors(double scale) const;
    // The primary monitor, its work area, in X pixels.
    const Area& primary_area() const { return monitors[primary]; }
    // The monitor a root point is on, or the nearest; X pixels.
    const Area& area_at(POINT x) const;
};

class ScreenReader {
public:
    explicit ScreenReader(const Connection& c);
    // Asks for the events that tell of a change (the root's size, RandR,
    // the work area and the list of clients): call once.
    void watch();
    // True when `e` may have changed the layout (handled: the caller
    // reads it again).
    bool changes(XEvent& e);
    ScreenLayout read() const;

private:
    const Connection& c_;
    int randr_event_ = -1; // base of RandR's events; -1 without RandR 1.5
    Atom net_workarea_, net_current_desktop_, net_client_list_, strut_, strut_partial_;
};

} // namespace layer::x11
