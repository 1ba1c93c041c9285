#include <gtest/gtest.h>

#include <array>

#include "graphics/png_decoder.h"
#include "png_test_support.h"

namespace bm::graphics {
namespace {

using test::EncodePng;
using test::PngPicture;
using test::RampPalette;

struct DepthCase {
    int bitDepth;
    int colourType;
};

// Names the case in test output, such as palette4 or grey1.
void PrintTo(const DepthCase& c, std::ostream* out) {
    *out << (c.colourType == PNG_COLOR_TYPE_PALETTE ? "palette" : "grey") << c.bitDepth;
}

// Every value the depth allows, in a 5-pixel-wide image so rows need padding to a multiple of 4.
PngPicture AllValues(const DepthCase& c) {
    PngPicture picture;
    picture.bitDepth = c.bitDepth;
    picture.colourType = c.colourType;
    const int count = 1 << c.bitDepth;
    picture.width = 5;
    // The division rounds up so that the rows hold at least one pixel for each value: 16 values
    // need 4 rows, which is 20 pixels.
    picture.height = static_cast<std::uint32_t>((count + 4) / 5);
    // The factor 7 is odd and the count is a power of two, so any run of that many pixels meets
    // each value once, in mixed order. Neighbours differ, which shows up pixels unpacked in the
    // wrong order.
    for (std::uint32_t i = 0; i < picture.width * picture.height; ++i)
        picture.values.push_back(static_cast<std::uint8_t>((i * 7 + 3) % static_cast<std::uint32_t>(count)));
    if (c.colourType == PNG_COLOR_TYPE_PALETTE) picture.palette = RampPalette(count);
    return picture;
}

class PngDepths : public ::testing::TestWithParam<DepthCase> {};

TEST_P(PngDepths, EveryPixelBecomesOneByteHoldingItsValue) {
    const PngPicture picture = AllValues(GetParam());
    const auto image = DecodePng(EncodePng(picture));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, picture.width);
    EXPECT_EQ(image->height, picture.height);
    // Five pixels round up to 8 bytes at each depth, since the unpacked row no longer depends on
    // the bits per pixel in the file.
    EXPECT_EQ(image->pitch, 8u);
    // The decoded rows are stepped by the pitch and the source rows by the width; mixing them up
    // would compare padding from row 1 on.
    for (std::uint32_t y = 0; y < picture.height; ++y)
        for (std::uint32_t x = 0; x < picture.width; ++x)
            ASSERT_EQ(image->pixels[y * image->pitch + x], picture.values[y * picture.width + x]) << x << "," << y;
    EXPECT_FALSE(image->transparency);
    if (GetParam().colourType == PNG_COLOR_TYPE_PALETTE) {
        EXPECT_EQ(image->paletteSize, 1u << GetParam().bitDepth);
        EXPECT_EQ(image->palette[1], 0x010203FFu);
    } else {
        // The grey ramp: value i shows as (i, i, i), alpha 0, so 1-bit white is near black.
        EXPECT_EQ(image->paletteSize, 256u);
        EXPECT_EQ(image->palette[1], 0x01010100u);
        EXPECT_EQ(image->palette[255], 0xFFFFFF00u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Depths, PngDepths,
    ::testing::Values(DepthCase{1, PNG_COLOR_TYPE_PALETTE}, DepthCase{2, PNG_COLOR_TYPE_PALETTE},
                      DepthCase{4, PNG_COLOR_TYPE_PALETTE}, DepthCase{8, PNG_COLOR_TYPE_PALETTE},
                      DepthCase{1, PNG_COLOR_TYPE_GRAY}, DepthCase{2, PNG_COLOR_TYPE_GRAY},
                      DepthCase{4, PNG_COLOR_TYPE_GRAY}, DepthCase{8, PNG_COLOR_TYPE_GRAY}));

// Two alpha values are given for three entries, so the third must become fully opaque, 0xFF. The
// value 200 appears as 0xC8 in the low byte.
TEST(PngDecoder, TrnsGivesAlphaToTheFirstEntriesAndMarksTransparency) {
    PngPicture picture;
    picture.width = 3;
    picture.values = {0, 1, 2};
    picture.palette = RampPalette(3);
    picture.alpha = {0, 200};
    const auto image = DecodePng(EncodePng(picture));
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->transparency);
    EXPECT_EQ(image->palette[0], 0x00000000u);
    EXPECT_EQ(image->palette[1], 0x010203C8u);
    EXPECT_EQ(image->palette[2], 0x020406FFu);
    EXPECT_EQ(image->pitch, 4u);
}

TEST(PngDecoder, AFourBitPaletteMayBeShorterThanItsRange) {
    PngPicture picture;
    picture.bitDepth = 4;
    picture.width = 2;
    picture.values = {0, 2};
    picture.palette = RampPalette(3);
    const auto image = DecodePng(EncodePng(picture));
    ASSERT_TRUE(image);
    // The size is the number of entries stored in the file, 3, and not the 16 that four bits could
    // address.
    EXPECT_EQ(image->paletteSize, 3u);
    EXPECT_EQ(image->pixels[1], 2);
}

struct RefusedCase {
    const char* name;
    PngPicture picture;
    const char* reason;  // how the problem text begins
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedPng : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedPng, GivesNothingAndSaysWhy) {
    const auto bytes = EncodePng(GetParam().picture);
    ASSERT_FALSE(bytes.empty());
    EXPECT_FALSE(DecodePng(bytes));
    std::string problem;
    EXPECT_FALSE(DecodePng(bytes, &problem));
    EXPECT_EQ(problem.substr(0, std::string(GetParam().reason).size()), GetParam().reason) << problem;
}

PngPicture RgbImage() {
    PngPicture picture;
    picture.colourType = PNG_COLOR_TYPE_RGB;
    picture.values = {1, 2, 3};
    picture.width = 1;
    return picture;
}

// Index 5 fits in the pixel but points past the four entries; accepting it would let later code
// look up an entry the file never defined.
PngPicture IndexPastPalette() {
    PngPicture picture;
    picture.width = 2;
    picture.values = {0, 5};
    picture.palette = RampPalette(4);
    return picture;
}

// The same grey picture is accepted without interlacing, so that flag alone causes the refusal.
PngPicture Interlaced() {
    PngPicture picture = AllValues({8, PNG_COLOR_TYPE_GRAY});
    picture.interlaced = true;
    return picture;
}

// One 16-bit sample takes two bytes, hence two values for a single pixel.
PngPicture SixteenBitGrey() {
    PngPicture picture;
    picture.colourType = PNG_COLOR_TYPE_GRAY;
    picture.bitDepth = 16;
    picture.values = {0, 0};
    return picture;
}

INSTANTIATE_TEST_SUITE_P(Images, RefusedPng,
                         ::testing::Values(
                             RefusedCase{"Rgb", RgbImage(),
                                         "RGB 8-bit, which pages do not take (indexed or greyscale of at most 8 "
                                         "bits); convert it with pagetool convert"},
                             RefusedCase{"IndexPastThePalette", IndexPastPalette(),
                                         "damaged: pixel values beyond its 4 palette entries"},
                             RefusedCase{"Interlaced", Interlaced(), "interlaced, which pages do not take; convert"},
                             RefusedCase{"SixteenBitGrey", SixteenBitGrey(), "greyscale 16-bit, which pages do not take"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PngDecoder, AProblemNamesWhereADamagedFileStops) {
    const auto good = EncodePng(AllValues({8, PNG_COLOR_TYPE_PALETTE}));
    std::string problem;
    EXPECT_FALSE(DecodePng(std::span(good).first(40), &problem));
    EXPECT_EQ(problem, "damaged: the file ends early (read stopped at byte 33 of 40)");
    EXPECT_FALSE(DecodePng(std::span(good).first(7), &problem));
    EXPECT_EQ(problem, "not a PNG file (it does not start with the PNG signature)");
    auto flipped = good;
    flipped[20] ^= 0x01;  // inside IHDR: its CRC no longer matches
    EXPECT_FALSE(DecodePng(flipped, &problem));
    EXPECT_EQ(problem.rfind("damaged: IHDR: CRC error (read stopped at byte ", 0), 0u) << problem;
}

// The cuts stop before the last 12 bytes, which are the closing IEND chunk: length, type and
// checksum, with no data. A cut inside that chunk is not asserted either way.
TEST(PngDecoder, DamagedBytesGiveNothing) {
    const auto good = EncodePng(AllValues({8, PNG_COLOR_TYPE_PALETTE}));
    ASSERT_TRUE(DecodePng(good));
    EXPECT_FALSE(DecodePng({}));
    EXPECT_FALSE(DecodePng(std::span(good).first(8)));
    // Every truncation point, and a flipped bit in every byte after the signature.
    for (std::size_t size = 0; size < good.size() - 12; ++size) ASSERT_FALSE(DecodePng(std::span(good).first(size)));
    for (std::size_t at = 8; at < good.size(); ++at) {
        // Each round starts from a fresh copy, so exactly one bit is wrong at a time.
        auto damaged = good;
        damaged[at] ^= 0x10;
        const auto image = DecodePng(damaged);
        // A flip inside compressed data may still decode; the sanitizers watch the reads.
        if (image) {
            // Whatever was decoded, the buffer must match the stated size, because readers index
            // it by pitch and height.
            ASSERT_EQ(image->pixels.size(), std::size_t{image->pitch} * image->height);
        }
    }
}

// By table, a byte a step: the tests checksum chunks of tens of megabytes.
// A page that fails to load says so through its caller; libpng's own account of the damage does
// not reach standard error.
TEST(PngDecoder, DamagedFilesSayNothingOnStandardError) {
    const auto good = EncodePng(AllValues({8, PNG_COLOR_TYPE_PALETTE}));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(DecodePng(std::span(good).first(good.size() / 2)));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

TEST(PngDecoder, OversizedHeadersAreRefusedBeforeAnyAllocation) {
    PngPicture picture;
    picture.colourType = PNG_COLOR_TYPE_GRAY;
    picture.width = 1;
    picture.values = {0};
    auto bytes = EncodePng(picture);
    // Width field of IHDR (bytes 16..19) set to 100000; the CRC no longer matches, so fix it.
    bytes[16] = 0x00; bytes[17] = 0x01; bytes[18] = 0x86; bytes[19] = 0xA0;
    // A chunk's checksum covers its type and data but not its length: 4 + 13 = 17 bytes from
    // offset 12. With a stale checksum the file could be refused for that reason, and the size
    // limit would go untested.
    const std::uint32_t crc = Crc32(bytes.data() + 12, 17);
    // The checksum follows the data at offset 29, highest byte first.
    for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    EXPECT_FALSE(DecodePng(bytes));
}

// A page never needs a text chunk: libpng skips it unread, whatever it declares, so one that
// declares 2 GB in a tiny file costs nothing before the file is refused as cut short (the page
// fuzzer's seeds hold such a file, and its run fails on any allocation that large).
TEST(PngDecoder, TextChunksAreSkippedUnread) {
    PngPicture picture;
    picture.colourType = PNG_COLOR_TYPE_GRAY;
    picture.values = {9};
    const auto good = EncodePng(picture);
    const auto withText = [&](std::uint32_t declared, std::size_t present) {
        std::vector<std::uint8_t> bytes(good.begin(), good.begin() + 33);  // the signature and IHDR
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(declared >> (24 - 8 * i)));
        const std::uint8_t type[] = {'t', 'E', 'X', 't'};
        bytes.insert(bytes.end(), type, type + 4);
        const std::size_t dataAt = bytes.size();
        bytes.resize(dataAt + present, 'x');
        bytes[dataAt + 7] = 0;  // "Comment" and its terminator
        const std::uint32_t crc = Crc32(bytes.data() + dataAt - 4, present + 4);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(crc >> (24 - 8 * i)));
        bytes.insert(bytes.end(), good.begin() + 33, good.end());
        return bytes;
    };
    for (const std::uint32_t length : {64u, 1u << 20}) {
        const auto image = DecodePng(withText(length, length));
        ASSERT_TRUE(image) << length;
        EXPECT_EQ(image->pixels[0], 9);
    }
    EXPECT_FALSE(DecodePng(withText(0x7FFFFFF0u, 48)));
}

}  // namespace
}  // namespace bm::graphics
