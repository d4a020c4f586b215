/*
 * Reads a visual id from the tray host's window, looks it up among the screen's visuals and
 * accepts it only if its pixels are laid out as 0xAARRGGBB. Any step that fails gives nullopt.
 */
#include "backend/x11/tray_visual.h"

#include <X11/Xatom.h>

namespace layer::x11 {

std::optional<TrayVisual> argb_tray_visual(const Connection& c, XWindow host) {
    if (host == 0) return std::nullopt;
    Atom property = XInternAtom(c.display, "_NET_SYSTEM_TRAY_VISUAL", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // The host is another client's window and can vanish at any moment, and Xlib's default handler
    // ends the program on the resulting error.
    begin_trap(c.display);
    int status = XGetWindowProperty(c.display, host, property, 0, 1, False, XA_VISUALID, &type, &format, &count,
                                    &after, &data);
    end_trap(c.display);
    if (status != Success || data == nullptr) return std::nullopt;
    // Xlib returns 32-bit items as longs, even where a long has 64 bits.
    VisualID id = count == 1 && format == 32 ? static_cast<VisualID>(reinterpret_cast<unsigned long*>(data)[0]) : 0;
    XFree(data);
    if (id == 0) return std::nullopt;
    XVisualInfo want{};
    want.visualid = id;
    want.screen = c.screen;
    int found = 0;
    XVisualInfo* info = XGetVisualInfo(c.display, VisualIDMask | VisualScreenMask, &want, &found);
    if (info == nullptr) return std::nullopt;
    std::optional<TrayVisual> out;
    const XVisualInfo& v = info[0];
    unsigned long colours = v.red_mask | v.green_mask | v.blue_mask;
    // The alpha is what the colour masks leave of the 32 bits.
    if (found > 0 && v.depth == 32 && v.c_class == TrueColor && colours != 0xffffffffUL &&
        v.red_mask == 0xff0000 && v.green_mask == 0xff00 && v.blue_mask == 0xff)
        out = TrayVisual{v.visual, v.depth};
    // Only the list is freed; the Visual it points to belongs to the display and stays valid.
    XFree(info);
    return out;
}

} // namespace layer::x11
