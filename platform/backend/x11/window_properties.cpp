/*
 * Writes the properties from which window managers and panels learn a window's icon, process,
 * machine and first state. The icon goes out twice: set_window_icon() writes _NET_WM_ICON with
 * alpha in several sizes, then has set_hints_icon() put a flattened picture and a one-bit mask
 * into WM_HINTS. Those two live in the caller's IconPixmaps, which each new icon replaces and
 * free_icon_pixmaps() releases.
 */
#include "backend/x11/window_properties.h"

#include "backend/x11/pictures.h"
#include "gdi/icon_sizes.h"

#include <X11/Xatom.h>

#include <unistd.h>

#include <climits>
#include <vector>

namespace layer::x11 {
namespace {

constexpr int icon_sizes[] = {16, 32, 48};
constexpr int hint_size = 32;

// The desktop's background behind a WM_HINTS picture, which has no alpha.
constexpr uint32_t hint_backdrop = 0xc0c0c0;

// Blends one pixel with straight alpha over an opaque colour; the 127 rounds to nearest. With
// alpha 128, 255 over 192 gives (32640 + 24384 + 127) / 255 = 224.
uint32_t over(uint32_t argb, uint32_t rgb) {
    uint32_t a = argb >> 24;
    auto mix = [&](int shift) {
        uint32_t o = argb >> shift & 0xff, u = rgb >> shift & 0xff;
        return ((o * a + u * (255 - a) + 127) / 255) << shift;
    };
    return mix(16) | mix(8) | mix(0);
}

void set_hints_icon(const Connection& c, XWindow w, HICON icon, IconPixmaps& pixmaps) {
    free_icon_pixmaps(c, pixmaps);
    // XSetWMHints replaces the whole property, so the window's other hints are read first and
    // carried over.
    XWMHints* old = XGetWMHints(c.display, w);
    XWMHints hints{};
    if (old != nullptr) {
        hints = *old;
        XFree(old);
    }
    // Without a new picture the hints must stop naming the pixmaps just freed.
    hints.flags &= ~(IconPixmapHint | IconMaskHint);
    std::optional<std::vector<uint32_t>> px = icon ? gdi::icon_pixels_at(icon, hint_size) : std::nullopt;
    if (px) {
        XImage* image = XCreateImage(c.display, c.visual, static_cast<unsigned>(c.depth), ZPixmap, 0, nullptr,
                                     hint_size, hint_size, 32, 0);
        if (image != nullptr) {
            image->data = static_cast<char*>(calloc(static_cast<size_t>(image->bytes_per_line) * hint_size, 1));
            int row_bytes = (hint_size + 7) / 8;
            std::vector<char> mask(static_cast<size_t>(row_bytes) * hint_size, 0);
            for (int y = 0; y < hint_size; ++y) {
                for (int x = 0; x < hint_size; ++x) {
                    uint32_t argb = (*px)[static_cast<size_t>(y * hint_size + x)];
                    XPutPixel(image, x, y, pixel_of(c, over(argb, hint_backdrop)));
                    // The mask has one bit per pixel, lowest bit leftmost, as
                    // XCreateBitmapFromData expects: x = 10 sets bit 2 of the row's byte 1. Alpha
                    // of 128 or more counts as solid.
                    if ((argb >> 24) >= 128) mask[static_cast<size_t>(y * row_bytes + x / 8)] |= char(1 << (x % 8));
                }
            }
            pixmaps.picture = XCreatePixmap(c.display, c.root, hint_size, hint_size, static_cast<unsigned>(c.depth));
            GC gc = XCreateGC(c.display, pixmaps.picture, 0, nullptr);
            XPutImage(c.display, pixmaps.picture, gc, image, 0, 0, 0, 0, hint_size, hint_size);
            XFreeGC(c.display, gc);
            XDestroyImage(image);
            pixmaps.mask = XCreateBitmapFromData(c.display, c.root, mask.data(), hint_size, hint_size);
            // The hints carry only the ids, so the pixmaps must stay alive for as long as the
            // property names them.
            hints.icon_pixmap = pixmaps.picture;
            hints.icon_mask = pixmaps.mask;
            hints.flags |= IconPixmapHint | IconMaskHint;
        }
    }
    XSetWMHints(c.display, w, &hints);
}

} // namespace

void free_icon_pixmaps(const Connection& c, IconPixmaps& pixmaps) {
    if (pixmaps.picture != 0) XFreePixmap(c.display, pixmaps.picture);
    if (pixmaps.mask != 0) XFreePixmap(c.display, pixmaps.mask);
    // Zeroing the ids makes a second call do nothing.
    pixmaps = IconPixmaps{};
}

void set_window_icon(const Connection& c, XWindow w, HICON big, HICON small, IconPixmaps& pixmaps) {
    Atom net_wm_icon = XInternAtom(c.display, "_NET_WM_ICON", False);
    HICON any = big != nullptr ? big : small;
    // Xlib takes 32-bit properties as longs.
    std::vector<long> data;
    for (int size : icon_sizes) {
        // The small icon serves only size 16; the other sizes come from the big one, or from the
        // small one if there is no big one.
        HICON from = size == 16 && small != nullptr ? small : any;
        std::optional<std::vector<uint32_t>> px = from ? gdi::icon_pixels_at(from, size) : std::nullopt;
        if (!px) continue;
        // Each size is written as width, height and then its pixels, so the 16-pixel icon takes 2
        // + 256 = 258 items.
        data.push_back(size);
        data.push_back(size);
        for (uint32_t p : *px) data.push_back(static_cast<long>(p));
    }
    if (data.empty())
        XDeleteProperty(c.display, w, net_wm_icon);
    else
        XChangeProperty(c.display, w, net_wm_icon, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
    set_hints_icon(c, w, any, pixmaps);
}

void set_client_properties(const Connection& c, XWindow w) {
    long pid = getpid();
    XChangeProperty(c.display, w, c.atoms.net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    // The spare zero byte keeps the name terminated even if gethostname cuts it short.
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) != 0) return;
    char* list[1] = {host};
    XTextProperty text{};
    if (XStringListToTextProperty(list, 1, &text) == 0) return;
    XSetWMClientMachine(c.display, w, &text);
    XFree(text.value);
}

// Call this before the window is mapped: once it is, the window manager owns _NET_WM_STATE and
// changes are requested by client message.
void write_initial_state(const Connection& c, XWindow w, bool topmost, bool owned) {
    // Room for the fullest case, a topmost owned window with all three states.
    Atom states[3];
    int count = 0;
    if (topmost) states[count++] = c.atoms.net_wm_state_above;
    if (owned) {
        states[count++] = c.atoms.net_wm_state_skip_taskbar;
        states[count++] = c.atoms.net_wm_state_skip_pager;
    }
    if (count == 0)
        XDeleteProperty(c.display, w, c.atoms.net_wm_state);
    else
        XChangeProperty(c.display, w, c.atoms.net_wm_state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(states), count);
}

} // namespace layer::x11
