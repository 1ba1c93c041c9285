#include "platform/sharp_scaling.h"

#include <algorithm>
#include <numeric>

namespace bm::platform {

FittedRect FitKeepingAspect(int width, int height, int targetWidth, int targetHeight) {
    if (width <= 0 || height <= 0 || targetWidth <= 0 || targetHeight <= 0) return {0, 0, 0, 0, 0, 1};
    FittedRect fit;
    // The smaller of the two ratios decides; 64 bits, as the products may pass 32.
    const bool widthLimits = std::int64_t{targetWidth} * height <= std::int64_t{targetHeight} * width;
    const std::int64_t numerator = widthLimits ? targetWidth : targetHeight;
    const std::int64_t denominator = widthLimits ? width : height;
    const std::int64_t common = std::gcd(numerator, denominator);
    fit.numerator = numerator / common;
    fit.denominator = denominator / common;
    fit.width = static_cast<int>(std::int64_t{width} * fit.numerator / fit.denominator);
    fit.height = static_cast<int>(std::int64_t{height} * fit.numerator / fit.denominator);
    fit.left = (targetWidth - fit.width) / 2;
    fit.top = (targetHeight - fit.height) / 2;
    return fit;
}

int WholeScale(const FittedRect& fit) {
    return fit.denominator == 1 && fit.numerator > 0 ? static_cast<int>(fit.numerator) : 0;
}

int EnlargementFactor(const FittedRect& fit) {
    if (fit.numerator <= 0) return 1;
    return static_cast<int>(std::max<std::int64_t>(1, (fit.numerator + fit.denominator - 1) / fit.denominator));
}

// Target pixel i's centre, i + 1/2, lies at (i + 1/2) * denominator / numerator in the source and
// m times that in the enlarged picture; linear filtering there mixes enlarged pixels k and k + 1
// around position p - 1/2, which are source pixels k / m and (k + 1) / m. All in integers over
// 2 x numerator so that whole multiples come out exact.
std::vector<SharpSample> SharpAxisMap(int sourceLength, const FittedRect& fit, int fittedLength) {
    std::vector<SharpSample> samples(static_cast<std::size_t>(std::max(0, fittedLength)));
    if (sourceLength <= 0 || fit.numerator <= 0) return samples;
    const std::int64_t m = EnlargementFactor(fit);
    const std::int64_t over = 2 * fit.numerator;
    for (int i = 0; i < fittedLength; ++i) {
        const std::int64_t position = (2 * std::int64_t{i} + 1) * fit.denominator * m - fit.numerator;
        const std::int64_t k = position / over;  // not negative, as m >= numerator / denominator
        const std::int64_t remainder = position % over;
        const int first = static_cast<int>(std::min<std::int64_t>(k / m, sourceLength - 1));
        const int second = static_cast<int>(std::min<std::int64_t>((k + 1) / m, sourceLength - 1));
        int weight = second == first ? 0 : static_cast<int>((remainder * 256 + fit.numerator) / over);
        SharpSample& sample = samples[static_cast<std::size_t>(i)];
        sample.source = weight >= 256 ? second : first;
        sample.weight = weight >= 256 ? 0 : weight;
    }
    return samples;
}

}  // namespace bm::platform
