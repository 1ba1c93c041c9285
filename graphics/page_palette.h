#pragma once
#include <array>
#include <cstdint>

#include "graphics/paletted_image.h"
#include "graphics/pixel_tables.h"

namespace bm::graphics {

// Converts the image's palette into the tile format. For a transparent image on a backend
// without per-pixel alpha, the image is first rewritten for a colour key at index 0: entries with
// alpha above 128 become 1, 2, 3, ... (their colour premultiplied by alpha), all others index 0,
// whose converted value is a key that no opaque colour has.
std::array<std::uint32_t, 256> PreparePalette(PalettedImage& image, const PixelTables& tables,
                                              bool keyedTransparency);

}  // namespace bm::graphics
