#pragma once
#include <cstdint>
#include <span>

#include "graphics/pixel_tables.h"

namespace bm::graphics {

// A pixel value of the tables' format that none of the colours has, found by halving the colour
// cube towards its emptiest octant; 0xFFFFFFFF when every octant stayed occupied.
std::uint32_t ColourKeySearch(std::span<const std::uint32_t> colours, const PixelTables& tables);

}  // namespace bm::graphics
