#pragma once
#include <cstdint>
#include <vector>

namespace bm::platform {

// Where a picture of one size lands when it is shown as large as fits in a target of another,
// with its aspect kept and centred: the rest of the target is black bars.
struct FittedRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // The scale as a fraction: picture pixels times numerator / denominator give target pixels.
    std::int64_t numerator = 1;
    std::int64_t denominator = 1;
    bool operator==(const FittedRect&) const = default;
};

// Empty (all zero) when a size is not positive.
FittedRect FitKeepingAspect(int width, int height, int targetWidth, int targetHeight);

// The whole factor when the fit is an exact whole multiple (each pixel an n x n block), else 0.
int WholeScale(const FittedRect& fit);

// What one target pixel along an axis shows: the source pixel `source`, mixed with the next one
// by weight / 256 (0: that pixel alone).
struct SharpSample {
    int source = 0;
    int weight = 0;
    bool operator==(const SharpSample&) const = default;
};

// Sharp scaling along one axis: the picture is enlarged by the next whole multiple of the scale
// with nearest sampling, and that is reduced to the fitted length with linear filtering. Most
// target pixels show one source pixel unmixed; only a pixel that straddles the edge between
// two source pixels mixes them, by how much of it lies on each side, so edges stay sharp and
// every source pixel keeps the same width to within one target pixel. Whole multiples come
// out exact, with no mixing at all.
std::vector<SharpSample> SharpAxisMap(int sourceLength, const FittedRect& fit, int fittedLength);

// The next whole multiple of the fit's scale: what the picture is enlarged by before the linear
// reduction.
int EnlargementFactor(const FittedRect& fit);

}  // namespace bm::platform
