#pragma once
#include <cstdint>

namespace bm::graphics {

// Screen-space pixel rectangle; right and bottom are exclusive.
struct ClipRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool empty() const { return left >= right || top >= bottom; }
    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }
};

// Script coordinates are 32-bit words that wrap, as the arithmetic the scripts were written for.
inline std::int32_t WrapAdd(std::int64_t a, std::int64_t b) { return static_cast<std::int32_t>(a + b); }

// A float position truncated towards zero, as within a frame; positions past any screen
// saturate instead of being undefined.
inline std::int32_t TruncatedCoordinate(float value) {
    if (!(value > -1.0e9f)) return -1000000000;
    if (value > 1.0e9f) return 1000000000;
    return static_cast<std::int32_t>(value);
}

// A colour as 0xRRGGBBAA.
using RgbaValue = std::uint32_t;

}  // namespace bm::graphics
