// An icon at the sizes a desktop asks for: the group's own image where it
// has one of that size, else the nearest larger one averaged down (or the
// largest one up), each new pixel the coverage-weighted mean of the source
// pixels under it with transparent pixels adding no colour.
#include "gdi/icon_sizes.h"
#include "win32.h"
#include "tests/platform/image_resource.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using layer::gdi::area_average;
using layer::gdi::icon_pixels_at;

constexpr uint32_t Red = 0xFFFF0000, Blue = 0xFF0000FF, Clear = 0x00000000;

HICON Load(int id) {
    return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, 0));
}

TEST(IconSizesTest, TheGroupsOwnImageOfASizeIsTakenAndOthersComeFromTheNearestLarger) {
    HICON layers = Load(IDI_LAYERS); // 16 blue, 32 green, 32 red (alpha), 48 yellow
    ASSERT_NE(layers, nullptr);
    const struct {
        int size;
        uint32_t centre;
    } cases[] = {
        {16, 0xFF0000FF}, // its own 16-pixel image, not the loaded 32 shrunk
        {48, 0xFFFFFF00}, // its own 48-pixel image, not the 32 stretched
        {24, 0xFF00FF00}, // from the nearest larger, the 32-pixel ones
        {40, 0xFFFFFF00}, // from the 48
        {64, 0xFFFFFF00}, // up from the largest
    };
    for (const auto& c : cases) {
        std::optional<std::vector<uint32_t>> px = icon_pixels_at(layers, c.size);
        ASSERT_TRUE(px.has_value());
        ASSERT_EQ(px->size(), size_t(c.size * c.size));
        uint32_t centre = (*px)[size_t(c.size / 2 * c.size + c.size / 2)];
        if (c.size == 24) EXPECT_EQ(centre & 0xFF00, 0xFF00u) << c.size; // green, or the red blend over it
        else EXPECT_EQ(centre, c.centre) << c.size;
        EXPECT_EQ((*px)[0] >> 24, 0u) << c.size << ": the transparent border stays clear";
    }
    DestroyIcon(layers);
}

TEST(IconSizesTest, EachNewPixelIsTheMeanOfWhatItCoversWeightedByCoverage) {
    const struct {
        const char* name;
        std::vector<uint32_t> from;
        int width, height, to_width, to_height;
        std::vector<uint32_t> want;
    } cases[] = {
        {"two into one", {Red, Blue}, 2, 1, 1, 1, {0xFF800080}},
        // Three into two: the middle pixel is shared half and half.
        {"three into two", {Red, Blue, Blue}, 3, 1, 2, 1, {0xFFAA0055, 0xFF0000FF}},
        // A clear pixel halves the alpha but darkens nothing.
        {"clear adds no colour", {Red, Clear}, 2, 1, 1, 1, {0x80FF0000}},
        {"all clear", {Clear, Clear, Clear, Clear}, 2, 2, 1, 1, {Clear}},
        // Four into three over two rows: one and a third source pixels each.
        {"four into three", {Red, Red, Blue, Blue, Red, Red, Blue, Blue}, 4, 2, 3, 1,
         {0xFFFF0000, 0xFF800080, 0xFF0000FF}},
        {"up from one", {Blue}, 1, 1, 2, 2, {Blue, Blue, Blue, Blue}},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> got = area_average(c.from, c.width, c.height, c.to_width, c.to_height);
        ASSERT_EQ(got.size(), c.want.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            for (int shift : {24, 16, 8, 0}) {
                int g = int(got[i] >> shift & 0xFF), w = int(c.want[i] >> shift & 0xFF);
                EXPECT_NEAR(g, w, 1) << c.name << " pixel " << i << " byte at " << shift;
            }
        }
    }
}

TEST(IconSizesTest, AnIconWithoutAGroupIsAveragedFromItsOwnImage) {
    // Two columns red, two blue: at two pixels each column keeps its colour,
    // where a nearest pick could land either way.
    BYTE and_bits[4 * 4] = {};
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = (i % 4) < 2 ? 0xFF0000 : 0x0000FF;
    HBITMAP colour = CreateBitmap(4, 4, 1, 32, colours);
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, and_bits);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    std::optional<std::vector<uint32_t>> px = icon_pixels_at(icon, 1);
    ASSERT_TRUE(px.has_value());
    EXPECT_EQ((*px)[0], 0xFF800080u) << "the mean of all four columns";
    DestroyIcon(icon);
    DeleteObject(colour);
    DeleteObject(mask);
}

} // namespace
