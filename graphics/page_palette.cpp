/*
 * Converts a palette entry by entry, and for keyed transparency also renumbers the image so that
 * index 0 is free for the key. PreparePalette chooses between the two ways; KeyedPalette changes
 * the image's palette and pixels in place, so the returned colours match the pixels only as they
 * are after the call.
 */
#include "graphics/page_palette.h"

#include "graphics/colour_key_search.h"

namespace bm::graphics {

namespace {

std::uint8_t ChannelOf(std::uint32_t entry, int byteFromTop) {
    return static_cast<std::uint8_t>(entry >> (24 - 8 * byteFromTop));
}

// Integer division rounds down: a channel of 200 at alpha 129 gives 101.
std::uint8_t Premultiplied(std::uint32_t entry, int byteFromTop, std::uint32_t alpha) {
    return static_cast<std::uint8_t>(ChannelOf(entry, byteFromTop) * alpha / 255);
}

// Index 0 is the key; with 256 opaque entries the last one has no index left and turns transparent.
constexpr std::uint32_t kMaxOpaqueEntries = 255;
constexpr std::uint32_t kOpaqueAlphaAbove = 128;

std::array<std::uint32_t, 256> KeyedPalette(PalettedImage& image, const PixelTables& tables) {
    std::array<std::uint32_t, 256> converted{};
    // Old index to new. It starts as zeros, so entries skipped below, and pixel values past the
    // palette's size, end up at the key.
    std::array<std::uint8_t, 256> map{};
    std::uint32_t opaque = 0;
    for (std::uint32_t i = 0; i < image.paletteSize; ++i) {
        const std::uint32_t entry = image.palette[i];
        const std::uint32_t alpha = entry & 0xFF;
        // Alpha 128 itself still counts as transparent. Alphas of 255, 0 and 200 map to 1, 0 and
        // 2.
        if (alpha <= kOpaqueAlphaAbove || opaque == kMaxOpaqueEntries) continue;
        map[i] = static_cast<std::uint8_t>(++opaque);
        converted[opaque] = tables.convert(Premultiplied(entry, 0, alpha), Premultiplied(entry, 1, alpha),
                                           Premultiplied(entry, 2, alpha), 0);
    }
    // Has to wait until the opaque colours are converted, because the search is given exactly
    // those, entries 1 to `opaque`.
    converted[0] = ColourKeySearch(std::span(converted).subspan(1, opaque), tables);
    // Entries can move up by one, so without the copy old entry 0 moving to index 1 would
    // overwrite entry 1 before it is read.
    const std::array<std::uint32_t, 256> old = image.palette;
    for (std::uint32_t i = 0; i < image.paletteSize; ++i) image.palette[map[i]] = old[i];
    for (std::uint32_t y = 0; y < image.height; ++y) {
        std::uint8_t* row = image.pixels.data() + std::size_t{y} * image.pitch;
        for (std::uint32_t x = 0; x < image.width; ++x) row[x] = map[row[x]];
    }
    return converted;
}

}  // namespace

std::array<std::uint32_t, 256> PreparePalette(PalettedImage& image, const PixelTables& tables,
                                              bool keyedTransparency) {
    if (keyedTransparency && image.transparency) return KeyedPalette(image, tables);
    std::array<std::uint32_t, 256> converted{};
    for (std::uint32_t i = 0; i < image.paletteSize; ++i) {
        const std::uint32_t entry = image.palette[i];
        converted[i] = tables.convert(ChannelOf(entry, 0), ChannelOf(entry, 1), ChannelOf(entry, 2),
                                      static_cast<std::uint8_t>(entry));
    }
    return converted;
}

}  // namespace bm::graphics
