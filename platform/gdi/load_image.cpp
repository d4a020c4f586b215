// Loading images: LoadImageA and the older LoadIconA, LoadCursorA and
// LoadBitmapA over it. An icon or cursor group names several images; the
// one taken is the nearest in size to what is asked (the system metric by
// default), a larger one winning a tie, then the deepest up to the
// display's 32 bits; it is scaled when the size asked differs. A null
// instance names the layer's standard images, which are always shared.
#include "gdi/bitmaps.h"
#include "gdi/dib.h"
#include "gdi/icons.h"
#include "kernel/resources.h"
#include "win32.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace layer::gdi {
namespace {

// Turns resource names into icon, cursor and bitmap handles. The icon and cursor path reads a
// group's directory, picks one entry, loads and decodes that entry's own resource, scales it and
// registers the result. Shared requests pass first through a locked map, so a repeated request
// gets the handle already made. Bitmaps skip the map, and each call that succeeds makes a new one.
// Failures come back as null, usually with the last error set at the step that failed.
constexpr int display_bits = 32;

struct Entry {
    int width = 0, height = 0, bits = 0;
    WORD id = 0;
};

// Reads a little-endian word. The caller must have checked that at + 1 lies inside the span.
WORD u16(std::span<const BYTE> d, size_t at) {
    return static_cast<WORD>(d[at] | d[at + 1] << 8);
}

// GRPICONDIR or its cursor form: six bytes, then 14 per image.
std::vector<Entry> directory(std::span<const BYTE> group, bool cursor) {
    std::vector<Entry> entries;
    if (group.size() < 6 || u16(group, 0) != 0 || u16(group, 2) != (cursor ? 2 : 1)) return entries;
    size_t count = u16(group, 4);
    // The size test stops a count larger than the data: a 34-byte group claiming 3 images yields
    // 2, as 6 + 14 * 3 is 48.
    for (size_t i = 0; i < count && 6 + 14 * (i + 1) <= group.size(); ++i) {
        auto e = group.subspan(6 + 14 * i, 14);
        Entry entry;
        if (cursor) {
            entry.width = u16(e, 0);
            entry.height = u16(e, 2) / 2; // colour and mask
        } else {
            // A byte cannot hold 256, so the format stores that size as 0.
            entry.width = e[0] != 0 ? e[0] : 256;
            entry.height = e[1] != 0 ? e[1] : 256;
        }
        entry.bits = u16(e, 4) * u16(e, 6);
        // Some icon groups leave planes or bit count at 0, so the depth comes from the colour
        // count byte: 2 colours give 1 bit, 16 give 4, the rest count as 8. Cursors are left out
        // because their byte 2 belongs to the height.
        if (entry.bits == 0 && !cursor) entry.bits = e[2] == 2 ? 1 : e[2] == 16 ? 4 : 8;
        entry.id = u16(e, 12);
        entries.push_back(entry);
    }
    return entries;
}

// Returns a pointer into entries, which must outlive it unchanged, or null when there are none.
// For 32 x 32, images of 24 x 24 and 40 x 40 are both 16 away, and the larger wins. On a full tie
// the earlier entry stays.
const Entry* choose(const std::vector<Entry>& entries, int cx, int cy) {
    const Entry* best = nullptr;
    auto distance = [&](const Entry& e) {
        return std::abs(e.width - cx) + std::abs(e.height - cy);
    };
    // Depths beyond the display's turn negative, so they lose to every depth it can show: 64 bits
    // ranks as -64, below 1.
    auto depth = [](const Entry& e) { return e.bits <= display_bits ? e.bits : -e.bits; };
    for (const Entry& e : entries) {
        if (best == nullptr) {
            best = &e;
            continue;
        }
        int d = distance(e), bd = distance(*best);
        if (d != bd) {
            if (d < bd) best = &e;
        } else if (e.width * e.height != best->width * best->height) {
            if (e.width * e.height > best->width * best->height) best = &e;
        } else if (depth(e) > depth(*best)) {
            best = &e;
        }
    }
    return best;
}

// The cache key of a name: "#n" for numbers, upper case for names.
std::string name_key(LPCSTR name) {
    // This test must come first: a numeric id is carried in the pointer value itself and cannot be
    // read as a string.
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(LOWORD(name));
    std::string key;
    for (const char* c = name; *c != '\0'; ++c)
        key += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    // Brings the text form in line with ids, so "#0100", "#100" and the id 100 share one key.
    if (key.size() > 1 && key[0] == '#') key = "#" + std::to_string(std::atoi(key.c_str() + 1));
    return key;
}

// The size is part of the key, so one icon asked for at 16 and at 32 gets two handles. The
// defaulted comparison gives the map its order.
struct SharedKey {
    HINSTANCE instance;
    std::string name;
    bool cursor;
    int cx, cy;
    auto operator<=>(const SharedKey&) const = default;
};

struct Shared {
    std::mutex mutex;
    std::map<SharedKey, HICON> icons;
};

Shared& shared() {
    static Shared s;
    return s;
}

// Expects cx and cy already made non-zero by load_icon, since they are the final size here.
HICON standard(LPCSTR name, bool cursor, int cx, int cy) {
    if (!IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    std::optional<StandardImage> made =
        cursor ? standard_cursor(LOWORD(name)) : standard_icon(LOWORD(name), cx);
    if (!made) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    int w = made->image.width, h = made->image.height;
    // Moves the hot spot with the scaling: 16 in a 32-pixel cursor made 48 wide becomes 16 * 48 /
    // 32 = 24. The product is taken in 64 bits so it cannot overflow.
    POINT hot{LONG(int64_t(made->hot_spot.x) * cx / w), LONG(int64_t(made->hot_spot.y) * cy / h)};
    return make_icon(scaled(made->image, cx, cy), !cursor, hot, true);
}

// An icon or cursor of a group resource; cx and cy 0 take the chosen
// image's own size, chosen near the system metric.
HICON from_resources(HINSTANCE instance, LPCSTR name, bool cursor, int cx, int cy, bool keep) {
    auto module = reinterpret_cast<HMODULE>(instance);
    std::span<const BYTE> group =
        resources::load(module, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON);
    if (group.empty()) return nullptr;
    // The metric only guides the choice. cx and cy keep their 0, which later means the chosen
    // image's own size.
    int want_x = cx != 0 ? cx : GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON);
    int want_y = cy != 0 ? cy : GetSystemMetrics(cursor ? SM_CYCURSOR : SM_CYICON);
    std::vector<Entry> entries = directory(group, cursor);
    const Entry* chosen = choose(entries, want_x, want_y);
    if (chosen == nullptr) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    std::span<const BYTE> data =
        resources::load(module, MAKEINTRESOURCEA(chosen->id), cursor ? RT_CURSOR : RT_ICON);
    POINT hot{0, 0};
    if (cursor) {
        // A cursor resource starts with its hot spot, two words, which must be cut off before
        // decoding.
        if (data.size() < 4) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
        hot = POINT{u16(data, 0), u16(data, 2)};
        data = data.subspan(4);
    }
    std::optional<IconImage> image = decode_icon_image(data);
    if (!image) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    int w = cx != 0 ? cx : image->width, h = cy != 0 ? cy : image->height;
    if (cursor) {
        hot.x = LONG(int64_t(hot.x) * w / image->width);
        hot.y = LONG(int64_t(hot.y) * h / image->height);
    } else {
        hot = POINT{w / 2, h / 2};
    }
    std::vector<IconImage> images;
    if (!cursor) {
        // Collects the whole group at its own sizes. The chosen image is copied, not decoded again
        // or moved, because it is still needed for scaling below. Images that fail to decode are
        // left out, so the list may be shorter than the directory.
        for (const Entry& e : entries) {
            std::optional<IconImage> other =
                &e == chosen ? image : decode_icon_image(resources::load(module, MAKEINTRESOURCEA(e.id), RT_ICON));
            if (other) images.push_back(std::move(*other));
        }
    }
    return make_icon(scaled(*image, w, h), !cursor, hot, keep, std::move(images));
}

HICON load_icon(HINSTANCE instance, LPCSTR name, bool cursor, int cx, int cy, UINT flags) {
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (cx == 0 && (flags & LR_DEFAULTSIZE))
        cx = GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON);
    if (cy == 0 && (flags & LR_DEFAULTSIZE))
        cy = GetSystemMetrics(cursor ? SM_CYCURSOR : SM_CYICON);
    bool keep = instance == nullptr || (flags & LR_SHARED);
    if (!keep) return from_resources(instance, name, cursor, cx, cy, false);
    // Filled in before the key is built, so a size of 0 and the metric itself find the same
    // standard image.
    if (instance == nullptr) {
        // Standard images have no size of their own but the metric.
        if (cx == 0) cx = GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON);
        if (cy == 0) cy = GetSystemMetrics(cursor ? SM_CYCURSOR : SM_CYICON);
    }
    Shared& s = shared();
    SharedKey key{instance, name_key(name), cursor, cx, cy};
    // Held while the image is made, so two threads asking for the same one cannot both create it.
    // The mutex is not recursive: nothing called from here may load a shared image.
    std::lock_guard lock(s.mutex);
    auto it = s.icons.find(key);
    if (it != s.icons.end()) return it->second;
    HICON made = instance == nullptr ? standard(name, cursor, cx, cy)
                                     : from_resources(instance, name, cursor, cx, cy, true);
    // Failures are not remembered, so a later call tries again.
    if (made != nullptr) s.icons.emplace(std::move(key), made);
    return made;
}

HBITMAP load_bitmap(HINSTANCE instance, LPCSTR name, int cx, int cy, UINT flags, bool plain) {
    if (instance == nullptr || name == nullptr) {
        // The platform's own bitmaps (OBM_*) are not provided.
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    std::span<const BYTE> data =
        resources::load(reinterpret_cast<HMODULE>(instance), name, RT_BITMAP);
    if (data.empty()) return nullptr;
    std::optional<DibImage> image = decode_dib(data);
    if (!image) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    if (flags & (LR_LOADMAP3DCOLORS | LR_LOADTRANSPARENT)) {
        std::optional<COLORREF> transparent;
        if (flags & LR_LOADTRANSPARENT) {
            // The first pixel stored: the bottom-left one unless rows run from the top.
            uint32_t p =
                image->pixels[image->bottom_up ? size_t(image->height - 1) * image->width : 0];
            // Pixels are 0x00RRGGBB but a COLORREF has red in the low byte: 0x00FF8000 becomes
            // 0x000080FF.
            transparent = RGB(p >> 16 & 0xff, p >> 8 & 0xff, p & 0xff);
        }
        ColourMap map = [&](COLORREF c) -> COLORREF {
            // Tested before the greys, so with both flags a first pixel of RGB(192, 192, 192)
            // turns into the window colour, not the 3D face.
            if (transparent && c == *transparent) return GetSysColor(COLOR_WINDOW);
            if (flags & LR_LOADMAP3DCOLORS) {
                if (c == RGB(128, 128, 128)) return GetSysColor(COLOR_3DSHADOW);
                if (c == RGB(192, 192, 192)) return GetSysColor(COLOR_3DFACE);
                if (c == RGB(223, 223, 223)) return GetSysColor(COLOR_3DLIGHT);
            }
            return c;
        };
        // A second decode, since the transparent colour is known only after the first.
        image = decode_dib(data, &map);
    }
    int w = cx != 0 ? cx : image->width, h = cy != 0 ? cy : image->height;
    std::vector<uint32_t> pixels = std::move(image->pixels);
    if (w != image->width || h != image->height) {
        // Wrapped as an icon image with a zero mask just to reuse scaled(); only the colours are
        // taken back.
        IconImage as_icon{image->width,
                          image->height,
                          std::move(pixels),
                          std::vector<uint8_t>(size_t(image->width) * image->height),
                          {}};
        pixels = scaled(as_icon, w, h).colour;
    }
    if (flags & LR_CREATEDIBSECTION) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        // A negative height makes the rows run from the top, matching the order of pixels. At 32
        // bits rows have no padding, so one flat copy fills the section.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (section == nullptr) return nullptr;
        auto* out = static_cast<uint32_t*>(bits);
        for (size_t i = 0; i < pixels.size(); ++i)
            out[i] = pixels[i];
        return section;
    }
    // LoadBitmapA keeps black-and-white bitmaps monochrome.
    bool mono = (flags & LR_MONOCHROME) || (plain && image->black_and_white);
    return make_bitmap(w, h, mono ? 1 : 32, pixels.data());
}

} // namespace
} // namespace layer::gdi

using namespace layer::gdi;

HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
    // Negative sizes are refused here, so the loaders below see only 0, meaning a default, or a
    // real size.
    if (cx < 0 || cy < 0 || (fuLoad & LR_LOADFROMFILE)) {
        // Images are read from the program's resources only.
        SetLastError(fuLoad & LR_LOADFROMFILE ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    switch (type) {
    case IMAGE_BITMAP: return load_bitmap(hInst, name, cx, cy, fuLoad, false);
    case IMAGE_ICON: return load_icon(hInst, name, false, cx, cy, fuLoad);
    case IMAGE_CURSOR: return load_icon(hInst, name, true, cx, cy, fuLoad);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
    return static_cast<HICON>(
        LoadImageA(hInstance, lpIconName, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
    return static_cast<HCURSOR>(
        LoadImageA(hInstance, lpCursorName, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

// Calls load_bitmap directly because LoadImageA has no way to pass plain as true. The result is
// not shared, so the caller owns it.
HBITMAP WINAPI LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName) {
    return load_bitmap(hInstance, lpBitmapName, 0, 0, 0, true);
}
