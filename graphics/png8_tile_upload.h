#pragma once
#include <array>
#include <cstdint>

#include "graphics/paletted_image.h"
#include "graphics/pixel_tables.h"
#include "graphics/render_backend.h"

namespace bm::graphics {

// Where one tile of a paletted page goes and how.
struct Png8TileUpload {
    const PalettedImage* image = nullptr;
    const std::array<std::uint32_t, 256>* converted = nullptr;
    const PixelTables* tables = nullptr;
    bool dither = false;       // the format needs it and the device allows it
    bool transparent = false;  // index 0 is written as the key and left out of the error diffusion
    std::int32_t originX = 0;  // the tile's top-left pixel in the page
    std::int32_t originY = 0;
    std::int32_t width = 0;    // pixels of the tile that lie inside the page
    std::int32_t height = 0;
};

// Writes the tile's pixels into a locked surface: a table look-up per pixel, or error diffusion
// over the palette's R, G, B and A when dithering. The diffusion starts afresh for every tile.
void UploadPng8Tile(const Png8TileUpload& upload, const LockedTile& surface);

}  // namespace bm::graphics
