#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/frame_widening.h"

namespace bm::platform {
namespace {

// The 32-bit pixel a 16- or 24-bit pixel must become: every channel's bits repeated into 8.
std::uint32_t Expected565(std::uint16_t p) {
    const std::uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
}

TEST(FrameWidener, EverySixteenBitPixelWidensByBitRepetition) {
    const FrameWidener widener;
    std::vector<std::uint8_t> row(2 * 65536);
    for (std::uint32_t p = 0; p < 65536; ++p) {
        row[2 * p] = static_cast<std::uint8_t>(p);
        row[2 * p + 1] = static_cast<std::uint8_t>(p >> 8);
    }
    std::vector<std::uint32_t> out(65536);
    widener.widen(row.data(), static_cast<int>(row.size()), FrameFormat::Rgb565, 65536, 1,
                  reinterpret_cast<std::uint8_t*>(out.data()), 65536 * 4);
    for (std::uint32_t p = 0; p < 65536; ++p) ASSERT_EQ(out[p], Expected565(static_cast<std::uint16_t>(p))) << p;
}

TEST(FrameWidener, PackedAndThirtyTwoBitRowsKeepTheirChannelsAndPitches) {
    const FrameWidener widener;
    // Two rows of two pixels with padding in the source; the target rows 16 bytes apart.
    const std::uint8_t bgr[] = {1, 2, 3, 4, 5, 6, 0xEE, 7, 8, 9, 10, 11, 12, 0xEE};
    std::vector<std::uint8_t> out(32, 0xAA);
    widener.widen(bgr, 7, FrameFormat::Rgb888, 2, 2, out.data(), 16);
    const auto at = [&](int offset) { return *reinterpret_cast<const std::uint32_t*>(&out[offset]); };
    EXPECT_EQ(at(0), 0x030201u);
    EXPECT_EQ(at(4), 0x060504u);
    EXPECT_EQ(at(16), 0x090807u);
    EXPECT_EQ(at(20), 0x0C0B0Au);
    EXPECT_EQ(out[8], 0xAA);  // past the row: untouched
    const std::uint32_t xrgb[] = {0x00112233, 0x00445566};
    widener.widen(reinterpret_cast<const std::uint8_t*>(xrgb), 8, FrameFormat::Xrgb8888, 2, 1, out.data(), 16);
    EXPECT_EQ(at(0), 0x112233u);
    EXPECT_EQ(at(4), 0x445566u);
}

}  // namespace
}  // namespace bm::platform

namespace bm::platform {
namespace {

TEST(FrameWidener, FittingByAWholeMultipleRepeatsPixelsBetweenBlackBars) {
    FrameWidener widener;
    // A 4 x 2 frame into 8 x 6: doubled to 8 x 4, one black row above and below.
    const std::uint32_t frame[] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<std::uint32_t> out(8 * 6, 0xABCDEF);
    widener.fit(reinterpret_cast<const std::uint8_t*>(frame), 16, FrameFormat::Xrgb8888, 4, 2,
                reinterpret_cast<std::uint8_t*>(out.data()), 32, 8, 6);
    const std::vector<std::uint32_t> expected = {0, 0, 0, 0, 0, 0, 0, 0,  //
                                                 1, 1, 2, 2, 3, 3, 4, 4,  //
                                                 1, 1, 2, 2, 3, 3, 4, 4,  //
                                                 5, 5, 6, 6, 7, 7, 8, 8,  //
                                                 5, 5, 6, 6, 7, 7, 8, 8,  //
                                                 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(out, expected);
    // A narrow target: bars above and below, and a picture smaller than the frame averages the
    // pixels it takes together; the same size passes straight through.
    std::vector<std::uint32_t> tall(2 * 8, 0xABCDEF);
    widener.fit(reinterpret_cast<const std::uint8_t*>(frame), 16, FrameFormat::Xrgb8888, 4, 2,
                reinterpret_cast<std::uint8_t*>(tall.data()), 8, 2, 8);
    EXPECT_EQ(tall[0], 0u);  // 2 x 1 picture centred at row 3
    EXPECT_EQ(tall[3 * 2], 3u);  // 1, 2, 5 and 6
    EXPECT_EQ(tall[3 * 2 + 1], 5u);  // 3, 4, 7 and 8
    EXPECT_EQ(tall[4 * 2], 0u);
    std::vector<std::uint32_t> same(8, 0);
    widener.fit(reinterpret_cast<const std::uint8_t*>(frame), 16, FrameFormat::Xrgb8888, 4, 2,
                reinterpret_cast<std::uint8_t*>(same.data()), 16, 4, 2);
    EXPECT_EQ(same, std::vector<std::uint32_t>(frame, frame + 8));
}

// Black and white at one and a half times: enlarged twice by the nearest pixel, then reduced, so
// only the middle pixel of each line straddles the edge and mixes the two halves.
TEST(FrameWidener, FractionalFitsMixOnlyThePixelsThatStraddleAnEdge) {
    FrameWidener widener;
    const std::uint32_t frame[] = {0x000000, 0xFFFFFF, 0xFFFFFF, 0x204060};
    std::vector<std::uint32_t> out(3 * 3, 0xABCDEF);
    widener.fit(reinterpret_cast<const std::uint8_t*>(frame), 8, FrameFormat::Xrgb8888, 2, 2,
                reinterpret_cast<std::uint8_t*>(out.data()), 12, 3, 3);
    const std::vector<std::uint32_t> expected = {0x000000, 0x7F7F7F, 0xFFFFFF,  //
                                                 0x7F7F7F, 0x878F97, 0x8F9FAF,  //
                                                 0xFFFFFF, 0x8F9FAF, 0x204060};
    EXPECT_EQ(out, expected);
}

// The vector and the portable paths meet at odd widths; 16-bit frames scale the same way as
// their widened 32-bit selves.
TEST(FrameWidener, SixteenBitFramesFitLikeTheirWidenedFrames) {
    FrameWidener widener;
    constexpr int kWidth = 13, kHeight = 5;
    std::vector<std::uint8_t> frame(2 * kWidth * kHeight);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 151 + 7);
    std::vector<std::uint32_t> wide(kWidth * kHeight);
    widener.widen(frame.data(), 2 * kWidth, FrameFormat::Rgb565, kWidth, kHeight,
                  reinterpret_cast<std::uint8_t*>(wide.data()), 4 * kWidth);
    for (const auto& [targetWidth, targetHeight] : {std::pair{26, 10}, std::pair{23, 9}, std::pair{40, 12}}) {
        std::vector<std::uint32_t> fromNarrow(targetWidth * targetHeight, 1), fromWide(targetWidth * targetHeight, 2);
        widener.fit(frame.data(), 2 * kWidth, FrameFormat::Rgb565, kWidth, kHeight,
                    reinterpret_cast<std::uint8_t*>(fromNarrow.data()), 4 * targetWidth, targetWidth, targetHeight);
        FrameWidener other;
        other.fit(reinterpret_cast<const std::uint8_t*>(wide.data()), 4 * kWidth, FrameFormat::Xrgb8888, kWidth,
                  kHeight, reinterpret_cast<std::uint8_t*>(fromWide.data()), 4 * targetWidth, targetWidth,
                  targetHeight);
        EXPECT_EQ(fromNarrow, fromWide) << targetWidth << " x " << targetHeight;
    }
}

// Each channel of two pixels mixed by weight / 256, as the sharp samples say.
std::uint32_t MixedForTest(std::uint32_t a, std::uint32_t b, int weight) {
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const std::uint32_t mixed = (((a >> shift) & 255) * (256 - weight) + ((b >> shift) & 255) * weight) >> 8;
        out |= mixed << shift;
    }
    return out;
}

// Against the samples worked through pixel by pixel, across then down: whatever loops the
// processor takes (eight, four or one pixel at a time), every pixel and bar comes out the same.
TEST(FrameWidener, FractionalFitsMatchTheSharpSamplesPixelForPixel) {
    constexpr int kWidth = 37, kHeight = 23;
    std::vector<std::uint32_t> frame(kWidth * kHeight);
    std::uint32_t state = 99;
    for (auto& pixel : frame) {
        state = state * 1664525u + 1013904223u;
        pixel = state >> 8;
    }
    for (const auto& [targetWidth, targetHeight] :
         {std::pair{64, 40}, std::pair{70, 41}, std::pair{100, 62}, std::pair{50, 70}, std::pair{30, 20}}) {
        FrameWidener widener;
        std::vector<std::uint32_t> out(targetWidth * targetHeight, 0xABCDEF);
        widener.fit(reinterpret_cast<const std::uint8_t*>(frame.data()), 4 * kWidth, FrameFormat::Xrgb8888, kWidth,
                    kHeight, reinterpret_cast<std::uint8_t*>(out.data()), 4 * targetWidth, targetWidth, targetHeight);
        const FittedRect fit = FitKeepingAspect(kWidth, kHeight, targetWidth, targetHeight);
        const std::vector<SharpSample> columns = SharpAxisMap(kWidth, fit, fit.width);
        const std::vector<SharpSample> rows = SharpAxisMap(kHeight, fit, fit.height);
        auto across = [&](int row, int x) {
            const SharpSample c = columns[x];
            const std::uint32_t* line = frame.data() + row * kWidth;
            return MixedForTest(line[c.source], line[std::min(c.source + 1, kWidth - 1)], c.weight);
        };
        for (int y = 0; y < targetHeight; ++y) {
            for (int x = 0; x < targetWidth; ++x) {
                std::uint32_t expected = 0;
                if (x >= fit.left && x < fit.left + fit.width && y >= fit.top && y < fit.top + fit.height) {
                    const SharpSample r = rows[y - fit.top];
                    const int column = x - fit.left;
                    expected = MixedForTest(across(r.source, column),
                                            across(std::min(r.source + 1, kHeight - 1), column), r.weight);
                }
                ASSERT_EQ(out[y * targetWidth + x], expected)
                    << targetWidth << " x " << targetHeight << " at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace bm::platform
