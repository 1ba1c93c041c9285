/*
 * Encodes small flat images in memory, decodes them again and checks pixels, row pitch and buffer
 * size. The pixel tables built for a colour depth decide the output format. The dithering test
 * goes around the codec and hands samples straight to ConvertRgb(), while the remaining tests cut
 * the bytes short or patch the declared size to see what is refused.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "graphics/jpeg_decoder.h"
#include "jpeg_test_support.h"

namespace bm::graphics {
namespace {

using test::EncodeJpeg;

// Three bytes a pixel with no padding between rows; the count has to be width times height of the
// image to encode.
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
        // Rows are rounded up to a multiple of 4 bytes: 10 becomes 12 at 16 bits, 15 becomes 16 at
        // 24 bits, and 20 stays at 32 bits.
        EXPECT_EQ(image->pitch, (5u * depth / 8 + 3) & ~3u);
        EXPECT_EQ(image->pixels.size(), std::size_t{image->pitch} * 3 + 4);
        // The last pixel, column 4 of row 2; at 16 bits it lies at 12 * 2 + 8 = 32. A wrong pitch
        // would miss it.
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
    const auto plain = ConvertRgb(rgb.data(), 6, 2, 2, tables, false);
    const auto dithered = ConvertRgb(rgb.data(), 6, 2, 2, tables, true);
    const auto at = [](const ConvertedImage& image, int x, int y) {
        return LoadPixel(image.pixels.data() + y * image.pitch + x * 2, 2);
    };
    // 0x87 is 135: 135 >> 3 = 0x10 for red and blue, 135 >> 2 = 0x21 for green.
    const std::uint32_t truncated = 0x10u << 11 | 0x21u << 5 | 0x10u;
    // Red and blue lose 7 and pass on 3, giving 0x8A; green loses 3 and passes on 1, giving 0x88.
    // Both reach the next step.
    const std::uint32_t carried = 0x11u << 11 | 0x22u << 5 | 0x11u;  // 0x8A and 0x88
    EXPECT_EQ(at(plain, 1, 0), truncated);
    EXPECT_EQ(at(dithered, 0, 0), truncated);
    EXPECT_EQ(at(dithered, 1, 0), carried);
    EXPECT_EQ(at(dithered, 0, 1), carried);
}

TEST(JpegDecoder, DamagedBytesNeverCrash) {
    const auto tables = PixelTables::Build(PixelFormatForDepth(32));
    const auto good = EncodeJpeg(16, 16, 3, Flat(256, {1, 2, 3}));
    ASSERT_TRUE(DecodeJpeg(good, tables, false));
    EXPECT_FALSE(DecodeJpeg({}, tables, false));
    EXPECT_FALSE(DecodeJpeg(std::span(good).first(20), tables, false));
    const std::vector<std::uint8_t> notJpeg(64, 0x42);
    EXPECT_FALSE(DecodeJpeg(notJpeg, tables, false));
    for (std::size_t size = 0; size < good.size(); size += 7) {
        const auto image = DecodeJpeg(std::span(good).first(size), tables, false);
        // A shortened file may be refused or decoded in part, but an image that is returned must
        // have its full buffer.
        if (image) {
            EXPECT_EQ(image->pixels.size(), std::size_t{image->pitch} * image->height + 4);
        }
    }
}

// The frame header's height and width, as a damaged or hostile file may declare them.
std::vector<std::uint8_t> WithDeclaredSize(std::vector<std::uint8_t> bytes, std::uint16_t width, std::uint16_t height) {
    // Starts after the two-byte start marker, and the bound keeps the last byte written, at + 8,
    // inside the data. Height comes before width, each with its high byte first.
    for (std::size_t at = 2; at + 9 <= bytes.size(); ++at) {
        if (bytes[at] != 0xFF || bytes[at + 1] != 0xC0) continue;
        bytes[at + 5] = static_cast<std::uint8_t>(height >> 8);
        bytes[at + 6] = static_cast<std::uint8_t>(height);
        bytes[at + 7] = static_cast<std::uint8_t>(width >> 8);
        bytes[at + 8] = static_cast<std::uint8_t>(width);
        return bytes;
    }
    // Without this failure an unpatched file would go on to the decoder as if it had the new size.
    ADD_FAILURE() << "no baseline frame header";
    return bytes;
}

// A converted page costs up to 4 bytes a pixel, so a JPEG page stops at 16 Mpixel (64 MiB at 32
// bits, as the largest paletted page); a larger declared size is refused from the header, however
// little data follows it.
TEST(JpegDecoder, PagesPastSixteenMegapixelsAreRefusedFromTheHeader) {
    const auto tables = PixelTables::Build(PixelFormatForDepth(32));
    const auto small = EncodeJpeg(16, 16, 3, Flat(256, {1, 2, 3}));
    // 64 by 32 is more than the data covers and still decodes, so the refusals below come from the
    // size and not from the patch or the lack of data.
    ASSERT_TRUE(DecodeJpeg(WithDeclaredSize(small, 64, 32), tables, false));
    // The limit is 16,777,216 pixels: 4097 x 4096 is over by 4096 and 16384 x 1025 by 16,384. Each
    // side fits in 16 bits, so the casts lose nothing.
    for (const auto& [width, height] : {std::pair{15391, 4097}, std::pair{4097, 4096}, std::pair{16384, 1025}}) {
        const auto declared = WithDeclaredSize(small, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
        EXPECT_FALSE(DecodeJpeg(declared, tables, false)) << width << "x" << height;
    }
}

}  // namespace
}  // namespace bm::graphics
