// Writes the program's icon (103) as the PNG files a desktop's icon theme
// holds: <folder>/<n>x<n>/apps/dawnrig.png at 16, 32 and 48 pixels, drawn
// from the icon's images as the task bars get them.
#include "gdi/icon_sizes.h"
#include "resources/resource.h"
#include "win32.h"

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // The icon comes from this tool's own executable, so the resource script has to be linked into
    // it.
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_WATCH));
    for (int size : {16, 32, 48}) {
        std::optional<std::vector<uint32_t>> px = layer::gdi::icon_pixels_at(icon, size);
        if (!px) return 1;
        std::string side = std::to_string(size);
        std::filesystem::path folder = std::filesystem::path(argv[1]) / (side + "x" + side) / "apps";
        std::filesystem::create_directories(folder);
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
        // Cairo wants a flush before its pixels are touched directly, and the mark_dirty call
        // below once they have changed.
        cairo_surface_flush(image);
        unsigned char* data = cairo_image_surface_get_data(image);
        int stride = cairo_image_surface_get_stride(image);
        for (int y = 0; y < size; ++y) {
            // The stride counts bytes and may exceed size * 4, so each row is found from it and
            // not from the width.
            auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
            for (int x = 0; x < size; ++x) {
                // Cairo keeps premultiplied pixels.
                uint32_t p = (*px)[static_cast<size_t>(y * size + x)], a = p >> 24;
                // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 =
                // 100. The largest result is 65152 / 255 = 255, so no channel spills into its
                // neighbour.
                auto pre = [&](int shift) { return ((p >> shift & 0xff) * a + 127) / 255 << shift; };
                row[x] = a << 24 | pre(16) | pre(8) | pre(0);
            }
        }
        cairo_surface_mark_dirty(image);
        cairo_status_t status = cairo_surface_write_to_png(image, (folder / "dawnrig.png").c_str());
        cairo_surface_destroy(image);
        // The status is held until the surface is destroyed, so a failed write releases it too.
        if (status != CAIRO_STATUS_SUCCESS) return 1;
    }
    return 0;
}
