// Feeds arbitrary bytes to both page decoders. For a PNG that decodes, the palette conversion with
// the colour-key rewrite runs too, and every index must stay inside the palette the image declares;
// a JPEG that decodes must fill exactly its rows. Refusals say why, as the host asks them to: a
// refused file must have a reason, a decoded one none.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "graphics/jpeg_decoder.h"
#include "graphics/page_palette.h"
#include "graphics/png_decoder.h"

namespace {

void CheckJpeg(std::span<const std::uint8_t> bytes, const bm::graphics::PixelTables& tables) {
    std::string problem;
    const auto image = bm::graphics::DecodeJpeg(bytes, tables, true, &problem);
    if (image && image->pixels.size() != std::size_t{image->pitch} * image->height + 4) std::abort();
    if (!image && problem.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto tables = bm::graphics::PixelTables::Build(bm::graphics::PixelFormatForDepth(16));
    CheckJpeg(std::span(data, size), tables);
    std::string problem;
    auto image = bm::graphics::DecodePng(std::span(data, size), &problem);
    if (!image) {
        if (problem.empty()) std::abort();
        return 0;
    }
    if (image->pixels.size() != std::size_t{image->pitch} * image->height || image->pitch < image->width) std::abort();
    bm::graphics::PreparePalette(*image, tables, true);
    for (std::uint32_t y = 0; y < image->height; ++y)
        for (std::uint32_t x = 0; x < image->width; ++x)
            if (image->pixels[std::size_t{y} * image->pitch + x] >= image->paletteSize) std::abort();
    return 0;
}
