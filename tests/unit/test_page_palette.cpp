/*
 * Checks how a free colour is found to serve as the transparent key, and how a palette is
 * converted to screen pixels around that key. The search tests pass lists of 565 pixels and expect
 * one exact result, so they also fix how ties are settled. The palette tests build a small image
 * whose pixels name its entries in order; PreparePalette may then rewrite both the indices and the
 * palette of that image, and returns the converted colours.
 */
#include <gtest/gtest.h>

#include "graphics/colour_key_search.h"
#include "graphics/page_palette.h"

namespace bm::graphics {
namespace {

// Built on the first call and shared by the tests after that.
const PixelTables& Rgb565() {
    static const PixelTables tables = PixelTables::Build(PixelFormatForDepth(16));
    return tables;
}

// The channels must already be cut to 5, 6 and 5 bits; a larger value would spill into its
// neighbour.
std::uint32_t Pixel565(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r << 11 | g << 5 | b; }

TEST(ColourKeySearch, FewColoursGiveAKeyInTheFirstRound) {
    // With no colours the eight octants tie and the first wins. It spans 0..15, 0..31 and 0..15,
    // and the key is its upper corner.
    EXPECT_EQ(ColourKeySearch({}, Rgb565()), Pixel565(15, 31, 15));
    // Every octant but red-high, green-low, blue-high (5) is taken.
    std::vector<std::uint32_t> colours;
    // Bit 4 of the octant number stands for high red, bit 2 for high green and bit 1 for high
    // blue. The halves part at 16 for red and blue and at 32 for green.
    for (std::uint32_t o = 0; o < 8; ++o)
        if (o != 5) colours.push_back(Pixel565(o & 4 ? 20 : 3, o & 2 ? 40 : 3, o & 1 ? 20 : 3));
    EXPECT_EQ(ColourKeySearch(colours, Rgb565()), Pixel565(31, 31, 31));
}

TEST(ColourKeySearch, AFullCubeNarrowsToTheFirstOfTheEmptiestOctants) {
    std::vector<std::uint32_t> corners;
    for (std::uint32_t o = 0; o < 8; ++o) corners.push_back(Pixel565(o & 4 ? 31 : 0, o & 2 ? 63 : 0, o & 1 ? 31 : 0));
    // Round 1: one colour per octant, so the box shrinks to octant 0, where only black remains.
    const std::uint32_t key = ColourKeySearch(corners, Rgb565());
    // In round 2 black fills octant 0 of the smaller box, so octant 1 is the first empty one: red
    // 0..7, green 0..15, blue 8..15, again taken at its upper corner.
    EXPECT_EQ(key, Pixel565(7, 15, 15));
    for (const auto colour : corners) EXPECT_NE(key, colour);
}

// The result has bits above the low 16, so it can equal no 565 pixel and tells the caller that no
// key was free.
TEST(ColourKeySearch, EveryColourTakenGivesAllBitsSet) {
    std::vector<std::uint32_t> all(65536);
    for (std::uint32_t i = 0; i < all.size(); ++i) all[i] = i;
    EXPECT_EQ(ColourKeySearch(all, Rgb565()), 0xFFFFFFFFu);
}

// Pixel i uses entry i, so the indices after a call show directly where each entry went. Entries
// are written as 0xRRGGBBAA.
PalettedImage FourEntryImage(std::array<std::uint32_t, 4> entries) {
    PalettedImage image;
    image.width = 4;
    image.height = 1;
    image.pitch = 4;
    image.pixels = {0, 1, 2, 3};
    image.paletteSize = 4;
    for (std::size_t i = 0; i < entries.size(); ++i) image.palette[i] = entries[i];
    image.transparency = true;
    return image;
}

// Without transparency the alpha bytes have no effect: entry 1 has alpha 0 and still converts to
// full green.
TEST(PreparePalette, OpaqueImagesConvertEveryEntryInPlace) {
    auto image = FourEntryImage({0xFF0000FF, 0x00FF0000, 0x0000FFC8, 0xFFFFFF80});
    image.transparency = false;
    const auto converted = PreparePalette(image, Rgb565(), true);
    EXPECT_EQ(converted[0], 0xF800u);
    EXPECT_EQ(converted[1], 0x07E0u);
    EXPECT_EQ(converted[2], 0x001Fu);
    EXPECT_EQ(converted[3], 0xFFFFu);
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0, 1, 2, 3}));
}

TEST(PreparePalette, KeyedTransparencyMovesTransparentEntriesToIndexZero) {
    const std::array<std::uint32_t, 4> entries{0xFF0000FF, 0x00FF0000, 0x0000FFC8, 0xFFFFFF80};
    auto image = FourEntryImage(entries);
    const auto converted = PreparePalette(image, Rgb565(), true);
    // Alphas 0xFF and 0xC8 count as opaque and take indices 1 and 2 in their old order, while 0x00
    // and 0x80 go to index 0.
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{1, 0, 2, 0}));
    EXPECT_EQ(converted[1], 0xF800u);
    EXPECT_EQ(converted[2], Pixel565(0, 0, 200 >> 3));  // blue premultiplied by 200 / 255
    EXPECT_EQ(image.palette[0], entries[3]);             // the last transparent entry wins
    EXPECT_EQ(image.palette[1], entries[0]);
    EXPECT_EQ(image.palette[2], entries[2]);
    EXPECT_NE(converted[0], converted[1]);
    EXPECT_NE(converted[0], converted[2]);
    // The key is searched among the converted opaque entries alone, so it has to be chosen after
    // they are converted.
    EXPECT_EQ(converted[0], ColourKeySearch(std::span(converted).subspan(1, 2), Rgb565()));
}

// An alpha of 0x80 still counts as transparent here, so the limit lies above the middle of the
// range.
TEST(PreparePalette, NoOpaqueEntryLeavesEveryPixelTransparent) {
    auto image = FourEntryImage({0xFF000080, 0x00FF0000, 0x0000FF10, 0xFFFFFF7F});
    PreparePalette(image, Rgb565(), true);
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(PreparePalette, PerPixelAlphaKeepsOrderAndAlpha) {
    const auto rgba4444 = PixelTables::Build({0xF000, 0x0F00, 0x00F0, 0x000F, 16});
    auto image = FourEntryImage({0xFF0000FF, 0x00FF0000, 0x0000FFC8, 0xFFFFFF80});
    const auto converted = PreparePalette(image, rgba4444, false);
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0, 1, 2, 3}));
    EXPECT_EQ(converted[0], 0xF00Fu);
    EXPECT_EQ(converted[1], 0x0F00u);
    // Alpha 0xC8 keeps its top four bits, 0xC, and blue stays at 0xF: this mode does not
    // premultiply.
    EXPECT_EQ(converted[2], 0x00FCu);
    EXPECT_EQ(converted[3], 0xFFF8u);
}

// Index 0 is kept for transparency, which leaves 255 places. Entry 254 takes the last one, 255,
// and entry 255 falls to index 0 and becomes transparent.
TEST(PreparePalette, TheTwoHundredAndFiftySixthOpaqueEntryHasNoIndexLeft) {
    PalettedImage image;
    image.width = 256;
    image.height = 1;
    image.pitch = 256;
    image.paletteSize = 256;
    image.transparency = true;
    for (std::uint32_t i = 0; i < 256; ++i) {
        image.pixels.push_back(static_cast<std::uint8_t>(i));
        image.palette[i] = i << 24 | 0xFF;
    }
    PreparePalette(image, Rgb565(), true);
    EXPECT_EQ(image.pixels[0], 1);
    EXPECT_EQ(image.pixels[254], 255);
    EXPECT_EQ(image.pixels[255], 0);
}

}  // namespace
}  // namespace bm::graphics
