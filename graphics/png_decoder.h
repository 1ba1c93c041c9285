#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "graphics/paletted_image.h"

namespace bm::graphics {

// Decodes a palette or greyscale PNG of 1, 2, 4 or 8 bits per pixel into one byte per pixel.
// Palettes take their alpha from tRNS (which marks the image as transparent); greyscale gets a
// 256-step grey ramp. Anything else, and any damaged, truncated, interlaced or oversized file,
// gives nothing. With `problem`, a refused file also says why there, for a game maker: "RGBA
// 8-bit, which pages do not take ..." or "damaged: IDAT: CRC error (read stopped at byte 120 of 304)".
std::optional<PalettedImage> DecodePng(std::span<const std::uint8_t> bytes, std::string* problem = nullptr);

// The words for a PNG's pixel layout as a person knows it: "RGBA 8-bit", "indexed 4-bit".
std::string PngKindName(int colourType, int bitDepth);

}  // namespace bm::graphics
