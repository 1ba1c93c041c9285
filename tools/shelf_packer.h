#pragma once
#include <cstdint>
#include <vector>

namespace bm::tools {

struct PackSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct PackPosition {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
};

struct PackedLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<PackPosition> positions;  // one per size, in the order given
};

// Places rectangles in rows (tallest first, left to right), one pixel apart so that no
// rectangle touches another. The page is the narrowest multiple of 128 pixels wide whose
// packing is no taller than it is wide, else 4096 wide; its height is what the rows need.
// Sizes of 0 x 0 take no room. Throws std::runtime_error when the page would pass 4096 pixels
// on a side.
PackedLayout PackInRows(const std::vector<PackSize>& sizes);

}  // namespace bm::tools
