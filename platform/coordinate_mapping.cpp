#include "platform/coordinate_mapping.h"

#include <numeric>

namespace bm::platform {

namespace {

// Division rounding toward negative infinity, for a positive divisor: pixels left of or above
// the frame map to negative client coordinates rather than to column or row 0.
std::int64_t FloorDivide(std::int64_t dividend, std::int64_t divisor) {
    std::int64_t quotient = dividend / divisor;
    return (dividend % divisor != 0 && dividend < 0) ? quotient - 1 : quotient;
}

std::int64_t CeilDivide(std::int64_t dividend, std::int64_t divisor) { return -FloorDivide(-dividend, divisor); }

}  // namespace

ClientPoint CoordinateMapping::toClient(std::int32_t windowX, std::int32_t windowY) const {
    auto scaleDown = [this](std::int64_t value) {
        return static_cast<std::int32_t>(FloorDivide(value * scaleDenominator, scaleNumerator));
    };
    return {scaleDown(std::int64_t{windowX} - offsetX), scaleDown(std::int64_t{windowY} - offsetY)};
}

ClientPoint CoordinateMapping::toWindow(std::int32_t clientX, std::int32_t clientY) const {
    auto scaleUp = [this](std::int64_t value) {
        return CeilDivide(value * scaleNumerator, scaleDenominator);
    };
    return {static_cast<std::int32_t>(scaleUp(clientX) + offsetX), static_cast<std::int32_t>(scaleUp(clientY) + offsetY)};
}

CoordinateMapping LetterboxMapping(std::int32_t windowWidth, std::int32_t windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    CoordinateMapping mapping;
    // The smaller of the two ratios decides: width / 800 when the window is relatively narrower.
    bool widthLimits = std::int64_t{windowWidth} * kClientHeight <= std::int64_t{windowHeight} * kClientWidth;
    std::int32_t numerator = widthLimits ? windowWidth : windowHeight;
    std::int32_t denominator = widthLimits ? kClientWidth : kClientHeight;
    std::int32_t common = std::gcd(numerator, denominator);
    mapping.scaleNumerator = numerator / common;
    mapping.scaleDenominator = denominator / common;
    auto scaled = [&mapping](std::int64_t length) {
        return length * mapping.scaleNumerator / mapping.scaleDenominator;
    };
    mapping.offsetX = static_cast<std::int32_t>((windowWidth - scaled(kClientWidth)) / 2);
    mapping.offsetY = static_cast<std::int32_t>((windowHeight - scaled(kClientHeight)) / 2);
    return mapping;
}

}  // namespace bm::platform
