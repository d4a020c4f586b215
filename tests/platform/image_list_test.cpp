// Image lists: images cut from bitmaps and taken from icons at the list's
// size, drawn through their masks, on the list's background colour, as
// masks or images alone, dithered with the highlight colour when selected
// or focused, in part, and with overlays.
#include "surface_fixture.h"
#include "tests/platform/image_resource.h"
#include "tests/platform/test_resource.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using dawnrig::test::black;
using dawnrig::test::white;

constexpr COLORREF red = RGB(255, 0, 0);
constexpr COLORREF green = RGB(0, 255, 0);
constexpr COLORREF blue = RGB(0, 0, 255);
constexpr COLORREF magenta = RGB(255, 0, 255);

// One letter stands for one colour, both in the pictures the tests draw from and in those they
// expect back. '.' is white, which the expected pictures show wherever the plain surface is left
// untouched.
const std::map<char, COLORREF> palette{{'.', white}, {'k', black}, {'r', red},
                                       {'g', green}, {'b', blue},  {'m', magenta}};

// Turns the palette round for reading a surface back, so the colours must stay distinct or two
// letters would collapse into one. It is built on each call because the highlight colour is a
// system setting known only at run time.
std::map<COLORREF, char> Key() {
    std::map<COLORREF, char> key;
    for (auto [c, colour] : palette)
        key[colour] = c;
    // Set after the loop, so 'H' wins if the system highlight happens to equal a palette colour.
    key[GetSysColor(COLOR_HIGHLIGHT)] = 'H';
    return key;
}

// The tests write images and masks as rows of letters, add them to a list, draw the list on the
// surface's dc and compare what Drawn reads back as rows of the same letters. Bitmaps are handed
// to Keep, while lists are recorded here and destroyed in TearDown.
class ImageListTest : public dawnrig::test::SurfaceTest {
  protected:
    void TearDown() override {
        // The lists go first, while the base fixture is still set up.
        for (HIMAGELIST l : lists)
            ImageList_Destroy(l);
        SurfaceTest::TearDown();
    }

    // Room for four images at first and growth by four. A failed creation returns null and is not
    // recorded, so TearDown sees only real handles; a test that needs the list has to check for
    // itself.
    HIMAGELIST List(int cx, int cy, UINT flags) {
        HIMAGELIST l = ImageList_Create(cx, cy, flags, 4, 4);
        if (l != nullptr) lists.push_back(l);
        return l;
    }

    // A 32-bit bitmap from rows of palette characters.
    HBITMAP Colour(const std::vector<std::string>& rows) {
        // The first row sets the width, so there must be at least one row and all must be equally
        // long. A shorter later row would leave fewer bytes than CreateBitmap reads.
        int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
        std::vector<BYTE> bits;
        for (const std::string& row : rows)
            for (char c : row) {
                // at() throws for a letter outside the palette, so a typing slip fails the test
                // instead of drawing a wrong colour.
                COLORREF colour = palette.at(c);
                // The bytes of a 32-bit pixel run blue, green, red, then a fourth left at zero:
                // 'r' becomes 0, 0, 255, 0. Four bytes per pixel also mean that rows need no
                // padding.
                bits.insert(bits.end(),
                            {GetBValue(colour), GetGValue(colour), GetRValue(colour), 0});
            }
        return Keep(CreateBitmap(w, h, 1, 32, bits.data()));
    }

    // A monochrome mask: 'x' shows the background.
    HBITMAP Mask(const std::vector<std::string>& rows) {
        int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
        // CreateBitmap expects each row padded to a whole 16-bit word: 3 or 6 pixels take 2 bytes,
        // 17 would take 4.
        int stride = (w + 15) / 16 * 2;
        std::vector<BYTE> bits(size_t(stride) * h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (rows[y][x] == 'x') bits[size_t(y) * stride + x / 8] |= BYTE(0x80 >> (x % 8));
        return Keep(CreateBitmap(w, h, 1, 1, bits.data()));
    }

    // Takes a position and a size, while RECT holds exclusive right and bottom edges: (2, 3, 4, 4)
    // reads columns 2 to 5 and rows 3 to 6.
    std::vector<std::string> Drawn(int x, int y, int w, int h) {
        return Picture(RECT{x, y, x + w, y + h}, Key());
    }

    // These handles belong to the fixture. A test that destroys a list itself must create it
    // without List, or TearDown would destroy it a second time.
    std::vector<HIMAGELIST> lists;
};

using Rows = std::vector<std::string>;

// The steps build on each other: every index and count below depends on the additions and removals
// before it.
TEST_F(ImageListTest, AListHoldsImagesOfItsSizeCutFromBitmaps) {
    HIMAGELIST l = List(4, 2, ILC_COLOR32 | ILC_MASK);
    ASSERT_NE(l, nullptr);
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(l, &cx, &cy));
    EXPECT_EQ(cx, 4);
    EXPECT_EQ(cy, 2);
    EXPECT_EQ(ImageList_GetImageCount(l), 0);
    // Twelve columns make three images of four, and the result is the index of the first one
    // added.
    EXPECT_EQ(ImageList_Add(l, Colour({"rrrrggggbbbb", "rrrrggggbbbb"}), nullptr), 0);
    EXPECT_EQ(ImageList_GetImageCount(l), 3) << "side by side";
    // Six columns hold one whole image; the two left over are dropped. Three columns hold none, so
    // the next call fails and the count stays at 3 + 1.
    EXPECT_EQ(ImageList_Add(l, Colour({"kkkkkk", "kkkkkk"}), nullptr), 3) << "what fits";
    EXPECT_EQ(ImageList_Add(l, Colour({"kkk", "kkk"}), nullptr), -1) << "narrower than one";
    EXPECT_EQ(ImageList_GetImageCount(l), 4);

    // Removing the green image moves blue from index 2 to 1 and leaves three images, so index 7 is
    // out of range below.
    EXPECT_TRUE(ImageList_Remove(l, 1));
    ImageList_Draw(l, 1, dc, 0, 0, ILD_NORMAL);
    EXPECT_EQ(Drawn(0, 0, 4, 1), (Rows{"bbbb"})) << "the rest moved up";
    EXPECT_FALSE(ImageList_Remove(l, 7));
    EXPECT_FALSE(ImageList_Draw(l, 7, dc, 0, 0, ILD_NORMAL));
    // Image 0 was red. The two columns the bitmap doesn't cover come out black, so nothing of the
    // old image remains.
    EXPECT_TRUE(ImageList_Replace(l, 0, Colour({"gg", "gg"}), nullptr));
    ImageList_Draw(l, 0, dc, 0, 0, ILD_NORMAL);
    EXPECT_EQ(Drawn(0, 0, 4, 1), (Rows{"ggkk"})) << "a narrow bitmap's part, the rest black";
    EXPECT_TRUE(ImageList_SetImageCount(l, 5));
    EXPECT_EQ(ImageList_GetImageCount(l), 5);
    EXPECT_TRUE(ImageList_RemoveAll(l));
    EXPECT_EQ(ImageList_GetImageCount(l), 0);

    EXPECT_EQ(ImageList_GetBkColor(l), CLR_NONE);
    // The setter returns the previous colour, which is CLR_NONE for a new list.
    EXPECT_EQ(ImageList_SetBkColor(l, green), CLR_NONE);
    EXPECT_EQ(ImageList_GetBkColor(l), green);
    // RemoveAll has just emptied the list, so it needs an image again for the size change to have
    // something to discard.
    ImageList_Add(l, Colour({"rrrr", "rrrr"}), nullptr);
    EXPECT_TRUE(ImageList_SetIconSize(l, 8, 8));
    EXPECT_EQ(ImageList_GetImageCount(l), 0) << "a new size empties the list";

    EXPECT_EQ(ImageList_Create(0, 4, ILC_MASK, 1, 1), nullptr);
    // Created directly and not through List, because the test destroys it here. The calls after
    // that use the dead handle and expect the failure results FALSE, 0 and -1.
    HIMAGELIST gone = ImageList_Create(4, 4, ILC_MASK, 1, 1);
    EXPECT_TRUE(ImageList_Destroy(gone));
    EXPECT_FALSE(ImageList_Destroy(gone));
    EXPECT_EQ(ImageList_GetImageCount(gone), 0);
    EXPECT_EQ(ImageList_Add(gone, Colour({"rrrr"}), nullptr), -1);
}

// Each case draws the same image and mask with another mix of list flags, list background, DrawEx
// background and style. The mask covers both diagonals, so a drawn row such as ".gr." keeps the
// two middle pixels and shows the surface at the ends.
TEST_F(ImageListTest, AMaskedImageShowsTheBackgroundThroughOrTheListsColour) {
    const Rows image{"rgrg", "gkkg", "gkkg", "grgr"};
    const Rows mask{"x..x", ".xx.", ".xx.", "x..x"};
    // CLR_DEFAULT as the DrawEx background means the list's own colour; CLR_NONE means no
    // background even if the list has one.
    struct Case {
        const char* what;
        UINT flags; // of the list
        COLORREF list_background;
        COLORREF background; // DrawEx's rgbBk
        UINT style;
        Rows drawn;
    } cases[] = {
        {"normal, no background colour",
         ILC_MASK,
         CLR_NONE,
         CLR_DEFAULT,
         ILD_NORMAL,
         {".gr.", "g..g", "g..g", ".rg."}},
        {"normal on the list's colour",
         ILC_MASK,
         blue,
         CLR_DEFAULT,
         ILD_NORMAL,
         {"bgrb", "gbbg", "gbbg", "brgb"}},
        {"transparent despite the list's colour",
         ILC_MASK,
         blue,
         CLR_DEFAULT,
         ILD_TRANSPARENT,
         {".gr.", "g..g", "g..g", ".rg."}},
        {"on DrawEx's colour",
         ILC_MASK,
         blue,
         magenta,
         ILD_NORMAL,
         {"mgrm", "gmmg", "gmmg", "mrgm"}},
        {"DrawEx without a colour",
         ILC_MASK,
         blue,
         CLR_NONE,
         ILD_NORMAL,
         {".gr.", "g..g", "g..g", ".rg."}},
        {"the mask alone",
         ILC_MASK,
         CLR_NONE,
         CLR_DEFAULT,
         ILD_MASK,
         {".kk.", "k..k", "k..k", ".kk."}},
        {"the image alone",
         ILC_MASK,
         CLR_NONE,
         CLR_DEFAULT,
         ILD_IMAGE,
         {"rgrg", "gkkg", "gkkg", "grgr"}},
        {"a list without masks",
         ILC_COLOR24,
         CLR_NONE,
         CLR_DEFAULT,
         ILD_TRANSPARENT,
         {"rgrg", "gkkg", "gkkg", "grgr"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh surface for each case, since pixels from the previous one would show through the
        // mask.
        Reset();
        HIMAGELIST l = List(4, 4, c.flags);
        ImageList_SetBkColor(l, c.list_background);
        // The masked pixels' colour is XORed in: black ones leave the
        // background as it is.
        Rows shown = image;
        // Row 0, "rgrg" under mask "x..x", becomes "kgrk". The cases that show the image alone or
        // have no mask keep their colours, because there the covered pixels are expected to appear
        // unchanged.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                if (mask[y][x] == 'x' && c.style != ILD_IMAGE && (c.flags & ILC_MASK))
                    shown[y][x] = 'k';
        // The mask is passed even to the list without ILC_MASK, whose expected picture shows that
        // it has no effect there.
        ASSERT_EQ(
            ImageList_Add(l, Colour(c.style == ILD_IMAGE || !(c.flags & ILC_MASK) ? image : shown),
                          Mask(mask)),
            0);
        // A width and height of 0 draw the whole image. The offset 2, 3 leaves untouched surface
        // around it for the check on the row above.
        EXPECT_TRUE(ImageList_DrawEx(l, 0, dc, 2, 3, 0, 0, c.background, CLR_DEFAULT, c.style));
        EXPECT_EQ(Drawn(2, 3, 4, 4), c.drawn);
        EXPECT_EQ(Drawn(1, 2, 6, 1), (Rows{"......"})) << "nothing outside";
    }
}

// Six columns make two images of three. The key colour becomes the mask, so no separate mask
// bitmap is needed.
TEST_F(ImageListTest, AddMaskedTakesOutAColourAndTurnsItBlackInTheBitmap) {
    HIMAGELIST l = List(3, 2, ILC_COLOR24 | ILC_MASK);
    HBITMAP bitmap = Colour({"mrmgmm", "mmbmmr"});
    EXPECT_EQ(ImageList_AddMasked(l, bitmap, magenta), 0);
    EXPECT_EQ(ImageList_GetImageCount(l), 2);
    // Green instead of white tells see-through pixels from ones painted white or black. Drawing
    // the second image at x = 4 leaves column 3 as a gap.
    Reset(green);
    ImageList_Draw(l, 0, dc, 0, 0, ILD_TRANSPARENT);
    ImageList_Draw(l, 1, dc, 4, 0, ILD_TRANSPARENT);
    EXPECT_EQ(Drawn(0, 0, 7, 2), (Rows{"grggggg", "ggbgggr"}));
    using dawnrig::test::BitmapPixels;
    // The caller's own bitmap is changed as well: magenta pixels are now black, the value that
    // leaves the background alone when XORed in.
    EXPECT_EQ(BitmapPixels(bitmap),
              (std::vector<std::vector<COLORREF>>{{black, red, black, green, black, black},
                                                  {black, black, blue, black, black, red}}));
    // CLR_DEFAULT keys on the top left pixel.
    EXPECT_EQ(ImageList_AddMasked(l, Colour({"bbr", "rbb"}), CLR_DEFAULT), 2);
    Reset();
    ImageList_Draw(l, 2, dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(Drawn(0, 0, 3, 2), (Rows{"..r", "r.."}));
}

// The only masked pixel is the top left one. It stays white in every case, which shows that the
// dither keeps to the opaque part of the image.
TEST_F(ImageListTest, SelectedAndFocusedImagesAreDitheredWithTheHighlight) {
    HIMAGELIST l = List(4, 4, ILC_COLOR24 | ILC_MASK);
    ImageList_Add(l, Colour({"krrr", "rrrr", "rrrr", "rrrr"}),
                  Mask({"x...", "....", "....", "...."}));
    // Selected replaces the pixels where x + y is even. Focused takes x = 0 of every four on even
    // rows and x = 2 on odd rows. CLR_DEFAULT picks the system highlight, and CLR_NONE turns the
    // dither off.
    struct Case {
        const char* what;
        UINT style;
        COLORREF foreground;
        Rows drawn;
    } cases[] = {
        {"selected: every other pixel",
         ILD_SELECTED,
         CLR_DEFAULT,
         {".rHr", "rHrH", "HrHr", "rHrH"}},
        {"focused: every fourth pixel", ILD_FOCUS, CLR_DEFAULT, {".rrr", "rrHr", "Hrrr", "rrHr"}},
        {"in another colour", ILD_SELECTED, green, {".rgr", "rgrg", "grgr", "rgrg"}},
        {"without one", ILD_SELECTED, CLR_NONE, {".rrr", "rrrr", "rrrr", "rrrr"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        ImageList_DrawEx(l, 0, dc, 0, 0, 0, 0, CLR_NONE, c.foreground, c.style | ILD_TRANSPARENT);
        EXPECT_EQ(Drawn(0, 0, 4, 4), c.drawn);
    }
}

TEST_F(ImageListTest, IconsAreTakenAtTheListsSizeWithTheirMaskOrAlpha) {
    HICON small = static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_LAYERS), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(small, nullptr);
    HIMAGELIST l = List(16, 16, ILC_COLOR | ILC_MASK);
    EXPECT_EQ(ImageList_AddIcon(l, small), 0);
    // Drawn at 10, 10, so the surface point 18, 18 is pixel 8, 8 of the icon. In the 8 x 8 list
    // the matching point is 4, 4, read at 44, 14.
    ImageList_Draw(l, 0, dc, 10, 10, ILD_TRANSPARENT);
    EXPECT_EQ(At(10, 10), white) << "the icon's transparent border";
    EXPECT_EQ(At(18, 18), blue);
    HIMAGELIST half = List(8, 8, ILC_COLOR | ILC_MASK);
    EXPECT_EQ(ImageList_AddIcon(half, small), 0);
    ImageList_Draw(half, 0, dc, 40, 10, ILD_TRANSPARENT);
    EXPECT_EQ(At(40, 10), white);
    EXPECT_EQ(At(44, 14), blue) << "scaled to 8 x 8";

    // The same icon back out of the list draws the same.
    HICON back = ImageList_GetIcon(l, 0, ILD_NORMAL);
    ASSERT_NE(back, nullptr);
    Reset();
    // With zero sizes and no DI_DEFAULTSIZE the icon is drawn at its own size, so all 16 x 16
    // pixels can be compared with the list's drawing.
    DrawIconEx(dc, 10, 10, back, 0, 0, 0, nullptr, DI_NORMAL);
    Rows by_icon = Drawn(10, 10, 16, 16);
    Reset();
    ImageList_Draw(l, 0, dc, 10, 10, ILD_TRANSPARENT);
    EXPECT_EQ(Drawn(10, 10, 16, 16), by_icon);
    DestroyIcon(back);
    EXPECT_EQ(ImageList_GetIcon(l, 3, 0), nullptr);

    // The 32-bit image is half transparent in its columns 2 to 7: a 32-bit
    // list blends it, another takes it for opaque.
    HICON big = static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_LAYERS), IMAGE_ICON, 32, 32, 0));
    HIMAGELIST deep = List(32, 32, ILC_COLOR32 | ILC_MASK);
    HIMAGELIST shallow = List(32, 32, ILC_COLOR8 | ILC_MASK);
    ImageList_AddIcon(deep, big);
    ImageList_AddIcon(shallow, big);
    Reset();
    ImageList_Draw(deep, 0, dc, 0, 0, ILD_TRANSPARENT);
    ImageList_Draw(shallow, 0, dc, 40, 0, ILD_TRANSPARENT);
    // Half red over white keeps red at 255 and brings green and blue down to 127. Surface column
    // 44 is the same icon column 4 in the other list, and column 16 lies outside the half
    // transparent band.
    EXPECT_EQ(At(4, 16), RGB(255, 127, 127));
    EXPECT_EQ(At(44, 16), red);
    EXPECT_EQ(At(16, 16), red);

    // Pixel 8, 8 of this image was blue before, so red at 88, 8 can only come from the new icon,
    // scaled from 32 to 16.
    EXPECT_EQ(ImageList_ReplaceIcon(l, 0, big), 0);
    ImageList_Draw(l, 0, dc, 80, 0, ILD_TRANSPARENT);
    EXPECT_EQ(At(88, 8), red) << "replaced, at the list's size";
    EXPECT_EQ(ImageList_ReplaceIcon(l, 5, big), -1);
    EXPECT_EQ(ImageList_AddIcon(l, nullptr), -1);
    // The lists hold their own copies of the pixels, so the loaded icons remain the test's to
    // destroy.
    DestroyIcon(small);
    DestroyIcon(big);
}

TEST_F(ImageListTest, APartOfAnImageAndOverlaysOnTop) {
    HIMAGELIST l = List(3, 3, ILC_COLOR24 | ILC_MASK);
    // Image 0 is solid red. Image 1 is masked everywhere but at its green centre, which makes it
    // usable as an overlay.
    ImageList_Add(l, Colour({"rrrkkk", "rrrkgk", "rrrkkk"}), Mask({"...xxx", "...x.x", "...xxx"}));
    // The size 2 x 1 limits drawing to the image's top left part; the third column and second row
    // stay white.
    ImageList_DrawEx(l, 0, dc, 0, 0, 2, 1, CLR_NONE, CLR_NONE, ILD_NORMAL);
    EXPECT_EQ(Drawn(0, 0, 3, 2), (Rows{"rr.", "..."}));
    // Image 1 becomes overlay number 1. Overlay numbers start at 1, and 5 is refused here.
    EXPECT_TRUE(ImageList_SetOverlayImage(l, 1, 1));
    EXPECT_FALSE(ImageList_SetOverlayImage(l, 1, 5));
    // The overlay number travels in the style bits. Only the overlay's unmasked centre covers the
    // red image.
    ImageList_Draw(l, 0, dc, 5, 0, ILD_NORMAL | INDEXTOOVERLAYMASK(1));
    EXPECT_EQ(Drawn(5, 0, 3, 3), (Rows{"rrr", "rgr", "rrr"}));
}

} // namespace
