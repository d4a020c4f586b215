// Memory DCs: CreateCompatibleDC and DeleteDC, and the selection of
// bitmaps, which gives the DC a new painter over the bitmap's surface. A
// new memory DC holds the stock 1 x 1 monochrome bitmap, as on the
// platform, so drawing into it before selecting a bitmap is harmless.
#include "gdi/bitmaps.h"
#include "gdi/device_context.h"
#include "win32.h"

namespace layer::gdi {

HGDIOBJ select_bitmap(DeviceContext& dc, Bitmap* bitmap) {
    Bitmap* previous = dc.attributes.bitmap;
    if (bitmap == previous) {
        release_object(bitmap);
        return bitmap->handle;
    }
    // A bitmap is drawn into by one DC at a time; the stock one by any.
    if (!bitmap->permanent) {
        DeviceContext* expected = nullptr;
        if (!bitmap->selected_in.compare_exchange_strong(expected, &dc)) {
            release_object(bitmap);
            return nullptr;
        }
    }
    bitmap_deselected(previous, &dc);
    release_object(previous);
    dc.attributes.bitmap = bitmap;
    dc.draw_into(bitmap->surface, bitmap->monochrome());
    return previous != nullptr ? previous->handle : nullptr;
}

void bitmap_deselected(Bitmap* bitmap, const DeviceContext* dc) {
    if (bitmap == nullptr) return;
    DeviceContext* expected = const_cast<DeviceContext*>(dc);
    bitmap->selected_in.compare_exchange_strong(expected, nullptr);
}

void bitmap_reselected(DeviceContext& dc, Bitmap* previous) {
    bitmap_deselected(previous, &dc);
    Bitmap* now = dc.attributes.bitmap;
    if (now == nullptr) return;
    if (!now->permanent) now->selected_in = &dc;
    dc.draw_into(now->surface, now->monochrome());
}

} // namespace layer::gdi

using namespace layer::gdi;

HDC WINAPI CreateCompatibleDC(HDC hdc) {
    if (hdc != nullptr && find_dc(hdc) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    Bitmap* stock = stock_bitmap();
    auto dc = std::make_unique<DeviceContext>(OBJ_MEMDC, stock->surface, POINT{0, 0},
                                              std::vector<RECT>{RECT{0, 0, 1, 1}}, nullptr);
    retain_object(stock);
    dc->attributes.bitmap = stock;
    dc->draw_into(stock->surface, true);
    return static_cast<HDC>(add_object(std::move(dc)));
}

BOOL WINAPI DeleteDC(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    if (dc == nullptr || dc->type != OBJ_MEMDC) return FALSE;
    destroy_object(hdc);
    return TRUE;
}
