/*
 * Checks the arithmetic that scales an 800 by 600 frame to a target of another size.
 * FitKeepingAspect gives the centred rectangle and the scale as a fraction, and SharpAxisMap turns
 * that into one sample for each target pixel along an axis. A sample names a source pixel and a
 * weight out of 256 for the pixel after it. Whole scales must give no mixing at all, and
 * fractional ones only at the edges of a source pixel.
 */
#include "platform/sharp_scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "platform/coordinate_mapping.h"

namespace bm::platform {
namespace {

struct FitCase {
    int targetWidth, targetHeight;
    // The order is left, top, width, height, then the scale's numerator and denominator.
    FittedRect expected;
};

class FitKeepingAspectCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitKeepingAspectCases, PlacesTheFrameAsTheMouseMappingDoes) {
    const FitCase& c = GetParam();
    const FittedRect fit = FitKeepingAspect(800, 600, c.targetWidth, c.targetHeight);
    EXPECT_EQ(fit, c.expected);
    // The same letterbox as the one the mouse is mapped through.
    const CoordinateMapping mapping = LetterboxMapping(c.targetWidth, c.targetHeight);
    EXPECT_EQ(mapping.toWindow(0, 0), (ClientPoint{fit.left, fit.top}));
    // The frame's far corner must land on the rectangle's far corner, so drawing and mouse input
    // agree on scale as well as position.
    EXPECT_EQ(mapping.toWindow(800, 600), (ClientPoint{fit.left + fit.width, fit.top + fit.height}));
}

// For 1920 by 1080 the height limits the scale: 1080 / 600 = 9/5, the width is 800 * 9/5 = 1440
// and the left bar is (1920 - 1440) / 2 = 240. For 1280 by 1024 the width limits it, giving bars
// of 32 above and below.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FitKeepingAspectCases,
    ::testing::Values(FitCase{800, 600, {0, 0, 800, 600, 1, 1}}, FitCase{1600, 1200, {0, 0, 1600, 1200, 2, 1}},
                      FitCase{1920, 1080, {240, 0, 1440, 1080, 9, 5}},
                      FitCase{1024, 768, {0, 0, 1024, 768, 32, 25}},
                      FitCase{3840, 2160, {480, 0, 2880, 2160, 18, 5}},
                      FitCase{1280, 1024, {0, 32, 1280, 960, 8, 5}}, FitCase{400, 400, {0, 50, 400, 300, 1, 2}}));

TEST(FitKeepingAspect, SizesThatAreNotPositiveFitNothing) {
    // An empty fit has the scale 0/1, so the denominator can still be divided by.
    EXPECT_EQ(FitKeepingAspect(800, 600, 0, 600), (FittedRect{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(FitKeepingAspect(800, 0, 1024, 768), (FittedRect{0, 0, 0, 0, 0, 1}));
}

TEST(SharpAxisMap, WholeMultiplesRepeatEachPixelWithoutMixing) {
    for (int n : {1, 2, 3, 4}) {
        const FittedRect fit = FitKeepingAspect(800, 600, 800 * n, 600 * n);
        EXPECT_EQ(WholeScale(fit), n);
        const std::vector<SharpSample> map = SharpAxisMap(800, fit, fit.width);
        ASSERT_EQ(map.size(), static_cast<std::size_t>(800 * n));
        // With n = 3, target pixels 0 to 2 take source pixel 0 and 3 to 5 take pixel 1, all with
        // weight 0.
        for (int i = 0; i < 800 * n; ++i) ASSERT_EQ(map[i], (SharpSample{i / n, 0})) << n << " " << i;
    }
    EXPECT_EQ(WholeScale(FitKeepingAspect(800, 600, 1920, 1080)), 0);
}

// For every fractional scale: the samples run through the source in order, and a source pixel
// drawn alone (a one-pixel stroke on a plain ground) covers as many target pixels as the scale
// says, its solid part one pixel wide or narrower than that at most.
class FractionalScales : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(FractionalScales, EverySourcePixelKeepsItsWidthAndEdgesMixAtMostOnePixel) {
    const auto [targetWidth, targetHeight] = GetParam();
    const FittedRect fit = FitKeepingAspect(800, 600, targetWidth, targetHeight);
    const std::vector<SharpSample> map = SharpAxisMap(800, fit, fit.width);
    const double scale = static_cast<double>(fit.numerator) / static_cast<double>(fit.denominator);
    int previous = 0;
    for (const SharpSample& s : map) {
        ASSERT_GE(s.source, previous);
        // A step of at most one means that no source pixel is skipped.
        ASSERT_LE(s.source, previous + 1);
        // A weight above zero also reads the next source pixel, which must still lie inside the
        // 800.
        ASSERT_LT(s.source + (s.weight > 0 ? 1 : 0), 800);
        previous = s.source;
    }
    EXPECT_EQ(map.front().source, 0);
    EXPECT_EQ(map.back().source + (map.back().weight > 0), 799);
    for (int stroke = 1; stroke < 799; ++stroke) {
        double coverage = 0;
        int solid = 0;
        int mixed = 0;
        for (const SharpSample& s : map) {
            // The stroke's share of this sample: with source 10 and weight 64, pixel 10 gets 192
            // of 256 and pixel 11 gets 64.
            const double amount = (s.source == stroke ? 256 - s.weight : 0) + (s.source + 1 == stroke ? s.weight : 0);
            coverage += amount / 256;
            solid += amount == 256;
            mixed += amount > 0 && amount < 256;
        }
        ASSERT_NEAR(coverage, scale, 0.51) << stroke;
        // At scale 9/5 the cast gives 1, so between 0 and 2 solid pixels are accepted.
        ASSERT_GE(solid, static_cast<int>(scale) - 1) << stroke;
        ASSERT_LE(solid, static_cast<int>(scale) + 1) << stroke;
        ASSERT_LE(mixed, 2) << stroke;  // one at each edge at most
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FractionalScales,
                         ::testing::Values(std::tuple{1920, 1080}, std::tuple{1024, 768}, std::tuple{1280, 720},
                                           std::tuple{3840, 2160}, std::tuple{1000, 750}));

}  // namespace
}  // namespace bm::platform
