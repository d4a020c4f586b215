// CreateMappedBitmap: a bitmap resource with some of its colours replaced,
// the way toolbars and button bars put the system colours into their
// artwork. Only exact matches change: a colour-table entry (or, for
// bitmaps without a table, a pixel) equal to a map's `from` becomes its
// `to`, the first matching entry of the map winning.
#include "gdi/bitmaps.h"
#include "gdi/dib.h"
#include "kernel/resources.h"
#include "win32.h"

#include <vector>

using namespace layer;

HBITMAP WINAPI CreateMappedBitmap(HINSTANCE hInstance, INT_PTR idBitmap, UINT wFlags,
                                  LPCOLORMAP lpColorMap, int iNumMaps) {
    (void)wFlags; // CMB_MASKED asks for a mask that nothing here draws with
    std::span<const BYTE> data = resources::load(reinterpret_cast<HMODULE>(hInstance),
                                                 MAKEINTRESOURCEA(idBitmap), RT_BITMAP);
    if (data.empty()) return nullptr;
    std::vector<COLORMAP> maps;
    if (lpColorMap != nullptr && iNumMaps > 0) {
        maps.assign(lpColorMap, lpColorMap + iNumMaps);
    } else {
        maps = {{RGB(0, 0, 0), GetSysColor(COLOR_BTNTEXT)},
                {RGB(128, 128, 128), GetSysColor(COLOR_BTNSHADOW)},
                {RGB(192, 192, 192), GetSysColor(COLOR_BTNFACE)},
                {RGB(255, 255, 255), GetSysColor(COLOR_BTNHIGHLIGHT)}};
    }
    gdi::ColourMap map = [&maps](COLORREF c) {
        for (const COLORMAP& m : maps)
            if ((m.from & 0xffffff) == c) return m.to & 0xffffff;
        return c;
    };
    std::optional<gdi::DibImage> image = gdi::decode_dib(data, &map);
    if (!image) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return gdi::make_bitmap(image->width, image->height, 32, image->pixels.data());
}
