// Device contexts: the window DCs the window manager hands out, selection
// of objects, SaveDC and RestoreDC, and the device's capabilities. A new DC
// has the platform's defaults: black pen, white brush, the system font,
// black text on an opaque white background, text aligned left and top.
// The painter keeps no state of the DC's own: RestoreDC puts the saved
// attributes back and hands the painter what they imply.
#include "gdi/dc.h"

#include "gdi/bitmaps.h"
#include "gdi/device_context.h"
#include "win32.h"

#include <utility>

namespace layer::gdi {
namespace {

void retain(const DcAttributes& a) {
    retain_object(a.pen);
    retain_object(a.brush);
    retain_object(a.font);
    retain_object(a.bitmap);
}

void release(const DcAttributes& a) {
    release_object(a.pen);
    release_object(a.brush);
    release_object(a.font);
    release_object(a.bitmap);
}

} // namespace

DeviceContext::DeviceContext(DWORD type, SurfacePtr surface, POINT origin,
                             const std::vector<RECT>& clip, HWND window)
    : Object(type), window(window), origin(origin), visible(Region::from_rects(clip)),
      painter(std::make_unique<Painter>(std::move(surface))) {
    painter->translate(origin.x, origin.y);
    apply_clip();
    attributes.pen = static_cast<Pen*>(stock_object(BLACK_PEN));
    attributes.brush = static_cast<Brush*>(stock_object(WHITE_BRUSH));
    attributes.font = static_cast<Font*>(stock_object(SYSTEM_FONT));
    retain(attributes);
}

DeviceContext::~DeviceContext() {
    bitmap_deselected(attributes.bitmap, this);
    release(attributes);
    for (const DcAttributes& a : saved)
        release(a);
}

Region DeviceContext::effective_clip() const {
    if (!attributes.clip) return visible;
    return Region::combine(visible, *attributes.clip, RGN_AND);
}

void DeviceContext::apply_clip() {
    if (attributes.device_clip) {
        // The fine clip stands for the program's whole clip.
        std::vector<RECT> rects = visible.rects();
        painter->set_clip(rects);
        std::vector<RECT> fine = attributes.device_clip->rects();
        painter->clip_to_device(fine);
        return;
    }
    // Without a clip of the program's, a visible part of one rectangle needs
    // no region made.
    if (!attributes.clip && visible.bands().size() == 1 && visible.bands()[0].spans.size() == 1) {
        const Region::Band& b = visible.bands()[0];
        const RECT r{b.spans[0].first, b.top, b.spans[0].second, b.bottom};
        painter->set_clip(std::span<const RECT>(&r, 1));
        return;
    }
    std::vector<RECT> rects = effective_clip().rects();
    painter->set_clip(rects);
}

void DeviceContext::draw_into(SurfacePtr surface, bool monochrome) {
    RECT whole{0, 0, surface->width, surface->height};
    painter = std::make_unique<Painter>(std::move(surface));
    painter->set_monochrome(monochrome);
    painter->translate(origin.x, origin.y);
    visible = Region(whole);
    apply_clip();
}

HDC create_window_dc(SurfacePtr surface, POINT origin, const std::vector<RECT>& clip, HWND window) {
    if (!surface || surface->image == nullptr) return nullptr;
    return static_cast<HDC>(add_object(
        std::make_unique<DeviceContext>(OBJ_DC, std::move(surface), origin, clip, window)));
}

bool release_window_dc(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr || dc->type != OBJ_DC) return false;
    destroy_object(hdc);
    return true;
}

HWND window_of_dc(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    return dc != nullptr ? dc->window : nullptr;
}

} // namespace layer::gdi

using namespace layer::gdi;

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
    DeviceContext* dc = find_dc(static_cast<HDC>(hdc));
    if (dc == nullptr) return nullptr;
    Object* o = acquire_object(h);
    if (o == nullptr) return nullptr;
    Object* previous = nullptr;
    DcAttributes& a = dc->attributes;
    switch (o->type) {
    case OBJ_PEN: previous = std::exchange(a.pen, static_cast<Pen*>(o)); break;
    case OBJ_BRUSH: previous = std::exchange(a.brush, static_cast<Brush*>(o)); break;
    case OBJ_FONT: previous = std::exchange(a.font, static_cast<Font*>(o)); break;
    case OBJ_BITMAP:
        // Bitmaps go only into memory DCs.
        if (dc->type == OBJ_MEMDC) return select_bitmap(*dc, static_cast<Bitmap*>(o));
        release_object(o);
        return nullptr;
    default:
        // DCs, icons and the rest select nothing.
        release_object(o);
        return nullptr;
    }
    release_object(previous);
    return previous->handle;
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr) return nullptr;
    switch (type) {
    case OBJ_PEN: return dc->attributes.pen->handle;
    case OBJ_BRUSH: return dc->attributes.brush->handle;
    case OBJ_FONT: return dc->attributes.font->handle;
    case OBJ_BITMAP:
        return dc->attributes.bitmap != nullptr ? dc->attributes.bitmap->handle : nullptr;
    }
    return nullptr;
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
    if (find_dc(hdc) == nullptr) return 0;
    switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZSIZE: return MulDiv(GetSystemMetrics(SM_CXSCREEN), 254, 960);
    case VERTSIZE: return MulDiv(GetSystemMetrics(SM_CYSCREEN), 254, 960);
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    }
    return 0;
}

int WINAPI SaveDC(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr) return 0;
    dc->saved.push_back(dc->attributes);
    retain(dc->attributes);
    return static_cast<int>(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr || nSavedDC == 0) return FALSE;
    int depth = static_cast<int>(dc->saved.size());
    // Positive: the state the nth SaveDC saved; negative: counted back.
    int keep = nSavedDC > 0 ? nSavedDC - 1 : depth + nSavedDC;
    if (keep < 0 || keep >= depth) return FALSE;
    Bitmap* drawn_into = dc->attributes.bitmap;
    release(dc->attributes);
    dc->attributes = dc->saved[keep]; // its selections pass to the DC
    for (int i = keep + 1; i < depth; ++i)
        release(dc->saved[i]);
    dc->saved.resize(keep);
    if (dc->attributes.bitmap != drawn_into) bitmap_reselected(*dc, drawn_into);
    dc->apply_clip();
    return TRUE;
}
