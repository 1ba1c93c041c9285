/*
 * Builds conversion tables from a set of channel masks and checks them against values worked out
 * directly from the bits. The parameterized tests run over five formats and cover all 256 inputs
 * of each channel; the later ones check whole pixels and the rule for dithering. Arrays are in the
 * order red, green, blue, alpha, and a channel whose mask is 0 has shift 0 and 0 bits.
 */
#include <gtest/gtest.h>

#include "graphics/pixel_tables.h"

namespace bm::graphics {
namespace {

// The shift is the position of the lowest set bit of a mask and the bits are its width: 0x07E0
// gives 5 and 6.
struct TablesCase {
    const char* name;
    PixelFormat format;
    std::array<int, 4> shift;
    std::array<int, 4> bits;
    bool needsDither;
};

void PrintTo(const TablesCase& c, std::ostream* out) { *out << c.name; }

class PixelTablesPerFormat : public ::testing::TestWithParam<TablesCase> {};

TEST_P(PixelTablesPerFormat, ShiftsAndBitsFollowTheMasks) {
    const auto tables = PixelTables::Build(GetParam().format);
    EXPECT_EQ(tables.shift, GetParam().shift);
    EXPECT_EQ(tables.bits, GetParam().bits);
    EXPECT_EQ(tables.needsDither, GetParam().needsDither);
    EXPECT_EQ(tables.bitsPerPixel, GetParam().format.bitsPerPixel);
}

// For a 5-bit channel, 203 keeps 203 >> 3 = 25 and loses 203 & 7 = 3.
TEST_P(PixelTablesPerFormat, ConversionKeepsTheTopBitsAndErrorHoldsTheRest) {
    const auto tables = PixelTables::Build(GetParam().format);
    for (int channel = 0; channel < 4; ++channel) {
        const int bits = tables.bits[channel];
        for (std::uint32_t v = 0; v < 256; ++v) {
            const std::uint32_t kept = bits == 0 ? 0 : v >> (8 - bits);
            ASSERT_EQ(tables.conv[channel][v], kept << tables.shift[channel]) << channel << " " << v;
            // An absent channel must report no error. Without the test for 0 bits the mask would
            // be 255 and the whole value would count as lost.
            const std::uint32_t lost = bits == 0 ? 0 : v & ((1u << (8 - bits)) - 1);
            ASSERT_EQ(tables.err[channel][v], lost) << channel << " " << v;
        }
    }
}

// The formats with 8 bits per colour lose nothing and need no dither; the 16-bit ones do.
INSTANTIATE_TEST_SUITE_P(
    Formats, PixelTablesPerFormat,
    ::testing::Values(TablesCase{"rgb565", PixelFormatForDepth(16), {11, 5, 0, 0}, {5, 6, 5, 0}, true},
                      TablesCase{"rgb888", PixelFormatForDepth(24), {16, 8, 0, 0}, {8, 8, 8, 0}, false},
                      TablesCase{"xrgb8888", PixelFormatForDepth(32), {16, 8, 0, 0}, {8, 8, 8, 0}, false},
                      TablesCase{"rgba4444", {0xF000, 0x0F00, 0x00F0, 0x000F, 16}, {12, 8, 4, 0}, {4, 4, 4, 4}, true},
                      TablesCase{"rgb5a1", {0x7C00, 0x03E0, 0x001F, 0x8000, 16}, {10, 5, 0, 15}, {5, 5, 5, 1}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PixelTables, ConvertOrsTheChannelsWithoutRounding) {
    const auto rgb565 = PixelTables::Build(PixelFormatForDepth(16));
    EXPECT_EQ(rgb565.convert(0xFF, 0xFF, 0xFF, 0xFF), 0xFFFFu);
    // 0x87 keeps 10000 (red), 100001 (green), 10000 (blue): no rounding up.
    EXPECT_EQ(rgb565.convert(0x87, 0x87, 0x87, 0), (0x10u << 11) | (0x21u << 5) | 0x10u);
    EXPECT_EQ(rgb565.err[ChannelRed][0x87], 7);
    EXPECT_EQ(rgb565.err[ChannelGreen][0x87], 3);
    const auto xrgb = PixelTables::Build(PixelFormatForDepth(32));
    EXPECT_EQ(xrgb.convert(0x12, 0x34, 0x56, 0x78), 0x123456u);  // no alpha channel in the target
}

TEST(PixelTables, OnlyColourChannelsDecideDithering) {
    // Eight bits of colour with a one-bit alpha: alpha's loss needs no dither.
    const auto tables = PixelTables::Build({0xFF0000, 0xFF00, 0xFF, 0x1000000, 32});
    EXPECT_FALSE(tables.needsDither);
    // Shows that alpha really is cut to one bit here, so the flag above is false despite a loss in
    // that channel.
    EXPECT_EQ(tables.bits[ChannelAlpha], 1);
}

}  // namespace
}  // namespace bm::graphics
