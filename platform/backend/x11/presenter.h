// Showing a top-level window's surface on its X window. The surface keeps
// the rectangles its drawing changed (gdi/surface.h), so a redraw sends
// only those, and one that changed nothing sends nothing.
#pragma once

#include "backend/x11/connection.h"
#include "gdi/surface.h"
#include "win32/types.h"

#include <vector>

namespace layer::x11 {

class Presenter {
  public:
    // What changed on the surface (held locked by the caller) since it was
    // last shown; false when nothing did.
    bool show_changes(const Connection& c, XWindow w, GC gc, Surface& surface);
    // `area` whole, as after an Expose.
    void show_area(const Connection& c, XWindow w, GC gc, Surface& surface, const RECT& area);

  private:
    std::vector<RECT> changes_;
};

} // namespace layer::x11
