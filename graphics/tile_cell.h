#pragma once
#include <cstdint>

namespace bm::graphics {

inline constexpr int kTileSize = 128;

// One 128 x 128 tile of a page, linked to the cache slot that holds its pixels (1-based, 0 for
// none).
struct TileCell {
    std::uint32_t slot = 0;
};

}  // namespace bm::graphics
