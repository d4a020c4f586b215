/*
 * Hands put_surface either the rectangles that take_changes left in changes_ or one given area,
 * and reports whether there were any changes.
 */
#include "backend/x11/presenter.h"

#include "backend/x11/pictures.h"

namespace layer::x11 {

bool Presenter::show_changes(const Connection& c, XWindow w, GC gc, Surface& surface) {
    surface.take_changes(changes_);
    for (const RECT& r : changes_) put_surface(c, w, gc, surface, r);
    return !changes_.empty();
}

void Presenter::show_area(const Connection& c, XWindow w, GC gc, Surface& surface, const RECT& area) {
    put_surface(c, w, gc, surface, area);
}

} // namespace layer::x11
