/*
 * Checks that JPEG data becomes pixel rows in the tile format of a given colour depth, with and
 * without dithering, and that broken data yields no image or a whole buffer. The images are made
 * in memory from one flat colour, so the expected pixel can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "graphics/jpeg_decoder.h"
#include "jpeg_test_support.h"

namespace bm::graphics {
namespace {

using test::EncodeJpeg;

std::vector<std::uint8_t> Flat(std::uint32_t pixels, std::array<std::uint8_t, 3> rgb) {
    std::vector<std::uint8_t> samples;
    for (std::uint32_t i = 0; i < pixels; ++i) samples.insert(samples.end(), rgb.begin(), rgb.end());
    return samples;
}

TEST(JpegDecoder, FlatColourDecodesIntoEachTileFormat) {
    const auto bytes = EncodeJpeg(5, 3, 3, Flat(15, {0x40, 0x80, 0xC0}));
    for (int depth : {16, 24, 32}) {
        const auto tables = PixelTables::Build(PixelFormatForDepth(depth));
        const auto image = DecodeJpeg(bytes, tables, false);
        ASSERT_TRUE(image) << depth;
        EXPECT_EQ(image->width, 5u);
        EXPECT_EQ(image->height, 3u);
        // Rows are padded to a multiple of four bytes: five pixels take 10, 15 or 20 bytes at the
        // three depths, giving pitches of 12, 16 and 20.
        EXPECT_EQ(image->pitch, (5u * depth / 8 + 3) & ~3u);
        EXPECT_EQ(image->pixels.size(), std::size_t{image->pitch} * 3 + 4);
        // Reads the last pixel of the last row, column 4 of row 2, where a wrong pitch or pixel
        // size would show.
        const std::uint32_t pixel = LoadPixel(image->pixels.data() + image->pitch * 2 + 4 * depth / 8, depth / 8);
        EXPECT_EQ(pixel, tables.convert(0x40, 0x80, 0xC0, 0)) << depth;
    }
}

TEST(JpegDecoder, GreyFilesBecomeRgb) {
    const auto bytes = EncodeJpeg(2, 2, 1, std::vector<std::uint8_t>(4, 0x70));
    const auto tables = PixelTables::Build(PixelFormatForDepth(32));
    const auto image = DecodeJpeg(bytes, tables, false);
    ASSERT_TRUE(image);
    EXPECT_EQ(LoadPixel(image->pixels.data(), 4), 0x707070u);
}

TEST(JpegDecoder, DitheringDiffusesHalfTheErrorRightAndDown) {
    const auto tables = PixelTables::Build(PixelFormatForDepth(16));
    const auto rgb = Flat(4, {0x87, 0x87, 0x87});
    // The 6 is the length of a source row: two pixels of three bytes.
    const auto plain = ConvertRgb(rgb.data(), 6, 2, 2, tables, false);
    const auto dithered = ConvertRgb(rgb.data(), 6, 2, 2, tables, true);
    const auto at = [](const ConvertedImage& image, int x, int y) {
        return LoadPixel(image.pixels.data() + y * image.pitch + x * 2, 2);
    };
    // 0x87 is 135. Five bits keep 135 >> 3 = 0x10 and lose 7; six bits keep 135 >> 2 = 0x21 and
    // lose 3. Half of each loss, rounded down, is 3 and 1, so the neighbours become 0x8A and 0x88,
    // just enough to reach the next step in each channel.
    const std::uint32_t truncated = 0x10u << 11 | 0x21u << 5 | 0x10u;
    const std::uint32_t carried = 0x11u << 11 | 0x22u << 5 | 0x11u;  // 0x8A and 0x88
    EXPECT_EQ(at(plain, 1, 0), truncated);
    EXPECT_EQ(at(dithered, 0, 0), truncated);
    EXPECT_EQ(at(dithered, 1, 0), carried);
    EXPECT_EQ(at(dithered, 0, 1), carried);
}

TEST(JpegDecoder, DamagedBytesNeverCrash) {
    const auto tables = PixelTables::Build(PixelFormatForDepth(32));
    const auto good = EncodeJpeg(16, 16, 3, Flat(256, {1, 2, 3}));
    // Proves that the whole file decodes, so the refusals below come from the damage.
    ASSERT_TRUE(DecodeJpeg(good, tables, false));
    EXPECT_FALSE(DecodeJpeg({}, tables, false));
    EXPECT_FALSE(DecodeJpeg(std::span(good).first(20), tables, false));
    const std::vector<std::uint8_t> notJpeg(64, 0x42);
    EXPECT_FALSE(DecodeJpeg(notJpeg, tables, false));
    for (std::size_t size = 0; size < good.size(); size += 7) {
        const auto image = DecodeJpeg(std::span(good).first(size), tables, false);
        // A cut file may or may not give an image, and both are accepted; if it does, the buffer
        // must still have its full size.
        if (image) {
            EXPECT_EQ(image->pixels.size(), std::size_t{image->pitch} * image->height + 4);
        }
    }
}

}  // namespace
}  // namespace bm::graphics
