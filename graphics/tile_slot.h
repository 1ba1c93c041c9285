#pragma once
#include <cstdint>
#include <memory>

#include "graphics/tile_cell.h"

namespace bm::graphics {

// The backend's own surface behind a slot.
class TileSurface {
public:
    virtual ~TileSurface() = default;
};

// One cached 128 x 128 surface and the page tile whose pixels it holds.
struct TileSlot {
    std::unique_ptr<TileSurface> surface;
    // Blit backend: the colour key set on the surface (a new surface counts as keyed with 0).
    std::uint32_t tag = 0;
    TileCell* owner = nullptr;
    std::uint32_t priority = 0;
    std::uint8_t used = 0;
};

}  // namespace bm::graphics
