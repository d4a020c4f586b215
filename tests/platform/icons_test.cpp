// Icons and cursors: the image a group resource gives for each size, the
// shared handles of LoadIconA and LoadCursorA, hot spots, the pixels a
// backend is handed, DrawIconEx through the mask and by alpha, the
// standard images, icons made from bitmaps and back, and the icon static.
#include "gdi/icons.h"
#include "surface_fixture.h"
#include "tests/platform/image_resource.h"
#include "tests/platform/test_resource.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using dawnrig::test::black;
using dawnrig::test::white;

constexpr COLORREF red = RGB(255, 0, 0);
constexpr COLORREF green = RGB(0, 255, 0);
constexpr COLORREF blue = RGB(0, 0, 255);
constexpr COLORREF yellow = RGB(255, 255, 0);
// Three different channels, none of them 0 or 255, so that inverting, blending or swapping
// channels shows up and the colour can't be mistaken for one of the icons' own.
constexpr COLORREF backdrop = RGB(10, 100, 200);
// The alpha byte alone, to be combined with a colour written as 0xRRGGBB.
constexpr uint32_t opaque = 0xFF000000;

HINSTANCE Instance() {
    return GetModuleHandleA(nullptr);
}

// 0xAARRGGBB of a COLORREF.
uint32_t Argb(COLORREF c, uint32_t alpha = 255) {
    // A COLORREF holds red in its lowest byte, so red and blue change places: RGB(255, 0, 0) is
    // 0x000000FF and becomes 0xFFFF0000.
    return alpha << 24 | uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

// Uses EXPECT because ASSERT can't be used in a function that returns a value. On a failure the
// test is marked as failed and goes on with a default IconPixels.
layer::gdi::IconPixels Pixels(HICON icon) {
    std::optional<layer::gdi::IconPixels> p = layer::gdi::icon_pixels(icon);
    EXPECT_TRUE(p.has_value());
    return p.value_or(layer::gdi::IconPixels{});
}

// Rows follow each other from the top without padding: in an image 32 wide, (3, 2) is element 2 *
// 32 + 3 = 67.
uint32_t PixelAt(const layer::gdi::IconPixels& p, int x, int y) {
    return p.argb[size_t(y) * p.width + x];
}

class IconTest : public dawnrig::test::SurfaceTest {};

TEST_F(IconTest, AGroupGivesTheImageNearestTheSizeAskedAtTheDisplayDepth) {
    const LPCSTR layers = MAKEINTRESOURCEA(IDI_LAYERS), wide = MAKEINTRESOURCEA(IDI_WIDE);
    // Not 0, because 0 is itself a case below: LoadImageA asked for the image's own size.
    constexpr int load_icon = -1; // LoadIconA rather than LoadImageA at a size
    const struct {
        const char* name;
        LPCSTR icon;
        int asked;
        int size;
        uint32_t centre;
        // The top left corner unless a case says otherwise. The PNG cases look at the right edge
        // instead, at a column that follows the size they expect.
        POINT clear{0, 0}; // a transparent pixel
    } cases[] = {
        {"LoadIconA: 32 x 32 at 32 bits over 4 bits", layers, load_icon, 32, Argb(red)},
        {"16 x 16", layers, 16, 16, Argb(blue)},
        {"48 x 48", layers, 48, 48, Argb(yellow)},
        {"its own size, near the metric", layers, 0, 32, Argb(red)},
        {"64 x 64 from the largest", layers, 64, 64, Argb(yellow)},
        {"18 x 18 from the 16", layers, 18, 18, Argb(blue)},
        {"by name as \"#610\"", "#610", load_icon, 32, Argb(red)},
        {"a PNG image at its own size", wide, 0, 24, Argb(RGB(255, 0, 255)), {23, 0}},
        {"LoadIconA scales it", wide, load_icon, 32, Argb(RGB(255, 0, 255)), {31, 31}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HICON icon = c.asked == load_icon
                         ? LoadIconA(Instance(), c.icon)
                         : static_cast<HICON>(
                               LoadImageA(Instance(), c.icon, IMAGE_ICON, c.asked, c.asked, 0));
        ASSERT_NE(icon, nullptr);
        layer::gdi::IconPixels p = Pixels(icon);
        EXPECT_EQ(p.width, c.size);
        EXPECT_EQ(p.height, c.size);
        EXPECT_TRUE(p.is_icon);
        EXPECT_EQ(p.hot_spot.x, c.size / 2);
        // A third across and halfway down, scaled with the image. At 32 pixels that is (10, 16),
        // to the right of the half-transparent columns 2 to 7 of the layered icon, so the colour
        // is a pure one.
        EXPECT_EQ(PixelAt(p, c.size / 3, c.size / 2), c.centre);
        EXPECT_EQ(PixelAt(p, c.clear.x, c.clear.y) >> 24, 0u) << "transparent";
    }
    // An id that doesn't exist gives null, not some default icon.
    EXPECT_EQ(LoadIconA(Instance(), MAKEINTRESOURCEA(999)), nullptr);
    EXPECT_EQ(LoadIconA(Instance(), IDI_APPLICATION), nullptr) << "standard icons need no instance";
}

TEST_F(IconTest, LoadIconAndLoadCursorShareOneHandleThatIsNeverDestroyed) {
    HICON icon = LoadIconA(Instance(), MAKEINTRESOURCEA(IDI_MASKED));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(Instance(), MAKEINTRESOURCEA(IDI_MASKED)), icon);
    // On a shared icon the call reports success but frees nothing, so the handle other callers
    // hold stays good.
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_TRUE(layer::gdi::icon_size(icon).has_value()) << "shared: still there";
    EXPECT_EQ(GetObjectType(icon), 0u) << "no GDI object";
    EXPECT_FALSE(DeleteObject(icon));

    HCURSOR cursor = LoadCursorA(Instance(), MAKEINTRESOURCEA(IDC_POINTER));
    EXPECT_EQ(LoadCursorA(Instance(), MAKEINTRESOURCEA(IDC_POINTER)), cursor);
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_TRUE(layer::gdi::icon_size(cursor).has_value());
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    EXPECT_TRUE(DestroyCursor(arrow));
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow) << "a standard cursor stays";

    // Without LR_SHARED each load is an icon of its own, to destroy.
    auto own = static_cast<HICON>(
        LoadImageA(Instance(), MAKEINTRESOURCEA(IDI_MASKED), IMAGE_ICON, 0, 0, 0));
    // Loaded while the first is still alive, so the two handles can't be equal through reuse.
    auto again = static_cast<HICON>(
        LoadImageA(Instance(), MAKEINTRESOURCEA(IDI_MASKED), IMAGE_ICON, 0, 0, 0));
    EXPECT_NE(own, again);
    EXPECT_NE(own, icon);
    EXPECT_TRUE(DestroyIcon(own));
    EXPECT_FALSE(layer::gdi::icon_size(own).has_value());
    // The handle went with the first call, so a second one has to fail, unlike for the shared icon
    // above.
    EXPECT_FALSE(DestroyIcon(own));
    EXPECT_TRUE(DestroyIcon(again));
}

TEST_F(IconTest, CursorsBringTheirHotSpotAndPixels) {
    const struct {
        const char* name;
        int id;
        POINT hot_spot;
        // Positions with the 0xAARRGGBB value expected there; they sit at the edges of the
        // stripes, where an image shifted by a pixel would show.
        std::vector<std::pair<POINT, uint32_t>> pixels;
    } cases[] = {
        {"pointer.cur",
         IDC_POINTER,
         {3, 5},
         {{{0, 10}, opaque | 0x000000},
          {{7, 31}, opaque | 0x000000},
          {{8, 0}, opaque | 0xFFFFFF},
          {{15, 20}, opaque | 0xFFFFFF},
          {{16, 10}, 0x00000000},
          {{31, 31}, 0x00000000},
          {{24, 0}, opaque | 0x000000}}}, // inverting, shown black
        {"test.cur",
         IDC_HAND,
         {6, 0},
         {{{0, 0}, opaque | 0x000000},
          {{3, 9}, opaque | 0x000000},
          {{4, 0}, opaque | 0x132555},
          {{15, 31}, opaque | 0x132555}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HCURSOR cursor = LoadCursorA(Instance(), MAKEINTRESOURCEA(c.id));
        ASSERT_NE(cursor, nullptr);
        layer::gdi::IconPixels p = Pixels(cursor);
        EXPECT_FALSE(p.is_icon);
        EXPECT_EQ(p.width, 32);
        EXPECT_EQ(p.height, 32);
        EXPECT_EQ(p.hot_spot.x, c.hot_spot.x);
        EXPECT_EQ(p.hot_spot.y, c.hot_spot.y);
        for (auto [at, argb] : c.pixels)
            EXPECT_EQ(PixelAt(p, at.x, at.y), argb) << at.x << ", " << at.y;
        // The same hot spot must come out of the Win32 call as out of the layer's own pixels.
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(cursor, &info));
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, DWORD(c.hot_spot.x));
        EXPECT_EQ(info.yHotspot, DWORD(c.hot_spot.y));
        // GetIconInfo makes new bitmaps for the caller, who has to delete them.
        DeleteObject(info.hbmMask);
        DeleteObject(info.hbmColor);
    }
    // Asked at twice the size, the hot spot moves with the pixels.
    auto big = static_cast<HCURSOR>(
        LoadImageA(Instance(), MAKEINTRESOURCEA(IDC_POINTER), IMAGE_CURSOR, 64, 64, 0));
    layer::gdi::IconPixels p = Pixels(big);
    EXPECT_EQ(p.width, 64);
    // 64 is twice the cursor's own 32, so (3, 5) becomes (6, 10).
    EXPECT_EQ(p.hot_spot.x, 6);
    EXPECT_EQ(p.hot_spot.y, 10);
    DestroyCursor(big);
}

TEST_F(IconTest, DrawIconExShowsTheScreenThroughTheMaskAndInvertsWhereItSays) {
    HICON icon = LoadIconA(Instance(), MAKEINTRESOURCEA(IDI_MASKED));
    // White combined with the screen by XOR turns each channel v into 255 - v, which makes this
    // RGB(245, 155, 55).
    const COLORREF inverted = RGB(255 - 10, 255 - 100, 255 - 200);
    // The four colours follow from (screen AND mask) XOR image. The border has mask 1 and a black
    // image, so the screen stays; the inside and the square have mask 0, so the image replaces it;
    // the patch has mask 1 and a white image, so the screen is inverted. With the image or the
    // mask alone, its own pixels appear whatever the screen held.
    const struct {
        const char* name;
        UINT flags;
        int size; // drawn at
        COLORREF border, inside, square, patch;
    } cases[] = {
        {"mask and image", DI_NORMAL, 32, backdrop, white, green, inverted},
        {"stretched to 64", DI_NORMAL, 64, backdrop, white, green, inverted},
        {"image alone", DI_IMAGE, 32, black, white, green, white},
        {"mask alone", DI_MASK, 32, white, black, black, white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The result depends on what is already there, so each case needs a fresh backdrop.
        Reset(backdrop);
        ASSERT_TRUE(DrawIconEx(dc, 10, 20, icon, c.size, c.size, 0, nullptr, c.flags));
        // Takes a point of the 32-pixel icon to where it was drawn: at size 64, (12, 12) lands on
        // (10 + 24, 20 + 24).
        auto at = [&](int x, int y) { return At(10 + x * c.size / 32, 20 + y * c.size / 32); };
        EXPECT_EQ(at(0, 0), c.border);
        EXPECT_EQ(at(31, 31), c.border);
        EXPECT_EQ(at(4, 20), c.inside);
        EXPECT_EQ(at(12, 12), c.square);
        EXPECT_EQ(at(25, 25), c.patch);
        EXPECT_EQ(At(9, 20), backdrop) << "nothing left of the icon";
        EXPECT_EQ(At(10 + c.size, 20), backdrop) << "nothing right of it";
    }
    Reset(backdrop);
    ASSERT_TRUE(DrawIcon(dc, 0, 0, icon));
    EXPECT_EQ(At(12, 12), green);
    EXPECT_EQ(At(1, 1), backdrop);
    // With sizes of 0 and no DI_DEFAULTSIZE the icon is drawn at its own size. Its border is
    // transparent, so what shows there is the brush and no longer the backdrop.
    ASSERT_TRUE(DrawIconEx(dc, 50, 50, icon, 0, 0, 0, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
                           DI_NORMAL));
    EXPECT_EQ(At(50, 50), GetSysColor(COLOR_WINDOW)) << "the flicker-free brush first";
    EXPECT_FALSE(DrawIconEx(dc, 0, 0, nullptr, 0, 0, 0, nullptr, DI_NORMAL));
}

// The alpha takes the place of the mask here. At alpha 128 each channel is (source * 128 + screen
// * 127 + 127) / 255 in whole numbers, so red over the backdrop at (4, 20) comes to RGB(133, 50,
// 100).
TEST_F(IconTest, ThirtyTwoBitIconsBlendByTheirAlpha) {
    Reset(backdrop);
    HICON icon = LoadIconA(Instance(), MAKEINTRESOURCEA(IDI_LAYERS));
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(At(0, 0), backdrop) << "alpha 0";
    EXPECT_EQ(At(20, 20), red) << "alpha 255";
    // Columns 2-7 have alpha 128: half the red over the backdrop.
    EXPECT_EQ(At(4, 20), RGB((255 * 128 + 10 * 127 + 127) / 255, (100 * 127 + 127) / 255,
                             (200 * 127 + 127) / 255));
}

TEST_F(IconTest, TheStandardImagesAreBuiltIn) {
    // The icons all expect the centre, (16, 16), as hot spot, while each cursor has the point its
    // shape calls for.
    const struct {
        const char* name;
        LPCSTR id;
        bool cursor;
        POINT hot_spot;
    } cases[] = {
        {"IDI_APPLICATION", IDI_APPLICATION, false, {16, 16}},
        {"IDI_HAND", IDI_HAND, false, {16, 16}},
        {"IDI_QUESTION", IDI_QUESTION, false, {16, 16}},
        {"IDI_EXCLAMATION", IDI_EXCLAMATION, false, {16, 16}},
        {"IDI_ASTERISK", IDI_ASTERISK, false, {16, 16}},
        {"IDC_ARROW", IDC_ARROW, true, {0, 0}},
        {"IDC_IBEAM", IDC_IBEAM, true, {15, 16}},
        {"IDC_WAIT", IDC_WAIT, true, {16, 16}},
        {"IDC_CROSS", IDC_CROSS, true, {15, 15}},
        {"IDC_UPARROW", IDC_UPARROW, true, {15, 0}},
        {"IDC_SIZEALL", IDC_SIZEALL, true, {16, 16}},
        {"IDC_SIZENWSE", IDC_SIZENWSE, true, {16, 16}},
        {"IDC_SIZENESW", IDC_SIZENESW, true, {16, 16}},
        {"IDC_SIZEWE", IDC_SIZEWE, true, {16, 16}},
        {"IDC_SIZENS", IDC_SIZENS, true, {16, 16}},
        {"IDC_NO", IDC_NO, true, {16, 16}},
        {"the hand, 32649", MAKEINTRESOURCEA(32649), true, {11, 0}},
        {"IDC_APPSTARTING", IDC_APPSTARTING, true, {0, 0}},
        {"IDC_HELP", IDC_HELP, true, {0, 0}},
    };
    // Whole images as set members: two that are equal would fall together and make the count at
    // the end too small.
    std::set<std::vector<uint32_t>> looks;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HICON h = c.cursor ? LoadCursorA(nullptr, c.id) : LoadIconA(nullptr, c.id);
        ASSERT_NE(h, nullptr);
        layer::gdi::IconPixels p = Pixels(h);
        EXPECT_EQ(p.width, 32);
        EXPECT_EQ(p.height, 32);
        EXPECT_EQ(p.is_icon, !c.cursor);
        EXPECT_EQ(p.hot_spot.x, c.hot_spot.x);
        EXPECT_EQ(p.hot_spot.y, c.hot_spot.y);
        int shown = 0;
        std::set<uint32_t> colours;
        // Only pixels that aren't fully transparent count, since the colour of a clear one is
        // never seen.
        for (uint32_t v : p.argb)
            if (v >> 24 != 0) ++shown, colours.insert(v);
        // Rules out an image that is all but empty, as the next check rules out a solid block.
        EXPECT_GT(shown, 20);
        EXPECT_LT(shown, 32 * 32) << "some of it transparent";
        EXPECT_GE(colours.size(), 2u) << "a mark on a ground, or a fill with its outline";
        if (c.cursor) {
            // The hot spot is on the pointer or next to it.
            bool near = false;
            // Looks at the 3 x 3 pixels around the hot spot, as a thin shape may leave the point
            // itself clear.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int x = c.hot_spot.x + dx, y = c.hot_spot.y + dy;
                    // The range is tested before the pixel is read: the arrow's hot spot is (0,
                    // 0), so some of its neighbours lie at -1.
                    near |= x >= 0 && y >= 0 && x < 32 && y < 32 && PixelAt(p, x, y) >> 24 != 0;
                }
            EXPECT_TRUE(near);
        }
        looks.insert(p.argb);
        EXPECT_EQ(c.cursor ? LoadCursorA(nullptr, c.id) : LoadIconA(nullptr, c.id), h) << "shared";
    }
    EXPECT_EQ(looks.size(), std::size(cases)) << "each looks different";
    // IDI_ERROR is another name for the id of IDI_HAND, so the shared handle is the same.
    EXPECT_EQ(LoadIconA(nullptr, IDI_ERROR), LoadIconA(nullptr, IDI_HAND));
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);

    // Small icons for captions and the tray.
    auto small = static_cast<HICON>(LoadImageA(nullptr, IDI_APPLICATION, IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    layer::gdi::IconPixels p = Pixels(small);
    EXPECT_EQ(p.width, 16);
    EXPECT_EQ(p.height, 16);
    // Shared handles are kept apart by size: the small image must not take the place of the full
    // one.
    EXPECT_NE(small, LoadIconA(nullptr, IDI_APPLICATION));
}

TEST_F(IconTest, IconsComeFromBitmapsAndGoBackToThem) {
    // A 4 x 2 icon: the left half shows the colour, the right half the screen.
    const BYTE mask_bits[] = {0x30, 0, 0x30, 0};
    HBITMAP mask = Keep(CreateBitmap(4, 2, 1, 1, mask_bits));
    HBITMAP colour = Keep(CreateCompatibleBitmap(dc, 4, 2));
    HDC memory = KeepDc(CreateCompatibleDC(dc));
    HGDIOBJ old = SelectObject(memory, colour);
    RECT all{0, 0, 4, 2};
    // The whole bitmap is filled, including the half under mask 1, so there the green is XORed
    // with the screen instead of being transparent.
    FillRect(memory, &all, Keep(CreateSolidBrush(green)));
    // Takes the colour bitmap out of the memory DC before the icon is made from it; a bitmap
    // should not be in use by a DC at that point.
    SelectObject(memory, old);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    Reset(backdrop);
    DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    // In the left half, where the mask is 0, the colour replaces the backdrop.
    EXPECT_EQ(At(1, 1), green);
    EXPECT_EQ(At(2, 1), RGB(10, 100 ^ 255, 200)) << "the screen XOR the colour";
    ICONINFO back{};
    ASSERT_TRUE(GetIconInfo(icon, &back));
    EXPECT_TRUE(back.fIcon);
    // The icon was made with 0 here, which is ignored for an icon: 4 / 2 = 2 comes back.
    EXPECT_EQ(back.xHotspot, 2u) << "an icon's hot spot is its centre";
    // Read back as colours, a mask bit of 1 is white, so 0011 gives two black and two white
    // pixels.
    auto mask_rows = dawnrig::test::BitmapPixels(back.hbmMask);
    EXPECT_EQ(mask_rows[0], (std::vector<COLORREF>{black, black, white, white}));
    EXPECT_EQ(dawnrig::test::BitmapPixels(back.hbmColor)[1][0], green);
    DeleteObject(back.hbmMask);
    DeleteObject(back.hbmColor);
    // The copy is an icon of its own, which is why both can be destroyed below, and the copy after
    // its source.
    HICON copy = CopyIcon(icon);
    EXPECT_NE(copy, icon);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_TRUE(DestroyIcon(copy));

    // Monochrome: the AND mask above the XOR image in one bitmap.
    const BYTE both[] = {0x00, 0, 0xF0, 0, 0xC0, 0, 0x00, 0};
    HBITMAP mono = Keep(CreateBitmap(4, 4, 1, 1, both));
    // Without a colour bitmap the mask holds both halves, so a bitmap 4 high makes a cursor 2
    // high. Being no icon, it keeps the hot spot given.
    ICONINFO cursor_info{FALSE, 1, 1, mono, nullptr};
    HCURSOR cursor = CreateIconIndirect(&cursor_info);
    layer::gdi::IconPixels p = Pixels(cursor);
    EXPECT_EQ(p.width, 4);
    EXPECT_EQ(p.height, 2);
    EXPECT_EQ(p.hot_spot.x, 1);
    // In the top row AND is 0, so the XOR bits choose the colour: 1100 is white, white, black,
    // black. In the row below AND is 1 and XOR 0, which is transparent.
    EXPECT_EQ(PixelAt(p, 0, 0), opaque | 0xFFFFFF);
    EXPECT_EQ(PixelAt(p, 3, 0), opaque | 0x000000);
    EXPECT_EQ(PixelAt(p, 0, 1), 0u) << "screen shows through";
    EXPECT_TRUE(DestroyCursor(cursor));
}

// Puts icon statics on a host window whose background is a known colour, so that a pixel seen
// through an icon's mask can be checked.
class IconStaticTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        // Runs once in the process: registering the same class name a second time would fail and
        // trip the assert in the next test.
        static const bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = DefWindowProcA;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            wc.lpszClassName = "IconHost";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        host = CreateWindowExA(0, "IconHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
        ASSERT_NE(host, nullptr);
    }
    void TearDown() override { dawnrig::test::reset(); }
    // The default 20 x 20 is smaller than the 32-pixel icons on purpose, so a control that takes
    // the icon's size can be told from one that keeps its own. The pump lets it paint before its
    // pixels are read.
    HWND Make(LPCSTR text, DWORD style, int x = 10, int y = 10, int w = 20, int h = 20) {
        HWND h_ = CreateWindowExA(0, "static", text, WS_CHILD | WS_VISIBLE | SS_ICON | style, x, y,
                                  w, h, host, nullptr, Instance(), nullptr);
        dawnrig::test::pump();
        return h_;
    }
    SIZE Size(HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }
    HWND host = nullptr;
};

TEST_F(IconStaticTest, TheTextNamesTheIconAndTheControlTakesItsSize) {
    HICON masked = LoadIconA(Instance(), MAKEINTRESOURCEA(IDI_MASKED));
    // A byte 0xFF, then the id with its low byte first: 611 is 0x0263, so the bytes are FF 63 02,
    // and a zero ends them.
    const char ordinal_form[] = {'\xFF', char(IDI_MASKED & 0xFF), char(IDI_MASKED >> 8), 0};
    const struct {
        const char* name;
        LPCSTR text;
    } cases[] = {
        {"an integer resource", MAKEINTRESOURCEA(IDI_MASKED)},
        {"\"#611\"", "#611"},
        {"the template's ordinal form", ordinal_form},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND control = Make(c.text, 0);
        ASSERT_NE(control, nullptr);
        // Equal handles, not just equal looks: the control has to hold the shared icon that
        // LoadIconA gives.
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(control, STM_GETICON, 0, 0)), masked);
        EXPECT_EQ(Size(control).cx, 32);
        EXPECT_EQ(Size(control).cy, 32);
        EXPECT_EQ(dawnrig::test::pixel(control, 12, 12), green);
        EXPECT_EQ(dawnrig::test::pixel(control, 0, 0), GetSysColor(COLOR_BTNFACE))
            << "through the mask";
        DestroyWindow(control);
    }
    // The number names a standard icon, though the control was created with the program's
    // instance, with which LoadIconA finds no standard ones.
    HWND standard = Make(MAKEINTRESOURCEA(32516), 0);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(standard, STM_GETICON, 0, 0)),
              LoadIconA(nullptr, IDI_ASTERISK));
}

// FALSE for each message leaves all of them to the dialog manager's default handling.
INT_PTR CALLBACK QuietDialog(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

TEST_F(IconStaticTest, ADialogTemplatesIconControlShowsTheIconItNames) {
    HWND dialog =
        CreateDialogParamA(Instance(), MAKEINTRESOURCEA(IDD_ICON), nullptr, QuietDialog, 0);
    ASSERT_NE(dialog, nullptr);
    HWND icon = GetDlgItem(dialog, IDC_ICON_CONTROL);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(GetWindowLongA(icon, GWL_STYLE) & SS_TYPEMASK, SS_ICON);
    // The icon comes from the template alone; no code here sets it.
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0)),
              LoadIconA(Instance(), MAKEINTRESOURCEA(IDI_MASKED)));
    EXPECT_EQ(Size(icon).cx, 32) << "20 dialog units across, made the icon's size";
    EXPECT_EQ(Size(icon).cy, 32);
    DestroyWindow(dialog);
}

TEST_F(IconStaticTest, CentredImagesKeepTheControlsSizeAndSetIconSwapsTheIcon) {
    // The 32-pixel icon in a 60 x 50 control leaves (60 - 32) / 2 = 14 pixels on the left and (50
    // - 32) / 2 = 9 above it.
    HWND control = Make(MAKEINTRESOURCEA(IDI_MASKED), SS_CENTERIMAGE, 10, 10, 60, 50);
    EXPECT_EQ(Size(control).cx, 60);
    EXPECT_EQ(Size(control).cy, 50);
    // Centred: the icon's (12, 12) is at (14 + 12, 9 + 12).
    EXPECT_EQ(dawnrig::test::pixel(control, 26, 21), green);
    // Outside the icon altogether, so the background has to be painted there as well.
    EXPECT_EQ(dawnrig::test::pixel(control, 2, 2), GetSysColor(COLOR_BTNFACE));

    HICON previous = reinterpret_cast<HICON>(SendMessageA(control, STM_GETICON, 0, 0));
    HICON layers = LoadIconA(Instance(), MAKEINTRESOURCEA(IDI_LAYERS));
    // Setting an icon returns the one it replaces, here and with STM_SETIMAGE below.
    EXPECT_EQ(reinterpret_cast<HICON>(
                  SendMessageA(control, STM_SETICON, reinterpret_cast<WPARAM>(layers), 0)),
              previous);
    dawnrig::test::pump();
    // The same spot as before, now showing the (12, 12) of the new icon.
    EXPECT_EQ(dawnrig::test::pixel(control, 26, 21), red);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(control, STM_GETIMAGE, IMAGE_ICON, 0)), layers);
    EXPECT_EQ(SendMessageA(control, STM_GETIMAGE, IMAGE_BITMAP, 0), 0)
        << "an icon static holds icons";
    EXPECT_EQ(SendMessageA(control, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(previous)),
              reinterpret_cast<LRESULT>(layers));

    // Placed at x 100, clear of the first control, which reaches from 10 to 70.
    HWND real = Make(MAKEINTRESOURCEA(IDI_MASKED), SS_REALSIZEIMAGE, 100, 10, 20, 20);
    EXPECT_EQ(Size(real).cx, 20) << "SS_REALSIZEIMAGE keeps the size";
    EXPECT_EQ(dawnrig::test::pixel(real, 12, 12), green);
}

} // namespace
