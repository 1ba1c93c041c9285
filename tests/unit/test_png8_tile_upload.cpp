#include <gtest/gtest.h>

#include "graphics/png8_tile_upload.h"

namespace bm::graphics {
namespace {

// A page of one palette entry 0x878787 (index 1) and index 0, with a 128 x 128 surface whose
// untouched pixels hold a marker.
class Png8Upload : public ::testing::Test {
protected:
    void SetUp() override {
        image.width = 4;
        image.height = 2;
        image.pitch = 4;
        image.pixels = {1, 1, 1, 1, 1, 1, 1, 1};
        image.paletteSize = 2;
        image.palette[0] = 0x00FF0000;
        image.palette[1] = 0x878787FF;
        converted = {tables.convert(0, 0xFF, 0, 0), tables.convert(0x87, 0x87, 0x87, 0xFF)};
        surface.fill(0xAB);
    }

    std::uint32_t at(int x, int y) const { return LoadPixel(surface.data() + y * kTileSize * 2 + x * 2, 2); }

    void upload(bool dither, bool transparent, int width = 3, int height = 2) {
        Png8TileUpload request{&image, &converted, &tables, dither, transparent, 0, 0, width, height};
        UploadPng8Tile(request, {surface.data(), kTileSize * 2});
    }

    static std::uint32_t P565(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r << 11 | g << 5 | b; }

    PixelTables tables = PixelTables::Build(PixelFormatForDepth(16));
    PalettedImage image;
    std::array<std::uint32_t, 256> converted{};
    std::array<std::uint8_t, kTileSize * kTileSize * 2> surface{};
};

TEST_F(Png8Upload, WithoutDitheringEachPixelIsItsConvertedEntry) {
    image.pixels[1] = 0;
    upload(false, false);
    EXPECT_EQ(at(0, 0), P565(0x10, 0x21, 0x10));
    EXPECT_EQ(at(1, 0), P565(0, 0x3F, 0));
    EXPECT_EQ(at(2, 1), P565(0x10, 0x21, 0x10));
    EXPECT_EQ(at(3, 0), 0xABABu);  // outside the tile's width
    EXPECT_EQ(at(0, 2), 0xABABu);
}

TEST_F(Png8Upload, DitheringCarriesHalfTheErrorRightAndDown) {
    upload(true, false);
    // 0x87 loses 7 in 5-bit channels and 3 in the 6-bit one; half goes on.
    EXPECT_EQ(at(0, 0), P565(0x10, 0x21, 0x10));
    EXPECT_EQ(at(1, 0), P565(0x11, 0x22, 0x11));  // 0x8A and 0x88
    EXPECT_EQ(at(2, 0), P565(0x11, 0x21, 0x11));  // 0x88 and 0x87
    EXPECT_EQ(at(0, 1), P565(0x11, 0x22, 0x11));  // the half-errors from above
    EXPECT_EQ(at(3, 0), 0xABABu);
}

TEST_F(Png8Upload, TheKeyIsWrittenAndPassesTheDiffusionThrough) {
    image.pixels[1] = 0;
    upload(true, true);
    EXPECT_EQ(at(1, 0), converted[0]);
    // The pixel after the key takes the (empty) errors from above, not those of pixel 0.
    EXPECT_EQ(at(2, 0), P565(0x10, 0x21, 0x10));
}

TEST_F(Png8Upload, IndexZeroIsAColourWhenTheCallIsNotTransparent) {
    image.pixels[1] = 0;
    upload(true, false);
    EXPECT_EQ(at(1, 0), P565(0, 0x3F, 0));  // green 0xFF plus 1 of error stays 0xFF
}

TEST_F(Png8Upload, RequestsPastThePageAreCut) {
    upload(false, false, 128, 128);
    EXPECT_EQ(at(3, 1), P565(0x10, 0x21, 0x10));
    EXPECT_EQ(at(4, 0), 0xABABu);
    EXPECT_EQ(at(0, 2), 0xABABu);
}

}  // namespace
}  // namespace bm::graphics
