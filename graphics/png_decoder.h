#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "graphics/paletted_image.h"

namespace bm::graphics {

// Decodes a palette or greyscale PNG of 1, 2, 4 or 8 bits per pixel into one byte per pixel.
// Palettes take their alpha from tRNS (which marks the image as transparent); greyscale gets a
// 256-step grey ramp. Anything else, and any damaged, truncated, interlaced or oversized file,
// gives nothing.
std::optional<PalettedImage> DecodePng(std::span<const std::uint8_t> bytes);

}  // namespace bm::graphics
