// Feeds arbitrary bytes to the PNG page decoder and, for what decodes, to the palette conversion
// with the colour-key rewrite. Every index must stay inside the palette the image declares.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "graphics/page_palette.h"
#include "graphics/png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto image = bm::graphics::DecodePng(std::span(data, size));
    if (!image) return 0;
    if (image->pixels.size() != std::size_t{image->pitch} * image->height || image->pitch < image->width) std::abort();
    static const auto tables = bm::graphics::PixelTables::Build(bm::graphics::PixelFormatForDepth(16));
    bm::graphics::PreparePalette(*image, tables, true);
    for (std::uint32_t y = 0; y < image->height; ++y)
        for (std::uint32_t x = 0; x < image->width; ++x)
            if (image->pixels[std::size_t{y} * image->pitch + x] >= image->paletteSize) std::abort();
    return 0;
}
