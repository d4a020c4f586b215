// Image lists. Each image keeps its colour pixels, its mask (set where the
// background shows through) and, in a 32-bit list, the alpha an icon
// came with. Pixels are kept in full colour whatever depth the list asks
// for. Drawing follows the platform: a masked image drawn transparently
// has its mask ANDed and its colour XORed in, so masked pixels are black
// in the colour (ImageList_AddMasked makes them so, in the caller's bitmap
// too); drawn normally with a background colour, the masked pixels take
// that colour. A selected (ILD_BLEND50) or focused (ILD_BLEND25) image is
// blended with the highlight colour as a classic display does it: every
// other pixel (every fourth) of the image is dithered with that colour.
#include "gdi/bitmaps.h"
#include "gdi/device_context.h"
#include "gdi/icons.h"
#include "win32.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <unordered_set>
#include <vector>

// Holds lists of same-sized pictures behind HIMAGELIST handles and draws them pixel by pixel onto
// a device context. A handle is the list's own pointer, and the exported functions that take one
// look it up in a shared registry before they touch the list. Bitmaps come in through read_bitmap
// and cut, icons through from_icon; both yield pictures of cx by cy pixels, the size the drawing
// code indexes by. ImageList_DrawEx settles default colours and sizes in a DrawRequest, then draw
// paints the picture and, if the style asks, an overlay from the same list on top.
struct _IMAGELIST {
    // The vectors run parallel, indexed y * cx + x. In a list without ILC_MASK the mask stays all
    // 0.
    struct Picture {
        std::vector<uint32_t> colour; // 0x00RRGGBB, top row first
        std::vector<uint8_t> mask;    // 1 shows the background
        std::vector<uint8_t> alpha;   // straight; empty when opaque
    };

    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    COLORREF background = CLR_NONE;
    std::vector<Picture> pictures;
    // Each slot holds a picture's index, or -1 when unset. It is not a copy, so removals must
    // renumber it.
    std::array<int, 5> overlays{-1, -1, -1, -1, -1}; // 1 to 4 are used

    bool masked() const { return (flags & ILC_MASK) != 0; }
    // The colour depth is a value within the flags, not a single bit, so the mask bit is dropped
    // and the rest compared whole: ILC_COLOR32 | ILC_MASK is 0x21, and 0x21 & 0xFE gives 0x20.
    bool keeps_alpha() const { return (flags & 0xFE) == ILC_COLOR32; }
    size_t pixels() const { return size_t(cx) * size_t(cy); }
};

namespace layer::image_lists {
namespace {

using Picture = _IMAGELIST::Picture;

// The mutex covers the set of handles alone, not the contents of the lists.
struct Registry {
    std::mutex mutex;
    std::unordered_set<HIMAGELIST> lists;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Null unless `himl` is a live list.
HIMAGELIST checked(HIMAGELIST himl) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Only the pointer's value is looked up, so a stale or foreign handle is rejected without
    // being dereferenced.
    return r.lists.count(himl) ? himl : nullptr;
}

bool valid_index(HIMAGELIST l, int i) {
    return i >= 0 && i < static_cast<int>(l->pictures.size());
}

// In a masked list a blank picture is black and fully masked, so drawing it transparently changes
// nothing; in an unmasked list it is solid black.
Picture blank(const _IMAGELIST& l) {
    Picture p;
    p.colour.assign(l.pixels(), 0);
    p.mask.assign(l.pixels(), l.masked() ? 1 : 0);
    return p;
}

// COLORREF keeps red in the low byte while pictures keep it in the high one: RGB(255, 128, 0) is
// 0x000080FF and becomes 0x00FF8000.
uint32_t rgb_of(COLORREF c) {
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

// An icon's image at the list's size. A list without alpha takes the
// icon's mask, or for an image that has only alpha, its clear pixels.
Picture from_icon(const _IMAGELIST& l, HICON icon, bool* ok) {
    Picture p = blank(l);
    gdi::Icon* found = gdi::find_icon(icon);
    *ok = found != nullptr;
    // The caller must look at `ok`: an unknown icon still returns a picture, a blank one.
    if (!found) return p;
    gdi::IconImage image = gdi::scaled(found->image, l.cx, l.cy);
    p.colour = image.colour;
    p.mask = image.mask;
    if (!image.alpha.empty()) {
        if (l.keeps_alpha()) {
            p.alpha = image.alpha;
        } else {
            // Alpha is cut at the halfway point: 127 becomes masked and 128 stays solid. Masked
            // pixels are also blackened, since drawing XORs their colour into the destination.
            for (size_t i = 0; i < p.mask.size(); ++i)
                if (image.alpha[i] < 128) p.mask[i] = 1, p.colour[i] = 0;
        }
    }
    // Keeps the mask all 0 in an unmasked list; pixels blackened above stay black.
    if (!l.masked()) std::fill(p.mask.begin(), p.mask.end(), 0);
    return p;
}

struct Strip {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

bool read_bitmap(HBITMAP bitmap, Strip& out) {
    auto* b = gdi::find_object<gdi::Bitmap>(bitmap, OBJ_BITMAP);
    if (b == nullptr) return false;
    out.width = b->width();
    out.height = b->height();
    out.pixels = gdi::bitmap_pixels(*b);
    return true;
}

// The images side by side in `image`, with their mask bits from `mask`
// (white shows the background), or masked where `mask_colour` is.
std::vector<Picture> cut(const _IMAGELIST& l, const Strip& image, const Strip* mask,
                         const COLORREF* mask_colour) {
    std::vector<Picture> out;
    // Columns left over at the right are dropped: a bitmap 50 wide gives three images of 16. One
    // narrower than cx gives none, which the callers report as failure.
    int count = image.width / l.cx;
    uint32_t key = mask_colour ? rgb_of(*mask_colour) : 0;
    for (int n = 0; n < count; ++n) {
        Picture p = blank(l);
        // Extra rows of a tall bitmap are ignored; rows that a short one lacks keep their blank
        // values, masked in a masked list.
        for (int y = 0; y < std::min(l.cy, image.height); ++y) {
            for (int x = 0; x < l.cx; ++x) {
                // The source index uses the strip's width and the target index the list's: with cx
                // 16, pixel x 3 of image 2 comes from column 35.
                size_t from = size_t(y) * image.width + size_t(n * l.cx + x);
                size_t to = size_t(y) * l.cx + x;
                uint32_t c = image.pixels[from];
                bool through = false;
                if (mask_colour) {
                    through = c == key;
                    // The key colour turns black even in an unmasked list, where no mask bit is
                    // set for it.
                    if (through) c = 0;
                } else if (mask && y < mask->height && n * l.cx + x < mask->width) {
                    through = mask->pixels[size_t(y) * mask->width + size_t(n * l.cx + x)] != 0;
                }
                p.colour[to] = c;
                p.mask[to] = l.masked() && through ? 1 : 0;
            }
        }
        out.push_back(std::move(p));
    }
    return out;
}

// As documented for ImageList_AddMasked: the caller's bitmap has its
// pixels of the mask colour turned black. A bitmap selected into another
// DC is left as it is.
void blacken(HBITMAP bitmap, const Strip& image, uint32_t key) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return;
    HGDIOBJ old = SelectObject(dc, bitmap);
    // A failed selection skips the painting without an error; the images already cut do not depend
    // on it.
    if (old != nullptr) {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.pixels[size_t(y) * image.width + x] == key)
                    SetPixel(dc, x, y, RGB(0, 0, 0));
        // The bitmap has to leave this DC before the DC is deleted, so that the caller can select
        // it elsewhere.
        SelectObject(dc, old);
    }
    DeleteDC(dc);
}

// Blends straight alpha per channel, with 127 added for rounding. At 255 the result is exactly
// `over`, at 0 exactly `under`; 200 over 100 at 128 gives 38427 / 255, so 150.
uint32_t mix(uint32_t over, uint32_t under, uint32_t a) {
    auto channel = [&](int shift) {
        uint32_t o = over >> shift & 0xff, u = under >> shift & 0xff;
        return ((o * a + u * (255 - a) + 127) / 255) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

struct DrawRequest {
    int x, y, dx, dy;
    COLORREF background; // CLR_NONE: transparent
    COLORREF blend;      // CLR_NONE: none
    UINT style;
};

void draw_picture(gdi::Painter& p, const _IMAGELIST& l, const Picture& pic, const DrawRequest& r) {
    const UINT style = r.style;
    const bool only_mask = style & ILD_MASK;
    const bool only_image = style & ILD_IMAGE;
    // An unmasked list is neither transparent nor filled: its pixels, or their blend by alpha,
    // replace the destination whatever the background colour.
    const bool transparent =
        l.masked() && !only_image && (r.background == CLR_NONE || (style & ILD_TRANSPARENT));
    const bool fill = l.masked() && !only_image && !transparent;
    const uint32_t back = fill ? rgb_of(r.background) : 0;
    // ILD_BLEND50 wins when both blend bits are set, and a blend colour of CLR_NONE turns the
    // dither off.
    const int blend_step = r.blend == CLR_NONE   ? 0
                           : style & ILD_BLEND50 ? 2
                           : style & ILD_BLEND25 ? 4
                                                 : 0;
    const uint32_t blend = rgb_of(r.blend);
    const bool mono = p.monochrome();
    auto device = [&](uint32_t c) {
        return mono ? rgb_of(p.device_color(RGB(c >> 16 & 0xff, c >> 8 & 0xff, c & 0xff))) : c;
    };
    // The size can crop the image but not stretch it. Limiting it to cx and cy also keeps the
    // index below within the picture.
    RECT area{r.x, r.y, r.x + std::min(r.dx, l.cx), r.y + std::min(r.dy, l.cy)};
    p.for_each_pixel(area, [&](int x, int y, uint32_t& pixel) {
        int ix = x - r.x, iy = y - r.y;
        size_t i = size_t(iy) * l.cx + ix;
        bool through = l.masked() && pic.mask[i] != 0;
        if (only_mask) {
            // The mask is drawn white where the background shows and black elsewhere; pixels with
            // alpha 0 count as background too.
            pixel = device(through || (!pic.alpha.empty() && pic.alpha[i] == 0) ? 0xffffff : 0);
            return;
        }
        uint32_t colour = pic.colour[i];
        bool opaque_pixel = !through && (pic.alpha.empty() || pic.alpha[i] != 0);
        // The dither follows the destination's pixels, so neighbouring
        // images line up.
        if (blend_step != 0 && opaque_pixel) {
            // The sparse pattern takes every fourth pixel, shifted by two on alternate rows: x 0,
            // 4, 8 on row 0 and x 2, 6 on row 1.
            bool dot = blend_step == 2 ? (x + y) % 2 == 0 : (x % 2 == 0 && (x / 2 + y) % 2 == 0);
            if (dot) colour = blend;
        }
        // Converted after the dither, so that the blend colour is also mapped on a monochrome
        // device.
        colour = device(colour);
        if (only_image) {
            pixel = colour;
            return;
        }
        // The pixel already there is in the device's form, so only the background colour needs
        // converting.
        uint32_t under = fill ? device(back) : pixel;
        if (!pic.alpha.empty()) {
            pixel = mix(colour, under, pic.alpha[i]);
            return;
        }
        if (!l.masked()) {
            pixel = colour;
            return;
        }
        // A solid pixel gives 0 ^ colour, the colour itself; a masked black one gives under ^ 0
        // and leaves the destination alone.
        pixel = ((through ? under : 0) ^ colour) & 0xffffff;
        // With a background fill, masked pixels take the plain background even if their stored
        // colour is not black.
        if (fill && through) pixel = under;
    });
}

void register_list(HIMAGELIST l) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.lists.insert(l);
}

bool forget_list(HIMAGELIST l) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.lists.erase(l) != 0;
}

bool draw(HIMAGELIST l, int i, HDC hdc, const DrawRequest& request) {
    gdi::DeviceContext* dc = gdi::find_dc(hdc);
    if (dc == nullptr || !valid_index(l, i)) return false;
    gdi::Painter& p = *dc->painter;
    // One lock spans both the image and its overlay.
    auto guard = p.lock();
    draw_picture(p, *l, l->pictures[size_t(i)], request);
    int overlay = static_cast<int>((request.style & ILD_OVERLAYMASK) >> 8);
    // The stored index is checked again, because ImageList_SetImageCount can shrink the list
    // without touching the overlays.
    if (overlay >= 1 && overlay <= 4 && valid_index(l, l->overlays[size_t(overlay)])) {
        DrawRequest over = request;
        // Forced transparent so that the overlay's masked pixels do not paint the background over
        // the image just drawn.
        over.style = (request.style & ~ILD_OVERLAYMASK) | ILD_TRANSPARENT;
        draw_picture(p, *l, l->pictures[size_t(l->overlays[size_t(overlay)])], over);
    }
    return true;
}

} // namespace
} // namespace layer::image_lists

using namespace layer::image_lists;

HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow) {
    (void)cGrow;
    if (cx <= 0 || cy <= 0 || cInitial < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* l = new _IMAGELIST;
    l->cx = cx;
    l->cy = cy;
    l->flags = flags;
    // Only reserves room: the new list still has no images.
    l->pictures.reserve(static_cast<size_t>(cInitial));
    register_list(l);
    return l;
}

BOOL WINAPI ImageList_Destroy(HIMAGELIST himl) {
    // Erasing from the registry comes first and succeeds once per list, so a second call with the
    // same handle fails instead of deleting again.
    if (himl == nullptr || !forget_list(himl)) return FALSE;
    delete himl;
    return TRUE;
}

int WINAPI ImageList_GetImageCount(HIMAGELIST himl) {
    HIMAGELIST l = checked(himl);
    return l ? static_cast<int>(l->pictures.size()) : 0;
}

BOOL WINAPI ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount) {
    HIMAGELIST l = checked(himl);
    if (!l) return FALSE;
    // Growing adds blank pictures; shrinking drops those at the end.
    l->pictures.resize(uNewCount, blank(*l));
    return TRUE;
}

BOOL WINAPI ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
    HIMAGELIST l = checked(himl);
    if (!l || cx == nullptr || cy == nullptr) return FALSE;
    *cx = l->cx;
    *cy = l->cy;
    return TRUE;
}

// As on the platform, a new size empties the list.
BOOL WINAPI ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy) {
    HIMAGELIST l = checked(himl);
    if (!l || cx <= 0 || cy <= 0) return FALSE;
    l->cx = cx;
    l->cy = cy;
    // Pictures of the old size cannot stay, since drawing indexes them by the new cx and cy. This
    // happens even when the size is unchanged.
    l->pictures.clear();
    l->overlays.fill(-1);
    return TRUE;
}

COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk) {
    HIMAGELIST l = checked(himl);
    if (!l) return CLR_NONE;
    COLORREF old = l->background;
    // The colour is not baked into the pictures; it is read at draw time, so nothing stored needs
    // updating.
    l->background = clrBk;
    return old;
}

COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST himl) {
    HIMAGELIST l = checked(himl);
    return l ? l->background : CLR_NONE;
}

int WINAPI ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask) {
    HIMAGELIST l = checked(himl);
    Strip image, mask;
    if (!l || !read_bitmap(hbmImage, image)) return -1;
    // A mask that cannot be read is treated as no mask, which makes the images solid.
    bool with_mask = hbmMask != nullptr && read_bitmap(hbmMask, mask);
    std::vector<Picture> cut_out = cut(*l, image, with_mask ? &mask : nullptr, nullptr);
    if (cut_out.empty()) return -1;
    // When a strip adds several images, the index of the first is returned and the others follow
    // it.
    int first = static_cast<int>(l->pictures.size());
    for (Picture& p : cut_out)
        l->pictures.push_back(std::move(p));
    return first;
}

int WINAPI ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask) {
    HIMAGELIST l = checked(himl);
    Strip image;
    if (!l || !read_bitmap(hbmImage, image) || image.pixels.empty()) return -1;
    COLORREF key = crMask;
    // CLR_DEFAULT takes the key from the bitmap's first pixel, put into COLORREF order because cut
    // converts it back.
    if (crMask == CLR_DEFAULT) {
        uint32_t c = image.pixels[0];
        key = RGB(c >> 16 & 0xff, c >> 8 & 0xff, c & 0xff);
    }
    std::vector<Picture> cut_out = cut(*l, image, nullptr, &key);
    if (cut_out.empty()) return -1;
    // Reached only once at least one image was cut, so a call that fails leaves the caller's
    // bitmap unchanged.
    blacken(hbmImage, image, rgb_of(key));
    int first = static_cast<int>(l->pictures.size());
    for (Picture& p : cut_out)
        l->pictures.push_back(std::move(p));
    return first;
}

BOOL WINAPI ImageList_Replace(HIMAGELIST himl, int i, HBITMAP hbmImage, HBITMAP hbmMask) {
    HIMAGELIST l = checked(himl);
    Strip image, mask;
    if (!l || !valid_index(l, i) || !read_bitmap(hbmImage, image)) return FALSE;
    bool with_mask = hbmMask != nullptr && read_bitmap(hbmMask, mask);
    // Only the first image of the bitmap is taken, even from a narrower one.
    Strip first = image;
    // Cut would find no image in a narrow bitmap, so its rows are copied into a strip exactly cx
    // wide: at 10 pixels for a cx of 16, columns 10 to 15 are black.
    if (first.width < l->cx) {
        first.width = l->cx;
        first.pixels.assign(size_t(l->cx) * size_t(image.height), 0);
        for (int y = 0; y < image.height; ++y)
            std::copy_n(image.pixels.begin() + ptrdiff_t(y) * image.width, image.width,
                        first.pixels.begin() + ptrdiff_t(y) * l->cx);
    }
    std::vector<Picture> cut_out = cut(*l, first, with_mask ? &mask : nullptr, nullptr);
    if (cut_out.empty()) return FALSE;
    l->pictures[size_t(i)] = std::move(cut_out.front());
    return TRUE;
}

int WINAPI ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon) {
    HIMAGELIST l = checked(himl);
    // Index -1 appends; any other must name an existing image.
    if (!l || (i != -1 && !valid_index(l, i))) return -1;
    bool ok = false;
    Picture p = from_icon(*l, hicon, &ok);
    if (!ok) return -1;
    if (i == -1) {
        l->pictures.push_back(std::move(p));
        return static_cast<int>(l->pictures.size()) - 1;
    }
    l->pictures[size_t(i)] = std::move(p);
    return i;
}

BOOL WINAPI ImageList_Remove(HIMAGELIST himl, int i) {
    HIMAGELIST l = checked(himl);
    if (!l) return FALSE;
    if (i == -1) {
        l->pictures.clear();
        l->overlays.fill(-1);
        return TRUE;
    }
    if (!valid_index(l, i)) return FALSE;
    l->pictures.erase(l->pictures.begin() + i);
    // Overlays follow their pictures: after removing image 3, a slot holding 3 becomes -1, one
    // holding 5 becomes 4, and unset slots stay -1.
    for (int& o : l->overlays)
        o = o == i ? -1 : o > i ? o - 1 : o;
    return TRUE;
}

HICON WINAPI ImageList_GetIcon(HIMAGELIST himl, int i, UINT flags) {
    (void)flags;
    HIMAGELIST l = checked(himl);
    if (!l || !valid_index(l, i)) return nullptr;
    const Picture& p = l->pictures[size_t(i)];
    // The pixels are copied, so later changes to the list do not reach the icon.
    layer::gdi::IconImage image;
    image.width = l->cx;
    image.height = l->cy;
    image.colour = p.colour;
    image.mask = p.mask;
    image.alpha = p.alpha;
    return layer::gdi::make_icon(std::move(image), true, POINT{l->cx / 2, l->cy / 2}, false);
}

BOOL WINAPI ImageList_SetOverlayImage(HIMAGELIST himl, int iImage, int iOverlay) {
    HIMAGELIST l = checked(himl);
    // An image of -1 is accepted and clears the slot.
    if (!l || iOverlay < 1 || iOverlay > 4 || (iImage != -1 && !valid_index(l, iImage)))
        return FALSE;
    l->overlays[size_t(iOverlay)] = iImage;
    return TRUE;
}

BOOL WINAPI ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy,
                             COLORREF rgbBk, COLORREF rgbFg, UINT fStyle) {
    HIMAGELIST l = checked(himl);
    if (!l) return FALSE;
    DrawRequest r;
    r.x = x;
    r.y = y;
    // Zero or a negative size means the whole image, which is what ImageList_Draw relies on.
    r.dx = dx > 0 ? dx : l->cx;
    r.dy = dy > 0 ? dy : l->cy;
    // CLR_DEFAULT is replaced here because draw_picture knows only CLR_NONE as a special colour.
    r.background = rgbBk == CLR_DEFAULT ? l->background : rgbBk;
    r.blend = rgbFg == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : rgbFg;
    r.style = fStyle;
    return draw(l, i, hdcDst, r) ? TRUE : FALSE;
}

BOOL WINAPI ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle) {
    return ImageList_DrawEx(himl, i, hdcDst, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, fStyle);
}
