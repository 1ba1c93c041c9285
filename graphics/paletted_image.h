#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace bm::graphics {

// One byte per pixel indexing a palette of 0xRRGGBBAA entries; rows one pitch apart.
struct PalettedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pitch = 0;  // a multiple of 4
    std::vector<std::uint8_t> pixels;
    std::array<std::uint32_t, 256> palette{};
    std::uint32_t paletteSize = 0;
    bool transparency = false;
};

// Pages larger than this many pixels on a side are refused as damaged.
inline constexpr std::uint32_t kMaxPageSide = 16384;
inline constexpr std::uint64_t kMaxPagePixels = 64ull << 20;

}  // namespace bm::graphics
