/*
 * Reduces an RGBA image to a palette of at most 256 entries with alpha. An exact palette is tried
 * first, and libimagequant is used only when the image has too many colours, so simple images lose
 * nothing. Either result then has its palette reordered for the PNG transparency chunk.
 */
#include "tools/page_quantizer.h"

#include <libimagequant.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <optional>
#include <stdexcept>

namespace bm::tools {

namespace {

using Entry = std::array<std::uint8_t, 4>;

// A fully transparent pixel shows nothing whatever its colour, so all of them share one entry.
Entry EntryOf(const std::uint8_t* rgba) {
    if (rgba[3] == 0) return {0, 0, 0, 0};
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// The image with its own colours when it has at most 256 of them.
std::optional<AlphaIndexedImage> ExactPalette(const RgbaImage& source) {
    // Alpha is part of the key: one colour at two opacities takes two entries.
    std::map<Entry, std::uint8_t> indices;
    AlphaIndexedImage page{source.width, source.height, {}, {}};
    page.pixels.reserve(std::size_t{source.width} * source.height);
    for (std::size_t at = 0; at < source.rgba.size(); at += 4) {
        const Entry entry = EntryOf(source.rgba.data() + at);
        auto found = indices.find(entry);
        if (found == indices.end()) {
            // Only a 257th distinct entry gives up. Testing before the insertion also keeps each
            // index within 0 to 255, so the cast loses nothing.
            if (page.palette.size() == 256) return std::nullopt;
            found = indices.emplace(entry, static_cast<std::uint8_t>(page.palette.size())).first;
            page.palette.push_back(entry);
        }
        page.pixels.push_back(found->second);
    }
    return page;
}

// Owns the quantizer's three objects.
struct Quantizer {
    liq_attr* attributes = liq_attr_create();
    liq_image* image = nullptr;
    liq_result* result = nullptr;
    // The pointers start out null, so a throw at any stage of Quantized frees just what has been
    // made by then.
    ~Quantizer() {
        if (result) liq_result_destroy(result);
        if (image) liq_image_destroy(image);
        if (attributes) liq_attr_destroy(attributes);
    }
};

QuantizedPage Quantized(const RgbaImage& source, const std::string& what) {
    Quantizer quantizer;
    if (!quantizer.attributes) throw std::runtime_error(what + ": out of memory");
    liq_set_max_colors(quantizer.attributes, 256);
    // The library reads the pixels from the caller's buffer without copying them, so the source
    // must outlive this image object. The final 0 selects the default gamma.
    quantizer.image = liq_image_create_rgba(quantizer.attributes, source.rgba.data(), static_cast<int>(source.width),
                                            static_cast<int>(source.height), 0);
    if (!quantizer.image || liq_image_quantize(quantizer.image, quantizer.attributes, &quantizer.result) != LIQ_OK)
        throw std::runtime_error(what + ": the colour quantizer failed");
    liq_set_dithering_level(quantizer.result, 1.0f);
    QuantizedPage page;
    page.image.width = source.width;
    page.image.height = source.height;
    page.image.pixels.resize(std::size_t{source.width} * source.height);
    if (liq_write_remapped_image(quantizer.result, quantizer.image, page.image.pixels.data(), page.image.pixels.size()) !=
        LIQ_OK)
        throw std::runtime_error(what + ": the colour quantizer failed");
    // Read after the remapping, which may still adjust the palette. It belongs to the result
    // object, hence the copy into the page.
    const liq_palette* palette = liq_get_palette(quantizer.result);
    for (unsigned i = 0; i < palette->count; ++i) {
        const liq_color& colour = palette->entries[i];
        page.image.palette.push_back({colour.r, colour.g, colour.b, colour.a});
    }
    // The library reports -1 when it has no figure; the page then says 0.
    page.quality = std::max(0, liq_get_quantization_quality(quantizer.result));
    return page;
}

// Puts the entries that are not fully opaque first, as the tRNS chunk wants, and renumbers the
// pixels to match.
void TranslucentFirst(AlphaIndexedImage& page) {
    // Holds old indices in their new order. Alphas 255, 0, 255, 128 give the order 1, 3, 0, 2, so
    // old entry 0 becomes 2, 1 becomes 0, 2 becomes 3 and 3 becomes 1. The stable sort keeps the
    // order within both groups, which makes the output repeatable.
    std::vector<std::size_t> order(page.palette.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return page.palette[a][3] < 255 && page.palette[b][3] == 255; });
    std::array<std::uint8_t, 256> renumbered{};
    std::vector<Entry> palette;
    for (std::size_t i = 0; i < order.size(); ++i) {
        renumbered[order[i]] = static_cast<std::uint8_t>(i);
        palette.push_back(page.palette[order[i]]);
    }
    page.palette = std::move(palette);
    // The pixels must be renumbered along with the palette, or they would point at other colours.
    for (std::uint8_t& pixel : page.pixels) pixel = renumbered[pixel];
}

}  // namespace

QuantizedPage QuantizeForPage(const RgbaImage& image, const std::string& what) {
    QuantizedPage page;
    if (auto exact = ExactPalette(image)) {
        page.image = std::move(*exact);
        page.exact = true;
    } else {
        page = Quantized(image, what);
    }
    TranslucentFirst(page.image);
    return page;
}

}  // namespace bm::tools
