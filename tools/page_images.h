#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace bm::tools {

// A decoded source image: four bytes per pixel (R, G, B, A), rows top first, no padding.
struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

struct PaletteColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const PaletteColour&) const = default;
};

// A page as the host loads it: one palette index per pixel, index 0 fully transparent (the
// page's colour key), every other entry opaque.
struct IndexedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;     // width x height, rows top first
    std::vector<PaletteColour> palette;   // entry 0 first; at most 256 entries

    std::uint8_t& at(std::uint32_t x, std::uint32_t y) { return pixels[std::size_t{y} * width + x]; }
    std::uint8_t at(std::uint32_t x, std::uint32_t y) const { return pixels[std::size_t{y} * width + x]; }
};

// A page whose palette entries carry their own alpha, written as the palette's transparency
// (tRNS): entries that are not fully opaque come first, so the chunk is as short as it can be.
struct AlphaIndexedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;               // width x height, rows top first
    std::vector<std::array<std::uint8_t, 4>> palette;  // R, G, B, A; at most 256 entries
};

// Pages larger than this on a side are refused: the sequence and font files address page pixels
// with 16 bits, and the host's tile cache is sized for pages of this order.
inline constexpr std::uint32_t kMaxToolPageSide = 4096;

}  // namespace bm::tools
