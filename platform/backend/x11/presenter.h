// Showing a top-level window's surface on its X window. The surface keeps
// the rectangles its drawing changed (gdi/surface.h), so a redraw sends
// only those, and one that changed nothing sends nothing. Of a small
// rectangle changed again and again (a digit of the watch), what was last
// sent is kept, and only its rows that differ from it go.
#pragma once

#include "backend/x11/connection.h"
#include "gdi/surface.h"
#include "win32/types.h"

#include <cstdint>
#include <vector>

namespace layer::x11 {

class Presenter {
  public:
    // What changed on the surface (held locked by the caller) since it was
    // last shown; false when nothing did.
    bool show_changes(const Connection& c, XWindow w, GC gc, Surface& surface);
    // `area` whole, as after an Expose.
    void show_area(const Connection& c, XWindow w, GC gc, Surface& surface, const RECT& area);
    // The window is gone: its id may come back for another.
    void forget(XWindow w);

  private:
    // The pixels of `area` as the server holds them.
    struct Sent {
        XWindow window = 0;
        RECT area{};
        std::vector<uint32_t> pixels;
    };
    void show_rows_changed(const Connection& c, XWindow w, GC gc, Surface& surface, const RECT& area);
    void forget_over(XWindow w, const RECT& area);
    void keep(XWindow w, const Surface& surface, const RECT& area);

    std::vector<RECT> changes_;
    std::vector<Sent> sent_;
};

} // namespace layer::x11
