/*
 * Converts one tile of a paletted page into a locked surface, row by row. Without dithering a
 * pixel is a look-up in the preconverted palette; with it, the palette entry goes through the
 * channel tables together with the errors left by its neighbours. Those errors live in one running
 * value for the left neighbour and one slot per column for the row above.
 */
#include "graphics/png8_tile_upload.h"

#include <algorithm>

namespace bm::graphics {

namespace {

using HalfErrors = std::array<std::uint8_t, 4>;

std::uint8_t EntryChannel(std::uint32_t entry, int channel) {
    return static_cast<std::uint8_t>(entry >> (24 - 8 * channel));  // R, G, B, A from the top byte
}

// One pixel of error diffusion: adds the left and upper half-errors, converts, and leaves the
// new half-error for the right and lower neighbours.
std::uint32_t DitherPixel(std::uint32_t entry, const PixelTables& tables, HalfErrors& left, HalfErrors& above) {
    std::uint32_t pixel = 0;
    for (int channel = 0; channel < 4; ++channel) {
        // Saturates at 255, which also keeps the sum a valid index: 250 with half-errors 3 and 4
        // gives 255, not 257.
        const unsigned sum = std::min(255u, unsigned{left[channel]} + EntryChannel(entry, channel) + above[channel]);
        pixel |= tables.conv[channel][sum];
        // Half goes right and half down; an odd error loses one unit, so 5 passes on 2 each way.
        const auto half = static_cast<std::uint8_t>(tables.err[channel][sum] / 2);
        left[channel] = half;
        // This column's upper error has been used by now, so its slot can take the value for the
        // row below.
        above[channel] = half;
    }
    return pixel;
}

}  // namespace

void UploadPng8Tile(const Png8TileUpload& upload, const LockedTile& surface) {
    if (!surface.pixels) return;
    const PalettedImage& image = *upload.image;
    const auto& converted = *upload.converted;
    const int bytes = upload.tables->bitsPerPixel / 8;
    if (upload.originX < 0 || upload.originY < 0) return;
    // Never past the tile nor the page, whatever the caller asks.
    const auto pageWidth = static_cast<std::int64_t>(image.width) - upload.originX;
    // Signed 64-bit arithmetic keeps the unsigned page size from wrapping in the subtraction.
    const auto pageHeight = static_cast<std::int64_t>(image.height) - upload.originY;
    // An origin of 500 in a page 520 wide leaves 20 columns, so a larger request is cut to 20 at
    // most; a negative request becomes 0.
    const auto width = static_cast<std::int32_t>(std::clamp<std::int64_t>(upload.width, 0, std::min<std::int64_t>(kTileSize, pageWidth)));
    const auto height = static_cast<std::int32_t>(std::clamp<std::int64_t>(upload.height, 0, std::min<std::int64_t>(kTileSize, pageHeight)));
    std::array<HalfErrors, kTileSize> above{};
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* from = image.pixels.data() + std::size_t(upload.originY + y) * image.pitch + upload.originX;
        std::uint8_t* to = surface.pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch;
        HalfErrors left{};
        for (std::int32_t x = 0; x < width; ++x, to += bytes) {
            const std::uint8_t index = from[x];
            if (upload.transparent && index == 0) {
                StorePixel(to, bytes, converted[0]);
                // The column's own slot stays as it is, so the row below still receives the same
                // error.
                left = above[static_cast<std::size_t>(x)];  // the key passes the diffusion through
                continue;
            }
            const std::uint32_t pixel = upload.dither ? DitherPixel(image.palette[index], *upload.tables, left,
                                                                    above[static_cast<std::size_t>(x)])
                                                      : converted[index];
            StorePixel(to, bytes, pixel);
        }
    }
}

}  // namespace bm::graphics
